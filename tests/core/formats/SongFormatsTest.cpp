// Song files of other programs, read as an import reads them: the hand-written files in
// tests/data/formats/ have the shapes real exporters give them (namespaces, <br/> breaks,
// chord elements, verse orders, marks, CR LF), and hostile files are refused one by one.
#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

using namespace melodrix;

// Failures show texts as text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The folder comes from the build as a string literal, which the compiler joins with "/formats/"
// before QStringLiteral takes it.
QString dataFile(const char* name)
{
    return QStringLiteral(MELODRIX_TEST_DATA_DIR "/formats/") + QString::fromUtf8(name);
}

// Hides test::readFile in this file, which is why that one is called by its full name. The whole
// path goes to songFormatOf and readSong as the name, so a folder before the file name must not
// disturb them.
ImportedSong readFile(const char* name)
{
    const QString path = dataFile(name);
    const QByteArray bytes = test::readFile(path);
    const auto format = songFormatOf(path, bytes);
    if (!format)
        throw Error(QStringLiteral("no song file"));
    return readSong(*format, path, bytes);
}

// Builds the expected sheet: separator, title, separator, then the body. The body carries the
// facts, if there are any, then a blank line and the words, so a song without facts starts it with
// "\n".
QString sheet(const QString& title, const QString& body)
{
    return sheetSeparator() + u'\n' + title + u'\n' + sheetSeparator() + u'\n' + body;
}

} // namespace

TEST(SongFormats, ReadsTheFilesOfOtherPrograms)
{
    struct Case {
        const char* file;
        SongFormat format;
        const char* title;
        bool chords;
    } const cases[] = {
        { "Amazing Grace.xml", SongFormat::OpenLyrics, "Amazing Grace", false },
        { "Oh Susanna chords.xml", SongFormat::OpenLyrics, "Oh! Susanna", true },
        { "Old Hundredth.xml", SongFormat::OpenLyrics, "Old Hundredth", true },
        { "Home on the Range", SongFormat::OpenSong, "Home on the Range", true },
        { "Scarborough Fair.cho", SongFormat::ChordPro, "Scarborough Fair", true },
        { "Auld Lang Syne.txt", SongFormat::PlainText, "Auld Lang Syne", false },
        { "Camptown Races.txt", SongFormat::PlainText, "Camptown Races", true },
    };
    // The title, the chords and the header are checked for each format alike. The last check reads
    // the title back out of the finished sheet, so a header the program could not recognise itself
    // would fail here.
    for (const Case& c : cases) {
        const ImportedSong song = readFile(c.file);
        EXPECT_EQ(song.format, c.format) << c.file;
        EXPECT_EQ(song.title, QString::fromUtf8(c.title)) << c.file;
        EXPECT_EQ(song.hasChords, c.chords) << c.file;
        // every song has a text sheet with the program's header, which lists it by its title
        EXPECT_EQ(sheetHeaderTitle(textLines(song.text)), song.title) << c.file;
    }
}

TEST(SongFormats, OpenLyricsFollowsTheVerseOrder)
{
    EXPECT_EQ(readFile("Amazing Grace.xml").text,
        sheet("Amazing Grace",
            "Artist: John Newton\nOther titles: Amazing Grace (How Sweet the Sound)\nCopyright: Public Domain\n"
            "\nAmazing grace! how sweet the sound\nThat saved a wretch like me!\n\n"
            "I once was lost, but now am found;\nWas blind, but now I see.\n\n"
            "'Twas grace that taught my heart to fear,\nAnd grace my fears relieved;\n\n"
            "I once was lost, but now am found;\nWas blind, but now I see.\n"));
}

TEST(SongFormats, OpenLyricsChordsBecomeChordPro)
{
    const ImportedSong song = readFile("Oh Susanna chords.xml");
    // A line of chords without words is kept as "[C] [G7]", and a chord after the last syllable
    // stays at the end of its line, as in "see.[C]". Facts come first as directives, and only the
    // chorus is wrapped in start and end marks.
    EXPECT_EQ(song.chordPro,
        "{title: Oh! Susanna}\n{subtitle: Translated by: Nobody}\n{artist: Stephen Foster}\n{key: C}\n"
        "{tempo: 100}\n\n"
        "[C] [G7]\n\n"
        "[C]I come from Alabama with my banjo on my [G]knee,\n"
        "[C]I'm going to Louisiana, my true love for to [G7]see.[C]\n"
        // the translation has fewer lines: it follows the verse
        "Ich komme aus Alabama\n\n"
        "{start_of_chorus}\n[F]Oh! Susanna, [C/E]oh don't you cry for [Dm]me\n{end_of_chorus}\n");
    EXPECT_EQ(readFile("Old Hundredth.xml").chordPro,
        "{title: Old Hundredth}\n\n[G]All people that on [D]earth do dwell,\nSing to the Lord with cheerful voice.\n");
}

TEST(SongFormats, OpenSongSectionsAndNumberedVerses)
{
    const ImportedSong song = readFile("Home on the Range");
    EXPECT_EQ(song.authors, QStringList { "Brewster M. Higley" });
    // the numbered lines of [V] are V1 and V2 under one chord line; "|" ends a line
    EXPECT_EQ(song.chordPro,
        "{title: Home on the Range}\n{subtitle: Copyright: Public Domain}\n{artist: Brewster M. Higley}\n{key: D}\n\n"
        "[D]Oh, give me a ho[D7]me where the b[G]uffalo ro[Gm]am,\n\n"
        "{start_of_chorus}\nHome[D], home on the ra[A7]nge,\nWhere the deer and the antelope play\n"
        "Where seldom is heard\na discouraging word\n{end_of_chorus}\n\n"
        "[D]How often at nig[D7]ht when the he[G]avens are[Gm] bright\n\n"
        "{start_of_chorus}\nHome[D], home on the ra[A7]nge,\nWhere the deer and the antelope play\n"
        "Where seldom is heard\na discouraging word\n{end_of_chorus}\n");
    // The text sheet turns the ChordPro back into chords above words. "Oh, give me a ho" has 16
    // characters, so D7 stands at column 16; "me where the b" adds 14, which puts G at column 30.
    EXPECT_TRUE(song.text.startsWith(sheet("Home on the Range",
        "Copyright: Public Domain\nArtist: Brewster M. Higley\nKey: D\n\n"
        "D               D7            G        Gm\nOh, give me a home where the buffalo roam,\n")))
        << song.text.toStdString();
}

TEST(SongFormats, ChordProKeepsItsSource)
{
    const ImportedSong song = readFile("Scarborough Fair.cho");
    EXPECT_TRUE(song.chordPro.startsWith("{title: Scarborough Fair}\n{subtitle: Traditional}\n"));
    EXPECT_TRUE(song.text.contains("Am               G           Am\nAre you going to Scarborough Fair?"))
        << song.text.toStdString();
    // The line break before "e|" shows that the tablature line starts at the left edge, with
    // nothing put before it.
    EXPECT_TRUE(song.text.contains("\ne|-----0-----|"));
}

TEST(SongFormats, PlainTextGetsTheProgramsHeader)
{
    // The title goes into the header and is not repeated in the body. The chord lines keep their
    // spaces, since a chord's column is what ties it to a word.
    EXPECT_EQ(readFile("Camptown Races.txt").text,
        sheet("Camptown Races",
            "\nG                      D7\nThe Camptown ladies sing this song,\nG\nDoo-dah! doo-dah!\n"));
}

// Each hostile file is refused with a reason; the reader never gets far with it.
TEST(SongFormats, RefusesHostileFiles)
{
    // Two thousand chords on one line, well formed but far beyond what a song holds; the reason
    // has to speak of the chords.
    QString manyChords;
    for (int i = 0; i < 2000; ++i)
        manyChords += QStringLiteral("[C]");
    // Bytes with zeros inside are given with their length, or they would end at the first zero. In
    // "lone-surrogate.txt" the unit D800 is followed by a plain "i" instead of its second half,
    // which is no valid UTF-16.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason; // a part of the message
    } const cases[] = {
        { "junk.cho",
            QByteArray("\x7F"
                       "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                20),
            "zero bytes" },
        { "controls.txt", QByteArray(400, '\x01') + "text", "control characters" },
        { "bad-utf8.cho", QByteArray("\xEF\xBB\xBF{title: x}\n\xC3\x28 bad"), "UTF-8" },
        { "odd-utf16.txt", QByteArray("\xFF\xFEh\0i\0!"), "half a character" },
        { "lone-surrogate.txt", QByteArray("\xFF\xFEh\0\x00\xD8i\0", 8), "UTF-16" },
        { "chords.cho", manyChords.toUtf8(), "chords" },
        { "bomb.xml",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE song [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
            "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n<song xmlns=\"http://openlyrics.info/namespace/2009/song\">"
            "<lyrics><verse name=\"v1\"><lines>&c;</lines></verse></lyrics></song>",
            "document type" },
        { "external.xml",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE song [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
            "<song xmlns=\"http://openlyrics.info/namespace/2009/song\"><lyrics><verse name=\"v1\"><lines>&x;</lines>"
            "</verse></lyrics></song>",
            "document type" },
        { "undeclared.xml",
            "<song xmlns=\"http://openlyrics.info/namespace/2009/song\"><lyrics><verse name=\"v1\"><lines>&x;</lines>"
            "</verse></lyrics></song>",
            "XML" },
        { "bad-utf8.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><song xmlns=\"http://openlyrics.info/namespace/2009/song\">"
            "<lyrics><verse name=\"v1\"><lines>\xC3\x28</lines></verse></lyrics></song>",
            "XML" },
        { "not-a-song.xml", "<song xmlns=\"http://openlyrics.info/namespace/2009/song\"><properties/></song>",
            "verse" },
        { "empty.txt", "\n\n  \n", "no text" },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const auto format = songFormatOf(name, c.bytes);
        // Each of these files must be taken for a song by its name or root, so that the refusal
        // tested is that of readSong. ASSERT ends the test here, because *format may not be read
        // when it is empty.
        ASSERT_TRUE(format.has_value()) << c.name;
        try {
            readSong(*format, name, c.bytes);
            ADD_FAILURE() << c.name << " was read";
        } catch (const Error& e) {
            // Only a part of the message is compared, enough to tell that the file was refused for
            // the right cause and not by some other check.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason)))
                << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(SongFormats, KnowsSongFilesByNameAndRoot)
{
    // The extension counts whatever its capitals, and an empty file does not hinder it. For XML
    // the root decides: a bare <song> is OpenSong, even after a byte order mark and a space, while
    // <rss> is no song in spite of ".xml".
    EXPECT_EQ(songFormatOf("a.CHOPRO", ""), SongFormat::ChordPro);
    EXPECT_EQ(songFormatOf("a.xml", "<song><lyrics/></song>"), SongFormat::OpenSong);
    EXPECT_EQ(songFormatOf("no-extension", "\xEF\xBB\xBF <song/>"), SongFormat::OpenSong);
    EXPECT_EQ(songFormatOf("no-extension", "plain words"), std::nullopt);
    EXPECT_EQ(songFormatOf("feed.xml", "<rss/>"), std::nullopt);
    EXPECT_EQ(songFormatOf("song.mp3", "ID3"), std::nullopt);
}

// Elements nested 100,000 deep (a 700 KB file) once took the stack down: their text reads.
TEST(SongFormats, ReadsDeepXmlWithoutRecursion)
{
    constexpr int depth = 100000;
    // Puts the text inside 100,000 <i> elements within the given one and closes them all, so the
    // XML is well formed and only its depth is unusual.
    const auto nested = [](const char* element, const char* text) {
        return QByteArray("<") + element + ">" + QByteArray("<i>").repeated(depth) + text
            + QByteArray("</i>").repeated(depth) + "</" + element + ">";
    };
    const QByteArray ns = "<song xmlns=\"http://openlyrics.info/namespace/2009/song\">";
    // The depth is tried at each place text is taken from: the lines, the title and the verse
    // order of OpenLyrics, and the title and lyrics of OpenSong.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* title;
        const char* line; // the first lyric line
    } const cases[] = {
        { "lines.xml",
            ns + "<properties><titles><title>T</title></titles></properties><lyrics><verse name=\"v1\">"
                + nested("lines", "deep words") + "</verse></lyrics></song>",
            "T", "deep words" },
        { "title.xml",
            ns + "<properties><titles>" + nested("title", "Deep Title") + "</titles><verseOrder>"
                + QByteArray("<i>").repeated(depth) + "v1" + QByteArray("</i>").repeated(depth)
                + "</verseOrder></properties><lyrics><verse name=\"v1\"><lines>la</lines></verse></lyrics></song>",
            "Deep Title", "la" },
        { "opensong", "<song>" + nested("title", "Deep") + nested("lyrics", "[V1]\n deep lyric") + "</song>", "Deep",
            "deep lyric" },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const auto format = songFormatOf(name, c.bytes);
        ASSERT_TRUE(format.has_value()) << c.name;
        const ImportedSong song = readSong(*format, name, c.bytes);
        EXPECT_EQ(song.title, QString::fromUtf8(c.title)) << c.name;
        // The line breaks on both sides ask for the words on a line of their own, so the nested
        // elements may add neither spaces nor breaks to them.
        EXPECT_TRUE(song.text.contains(u'\n' + QString::fromUtf8(c.line) + u'\n')) << song.text.toStdString();
    }
}
