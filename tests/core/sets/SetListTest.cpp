/*
 * Checks that a set list survives being written as text and read back, and that a folder of such
 * files can be saved to, listed, renamed in and cleared. The sample from gig() feeds both halves:
 * the format tests compare its exact lines, the folder tests store it under its own name. Reading
 * is all or nothing, so one bad line throws Error, while loading a folder passes over such a file
 * and reports it.
 */
#include "core/sets/SetList.h"

#include "core/base/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// The values steer the expectations below: the name holds characters a file name must escape, the
// second title holds a tab, which is also the field separator, and the lengths 220, 0 and 3725
// stand for minutes, no duration and hours.
SetList gig()
{
    return { QStringLiteral("Sunday: evening \\ \"late\""),
        { { SheetKind::Chord, QStringLiteral("English"), QStringLiteral("Amazing Grace"), -3, 3, 220 },
            { SheetKind::Lyric, QStringLiteral("Indonesian"), QStringLiteral("Tab\there / What?"), 0, 0, 0 },
            { SheetKind::Chord, QStringLiteral("Indonesian"), QStringLiteral("Burung Kakatua"), 2, 0, 3725 } },
        5 };
}

std::string str(const QString& s)
{
    return s.toStdString();
}

} // namespace

TEST(SetFile, WritesPlainLinesAndReadsThemBack)
{
    const QByteArray bytes = writeSetFile(gig());
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.startsWith(u"# Melodrix set list"));
    EXPECT_TRUE(text.contains(u"\nChord\tEnglish\tAmazing Grace\t-3\t3\t3:40\n"));
    // The tab in the title is written as a backslash and a t, so the line still splits into six
    // fields. A length of 0 leaves the last field empty, but its separator stays.
    EXPECT_TRUE(text.contains(u"\nLyric\tIndonesian\tTab\\there / What?\t0\t0\t\n"));
    // 3725 is 1 * 3600 + 2 * 60 + 5; below the leading part, numbers are padded to two digits.
    EXPECT_TRUE(text.contains(u"\t1:02:05\n"));
    EXPECT_TRUE(text.contains(u"\nDelay\t5\n"));
    EXPECT_EQ(readSetFile(bytes, QStringLiteral("gig.set")), gig());
    // CR LF line ends from another editor read the same.
    QByteArray crlf = bytes;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(readSetFile(crlf, QStringLiteral("gig.set")), gig());
}

TEST(SetFile, RefusesAFileItCannotReadWhole)
{
    const char* bad[] = {
        "Chord\tEnglish\tA\t0\t0\t\n", // no name
        "Name\tX\nSong\tEnglish\tA\t0\t0\t\n", // no such page
        "Name\tX\nChord\tEnglish\tA\t0\t0\n", // a field short
        "Name\tX\nChord\tEnglish\tA\t12\t0\t\n", // shifted past an octave
        "Name\tX\nChord\tEnglish\tA\t0\t0\t3:75\n", // no such duration
        "Name\tX\nChord\tEnglish\tA\\q\t0\t0\t\n", // an unknown escape
        "Name\tX\nChord\t\tA\t0\t0\t\n", // no language
    };
    for (const char* text : bad) {
        try {
            readSetFile(QByteArray(text), QStringLiteral("/sets/x.set"));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const Error& e) {
            // The path goes in whole, but the message need only contain the file's name.
            EXPECT_TRUE(e.message().contains(u"x.set")) << str(e.message());
        }
    }
}

TEST(SetFile, ReadsDurations)
{
    // Empty text means no duration and gives 0, while -1 means refused. A bare number is seconds
    // and may exceed 59; after a colon two digits below 60 are needed, so "3:4" and "3:60" both
    // fail.
    const std::pair<const char16_t*, int> cases[]
        = { { u"3:40", 220 }, { u" 0:05 ", 5 }, { u"95", 95 }, { u"1:02:30", 3750 }, { u"", 0 }, { u"3:4", -1 },
              { u"3:60", -1 }, { u"a:10", -1 }, { u"-1:00", -1 }, { u"1:2:3:4", -1 }, { u"3:", -1 } };
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(parseDuration(text), seconds) << str(QString::fromUtf16(text));
    EXPECT_EQ(durationText(220), QStringLiteral("3:40"));
    EXPECT_EQ(durationText(5), QStringLiteral("0:05"));
    EXPECT_EQ(durationText(0), QString());
}

TEST(SetFolder, SavesRenamesAndRemovesOneFileASet)
{
    QTemporaryDir home;
    const SetFolder folder(home.filePath(QStringLiteral("Sets")));
    SetList set = gig();
    folder.save(set); // makes the folder
    const QString file = folder.filePath(set.name);
    EXPECT_TRUE(QFile::exists(file));
    // Reserved characters become a percent sign and their hex code: 3A for the colon, 5C for the
    // backslash, 22 for the quote. Blanks stay.
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Sunday%3A evening %5C %22late%22.set"));
    EXPECT_EQ(folder.load(), QList<SetList> { set });

    folder.save({ QStringLiteral("another"), {} });
    EXPECT_TRUE(folder.exists(QStringLiteral("ANOTHER")));
    EXPECT_EQ(folder.freeName(QStringLiteral("Another")), QStringLiteral("Another 2"));
    // The name is taken by "another" in spite of the case. Neither refused rename may disturb the
    // set, since the next one starts from the same name.
    EXPECT_THROW(folder.rename(set, QStringLiteral("Another")), Error);
    EXPECT_THROW(folder.rename(set, QStringLiteral("  ")), Error);

    folder.rename(set, QStringLiteral("Gig"));
    EXPECT_FALSE(QFile::exists(file));
    const QList<SetList> sets = folder.load();
    ASSERT_EQ(sets.size(), 2);
    // A small a comes before a capital G here; plain character codes would put them the other way
    // round.
    EXPECT_EQ(sets[0].name, QStringLiteral("another"));
    EXPECT_EQ(sets[1].name, QStringLiteral("Gig"));
    EXPECT_EQ(sets[1].entries, set.entries);

    folder.remove(QStringLiteral("Gig"));
    EXPECT_EQ(folder.load().size(), 1);
}

TEST(SetFolder, LeavesAFileItCannotReadAsItIsAndSaysSo)
{
    QTemporaryDir home;
    const SetFolder folder(home.path());
    folder.save(gig());
    QFile damaged(home.filePath(QStringLiteral("damaged.set")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("Name\tBroken\nChord\tEnglish\n");
    // Closing flushes the bytes to disk before the folder is loaded.
    damaged.close();
    QStringList unreadable;
    const QList<SetList> sets = folder.load(&unreadable);
    EXPECT_EQ(sets.size(), 1);
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].contains(u"damaged.set"));
    // The two lines are 12 and 14 bytes long, so 26 shows that loading did not rewrite or cut the
    // file.
    EXPECT_EQ(damaged.size(), 26);
}
