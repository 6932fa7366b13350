// The song files of the field's other programs, in small files that show what matters:
// telling them apart from the program's own formats, SongBeamer's chords placed by
// position, RTF's hidden parts, and hostile files refused with a reason.
#include "core/base/Error.h"
#include "core/formats/RtfText.h"
#include "core/formats/SongFile.h"

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

ImportedSong read(const QString& name, const QByteArray& bytes)
{
    const auto format = songFormatOf(name, bytes);
    if (!format)
        throw Error(QStringLiteral("no song file"));
    return readSong(*format, name, bytes);
}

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
        { "Song.xml", "<EasiSlides><Item/></EasiSlides>", SongFormat::EasySlides },
        { "Song.csv", "SONGNR,TITLE,LYRICS\n\"1\",\"T\",\"la\"\n", SongFormat::WorshipAssistant },
        { "Song.csv", "\"1\",\"T\",,\"la\"\n", SongFormat::ZionWorx },
        { "Song.csv", "a;b\n", std::nullopt },
        { "Song.sbsong", QByteArray("\x00\x01\x02", 3), SongFormat::SongShowPlus },
    };
    for (const auto& c : cases)
        EXPECT_EQ(songFormatOf(QString::fromLatin1(c.name), c.bytes), c.format) << c.name << ": " << c.bytes.data();
}

TEST(OtherSongs, BinaryFormatsAreRefusedByName)
{
    EXPECT_EQ(errorOf(QStringLiteral("Song.sbsong"), QByteArray("\x00\x01", 2)),
        QStringLiteral("a SongShow Plus song: this format is not read"));
    EXPECT_EQ(errorOf(QStringLiteral("Song.wow-song"), QByteArray("WoW File\n\x00", 10)),
        QStringLiteral("a Words of Worship song: this format is not read"));
}

TEST(OtherSongs, SongBeamerPlacesItsChordsByPositionAndKeepsTheLyricsBrackets)
{
    // "position,line,chord" entries, the line counted from the first after the header;
    // a position past the line's end stands after it; entries that make no sense are left out.
    const QByteArray chords = QByteArray("0,1,D\r5.5,1,G\r14,1,A7\r2,2,Em\r-1,1,E\r3,999,C\rx,y\r");
    const QByteArray file = "#Title=Song\n#Author=Ann / Bob\n#Chords=" + chords.toBase64()
        + "\n#VerseOrder=Verse 1,Refrain,Verse 1\n---\nVerse 1\nAmazing grace\nA [sic] line\n---\nRefrain\nSing\n";
    const ImportedSong song = read(QStringLiteral("Song.sng"), file);
    EXPECT_EQ(song.title, u"Song");
    EXPECT_EQ(song.authors, QStringList({ QStringLiteral("Ann"), QStringLiteral("Bob") }));
    EXPECT_TRUE(song.hasChords);
    EXPECT_EQ(song.chordPro.count(QStringLiteral("[D]Amazin[G]g grace [A7]")), 2) << song.chordPro.toStdString();
    EXPECT_TRUE(song.chordPro.contains(QStringLiteral("A [Em]\\u005Bsic\\u005D line"))) << song.chordPro.toStdString();
    EXPECT_TRUE(song.chordPro.contains(QStringLiteral("{start_of_chorus}\nSing\n{end_of_chorus}")));
}

TEST(OtherSongs, AnOrderThatRepeatsASongPastItsFileIsRefused)
{
    const QByteArray verse = QByteArray("la ").repeated(2000);
    const QByteArray file
        = "#Title=T\n#VerseOrder=" + QByteArray("Verse 1,").repeated(5000) + "\n---\nVerse 1\n" + verse + "\n";
    EXPECT_EQ(errorOf(QStringLiteral("Song.sng"), file),
        QStringLiteral("its verse order repeats its verses past any song's length"));
    EXPECT_EQ(errorOf(QStringLiteral("Song.sng"), "#Title=T\n---\n---\n"),
        QStringLiteral("the SongBeamer song holds no words"));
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
    EXPECT_EQ(rtfToText(deep), u"x");
}

TEST(OtherSongs, DamagedFilesGetAReason)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        { "Song.json", "{Songs:[{Verses:[{Text:\"a\"" + QByteArray(3000, '['), "the song book ends inside a song" },
        { "Song.json", "{Songs:[{Text:\"T\"}]}]]", "the VideoPsalm song holds no words" },
        { "Song.csv", "SONGNR,TITLE,LYRICS\n", nullptr },
        { "Song.xml", "<EasiSlides><Item><Title1>A</Title1></Item><Item/></EasiSlides>",
            "it holds several songs; only files of one song are read" },
        { "Song.ppl", "<ppl><general><title>T</title></general><songtext><part caption=\"A\"><slide><line>a",
            "it is no well-formed XML (line 1: Premature end of document.)" },
    };
    for (const auto& c : cases) {
        const QString error = errorOf(QString::fromLatin1(c.name), c.bytes);
        EXPECT_FALSE(error.isEmpty()) << c.name;
        if (c.error) {
            EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
        }
    }
}
