// The song files of the field's other programs, in small files that show what matters:
// telling them apart from the program's own formats and each other, SongSelect's facts,
// RTF's hidden parts, and damaged files refused with a reason.
#include "core/base/Error.h"
#include "core/formats/RtfText.h"
#include "core/formats/SongFile.h"

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// Takes the two steps of an import: find the format from name and bytes, then read. A file that no
// format claims throws the same kind of Error as a damaged one, so errorOf can report both.
ImportedSong read(const QString& name, const QByteArray& bytes)
{
    const auto format = songFormatOf(name, bytes);
    if (!format)
        throw Error(QStringLiteral("no song file"));
    return readSong(*format, name, bytes);
}

// Gives the reason of a refusal, or an empty string when the file is read without one; the tests
// below rely on that to notice a damaged file that slips through.
QString errorOf(const QString& name, const QByteArray& bytes)
{
    try {
        read(name, bytes);
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(OtherSongs, AreToldByWhatTheyHoldBeforeTheirName)
{
    // The same name with other bytes must give another format: "Song.txt" is SongSelect, ChordPro,
    // plain text, SongPro or Lyrix by what it holds. A nullopt means that no format may claim the
    // file, as with JSON that is no song book.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<SongFormat> format;
    } cases[] = {
        { "Song.txt", "Song\n\nVerse 1\nLa la\n\nCCLI Song # 1\nAnn\nCCLI License # 2\n", SongFormat::SongSelect },
        { "Song.txt", "{title: Song}\n[C]La la\n", SongFormat::ChordPro },
        { "Song.txt", "Song\n\nLa la\n", SongFormat::PlainText },
        { "Song.txt", "#T\nSong\n#1\nLa\n", SongFormat::SongPro },
        { "Song.sng", "#LangCount=1\n#Title=Song\n---\nLa\n", SongFormat::SongBeamer },
        { "Song.sng", "<song xmlns=\"creativelifestyles/song\"><verses/></song>", SongFormat::PresentationManager },
        { "Song.song", "<Song><Title>T</Title><Text>La</Text></Song>", SongFormat::Datasoul },
        { "Song", "<song><title>T</title><lyrics>[V1]\n la</lyrics></song>", SongFormat::OpenSong },
        { "Song.txt", "\n-------------\nA01\nTITLE\n-------------\n\n1. ONE\n", SongFormat::Lyrix },
        { "H1.txt", "\n1   First line\n    second\n", SongFormat::SingingTheFaith },
        { "Song.pro5", "<RVPresentationDocument/>", SongFormat::ProPresenter },
        { "Song.json", "\xef\xbb\xbf{Abbreviation:\"B\",Songs:[]}", SongFormat::VideoPsalm },
        { "Song.json", "{\"a\": 1}", std::nullopt },
        { "Song.csv", "\"1\",\"T\",,\"la\"\n", SongFormat::ZionWorx },
        { "Dump.xml", "<?xml version=\"1.1\"?>\n<Database>\n<DatabaseDesc Name=\"x\"/>", SongFormat::LiveWorship },
        { "Song.sbsong", QByteArray("\x00\x01\x02", 3), SongFormat::SongShowPlus },
    };
    for (const auto& c : cases)
        EXPECT_EQ(songFormatOf(QString::fromLatin1(c.name), c.bytes), c.format) << c.name << ": " << c.bytes.data();
}

TEST(OtherSongs, LiveWorshipIsRefusedByName)
{
    // The message names the program, where an unknown file would get "no song file": the format
    // has to be recognised first for the user to learn why the song does not come in.
    EXPECT_EQ(errorOf(QStringLiteral("Songs.vdb"), QByteArray("\x00\x01", 2)),
        QStringLiteral("a LiveWorship song: this format is not read"));
}

TEST(OtherSongs, SongSelectFilesGiveTheirFactsAndVerses)
{
    // its text download: the authors' line before or after the number, a section's name
    // alone on its line
    const ImportedSong text = read(QStringLiteral("Song.txt"),
        "Song\n\n\nVerse 1\nOne\nTwo\n\nChorus\nSing\n\nAnn, Bob\nCCLI Song #123\n\xc2\xa9 2020 Someone\n"
        "CCLI License #1\n");
    EXPECT_EQ(text.title, u"Song");
    EXPECT_EQ(text.authors, QStringList({ QStringLiteral("Ann"), QStringLiteral("Bob") }));
    EXPECT_TRUE(text.text.contains(QStringLiteral("CCLI: 123\nCopyright: \u00a9 2020 Someone\n\nOne\nTwo\n\nSing\n")))
        << text.text.toStdString();
    // its .usr file: "/t" parts the verses, "/n" the lines
    const ImportedSong usr = read(QStringLiteral("Song.usr"),
        "[File]\nType=SongSelect Import File\n[S A123]\nTitle=T\nAuthor=A | B\nFields=Verse 1/tChorus\n"
        "Words=a/nb/n/tc/t\n");
    EXPECT_EQ(usr.authors, QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
    // "[S A123]" gives the number 123 without its letter. "a/nb/n/tc/t" gives two verses, "a b" on
    // two lines and "c": the "/n" before a "/t" adds no blank line, and the last "/t" adds no
    // empty verse.
    EXPECT_TRUE(usr.text.endsWith(QStringLiteral("CCLI: 123\n\na\nb\n\nc\n"))) << usr.text.toStdString();
    EXPECT_EQ(errorOf(QStringLiteral("Song.usr"), "[File]\nType=SongSelect Import File\nTitle=T\n"),
        QStringLiteral("the CCLI SongSelect song holds no words"));
}

TEST(OtherSongs, RtfGivesItsWordsWithoutItsHiddenParts)
{
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        { R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}\f0 One\par Two\par})", "One\nTwo\n" },
        { R"({\rtf1 Gr\'fc\'dfe \u8217?s {\*\generator Hidden;}end})", "Grüße ’s end" },
        { R"({\rtf1\uc2 a\u8364xxb \{\}\\})", "a€b {}\\" },
        { R"({\rtf1 {\pict 0102ff} {\b bold}})", " bold" },
        { "no rtf [C]at all", "no rtf [C]at all" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtfToText(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.text)) << c.rtf;
    // nesting a hundred thousand deep takes no stack; unbalanced groups end with the text
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(100000, u'{') + QStringLiteral("x") + QString(10, u'}');
    // Only ten of the hundred thousand groups are closed, so this also covers a text that ends
    // while groups are still open.
    EXPECT_EQ(rtfToText(deep), u"x");
}

TEST(OtherSongs, DamagedFilesGetAReason)
{
    // Bytes with zeros in them need their length given, since a plain C string would end at the
    // first zero. The texts must match in full, for they are what the user reads.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        { "Song.json", "{Songs:[{Verses:[{Text:\"a\"" + QByteArray(3000, '['), "the song book ends inside a song" },
        { "Song.json", "{Songs:[{Text:\"T\"}]}]]", "the VideoPsalm song holds no words" },
        { "Song.pro6", "<RVPresentationDocument CCLISongTitle=\"T\"><RVDisplaySlide>",
            "it is no well-formed XML (line 1: Premature end of document.)" },
        { "Song.pro6", "<RVPresentationDocument CCLISongTitle=\"T\"/>", "the ProPresenter song holds no words" },
        { "Song.wsg",
            QByteArray("WoW File\nSong Words\n\x00\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\xff\xff\x01\x00"
                       "\x10\x00"
                       "CSongDoc::CBlock\x09\x00\x00\x00\x03"
                       "abc",
                62),
            "the Words of Worship song ends inside a block" },
        { "Song.ptf", "[#title: \"T\", #Cell1: [#rtf: \"{\\rtf1 unclosed", "the SundayPlus song holds no words" },
        { "Song.wsg", QByteArray("WoW File\n\x00", 10), "it does not open as a Words of Worship song does" },
        { "Song.sbsong", QByteArray("\x01\x00\x00\x00\xff\x00\x00\x00\x06\x05Title", 15),
            "it holds no SongShow Plus blocks of a title or verses" },
    };
    for (const auto& c : cases) {
        const QString error = errorOf(QString::fromLatin1(c.name), c.bytes);
        // An empty string here means that the damaged file was read as a song.
        EXPECT_FALSE(error.isEmpty()) << c.name;
        if (c.error) {
            EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        }
    }
}
