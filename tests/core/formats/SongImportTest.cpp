// Importing songs into the user's folders, and the backup of them: real files in temporary
// folders, real ZIP archives, and the pack tool's verifier as the judge of a backup.
#include "core/formats/SongImport.h"

#include "core/catalogue/CataloguePack.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongBackup.h"
#include "core/formats/SongText.h"
#include "core/songs/SongList.h"
#include "core/text/TextFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace melodrix;

// Failures show texts as text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Joins the names into one text, which a failing comparison prints line by line. Both userFiles()
// and sources() give sorted lists, so the expected names have to be written in sorted order too.
std::string lines(const QStringList& list)
{
    return list.join(u'\n').toStdString();
}

QByteArray lyricTextBytes()
{
    return test::lyricText(QStringLiteral("Hello"), QStringLiteral("la la"));
}

// Gives each test its own temporary folder with the user's three folders in it. Tests put files to
// import beside these, mostly under "drop", where userFiles() does not look.
class SongImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Only the paths are set; the folders themselves are not made here, so an import into a
        // fresh place has to make them. The languages are the program's real lists.
        m_folders = { path("MyLyric"), path("MyChord"), path("MySong"), lyricLanguages(), chordLanguages() };
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // The user's folders in another place.
    SongFolders foldersIn(const QTemporaryDir& other) const
    {
        // Only the places differ; the languages stay the same, so a backup's language folders are
        // known there as well.
        return { other.filePath("MyLyric"), other.filePath("MyChord"), other.filePath("MySong"),
            m_folders.lyricLanguages, m_folders.chordLanguages };
    }

    void write(const QString& relative, const QByteArray& bytes)
    {
        // Makes the folders above the file first, so a test can write to any relative path in one
        // call.
        QDir().mkpath(QFileInfo(path(relative)).path());
        test::writeFile(path(relative), bytes);
    }

    // Every file under the user's folders, by path relative to the temporary folder.
    // One file a line, to compare and to show.
    std::string userFiles() const
    {
        QStringList files;
        for (const char* folder : { "MyLyric", "MyChord", "MySong" }) {
            // Hidden files are listed too, so a part-written file left behind by an import shows
            // up in the comparison. A folder that does not exist simply adds nothing.
            QDirIterator it(path(QString::fromUtf8(folder)), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(QDir(m_dir.path()).relativeFilePath(it.next()));
        }
        // The iterator gives the files in no fixed order; sorting makes the result comparable.
        files.sort();
        return files.join(u'\n').toStdString();
    }

    // For sheets saved as .txt. The .cho files are read with QString::fromUtf8 in the tests
    // instead, since they stay ChordPro source.
    QString text(const QString& relative) const { return savedUserText(test::readFile(path(relative))); }

    QTemporaryDir m_dir;
    SongFolders m_folders;
};

// The answer for runs in which no title should exist yet: being asked at all fails the test. It
// still returns a reply, so the run comes to its end.
ConflictReply never(const ImportConflict& conflict)
{
    ADD_FAILURE() << "asked about " << conflict.title.toStdString();
    return {};
}

// Finds a language by its folder's name among the lyric languages; a misspelt name gives an empty
// Language, not an error.
Language lang(const char* name)
{
    for (const Language& language : lyricLanguages()) {
        if (language.folderName == QLatin1String(name))
            return language;
    }
    return {};
}

QString dataFolder()
{
    return QStringLiteral(MELODRIX_TEST_DATA_DIR "/formats");
}

// The sources by file name, with the entry of an archive after it.
std::string sources(const QList<ImportProblem>& problems)
{
    QStringList names;
    for (const ImportProblem& p : problems) {
        // The entry is cut off before the file name is taken, because it may hold slashes itself:
        // "/tmp/x/slip.zip: ../../escaped.txt" becomes "slip.zip: ../../escaped.txt", where
        // QFileInfo on the whole would leave only "escaped.txt".
        const qsizetype entry = p.source.indexOf(QStringLiteral(": "));
        names.append(QFileInfo(entry < 0 ? p.source : p.source.left(entry)).fileName()
            + (entry < 0 ? QString() : p.source.mid(entry)));
    }
    names.sort();
    return names.join(u'\n').toStdString();
}

} // namespace

TEST_F(SongImportTest, AFolderOfMixedFilesGoesWhereEachBelongs)
{
    write("drop/cover.jpg", "\xFF\xD8\xFF\xE0 not a song");
    SongImport import(m_folders);
    import.add({ dataFolder(), path("drop/cover.jpg") }, lang("English"));
    const ImportSummary summary = import.run(never);

    EXPECT_EQ(summary.imported.size(), 7);
    EXPECT_TRUE(summary.failed.isEmpty()) << summary.failed.value(0).reason.toStdString();
    // A file that is clearly no song is skipped when it lies in a folder being imported; failures
    // are kept for files that should have been songs.
    EXPECT_EQ(sources(summary.skipped), lines({ "cover.jpg" }));
    // Names come from the titles, not from the source files: "Oh Susanna chords.xml" ends as "Oh!
    // Susanna.cho". Songs with chords go to MyChord, as .cho except for the plain text sheet,
    // which stays .txt, and those without go to MyLyric.
    EXPECT_EQ(userFiles(),
        lines({ "MyChord/English/Camptown Races.txt", "MyChord/English/Home on the Range.cho",
            "MyChord/English/Oh! Susanna.cho", "MyChord/English/Old Hundredth.cho",
            "MyChord/English/Scarborough Fair.cho", "MyLyric/English/Amazing Grace.txt",
            "MyLyric/English/Auld Lang Syne.txt" }));
    // lyrics in the program's own layout, which lists them by title
    EXPECT_EQ(sheetHeaderTitle(textLines(text("MyLyric/English/Amazing Grace.txt"))), "Amazing Grace");
    // ChordPro stays ChordPro
    EXPECT_EQ(chordProTitle(QString::fromUtf8(test::readFile(path("MyChord/English/Oh! Susanna.cho")))), "Oh! Susanna");
}

TEST_F(SongImportTest, ChordSheetsGoToLyricsWhereAskedOrWhereTheLanguageHasNone)
{
    // Three separate imports into the same folders, each with another language or kind. They end
    // in different places, so none of them may ask about a title.
    SongImport japanese(m_folders);
    japanese.add({ dataFolder() + QStringLiteral("/Scarborough Fair.cho") }, lang("Japanese"));
    japanese.run(never);
    SongImport asLyrics(m_folders);
    asLyrics.add({ dataFolder() + QStringLiteral("/Camptown Races.txt") }, lang("English"));
    asLyrics.setKindChoice(KindChoice::AllLyrics);
    asLyrics.run(never);
    SongImport asChords(m_folders);
    asChords.add({ dataFolder() + QStringLiteral("/Amazing Grace.xml") }, lang("Indonesian"));
    // The song has no chords and would go to the lyrics by itself; the choice alone sends it to
    // the chord folder.
    asChords.setKindChoice(KindChoice::AllChordSheets);
    asChords.run(never);
    // The ChordPro song ends as .txt in the Japanese lyrics, since that language has no chord
    // folder, so its chords have to be laid out above the words.
    EXPECT_EQ(userFiles(),
        lines({ "MyChord/Indonesian/Amazing Grace.txt", "MyLyric/English/Camptown Races.txt",
            "MyLyric/Japanese/Scarborough Fair.txt" }));
    // shown as the chord page would show it
    EXPECT_TRUE(text("MyLyric/Japanese/Scarborough Fair.txt").contains("Am               G"));
}

// The questions come in the order the list shows the songs, by name, whatever the order
// they were picked in.
TEST_F(SongImportTest, ATitleThatExistsIsAskedAbout)
{
    write("MyLyric/English/Auld Lang Syne.txt", lyricTextBytes());
    // The existing files meet the incoming songs in different ways: by a name in other capitals,
    // by a name with another extension, and, in Mine.cho, only by the title inside.
    write("MyChord/English/scarborough fair.txt", "own sheet");
    write("MyChord/English/camptown races.txt", "own sheet");
    write("MyChord/English/Oh! Susanna.txt", "own sheet");
    write("MyChord/English/Mine.cho", "{title: Old Hundredth}\n");

    const QString folder = dataFolder();
    QStringList asked;
    const auto answer = [&](ConflictAnswer a, bool forAll = false) { return ConflictReply { a, forAll }; };
    SongImport import(m_folders);
    import.add({ folder + "/Scarborough Fair.cho", folder + "/Auld Lang Syne.txt", folder + "/Old Hundredth.xml",
                   folder + "/Camptown Races.txt", folder + "/Oh Susanna chords.xml" },
        lang("English"));
    // Skips the first song, replaces the second, and from the third on keeps both without asking
    // again. Old Hundredth and Scarborough Fair also exist, yet get no question.
    const ImportSummary summary = import.run([&](const ImportConflict& c) {
        asked.append(c.title);
        if (c.title == u"Auld Lang Syne")
            return answer(ConflictAnswer::Skip);
        if (c.title == u"Camptown Races")
            return answer(ConflictAnswer::Replace);
        return answer(ConflictAnswer::KeepBoth, true); // and for the rest
    });
    EXPECT_TRUE(summary.failed.isEmpty()) << summary.failed.value(0).reason.toStdString();
    // The songs were picked in another order, starting with Scarborough Fair; the questions follow
    // the titles.
    EXPECT_EQ(lines(asked), lines({ "Auld Lang Syne", "Camptown Races", "Oh! Susanna" }));
    EXPECT_EQ(sources(summary.skipped), lines({ "Auld Lang Syne.txt" }));
    EXPECT_EQ(summary.imported.size(), 4);
    // Five songs were picked and one skipped, so four come in. The replaced "camptown races.txt"
    // gives way to "Camptown Races.txt", and the songs kept beside an old one get "(2)" after the
    // title.
    EXPECT_EQ(userFiles(),
        lines({ "MyChord/English/Camptown Races.txt", "MyChord/English/Mine.cho", "MyChord/English/Oh! Susanna (2).cho",
            "MyChord/English/Oh! Susanna.txt", "MyChord/English/Old Hundredth (2).cho",
            "MyChord/English/Scarborough Fair (2).cho", "MyChord/English/scarborough fair.txt",
            "MyLyric/English/Auld Lang Syne.txt" }));
    // skipped: untouched; replaced: the old file is gone; kept both: the new one is renamed inside too
    EXPECT_EQ(test::readFile(path("MyLyric/English/Auld Lang Syne.txt")), lyricTextBytes());
    EXPECT_EQ(sheetHeaderTitle(textLines(text("MyChord/English/Camptown Races.txt"))), "Camptown Races");
    EXPECT_EQ(test::readFile(path("MyChord/English/Oh! Susanna.txt")), "own sheet");
    // The number goes into the title inside the file too; with the file name alone changed, the
    // list would show two songs of the same title.
    EXPECT_EQ(chordProTitle(QString::fromUtf8(test::readFile(path("MyChord/English/Old Hundredth (2).cho")))),
        "Old Hundredth (2)");
}

TEST_F(SongImportTest, HostileFilesAreRefusedOneByOne)
{
    write("drop/Good.cho", "{title: Good}\n[C]fine\n");
    {
        // Resizing gives a file of 50 MB without writing its bytes one by one; its name ends in
        // .txt, so it is its size and content that must get it refused.
        QFile big(path("drop/big.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(50 * 1024 * 1024));
    }
    write("drop/junk.cho", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    write("drop/bomb.xml",
        "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<song xmlns=\"http://openlyrics.info/namespace/2009/song\"><lyrics><verse name=\"v\"><lines>&b;</lines>"
        "</verse></lyrics></song>");
    // The byte order mark promises UTF-8, and the bytes FF FE FD after the title break that
    // promise.
    write("drop/invalid.cho", "\xEF\xBB\xBF{title: x}\n\xFF\xFE\xFD");
    QString chords;
    for (int i = 0; i < 3000; ++i)
        chords += QStringLiteral("[G]o");
    write("drop/chords.cho", chords.toUtf8());
    // Three entries lead out of the folders: by going up at once, by going up three steps from two
    // folders deep, and by an absolute path. The fourth is harmless and shows that entries are
    // refused singly, not the whole archive.
    test::makeZip(path("drop/slip.zip"),
        { { "../../escaped.txt", "x" }, { "MyLyric/English/../../../up.txt", "x" }, { "/etc/abs.txt", "x" },
            { "MyLyric/English/Kept.txt", lyricTextBytes() } });

    SongImport import(m_folders);
    import.add({ path("drop") }, lang("English"));
    const ImportSummary summary = import.run(never);
    // One entry for each bad file and each bad entry, eight in all, while the two good songs still
    // come in.
    EXPECT_EQ(sources(summary.failed),
        lines({ "big.txt", "bomb.xml", "chords.cho", "invalid.cho", "junk.cho", "slip.zip: ../../escaped.txt",
            "slip.zip: /etc/abs.txt", "slip.zip: MyLyric/English/../../../up.txt" }));
    for (const ImportProblem& p : summary.failed)
        EXPECT_FALSE(p.reason.isEmpty()) << p.source.toStdString();
    EXPECT_EQ(userFiles(), lines({ "MyChord/English/Good.cho", "MyLyric/English/Kept.txt" }));
    // Looks where "../../escaped.txt" could land: taken from a language folder it ends in the
    // temporary folder, taken from MyLyric it ends one above it.
    EXPECT_FALSE(QFile::exists(path("escaped.txt")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("../escaped.txt")));
}

TEST_F(SongImportTest, AFailedWriteLeavesNoFile)
{
    // A plain file takes the place of the language's folder, so the folder cannot be made and the
    // chord sheet cannot be written.
    write("MyChord/English", "a file where the folder should be");
    SongImport import(m_folders);
    import.add(
        { dataFolder() + QStringLiteral("/Scarborough Fair.cho"), dataFolder() + QStringLiteral("/Amazing Grace.xml") },
        lang("English"));
    const ImportSummary summary = import.run(never);
    // ASSERT, because the next line reads the first failure and must not do so on an empty list.
    ASSERT_EQ(summary.failed.size(), 1);
    EXPECT_TRUE(summary.failed[0].source.endsWith("Scarborough Fair.cho"));
    // The file in the way is left where it was, and the lyric of the same import still arrives:
    // one failed write does not stop the others.
    EXPECT_EQ(userFiles(), lines({ "MyChord/English", "MyLyric/English/Amazing Grace.txt" }));
}

TEST_F(SongImportTest, BackupAndRestoreRoundTrip)
{
    write("MyLyric/English/Hello.txt", lyricTextBytes());
    write("MyLyric/Korean/Arirang.txt", test::utf16le(QStringLiteral("====\nArirang\n====\n\n아리랑\n")));
    write("MyChord/Indonesian/Burung.cho", "{title: Burung Kakatua}\n[C]Burung [G]kakatua\n");
    write("MyChord/English/What%3F.txt", "G\nwhat\n");
    QDir().mkpath(path("MySong"));
    // In the list's file a colon parts the name from the folder, as in "a.mp3:/music/". The name
    // "b:c.mp3" checks that a colon within a name survives both ways.
    writeSongList(path("MySong/English.dat"), { { "a.mp3", "/music/" }, { "b:c.mp3", "/x/" } });
    write("MyLyric/English/notes.doc", "not a lyric");
    // Taken before the backup is made; the archive lies outside the three folders and so would not
    // be listed anyway.
    const QString before = QString::fromStdString(userFiles());

    const QString backup = path("songs.zip");
    // Three lyrics or chord sheets by plain names, one whose name holds the escape %3F, and one
    // song list make five. The .doc file is no song and stays out.
    EXPECT_EQ(writeSongBackup(m_folders, backup), 5);
    // the pack tool's verifier accepts it
    const test::ProcessResult verify
        = test::runProcess(QStringLiteral(MELODRIX_PACK), { QStringLiteral("--verify"), backup }, {}, {}, 30000);
    EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
    EXPECT_TRUE(verifyCatalogue(backup).isEmpty());

    // restored into empty folders: the same files, byte for byte
    QTemporaryDir other;
    // The folders under this second temporary folder do not exist yet; the restore has to make
    // them.
    SongImport restore(foldersIn(other));
    // A backup's songs know their languages: none need be picked.
    restore.add({ backup }, std::nullopt);
    const ImportSummary restored = restore.run(never);
    EXPECT_EQ(restored.imported.size(), 5);
    // The user reads the title; the file keeps its escapes.
    EXPECT_TRUE(std::any_of(restored.imported.begin(), restored.imported.end(),
        [](const ImportSummary::Imported& done) { return done.title == u"What?"; }));
    // The .doc file was never in the backup, so it is left out of the comparison. The rest are
    // compared as raw bytes, which covers the UTF-16 lyric and the song list too.
    for (const QString& file : before.split(u'\n')) {
        if (file.endsWith(".doc"))
            continue;
        EXPECT_EQ(test::readFile(other.filePath(file)), test::readFile(path(file))) << file.toStdString();
    }

    // restored over themselves: every title asked about; kept both, a song list is merged
    writeSongList(path("MySong/English.dat"), { { "a.mp3", "/music/" }, { "new.mp3", "/n/" } });
    SongImport again(m_folders);
    again.add({ backup }, lang("English"));
    // The reply does not hold for the rest, so each of the five files has to raise its own
    // question, the song list among them.
    int asked = 0;
    const ImportSummary twice = again.run([&](const ImportConflict&) {
        ++asked;
        return ConflictReply { ConflictAnswer::KeepBoth, false };
    });
    EXPECT_EQ(asked, 5);
    // The rows already there come first, in their order; "a.mp3" is in both and stays single, and
    // "b:c.mp3" from the backup is added at the end.
    EXPECT_EQ(readSongList(path("MySong/English.dat")),
        (std::vector<SongRow> { { "a.mp3", "/music/" }, { "new.mp3", "/n/" }, { "b:c.mp3", "/x/" } }));
    EXPECT_TRUE(QFile::exists(path("MyLyric/English/Hello (2).txt")));
    // The second copy is named after the title "Burung Kakatua", although the file in the backup
    // was called Burung.cho.
    EXPECT_EQ(chordProTitle(QString::fromUtf8(test::readFile(path("MyChord/Indonesian/Burung Kakatua (2).cho")))),
        "Burung Kakatua (2)");
}

// Files read and written once held or let go and read again: the same files come in.
TEST_F(SongImportTest, SongsLetGoAfterReadingAreReadAgainWhenWritten)
{
    write("MyChord/English/Mine.cho", "{title: Mine}\n[G]mine\n");
    write("MySong/English.dat", test::utf16le(QStringLiteral("a.mp3:/music/\r\n")));
    const QString backup = path("songs.zip");
    writeSongBackup(m_folders, backup);
    // The two originals are removed once they are in the archive, so the backup is the only place
    // they can still come from.
    QFile::remove(path("MyChord/English/Mine.cho"));
    QFile::remove(path("MySong/English.dat"));

    // Imports the same sources into a new empty folder each time, so no title exists and the
    // results of two runs can be compared directly.
    const auto import = [&](qint64 held) {
        QTemporaryDir other;
        SongImport songs(foldersIn(other));
        songs.setHeldBytes(held);
        songs.add({ dataFolder(), backup }, lang("English"));
        EXPECT_TRUE(songs.run(never).failed.isEmpty());
        QStringList files;
        QDirIterator it(other.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Each line holds the path and the bytes as hex, so one list comparison covers names
            // and contents, and a failure can be printed even for UTF-16 files.
            files.append(
                QDir(other.path()).relativeFilePath(file) + ": " + QString::fromLatin1(test::readFile(file).toHex()));
        }
        files.sort();
        return files;
    };
    const QStringList held = import(SongImport::heldBytes);
    // Seven songs of the data folder, and the chord sheet and song list of the backup.
    EXPECT_EQ(held.size(), 9);
    // With nothing held, each song has to be read again from its file or archive when it is
    // written; the result must equal that of the default limit to the byte.
    EXPECT_EQ(import(0), held);
}

// The header of a sheet is the program's own, made from the title the file gives: a song
// whose words open like one keeps those lines as words.
TEST_F(SongImportTest, ASongThatOpensLikeTheHeaderKeepsItsOwnTitle)
{
    // The same three lines the program's own header has, put at the start of the words in each
    // case.
    const QByteArray header = "=====\nAnother Title\n=====\n";
    struct Case {
        const char* file;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "lyrics.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><song xmlns=\"http://openlyrics.info/namespace/2009/song\" "
            "version=\"0.8\"><properties><titles><title>Real Title</title></titles></properties><lyrics>"
            "<verse name=\"v1\"><lines>=====<br/>Another Title<br/>=====<br/>the "
            "words</lines></verse></lyrics></song>" },
        { "opensong",
            "<?xml version=\"1.0\"?><song><title>Real Title</title><lyrics>[V1]\n =====\n Another Title\n"
            " =====\n the words</lyrics></song>" },
        { "sheet.cho", "{title: Real Title}\n" + header + "the words\n" },
    };
    for (const Case& c : cases) {
        QTemporaryDir user;
        SongFolders folders = m_folders;
        // Only the lyrics folder is replaced for each case. None of the songs has chords, so they
        // all go there, and as each folder starts empty, the equal titles never meet.
        folders.lyrics = user.filePath("MyLyric");
        write(QString::fromUtf8("drop/") + QString::fromUtf8(c.file), c.bytes);
        SongImport import(folders);
        import.add({ path(QString::fromUtf8("drop/") + QString::fromUtf8(c.file)) }, lang("English"));
        const ImportSummary summary = import.run(never);
        ASSERT_EQ(summary.imported.size(), 1) << c.file << ": " << summary.failed.value(0).reason.toStdString();
        const QString text = savedUserText(test::readFile(user.filePath("MyLyric/English/Real Title.txt")));
        EXPECT_EQ(sheetHeaderTitle(textLines(text)), "Real Title") << c.file;
        // The header's title must come from the song's facts, and the lines that look like a
        // header must still be among the words; dropping them would lose text of the song.
        EXPECT_TRUE(text.contains("Another Title\n")) << c.file << ": " << text.toStdString();
    }
}

// A restore that replaces a link replaces the link itself; nothing outside the user's
// folders is opened, written or made, through a link to a file or to a folder.
TEST_F(SongImportTest, ARestoreReplacesLinksAndWritesNothingOutside)
{
    write("outside/target.txt", "outside text");
    QDir().mkpath(path("outside/chords"));
    QDir().mkpath(path("MyLyric/English"));
    QDir().mkpath(path("MyChord"));
    // A link's relative target counts from the folder the link is in, so "../../outside" from
    // MyLyric/English leads back to the temporary folder.
    ASSERT_EQ(::symlink("../../outside/target.txt", QFile::encodeName(path("MyLyric/English/Link.txt")).constData()),
        0);
    // The target does not exist. Writing through such a link would create it, which the check on
    // "gone.txt" below would show.
    ASSERT_EQ(::symlink("../../outside/gone.txt", QFile::encodeName(path("MyLyric/English/Gone.txt")).constData()), 0);
    // Here the language folder itself is a link, so any song restored into it would land outside.
    ASSERT_EQ(::symlink("../outside/chords", QFile::encodeName(path("MyChord/English")).constData()), 0);
    const QByteArray restored = test::lyricText(QStringLiteral("Link"), QStringLiteral("from the backup"));
    test::makeZip(path("songs.zip"),
        { { "MyLyric/English/Link.txt", restored }, { "MyLyric/English/Gone.txt", restored },
            { "MyChord/English/Out.cho", "{title: Out}\n[G]out\n" } });

    SongImport import(m_folders);
    import.add({ path("songs.zip") }, std::nullopt);
    // Replace for all is the harshest answer: it allows the import to overwrite whatever stands at
    // the place of each song.
    const ImportSummary summary = import.run([](const ImportConflict&) {
        return ConflictReply { ConflictAnswer::Replace, true };
    });
    EXPECT_EQ(test::readFile(path("outside/target.txt")), "outside text");
    // The check is on the target, not on the link, since the link's own place now holds the
    // restored song.
    EXPECT_FALSE(QFileInfo::exists(path("outside/gone.txt")));
    EXPECT_TRUE(QDir(path("outside/chords")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    const QFileInfo link(path("MyLyric/English/Link.txt"));
    // The link has given way to a plain file with the restored bytes, while its former target kept
    // its text.
    EXPECT_FALSE(link.isSymLink());
    EXPECT_EQ(test::readFile(link.filePath()), restored);
    // A link to a file is replaced, but a song below a linked folder is refused, because replacing
    // the folder's link is more than one song may do.
    EXPECT_EQ(sources(summary.failed), lines({ "songs.zip: MyChord/English/Out.cho" }));
    EXPECT_TRUE(summary.failed.value(0).reason.contains("link that leads out of your folders"));
}

// Cancelled while it reads (here: held at a file that is a pipe), an import drops all it
// read; cancelled before it puts songs in place, it leaves the folders as they were.
TEST_F(SongImportTest, ACancelledImportKeepsNothingOfItsWork)
{
    write("drop/a.cho", "{title: A}\n[G]a\n");
    write("drop/c.cho", "{title: C}\n[G]c\n");
    // Opening a pipe for reading waits until somebody opens it for writing, which holds the reader
    // at the second of three files for as long as the test needs.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("drop/b.cho")).constData(), 0600), 0);
    SongImport import(m_folders);
    QFuture<void> reading
        = import.startReading({ path("drop/a.cho"), path("drop/b.cho"), path("drop/c.cho") }, lang("English"));
    // Polls every 200 microseconds and gives up after 30 seconds, so an import that never gets
    // there fails the test instead of hanging it.
    const auto waitUntil = [](const std::function<bool()>& done) {
        QElapsedTimer time;
        time.start();
        for (;;) {
            if (done())
                return true;
            if (time.elapsed() > 30000)
                return false;
            QThread::usleep(200);
        }
    };
    // The pipe opens for writing once the reader waits in it, the first song read.
    int pipe = -1;
    ASSERT_TRUE(waitUntil([&] {
        // With O_NONBLOCK, opening for writing fails as long as nobody has the pipe open for
        // reading. The first success therefore proves that the reader has reached b.cho; without
        // the flag this call itself would wait.
        pipe = ::open(QFile::encodeName(path("drop/b.cho")).constData(), O_WRONLY | O_NONBLOCK);
        return pipe >= 0;
    }));
    // One file done: a.cho is read and b.cho is under way.
    EXPECT_EQ(reading.progressValue(), 1);
    // Cancelled before the pipe gets its bytes, so the request is already there when the reader
    // comes free. Closing the pipe then gives it the end of the file, without which it would wait
    // for more.
    reading.cancel();
    // The song it gets there is read, and then nothing more.
    ASSERT_EQ(::write(pipe, "{title: B}\n", 11), 11);
    ::close(pipe);
    reading.waitForFinished();
    EXPECT_TRUE(import.canceled());
    // Even a.cho, read in full before the cancel, is dropped.
    EXPECT_TRUE(import.items().isEmpty());
    EXPECT_TRUE(import.failures().isEmpty() && import.skipped().isEmpty());

    SongImport songs(m_folders);
    songs.add({ dataFolder() }, lang("English"));
    // The steps are called one by one here to get between them: the plan is made as usual, and the
    // write gets a promise that is cancelled before it starts.
    songs.plan(never);
    QPromise<void> promise;
    promise.start();
    promise.future().cancel();
    songs.write(&promise);
    EXPECT_TRUE(songs.canceled());
    EXPECT_EQ(userFiles(), "");
}

// Files that are no text are named for what they are.
TEST_F(SongImportTest, AFileThatIsNoTextIsNamedForWhatItIs)
{
    // The lengths are given because of the zero bytes. Most of the names promise a song or a text,
    // so the answer has to come from the first bytes; "blob.txt" matches no known kind and gets
    // the general reason.
    const std::pair<const char*, QByteArray> files[] = {
        { "cover.cho", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) },
        { "photo.jpg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11) },
        { "scan.txt", QByteArray("%PDF-1.4\n\0\x01\x02", 12) },
        { "tool",
            QByteArray("\x7F"
                       "ELF\x02\x01\x01\0\0\0",
                10) },
        { "blob.txt", QByteArray("abc\0\0\0def", 9) },
    };
    QStringList paths;
    for (const auto& [name, bytes] : files) {
        write(QString::fromUtf8("drop/") + QString::fromUtf8(name), bytes);
        paths.append(path(QString::fromUtf8("drop/") + QString::fromUtf8(name)));
    }
    SongImport import(m_folders);
    import.add(paths, lang("English"));
    QStringList said;
    // The picture with a picture's name is skipped and others fail; both lists are joined, since
    // the reason has to be right in either. Nothing is run: the reasons are known once the files
    // are added.
    for (const ImportProblem& problem : import.failures() + import.skipped())
        said.append(QFileInfo(problem.source).fileName() + ": " + problem.reason);
    said.sort();
    EXPECT_EQ(lines(said),
        lines({ "blob.txt: it holds binary data, not text", "cover.cho: it is a PNG picture, not a song file",
            "photo.jpg: it is a JPEG picture, not a song file", "scan.txt: it is a PDF document, not a song file",
            "tool: it is a program, not a song file" }));
}

// Songs of other programs that are text, told by their names: SongBeamer's .sng and the CSV
// exports, which are no XML to look into.
TEST_F(SongImportTest, TextSongsOfOtherProgramsComeInByTheirNames)
{
    write("drop/Grace.sng", "#Title=Amazing Grace\n---\nAmazing grace how sweet the sound\n");
    write("drop/songs.csv", "\"1\",\"Crown\",\"\",\"Crown him the Lord\",\"M. Bridges\",\"PD\",,\n");
    // A song's extension over a picture's bytes: the name alone must not let it in.
    write("drop/cover.sng", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    SongImport import(m_folders);
    import.add({ path("drop/Grace.sng"), path("drop/songs.csv"), path("drop/cover.sng") }, lang("English"));
    const ImportSummary summary = import.run(never);
    EXPECT_EQ(sources(summary.failed), lines({ "cover.sng" }));
    EXPECT_EQ(summary.failed.value(0).reason, "it is a PNG picture, not a song file");
    // In the CSV the title comes from the second column, so the file is named Crown.txt and not
    // after songs.csv.
    EXPECT_EQ(userFiles(), lines({ "MyLyric/English/Amazing Grace.txt", "MyLyric/English/Crown.txt" }));
}

// Killed at any moment while it writes, an import leaves only whole files: each song is
// there as it was or as it came in, never cut; the next import clears what it left.
TEST_F(SongImportTest, AKilledImportLeavesOnlyWholeFiles)
{
    // The map keeps the names sorted, and the numbers are padded to three digits, so songs.first()
    // is "Song 000.cho" and the keys stand in the order a folder lists them.
    QMap<QString, QByteArray> songs; // file name, bytes as they come in
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("Song %1.cho").arg(i, 3, 10, QChar(u'0'));
        // A title line of 18 bytes and 400 lines of 47 make 18,818 bytes a song, and 300 of them
        // give the writing enough length to be caught in the middle.
        const QByteArray bytes = "{title: Song " + QByteArray::number(i).rightJustified(3, '0') + "}\n"
            + QByteArray("[G]A line of the song, [C]sung again and again\n").repeated(400);
        songs.insert(name, bytes);
        write("drop/" + name, bytes);
    }
    const QByteArray old = "{title: old}\n";
    const auto wholeOrOld = [&](const QString& at) {
        QStringList wrong;
        const QDir folder(path("MyChord/English"));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (name.startsWith(".melodrix-import-"))
                continue; // beside its place, never listed
            const QByteArray bytes = test::readFile(folder.filePath(name));
            // A file passes if it equals the incoming song, or if it is the old version, which
            // starts with a song's title and ends with the line "{title: old}". A file cut short
            // is neither.
            if (bytes != songs.value(name) && !(bytes.startsWith("{title: Song") && bytes.endsWith(old)))
                wrong.append(name);
        }
        EXPECT_TRUE(wrong.isEmpty()) << at.toStdString() << ": cut files " << lines(wrong);
    };
    // Killed as the first song is written aside, and as the first one is put in place.
    const std::function<bool()> moments[] = {
        [&] {
            return !QDir(path("MyChord/English"))
                        .entryList({ ".melodrix-import-*" }, QDir::Files | QDir::Hidden)
                        .isEmpty();
        },
        [&] { return test::readFile(path("MyChord/English/Song 000.cho")) == songs.first(); },
    };
    for (const auto& moment : moments) {
        for (auto it = songs.begin(); it != songs.end(); ++it) {
            // The old version keeps the first line of the song, up to and with its line break, and
            // adds the old line. All the files are set back before each round, so the second kill
            // starts from the same state as the first.
            write("MyChord/English/" + it.key(), it.value().left(it.value().indexOf('\n') + 1) + old);
            // ^ the title that exists, so that the import replaces it
        }
        // The import runs in a process of its own, since SIGKILL would end the test along with it.
        const pid_t runner = pid_t(test::startProcess(QStringLiteral(IMPORT_RUNNER), { m_dir.path(), path("drop") }));
        ASSERT_GT(runner, 0);
        int status = 0;
        // With WNOHANG waitpid gives 0 while the runner still works, so the loop ends at the
        // moment watched for, or when the runner has finished by itself.
        while (!moment() && waitpid(runner, &status, WNOHANG) == 0)
            QThread::usleep(200);
        ::kill(runner, SIGKILL);
        // Waits until the process is really gone, so that nothing writes any more while the files
        // are checked.
        waitpid(runner, &status, 0);
        wholeOrOld("killed");
    }
    // The next import finishes the work and clears what the killed one left.
    const test::ProcessResult again
        = test::runProcess(QStringLiteral(IMPORT_RUNNER), { m_dir.path(), path("drop") }, {}, {}, 60000);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QDir folder(path("MyChord/English"));
    // Hidden files are listed here without exception, so a file left aside by the killed runs
    // would make the lists differ.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList(songs.keys()));
    // This time the old version is not enough: each song must hold its new bytes in full.
    for (auto it = songs.begin(); it != songs.end(); ++it)
        EXPECT_EQ(test::readFile(folder.filePath(it.key())), it.value()) << it.key().toStdString();
}
