/*
 * Checks ArchiveReader against small files that each test writes into its own temporary folder. A
 * test opens an archive, looks entries up by name and compares the extracted bytes. Failures are
 * expected as Error: from open() when the file is no archive, from extract() when the entry is
 * missing, too large or damaged.
 */
#include "core/ArchiveReader.h"
#include "core/Error.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace melodrix;
using test::ZipEntry;

class ArchiveReaderTest : public testing::Test
{
protected:
    QString zipPath(const QString& name = QStringLiteral("Lyric.db")) const { return dir.filePath(name); }
    // GoogleTest builds a new fixture for each test, so archives with the same name never meet;
    // the folder is deleted with the fixture.
    QTemporaryDir dir;
};

TEST_F(ArchiveReaderTest, FindsEntriesIgnoringCaseAndBackslashes)
{
    test::makeZip(zipPath(), { { "English.txt", "Hello\r\n" }, { "English/What%3f.txt", "lyric" },
                                  { "Korean/Stored.txt", "plain", false, true } });
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_EQ(reader.extract("English.txt"), QByteArray("Hello\r\n"));
    // The escape is part of the stored name and is not decoded here: %3F finds %3f only because
    // case is ignored.
    EXPECT_EQ(reader.extract("english\\WHAT%3F.txt"), QByteArray("lyric"));
    EXPECT_EQ(reader.extract("Korean\\Stored.txt"), QByteArray("plain"));
    EXPECT_TRUE(reader.contains("ENGLISH/what%3F.TXT"));
    EXPECT_FALSE(reader.contains("English\\Missing.txt"));
}

TEST_F(ArchiveReaderTest, DecodesNamesAsCodePage437UnlessFlaggedUtf8)
{
    // The last field flags the name as UTF-8. "Ça" would also fit code page 437, so its entry
    // shows that the flag decides, not the letters.
    test::makeZip(zipPath(), { { QStringLiteral("English/Frère.txt"), "cp437" },
                                  { QStringLiteral("Japanese/さくら.txt"), "utf8", true },
                                  { QStringLiteral("English/Ça.txt"), "flagged", true } });
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_EQ(reader.entryNames(),
        (QStringList { QStringLiteral("English/Frère.txt"), QStringLiteral("Japanese/さくら.txt"), QStringLiteral("English/Ça.txt") }));
    EXPECT_EQ(reader.extract(QStringLiteral("English\\FRÈRE.txt")), QByteArray("cp437"));
    EXPECT_EQ(reader.extract(QStringLiteral("Japanese\\さくら.txt")), QByteArray("utf8"));
    EXPECT_EQ(reader.extract(QStringLiteral("english\\ça.txt")), QByteArray("flagged"));
}

TEST_F(ArchiveReaderTest, MissingEntryErrorNamesTheEntry)
{
    test::makeZip(zipPath(), { { "English.txt", "x" } });
    ArchiveReader reader;
    reader.open(zipPath());
    // EXPECT_THROW would not let the message be examined. It must name both the entry, spelled as
    // the caller asked for it, and the archive file.
    try {
        reader.extract("English\\Gone.txt");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("English\\Gone.txt")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Lyric.db")) << e.message().toStdString();
    }
}

TEST_F(ArchiveReaderTest, EntryLargerThanTheCapIsRefused)
{
    test::makeZip(zipPath(), { { "Big.txt", QByteArray(4096, 'a') }, { "Small.txt", "ok" } });
    // With a cap of 1024 bytes the 4096-byte entry is refused, and the same reader must still
    // extract the small one afterwards.
    ArchiveReader reader(1024);
    reader.open(zipPath());
    EXPECT_THROW(reader.extract("Big.txt"), Error);
    EXPECT_EQ(reader.extract("Small.txt"), QByteArray("ok"));
}

TEST_F(ArchiveReaderTest, DamagedArchivesGiveErrorsNotCrashes)
{
    // Not a ZIP at all, and an empty file.
    test::writeFile(zipPath("garbage.db"), QByteArray(300, '\x7f'));
    test::writeFile(zipPath("empty.db"), {});
    // The file missing.db is never written, so it stands for a path that does not exist.
    for (const char* name : { "garbage.db", "empty.db", "missing.db" }) {
        ArchiveReader reader;
        EXPECT_THROW(reader.open(zipPath(QString::fromLatin1(name))), Error) << name;
        EXPECT_FALSE(reader.isOpen());
    }

    // A deflated entry whose data is overwritten: the CRC check or the inflater fails.
    const QByteArray words = QByteArray("All the words of a lyric, many times over. ").repeated(200);
    test::makeZip(zipPath(), { { "English/Hello.txt", words } });
    QByteArray bytes = test::readFile(zipPath());
    // The first match is the name in the entry's local header, and 9 is the length of "Hello.txt".
    // The damage starts a little beyond it, and open() must still succeed: only extract() meets
    // the bad data.
    const qsizetype dataStart = bytes.indexOf("Hello.txt") + 9;
    for (qsizetype i = dataStart + 10; i < dataStart + 60; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    test::writeFile(zipPath(), bytes);
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_THROW(reader.extract("English/Hello.txt"), Error);
}

TEST_F(ArchiveReaderTest, FirstOfTwoEqualNamesWins)
{
    test::makeZip(zipPath(), { { "English/Hello.txt", "first" }, { "english/HELLO.txt", "second" } });
    ArchiveReader reader;
    reader.open(zipPath());
    EXPECT_EQ(reader.extract("English\\hello.txt"), QByteArray("first"));
}
