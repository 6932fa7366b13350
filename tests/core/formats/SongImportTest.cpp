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
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

// Failures show texts as text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

std::string lines(const QStringList& list)
{
    return list.join(u'\n').toStdString();
}

QByteArray lyricTextBytes()
{
    return test::lyricText(QStringLiteral("Hello"), QStringLiteral("la la"));
}

class SongImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folders = { path("MyLyric"), path("MyChord"), path("MySong"), lyricLanguages(), chordLanguages() };
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void write(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        test::writeFile(path(relative), bytes);
    }

    // Every file under the user's folders, by path relative to the temporary folder.
    // One file a line, to compare and to show.
    std::string userFiles() const
    {
        QStringList files;
        for (const char* folder : { "MyLyric", "MyChord", "MySong" }) {
            QDirIterator it(path(QString::fromUtf8(folder)), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(QDir(m_dir.path()).relativeFilePath(it.next()));
        }
        files.sort();
        return files.join(u'\n').toStdString();
    }

    QString text(const QString& relative) const { return savedUserText(test::readFile(path(relative))); }

    QTemporaryDir m_dir;
    SongFolders m_folders;
};

ConflictReply never(const ImportConflict& conflict)
{
    ADD_FAILURE() << "asked about " << conflict.title.toStdString();
    return {};
}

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
    EXPECT_EQ(sources(summary.skipped), lines({ "cover.jpg" }));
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
    SongImport japanese(m_folders);
    japanese.add({ dataFolder() + QStringLiteral("/Scarborough Fair.cho") }, lang("Japanese"));
    japanese.run(never);
    SongImport asLyrics(m_folders);
    asLyrics.add({ dataFolder() + QStringLiteral("/Camptown Races.txt") }, lang("English"));
    asLyrics.setKindChoice(KindChoice::AllLyrics);
    asLyrics.run(never);
    SongImport asChords(m_folders);
    asChords.add({ dataFolder() + QStringLiteral("/Amazing Grace.xml") }, lang("Indonesian"));
    asChords.setKindChoice(KindChoice::AllChordSheets);
    asChords.run(never);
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
    const ImportSummary summary = import.run([&](const ImportConflict& c) {
        asked.append(c.title);
        if (c.title == u"Auld Lang Syne")
            return answer(ConflictAnswer::Skip);
        if (c.title == u"Camptown Races")
            return answer(ConflictAnswer::Replace);
        return answer(ConflictAnswer::KeepBoth, true); // and for the rest
    });
    EXPECT_TRUE(summary.failed.isEmpty()) << summary.failed.value(0).reason.toStdString();
    EXPECT_EQ(lines(asked), lines({ "Auld Lang Syne", "Camptown Races", "Oh! Susanna" }));
    EXPECT_EQ(sources(summary.skipped), lines({ "Auld Lang Syne.txt" }));
    EXPECT_EQ(summary.imported.size(), 4);
    EXPECT_EQ(userFiles(),
        lines({ "MyChord/English/Camptown Races.txt", "MyChord/English/Mine.cho", "MyChord/English/Oh! Susanna (2).cho",
            "MyChord/English/Oh! Susanna.txt", "MyChord/English/Old Hundredth (2).cho",
            "MyChord/English/Scarborough Fair (2).cho", "MyChord/English/scarborough fair.txt",
            "MyLyric/English/Auld Lang Syne.txt" }));
    // skipped: untouched; replaced: the old file is gone; kept both: the new one is renamed inside too
    EXPECT_EQ(test::readFile(path("MyLyric/English/Auld Lang Syne.txt")), lyricTextBytes());
    EXPECT_EQ(sheetHeaderTitle(textLines(text("MyChord/English/Camptown Races.txt"))), "Camptown Races");
    EXPECT_EQ(test::readFile(path("MyChord/English/Oh! Susanna.txt")), "own sheet");
    EXPECT_EQ(chordProTitle(QString::fromUtf8(test::readFile(path("MyChord/English/Old Hundredth (2).cho")))),
        "Old Hundredth (2)");
}

TEST_F(SongImportTest, HostileFilesAreRefusedOneByOne)
{
    write("drop/Good.cho", "{title: Good}\n[C]fine\n");
    {
        QFile big(path("drop/big.txt"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(50 * 1024 * 1024));
    }
    write("drop/junk.cho", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    write("drop/bomb.xml",
        "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<song xmlns=\"http://openlyrics.info/namespace/2009/song\"><lyrics><verse name=\"v\"><lines>&b;</lines>"
        "</verse></lyrics></song>");
    write("drop/invalid.cho", "\xEF\xBB\xBF{title: x}\n\xFF\xFE\xFD");
    QString chords;
    for (int i = 0; i < 3000; ++i)
        chords += QStringLiteral("[G]o");
    write("drop/chords.cho", chords.toUtf8());
    test::makeZip(path("drop/slip.zip"),
        { { "../../escaped.txt", "x" }, { "MyLyric/English/../../../up.txt", "x" }, { "/etc/abs.txt", "x" },
            { "MyLyric/English/Kept.txt", lyricTextBytes() } });

    SongImport import(m_folders);
    import.add({ path("drop") }, lang("English"));
    const ImportSummary summary = import.run(never);
    EXPECT_EQ(sources(summary.failed),
        lines({ "big.txt", "bomb.xml", "chords.cho", "invalid.cho", "junk.cho", "slip.zip: ../../escaped.txt",
            "slip.zip: /etc/abs.txt", "slip.zip: MyLyric/English/../../../up.txt" }));
    for (const ImportProblem& p : summary.failed)
        EXPECT_FALSE(p.reason.isEmpty()) << p.source.toStdString();
    EXPECT_EQ(userFiles(), lines({ "MyChord/English/Good.cho", "MyLyric/English/Kept.txt" }));
    EXPECT_FALSE(QFile::exists(path("escaped.txt")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("../escaped.txt")));
}

TEST_F(SongImportTest, AFailedWriteLeavesNoFile)
{
    write("MyChord/English", "a file where the folder should be");
    SongImport import(m_folders);
    import.add(
        { dataFolder() + QStringLiteral("/Scarborough Fair.cho"), dataFolder() + QStringLiteral("/Amazing Grace.xml") },
        lang("English"));
    const ImportSummary summary = import.run(never);
    ASSERT_EQ(summary.failed.size(), 1);
    EXPECT_TRUE(summary.failed[0].source.endsWith("Scarborough Fair.cho"));
    EXPECT_EQ(userFiles(), lines({ "MyChord/English", "MyLyric/English/Amazing Grace.txt" }));
}

TEST_F(SongImportTest, BackupAndRestoreRoundTrip)
{
    write("MyLyric/English/Hello.txt", lyricTextBytes());
    write("MyLyric/Korean/Arirang.txt", test::utf16le(QStringLiteral("====\nArirang\n====\n\n아리랑\n")));
    write("MyChord/Indonesian/Burung.cho", "{title: Burung Kakatua}\n[C]Burung [G]kakatua\n");
    write("MyChord/English/What%3F.txt", "G\nwhat\n");
    QDir().mkpath(path("MySong"));
    writeSongList(path("MySong/English.dat"), { { "a.mp3", "/music/" }, { "b:c.mp3", "/x/" } });
    write("MyLyric/English/notes.doc", "not a lyric");
    const QString before = QString::fromStdString(userFiles());

    const QString backup = path("songs.zip");
    EXPECT_EQ(writeSongBackup(m_folders, backup), 5);
    // the pack tool's verifier accepts it
    const test::ProcessResult verify
        = test::runProcess(QStringLiteral(MELODRIX_PACK), { QStringLiteral("--verify"), backup }, {}, {}, 30000);
    EXPECT_EQ(verify.exitCode, 0) << verify.err.toStdString();
    EXPECT_TRUE(verifyCatalogue(backup).isEmpty());

    // restored into empty folders: the same files, byte for byte
    QTemporaryDir other;
    SongFolders elsewhere = m_folders;
    elsewhere.lyrics = other.filePath("MyLyric");
    elsewhere.chords = other.filePath("MyChord");
    elsewhere.songLists = other.filePath("MySong");
    SongImport restore(elsewhere);
    restore.add({ backup }, lang("Japanese"));
    const ImportSummary restored = restore.run(never);
    EXPECT_EQ(restored.imported.size(), 5);
    for (const QString& file : before.split(u'\n')) {
        if (file.endsWith(".doc"))
            continue;
        EXPECT_EQ(test::readFile(other.filePath(file)), test::readFile(path(file))) << file.toStdString();
    }

    // restored over themselves: every title asked about; kept both, a song list is merged
    writeSongList(path("MySong/English.dat"), { { "a.mp3", "/music/" }, { "new.mp3", "/n/" } });
    SongImport again(m_folders);
    again.add({ backup }, lang("English"));
    int asked = 0;
    const ImportSummary twice = again.run([&](const ImportConflict&) {
        ++asked;
        return ConflictReply { ConflictAnswer::KeepBoth, false };
    });
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(readSongList(path("MySong/English.dat")),
        (std::vector<SongRow> { { "a.mp3", "/music/" }, { "new.mp3", "/n/" }, { "b:c.mp3", "/x/" } }));
    EXPECT_TRUE(QFile::exists(path("MyLyric/English/Hello (2).txt")));
    EXPECT_EQ(chordProTitle(QString::fromUtf8(test::readFile(path("MyChord/Indonesian/Burung Kakatua (2).cho")))),
        "Burung Kakatua (2)");
}
