// ChordPro and chords-over-lyrics text files as an import reads them: which of the two a
// file is, the title a text sheet gives itself, a file of several songs, and what a lyric
// holds of a ChordPro song. Real files in a temporary folder.
#include "core/catalogue/Language.h"
#include "core/formats/ChordPro.h"
#include "core/formats/ChordProFiles.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongImport.h"
#include "core/formats/SongText.h"
#include "core/text/TextFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

ImportedSong read(const char* name, const char* text)
{
    const QByteArray bytes(text);
    const auto format = songFormatOf(QString::fromUtf8(name), bytes);
    EXPECT_TRUE(format) << name;
    return format ? readSong(*format, QString::fromUtf8(name), bytes) : ImportedSong();
}

} // namespace

TEST(ChordProImport, TellsChordProFromTextByContent)
{
    struct Case {
        const char* name;
        const char* text;
        SongFormat format;
    } const cases[] = {
        { "song.txt", "{title: Kingdom}\n[C]la [G]la\n", SongFormat::ChordPro },
        { "song.txt", "Kingdom\n\nC    G\nla   la\n", SongFormat::PlainText },
        { "song.crd", "Kingdom\n\nC    G\nla   la\n# not a comment here\n", SongFormat::PlainText },
        { "song.crd", "{t: Kingdom}\n[C]la\n", SongFormat::ChordPro },
        { "song.cho", "Kingdom\n", SongFormat::ChordPro },
    };
    for (const Case& c : cases)
        EXPECT_EQ(songFormatOf(QString::fromUtf8(c.name), QByteArray(c.text)), c.format) << c.text;
    // a .crd text keeps its "#" lines
    EXPECT_TRUE(
        read("song.crd", "Kingdom\n\nC    G\nla   la\n# not a comment here\n").text.contains("# not a comment"));
}

TEST(ChordProImport, ATextSheetIsTitledByItsContent)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Amazing Grace\n\nG      C\nAmazing grace\n", "Amazing Grace" },
        { "\n   A   Title Line  - by artist \n-----\nla\n", "A Title Line - by artist" },
        { "Artist: Someone\nTitle: The Title\nAlbum: x\n\nla la\n", "The Title" },
        { "# a comment\n#\nThe Song\nla\n", "The Song" },
        { "key: F\n\nIntro (2x)\n", "Intro (2x)" },
        { "{t:Embedded}\n{st:Sub}\nC   G\nla la\n", "Embedded" },
        // no line that can be a title: the file's name
        { "C   G\nla la\n", "file" },
        { "[Verse 1]\nC  G\nla la\n", "file" },
        { "Key: E\nla\n", "la" },
    };
    for (const auto& [text, title] : cases)
        EXPECT_EQ(read("file.txt", text).title.toStdString(), title) << text;
}

TEST(ChordProImport, LyricsAndSongNumbersAreNoChordSheets)
{
    // a lyric whose lines open with letters of chords, "Title:", "key:" and song numbers
    const ImportedSong song = read("file.txt",
        "A06\nTitle: Every Morning\nkey: E\n\nA man of words\nEvery day\nDo you believe\nC'mon along\nBe still\n");
    EXPECT_EQ(song.title, "Every Morning");
    EXPECT_FALSE(song.hasChords);
    EXPECT_TRUE(read("file.txt", "Song\nC  G\nla la\n").hasChords);
    // chords marked as a web site marks them
    const ImportedSong marked = read("file.txt", "Song\n[ch]C[/ch]  [ch]G[/ch]\nla la\n");
    EXPECT_TRUE(marked.hasChords);
    EXPECT_TRUE(marked.text.contains("\nC  G\nla la\n"));
}

TEST(ChordProImport, AFileOfSeveralSongsGivesASheetEach)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.cho"));
    test::writeFile(file,
        "{title: One}\n{artist: A}\n[C]la\n{new_song}\n{title: Two}\n{soc}\nhey\n{eoc}\n{ns}\n\n{ns}\n{title: "
        "Three}\n[G]lo\n");
    const QList<ImportedSong> songs = readSongs(SongFormat::ChordPro, file, test::readFile(file));
    ASSERT_EQ(songs.size(), 3);
    EXPECT_EQ(songs[0].title, "One");
    EXPECT_EQ(songs[0].authors, QStringList { "A" });
    EXPECT_EQ(songs[1].title, "Two");
    EXPECT_FALSE(songs[1].hasChords);
    EXPECT_EQ(songs[2].title, "Three");

    SongFolders folders { dir.filePath(QStringLiteral("MyLyric")), dir.filePath(QStringLiteral("MyChord")),
        dir.filePath(QStringLiteral("MySong")), lyricLanguages(), chordLanguages() };
    SongImport import(folders);
    import.add({ file }, lyricLanguages().front());
    const ImportSummary summary = import.run([](const ImportConflict&) { return ConflictReply {}; });
    ASSERT_EQ(summary.imported.size(), 3) << (summary.failed.isEmpty() ? "" : summary.failed[0].reason.toStdString());
    const QDir chords(QDir(folders.chords).filePath(lyricLanguages().front().folderName));
    EXPECT_EQ(chordProTitle(QString::fromUtf8(test::readFile(chords.filePath(QStringLiteral("One.cho"))))), "One");
    EXPECT_EQ(chordProTitle(QString::fromUtf8(test::readFile(chords.filePath(QStringLiteral("Three.cho"))))), "Three");
    // the lyric-only song is a lyric in the program's layout: its header with the empty
    // line after it, and its chorus without bars
    const QDir lyrics(QDir(folders.lyrics).filePath(lyricLanguages().front().folderName));
    const QString two = savedUserText(test::readFile(lyrics.filePath(QStringLiteral("Two.txt"))));
    EXPECT_EQ(two, sheetSeparator() + "\nTwo\n" + sheetSeparator() + "\n\nhey\n");
}

// The chord page lists a folder of sheets by reading each only as far as its title: the
// titles are those of the whole files.
TEST(ChordProImport, AFileIsTitledFromItsHeadAsFromTheWhole)
{
    QTemporaryDir dir;
    const QByteArray comments = QByteArray("# a comment of the kind that opens many sheets\n").repeated(300);
    const QByteArray body = QByteArray("[C]la la [G]la\n").repeated(400);
    const std::pair<const char*, QByteArray> files[] = {
        { "first", "{title: First}\n" + body },
        { "late", comments + "{title: Late}\n" + body },
        { "none", comments + body },
        { "empty-first", "{title:}\n" + comments + "{title: Second}\n" },
        { "across", QByteArray(2040, '#') + "\n{title: Across the edge}\n" + body },
        { "accent", "{title: Fr\xC3\xA8re}\n" + body },
        // UTF-8 in the head, the code page further on: the whole is read in the code page
        { "latin", "{title: Fr\xC3\xA8re}\n" + comments + "caf\xE9\n" },
        { "utf16", QByteArray("\xFF\xFE") + QByteArray("{\0t\0:\0 \0W\0i\0d\0e\0}\0\n\0", 20) },
        { "tab-title", "{sot}\n{title: Tab}\n{eot}\n" + comments + "{title: Real}\n" },
    };
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".cho"));
        test::writeFile(path, bytes);
        EXPECT_EQ(chordProFileTitle(path), chordProTitle(decodeSongText(bytes))) << name;
    }
    EXPECT_EQ(chordProFileTitle(dir.filePath(QStringLiteral("late.cho"))), "Late");
    EXPECT_EQ(chordProFileTitle(dir.filePath(QStringLiteral("none.cho"))), "");
    EXPECT_EQ(chordProFileTitle(dir.filePath(QStringLiteral("utf16.cho"))), "Wide");
}
