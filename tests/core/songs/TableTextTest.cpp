/*
 * Checks the reading and writing of rows of fields split by a separator, in memory and through
 * files. Reading is driven by a table of byte strings with the rows they must give, writing by
 * exact expected bytes. The two are then joined: random cells go out and come back, and Python
 * reads a written file independently. Throughout, a marker character stands for a line break
 * inside a field, and quotes protect a field that holds the separator.
 */
#include "core/songs/TableText.h"

#include "core/base/Error.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

// Readable rows in failure messages.
static void PrintTo(const QList<QStringList>& rows, std::ostream* os)
{
    // gtest finds this overload through the namespace of its argument, and QList lives in the
    // global one. Moved into the unnamed namespace below, it would not be picked up.
    for (const QStringList& row : rows)
        *os << "[" << row.join("|").toStdString() << "] ";
}

namespace {

using Rows = QList<QStringList>;

// The settings used for song lists: a colon between fields, a bar as the line break marker, no
// leading lines skipped and two columns.
Rows songRows(const QByteArray& bytes)
{
    return parseTableText(bytes, ':', '|', 0, 2);
}

// The name also becomes part of the gtest test name, so it must be unique and hold only letters,
// digits and underscores.
struct ReadCase {
    const char* name;
    QByteArray bytes;
    Rows rows;
};

// This one belongs in the unnamed namespace, because ReadCase is declared there and gtest looks
// beside the type.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TableTextRead : public testing::TestWithParam<ReadCase> { };

TEST_P(TableTextRead, GivesTheRows)
{
    EXPECT_EQ(songRows(GetParam().bytes), GetParam().rows);
}

using test::utf16le;

// Rows come out exactly two fields wide: "A:b:c:d" loses c and d, and "Alone" gains an empty
// field. Inside quotes a doubled quote counts as one, so four in a row are an enclosed single
// quote. An unquoted colon splits even inside a path, which leaves just "C" of C:\Music\. Without
// a byte order mark each byte is one Latin-1 character, so 0x80 gives U+0080.
INSTANTIATE_TEST_SUITE_P(SongLists, TableTextRead,
    testing::Values(ReadCase { "empty_file", QByteArray(), {} },
        ReadCase { "only_the_mark", QByteArray("\xFF\xFE"), {} },
        ReadCase { "typical_lines", utf16le("Song.mp3:\"C:\\Music\\\"\r\nB.mp3:/home/me/\r\n"),
            { { "Song.mp3", "C:\\Music\\" }, { "B.mp3", "/home/me/" } } },
        ReadCase { "last_line_without_break", utf16le("A.mp3:/m/\r\nB.mp3:/n/"),
            { { "A.mp3", "/m/" }, { "B.mp3", "/n/" } } },
        ReadCase { "lone_lf_ends_a_line_and_cr_is_ignored", utf16le("A\r:x\nB:y\r\r\n"),
            { { "A", "x" }, { "B", "y" } } },
        ReadCase { "empty_line_is_an_empty_row", utf16le("A:x\r\n\r\nB:y\r\n"),
            { { "A", "x" }, { "", "" }, { "B", "y" } } },
        ReadCase { "quotes_doubled_and_a_lone_quote_written_as_four", utf16le("\"say \"\"hi\"\"\":\"\"\"\"\r\n"),
            { { "say \"hi\"", "\"" } } },
        ReadCase { "marker_becomes_a_line_break", utf16le("Part|two:x\r\n"), { { "Part\r\ntwo", "x" } } },
        // Unbalanced quotes end at the line's end: the next line is read as usual.
        ReadCase { "unbalanced_quote", utf16le("\"Open:quote\r\nNext.mp3:/m/\r\n"),
            { { "Open:quote", "" }, { "Next.mp3", "/m/" } } },
        ReadCase { "more_fields_than_columns", utf16le("A:b:c:d\r\n"), { { "A", "b" } } },
        ReadCase { "fewer_fields_than_columns", utf16le("Alone\r\n:\r\n"), { { "Alone", "" }, { "", "" } } },
        ReadCase { "bare_colon_in_a_location", utf16le("Song.mp3:C:\\Music\\\r\n"), { { "Song.mp3", "C" } } },
        ReadCase { "odd_byte_count_drops_the_half_character", utf16le("A:b") + QByteArray("\x00", 1),
            { { "A", "b" } } },
        ReadCase { "odd_byte_count_of_the_mark_and_one_byte", QByteArray("\xFF\xFE\x41"), {} },
        ReadCase { "big_endian_mark", QByteArray("\xFE\xFF\x00\x41\x00:\x00\xE9\x00\n", 10), { { "A", "\u00E9" } } },
        ReadCase { "eight_bit_is_latin1", QByteArray("Caf\xE9.mp3:\"C:\\\x80\\\"\r\n"),
            { { "Caf\u00E9.mp3", "C:\\\u0080\\" } } },
        ReadCase { "characters_outside_the_basic_plane", utf16le("\U0001F3B5.mp3:/m/\r\n"),
            { { "\U0001F3B5.mp3", "/m/" } } }),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(TableText, SkipsLeadingLinesAndUsesTheGivenSeparator)
{
    const QByteArray bytes("Name\tLink\r\nOne\t\"a\tb\"\r\nTwo\thttp://x|y\r\n");
    // The quoted tab stays in its field, the bar turns into CR LF, and the third column, absent
    // from the data, is filled with empty text.
    EXPECT_EQ(parseTableText(bytes, '\t', '|', 1, 3), (Rows { { "One", "a\tb", "" }, { "Two", "http://x\r\ny", "" } }));
    // Skipping more lines than the three there are gives no rows and no error.
    EXPECT_EQ(parseTableText(bytes, '\t', '|', 5, 2), Rows {});
}

TEST(TableText, WritesUtf16WithMarkQuotingWhereNeeded)
{
    EXPECT_EQ(formatTableText({}, ':', '|'), QByteArray("\xFF\xFE"));
    const Rows rows { { "Song.mp3", "C:\\Music\\" }, { "Say \"hi\".mp3", "/m/" }, { "A|B\r\nC", "/x/" } };
    // The first location is quoted for its colon and the second name for its quotes, which are
    // doubled. The third name needs none: its CR LF shrinks to one bar beside the bar it already
    // had, and a reader can no longer tell the two apart.
    EXPECT_EQ(formatTableText(rows, ':', '|'),
        utf16le("Song.mp3:\"C:\\Music\\\"\r\n\"Say \"\"hi\"\".mp3\":/m/\r\nA|B|C:/x/\r\n"));
}

// Every text comes back as written, but for the two documented losses: an LF vanishes and
// each marker, written or made from a CR, comes back as CR LF.
TEST(TableText, RoundTripKeepsEveryTextButLineBreaks)
{
    // The characters are the ones with a meaning in the format, plus a few ordinary ones; the
    // fixed seed makes a failure repeatable.
    const QString alphabet = QStringLiteral("a:\"|\r\n \u00E9\u4E2D\\");
    QRandomGenerator random(7);
    Rows rows;
    for (int r = 0; r < 400; ++r) {
        QStringList row;
        for (int c = 0; c < 2; ++c) {
            QString cell;
            const int length = random.bounded(7);
            for (int i = 0; i < length; ++i)
                cell.append(alphabet.at(random.bounded(alphabet.size())));
            row.append(cell);
        }
        rows.append(row);
    }
    Rows expected = rows;
    for (QStringList& row : expected) {
        for (QString& cell : row) {
            // The order of these three steps matters. Removing LF last would also strip those just
            // put in, and turning CR into a bar last would break up the new CR LF pairs. As it
            // stands, "a\r\n|" becomes "a\r|", then "a||", then "a" with two CR LF pairs.
            cell.remove('\n');
            cell.replace('\r', '|');
            cell.replace("|", "\r\n");
        }
    }
    EXPECT_EQ(songRows(formatTableText(rows, ':', '|')), expected);
}

TEST(TableText, FileErrorsAreReported)
{
    QTemporaryDir dir;
    EXPECT_THROW(ReadTableText(dir.filePath("missing.dat"), ':', '|', 0, 2), Error);

    // A folder where the file should be: the write fails and says which file.
    QDir(dir.path()).mkdir("English.dat");
    try {
        WriteTableText(dir.filePath("English.dat"), { { "A.mp3", "/m/" } }, ':', '|');
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("English.dat")) << e.message().toStdString();
    }
    // The failed write must leave what stood at the path in place.
    EXPECT_TRUE(QFileInfo(dir.filePath("English.dat")).isDir());
}

TEST(TableText, WrittenFileReadsBackThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("English.dat");
    // An older file at the path must be replaced, not appended to.
    test::writeFile(path, "old");
    const Rows rows { { "Song.mp3", "/music/" } };
    WriteTableText(path, rows, ':', '|');
    EXPECT_EQ(ReadTableText(path, ':', '|', 0, 2), rows);
    // Hidden files are listed too, so a working file left beside the target would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "English.dat" });
}

// Python's csv module, given the decoded text, reads the same rows back.
TEST(TableText, PythonCsvReadsTheWrittenList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("English.dat");
    // No cell holds a bar or a line break: the marker is a convention of this format, and csv
    // would hand the bar back unchanged.
    const Rows rows { { "Song.mp3", "C:\\Music\\" }, { "Say \"hi\": live.mp3", "/home/me/My Music/" },
        { "\"", "/a:b\"/" }, { "Caf\u00E9 \u4E2D\U0001F3B5.mp3", "" }, { "", "/x/" } };
    WriteTableText(path, rows, ':', '|');

    // With -c, the path after the program text arrives as sys.argv[1]. The utf-16 codec takes the
    // byte order from the mark and drops it, and newline='' keeps CR LF as written. json.dumps
    // escapes characters beyond ASCII, so the console encoding cannot spoil the output.
    const test::ProcessResult python = test::runProcess(PYTHON_EXECUTABLE,
        { "-c", R"PY(
import csv, json, sys
with open(sys.argv[1], encoding='utf-16', newline='') as f:
    data = f.read()
rows = list(csv.reader(data.splitlines(True), delimiter=':', quotechar='"', doublequote=True))
sys.stdout.write(json.dumps(rows))
)PY",
            path });
    // Stopping here shows Python's own error text; otherwise a failed run would look like a mere
    // difference in rows.
    ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
    const QJsonArray read = QJsonDocument::fromJson(python.out).array();
    Rows fromPython;
    for (const QJsonValue& row : read)
        fromPython.append(row.toVariant().toStringList());
    EXPECT_EQ(fromPython, rows);
}

} // namespace
