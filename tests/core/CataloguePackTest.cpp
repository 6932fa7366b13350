/*
 * Tests the catalogue packer from two sides: runPack() runs the packing program as a separate
 * process, while ArchiveReader and verifyCatalogue() examine archives inside the test itself. One
 * test packs the sample lyrics and reads the result back. The others build archives with known
 * problems and check that each is reported.
 */
#include "core/ArchiveReader.h"
#include "core/CataloguePack.h"
#include "core/TitleArena.h"
#include "support/Fixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace melodrix;

namespace {

int runPack(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(MELODRIX_PACK), args);
    p.waitForFinished(60000);
    // Error output is appended after standard output, so a test can search both at once, but the
    // order in which the lines were printed is lost.
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

} // namespace

TEST(CataloguePack, PacksTheSampleLyricsInTheCatalogueFormat)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("Lyric.db");
    ASSERT_EQ(runPack({ QStringLiteral(MELODRIX_DATA_DIR "/lyrics"), db }), 0);

    ArchiveReader reader;
    reader.open(db);
    const QByteArray list = reader.extract("English.txt");
    EXPECT_TRUE(list.contains("What Shall We Do with the Drunken Sailor%3F\r\n"));
    // Byte E8 alone is the letter è; UTF-8 would have written C3 A8.
    EXPECT_TRUE(list.contains("Fr\xE8re Jacques\r\n")); // code page, not UTF-8
    EXPECT_TRUE(parseTitleList(list).toStringList().contains("What Shall We Do with the Drunken Sailor?"));
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_TRUE(reader.extract("Japanese\\Sakura Sakura.txt").startsWith("\xFF\xFE"));
    for (const char* language : { "English", "Indian", "Indonesian", "Japanese", "Korean" })
        EXPECT_TRUE(reader.contains(QString::fromLatin1(language) + ".txt")) << language;

    QString out;
    EXPECT_EQ(runPack({ "--verify", db }, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("OK"));
}

TEST(CataloguePack, VerifyNamesEveryProblem)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("Chord.db");
    // "Gone" is listed without an entry, and Stray.txt is an entry that no list names. The other
    // two pairs match, What%3F despite its different case, so exactly two problems remain.
    test::makeZip(db, { { "English.txt", "Listed\r\nGone\r\nWhat%3F\r\n" }, { "English/Listed.txt", "ok" },
                          { "English/what%3f.txt", "escapes in either case" }, { "English/Stray.txt", "x" } });
    const QStringList problems = verifyCatalogue(db);
    ASSERT_EQ(problems.size(), 2) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].contains("English\\Gone.txt"));
    EXPECT_TRUE(problems[1].contains("English/Stray.txt"));

    QString out;
    EXPECT_EQ(runPack({ "--verify", db }, &out), 1);
    EXPECT_TRUE(out.contains("Gone")) << out.toStdString();

    test::writeFile(db, "not an archive");
    EXPECT_EQ(runPack({ "--verify", db }, &out), 1);
    EXPECT_TRUE(out.contains("Cannot open archive")) << out.toStdString();
    // The exit code tells the cases apart: 0 for a sound catalogue, 1 for problems found, 2 for an
    // unknown option.
    EXPECT_EQ(runPack({ "--bogus" }), 2);
}

TEST(CataloguePack, VerifyReportsAnEntryThatDoesNotInflate)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("Lyric.db");
    const QByteArray words = QByteArray("Words of a lyric repeated again and again. ").repeated(100);
    test::makeZip(db, { { "English.txt", "Hello\r\n" }, { "English/Hello.txt", words } });
    QByteArray bytes = test::readFile(db);
    // 17 is the length of "English/Hello.txt", whose first match is in the local header. Inverting
    // 32 bytes beyond it spoils the compressed data but leaves the title list readable, so one
    // problem is expected.
    const qsizetype at = bytes.indexOf("English/Hello.txt") + 17;
    for (qsizetype i = at + 8; i < at + 40; ++i)
        bytes[i] = char(~bytes[i]);
    test::writeFile(db, bytes);
    const QStringList problems = verifyCatalogue(db);
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("unreadable entry English/Hello.txt"));
}
