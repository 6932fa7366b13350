/*
 * Exercises packing a folder of lyric texts into a catalogue archive and checking such an archive,
 * partly by calling packCatalogue and verifyCatalogue directly and partly by running the
 * command-line tool as a child process. Successful packs are read back through ArchiveReader or
 * verifyCatalogue, so what was written is judged by the code that has to read it. Failure tests
 * start from an old catalogue, a bad source or a damaged archive, and look at the reported text or
 * at the files left in the folder. Tests that write do so in a temporary directory of their own
 * and share no files.
 */
#include "core/catalogue/CataloguePack.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/TitleArena.h"
#include "core/text/Titles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace melodrix;

namespace {

// Returns the tool's exit code. If output is given, it is overwritten with standard output
// followed by standard error, so a test can look for a message without knowing which stream
// carried it.
int runPack(const QStringList& args, QString* output = nullptr)
{
    const test::ProcessResult p = test::runProcess(QStringLiteral(MELODRIX_PACK), args);
    if (output)
        *output = QString::fromUtf8(p.out + p.err);
    return p.exitCode;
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
    // The list holds titles in escaped form, with ? as %3F; parseTitleList turns them back, as the
    // check on its result shows.
    EXPECT_TRUE(list.contains("What Shall We Do with the Drunken Sailor%3F\r\n"));
    EXPECT_TRUE(list.contains("Fr\xE8re Jacques\r\n")); // code page, not UTF-8
    EXPECT_TRUE(parseTitleList(list).toStringList().contains("What Shall We Do with the Drunken Sailor?"));
    // FF FE is the byte order mark of little-endian UTF-16, so this text is stored in that
    // encoding and not in a code page.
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
    // Two problems are planted: Gone is listed but has no entry, and Stray has an entry but no
    // line in the list. What%3F still finds what%3f.txt, because names match without regard to
    // letter case.
    test::makeZip(db,
        { { "English.txt", "Listed\r\nGone\r\nWhat%3F\r\n" }, { "English/Listed.txt", "ok" },
            { "English/what%3f.txt", "escapes in either case" }, { "English/Stray.txt", "x" } });
    const QStringList problems = verifyCatalogue(db);
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(problems.size(), 2) << problems.join('\n').toStdString();
    // A missing entry is named the way it is looked up, with a backslash; a stray one is named as
    // the archive stores it, with a slash.
    EXPECT_TRUE(problems[0].contains("English\\Gone.txt"));
    EXPECT_TRUE(problems[1].contains("English/Stray.txt"));

    QString out;
    EXPECT_EQ(runPack({ "--verify", db }, &out), 1);
    EXPECT_TRUE(out.contains("Gone")) << out.toStdString();

    test::writeFile(db, "not an archive");
    EXPECT_EQ(runPack({ "--verify", db }, &out), 1);
    EXPECT_TRUE(out.contains("Cannot open archive")) << out.toStdString();
    // Exit code 2 is for a command line the tool does not understand, apart from 1 for a catalogue
    // with problems or one that cannot be opened.
    EXPECT_EQ(runPack({ "--bogus" }), 2);
}

TEST(CataloguePack, VerifyReportsAnEntryThatDoesNotInflate)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("Lyric.db");
    const QByteArray words = QByteArray("Words of a lyric repeated again and again. ").repeated(100);
    test::makeZip(db, { { "English.txt", "Hello\r\n" }, { "English/Hello.txt", words } });
    QByteArray bytes = test::readFile(db);
    // The first place the name occurs is the entry's local header, with the data after it; 17 is
    // the length of English/Hello.txt. Inverting 32 bytes from 8 past that point leaves the
    // headers and the central directory whole, so the archive still opens and just this entry
    // fails.
    const qsizetype at = bytes.indexOf("English/Hello.txt") + 17;
    for (qsizetype i = at + 8; i < at + 40; ++i)
        bytes[i] = char(~bytes[i]);
    test::writeFile(db, bytes);
    const QStringList problems = verifyCatalogue(db);
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("unreadable entry English/Hello.txt"));
}

TEST(CataloguePack, RefusesAnEmptySourceAndLeavesTheOldCatalogueAlone)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("out/Lyric.db");
    test::writeFile(db, "the old catalogue");
    QDir(dir.path()).mkpath("empty");
    // A language folder without a single text in it counts as empty too.
    QDir(dir.path()).mkpath("folders-only/English");
    for (const char* source : { "empty", "folders-only" }) {
        QString out;
        EXPECT_EQ(runPack({ dir.filePath(source), db }, &out), 1) << source;
        EXPECT_TRUE(out.contains("No texts")) << out.toStdString();
        EXPECT_EQ(test::readFile(db), "the old catalogue");
        // Hidden files are listed as well, so a temporary left behind under a dotted name would
        // fail the comparison.
        EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList { "Lyric.db" });
    }
}

TEST(CataloguePack, AFailureHalfWayLeavesTheOldCatalogueAlone)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("out/Lyric.db");
    test::writeFile(db, "the old catalogue");
    test::writeFile(dir.filePath("src/English/Good.txt"), "good");
    // C3 opens a two-byte UTF-8 sequence that never gets its second byte, which makes the text
    // invalid.
    test::writeFile(dir.filePath("src/English/Zz.txt"), "cut short \xC3"); // packed last
    EXPECT_THROW(packCatalogue(dir.filePath("src"), db), Error);
    EXPECT_EQ(test::readFile(db), "the old catalogue");
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList { "Lyric.db" });

    // With the cut text gone, the same source and target succeed, so the failed attempt left
    // nothing that blocks a later one.
    QFile::remove(dir.filePath("src/English/Zz.txt"));
    EXPECT_EQ(packCatalogue(dir.filePath("src"), db), 1);
    EXPECT_TRUE(verifyCatalogue(db).isEmpty());
}

// What a killed run left beside the catalogue goes at the next run: its own names only,
// and not those a running pack holds (here: this process, through a lock of its own).
TEST(CataloguePack, RemovesTheTemporariesOfAKilledRun)
{
    QTemporaryDir dir;
    const QDir out(dir.filePath("out"));
    test::writeFile(dir.filePath("src/English/Song.txt"), "words");
    // A temporary is the catalogue's name, .pack- and six letters or digits, optionally followed
    // by .zip and a further suffix.
    const QStringList stale { "Lyric.db.pack-abc123", "Lyric.db.pack-abc123.zip.Q1w2E3", "Lyric.db.pack-zzz999.zip" };
    // Each name here misses the pattern or is protected: Chord.db belongs to another catalogue,
    // ab.c12 has a dot among its six characters, toolong7 has eight, and held12 is locked.
    // held12.zip has no lock of its own and is kept through the one on held12. The names stand in
    // sorted order, because they are compared with a sorted listing below.
    const QStringList kept { "Chord.db.pack-abc123", "Lyric.db", "Lyric.db.backup", "Lyric.db.pack-ab.c12",
        "Lyric.db.pack-held12", "Lyric.db.pack-held12.zip", "Lyric.db.pack-toolong7" };
    for (const QString& name : stale + kept)
        test::writeFile(out.filePath(name), "partial");
    // An flock lock belongs to the open file, not to the process, so the packer meets it as a
    // conflict even though it runs in this same process. The descriptor has to stay open until
    // packCatalogue returns, since closing it gives up the lock.
    const int held = ::open(QFile::encodeName(out.filePath("Lyric.db.pack-held12")).constData(), O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    QStringList removed;
    EXPECT_EQ(packCatalogue(dir.filePath("src"), out.filePath("Lyric.db"), &removed), 1);
    ::close(held);
    EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
    removed.sort();
    EXPECT_EQ(removed, stale);
    EXPECT_TRUE(verifyCatalogue(out.filePath("Lyric.db")).isEmpty());
}

// The same with the real tool killed while it writes: whatever it left, the next run
// leaves only the catalogue.
TEST(CataloguePack, TheRunAfterAKilledOneLeavesOnlyTheCatalogue)
{
    QTemporaryDir dir;
    const QDir out(dir.filePath("out"));
    out.mkpath(".");
    // 50 bytes repeated 4000 times make about 200 kB a song, or 12 MB over 60 songs, which gives
    // the tool enough work to be caught while writing.
    const QByteArray words = QByteArray("A line of a long lyric, sung over and over again.\n").repeated(4000);
    for (int i = 0; i < 60; ++i)
        test::writeFile(dir.filePath(QString("src/English/Song %1.txt").arg(i)), words + QByteArray::number(i));
    const pid_t killed
        = pid_t(test::startProcess(QStringLiteral(MELODRIX_PACK), { dir.filePath("src"), out.filePath("Lyric.db") }));
    ASSERT_GT(killed, 0);
    int status = 0;
    // Waits for the first temporary to appear, or for the tool to end on its own; waitpid with
    // WNOHANG returns 0 while the child still runs.
    while (out.entryList({ "*.pack-*" }, QDir::Files).isEmpty() && waitpid(killed, &status, WNOHANG) == 0)
        QThread::usleep(200);
    ::kill(killed, SIGKILL);
    // The signal alone does not mean the process is gone. Waiting for its end makes sure that it
    // writes nothing more and that its locks are released before the folder is listed.
    waitpid(killed, &status, 0);

    // This can be empty if the tool finished before the kill; the loop over it then checks
    // nothing, but the folder must still hold just the catalogue.
    const QStringList left = out.entryList({ "*.pack-*" }, QDir::Files | QDir::Hidden);
    QString said;
    EXPECT_EQ(runPack({ dir.filePath("src"), out.filePath("Lyric.db") }, &said), 0);
    EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden), QStringList { "Lyric.db" });
    for (const QString& name : left) // and says so
        EXPECT_TRUE(said.contains("removed " + name + ", left by a pack that did not finish\n")) << said.toStdString();
}

// Whatever source names the tool accepts, its own check accepts the archive; what it
// cannot pack it refuses, naming the file or folder.
TEST(CataloguePack, PacksOnlyWhatItsCheckAccepts)
{
    struct Case {
        const char* file; // under the source folder
        QByteArray text;
        const char* refusal; // empty when it packs
        const char* listed; // the title list line when it packs
    };
    // Characters such as ?, * and : are escaped, so A*B: C is listed as A%2AB%3A C. Refused are
    // control characters (a line break would split a title's line in the list), a backslash or
    // drive-like prefix in a folder name, and texts ending inside a UTF-8 sequence, such as E2 82
    // without its third byte.
    const QList<Case> cases {
        { "English/Bell\x07 Song.txt", "ring", "control character", "" },
        { "English/What? Now.txt", "now", "", "What%3F Now" },
        { "English/A*B: C.txt", "c", "", "A%2AB%3A C" },
        { "English/:Intro.txt", "intro", "", "%3AIntro" }, // not a resource path
        { "English/Cut.txt", "abc\xC3", "Cut.txt", "" },
        { "English/Cut\xC3\xA9.txt", "abc\xE2\x82", "Cut\xC3\xA9.txt", "" },
        { "Eng\\lish/Hello.txt", "hello", "Eng\\lish", "" },
        { "English/Line\nBreak.txt", "x", "control character", "" },
        { "Eng\x01lish/Hello.txt", "hello", "control character", "" },
        { "w:glish/Hello.txt", "hello", "reads as a drive (\"w:\")", "" },
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        test::writeFile(dir.filePath("src/" + QString::fromUtf8(c.file)), c.text);
        const QString db = dir.filePath("Lyric.db");
        SCOPED_TRACE(c.file);
        if (*c.refusal) {
            // Caught by hand, not with EXPECT_THROW, because the message has to name the cause;
            // reaching ADD_FAILURE means nothing was thrown.
            try {
                packCatalogue(dir.filePath("src"), db);
                ADD_FAILURE() << "packed";
            } catch (const Error& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
            }
            continue;
        }
        ASSERT_EQ(packCatalogue(dir.filePath("src"), db), 1);
        EXPECT_EQ(verifyCatalogue(db), QStringList());
        ArchiveReader reader;
        reader.open(db);
        EXPECT_EQ(reader.extract("English.txt"), QByteArray(c.listed) + "\r\n");
        // Takes the reader's route: the list line is decoded to a title, and entryName builds the
        // entry's name from it. This works only if the packer's escaping agrees with both.
        EXPECT_EQ(reader.extract(Catalogue::entryName("English", parseTitleList(c.listed).title(0))), c.text);
    }
}

TEST(CataloguePack, RefusesNamesEqualButForLetterCase)
{
    // The last two pairs collide less plainly: ? is escaped to %3F, so What?.txt and What%3F.txt
    // would get the same entry name, and English and english clash as folders although their files
    // differ.
    for (const QStringList& files : { QStringList { "English/Hello.txt", "English/hello.txt" },
             QStringList { "English/Bye.TXT", "English/Bye.txt" },
             QStringList { "English/What%3F.txt", "English/What?.txt" },
             QStringList { "English/A.txt", "english/B.txt" } }) {
        QTemporaryDir dir;
        for (const QString& file : files)
            test::writeFile(dir.filePath("src/" + file), "x");
        EXPECT_THROW(packCatalogue(dir.filePath("src"), dir.filePath("Lyric.db")), Error)
            << files.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("Lyric.db")));
    }
}

TEST(CataloguePack, VerifyReportsDuplicateEntryNames)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("Lyric.db");
    // All three names are equal once letter case and separators are ignored. The first one counts
    // as the original, so two duplicates are reported, in archive order and as spelled in the
    // archive.
    test::makeZip(db,
        { { "English.txt", "Hello\r\n" }, { "English/Hello.txt", "one" }, { "english\\HELLO.TXT", "two" },
            { "English/Hello.txt", "three" } });
    const QStringList problems = verifyCatalogue(db);
    ASSERT_EQ(problems.size(), 2) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("duplicate entry english\\HELLO.TXT")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith("duplicate entry English/Hello.txt")) << problems[1].toStdString();
}

// An archive whose sizes lie, however much they ask for, is a problem of that entry: the
// check ends with its report and exit code 1, never with an abort.
TEST(CataloguePack, VerifyOfAnArchiveWithLyingSizesEndsWithAReport)
{
    for (const char* name : { "compressed-size-4gib.zip", "zip64-compressed-size-1tib.zip" }) {
        QString out;
        // In a child process an abort would end the tool, not this test program, and would show up
        // as a wrong exit code.
        EXPECT_EQ(runPack({ "--verify", QStringLiteral(FUZZ_CORPUS_DIR "/archive_reader/") + name }, &out), 1) << name;
        EXPECT_TRUE(out.contains("English/Hello.txt")) << out.toStdString();
    }
}

// Entries that overlap another's bytes or the central directory are each reported, so a
// catalogue that would inflate the same data many times over is not called sound.
TEST(CataloguePack, VerifyReportsOverlappingEntries)
{
    const QStringList problems = verifyCatalogue(QStringLiteral(MELODRIX_TEST_DATA_DIR "/archives/overlapping.zip"));
    const struct {
        const char* name;
        const char* says;
    } expected[] = {
        { "English/Two.txt", "shares its data with another entry" },
        { "English/Same.txt", "shares its data with another entry" },
        { "English/Long.txt", "runs into the entry after it" },
        { "English/Last.txt", "runs into the central directory" },
    };
    // verifyCatalogue can report other kinds of problem for the same archive, so the unreadable
    // entries are picked out first. They are then compared by position, which also fixes their
    // order.
    QStringList unreadable = problems.filter("unreadable entry");
    ASSERT_EQ(unreadable.size(), std::size(expected)) << problems.join('\n').toStdString();
    for (qsizetype i = 0; i < unreadable.size(); ++i) {
        EXPECT_TRUE(unreadable[i].startsWith(QString("unreadable entry ") + expected[i].name)
            && unreadable[i].contains(expected[i].says))
            << unreadable[i].toStdString();
    }
}
