// OpenLyrics and OpenSong songs as their own programs mean them: chords by formula and
// notation, translations, the header's facts, OpenSong's holds, line marks, numbered verses
// and order names; and files whose order repeats a verse far beyond their size refused.
#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// Left without its closing ">" so that openLyrics can add further attributes of the song element
// behind the version.
const QByteArray songStart = "<song xmlns=\"http://openlyrics.info/namespace/2009/song\" version=\"0.9\"";

// The format is detected from name and bytes before the song is read, so a test that calls this
// checks detection as well. A file no format claims throws an Error of its own, which is why the
// tests that expect a refusal also look at the message.
ImportedSong read(const QString& name, const QByteArray& bytes)
{
    const auto format = songFormatOf(name, bytes);
    if (!format)
        throw Error(QStringLiteral("no song file"));
    return readSong(*format, name, bytes);
}

// Wraps properties and lyrics into a whole song file. Nothing is escaped, so the parts must be
// ready XML, and attributes must begin with a space because they are set right behind the quote
// that ends songStart.
QByteArray openLyrics(const QByteArray& properties, const QByteArray& lyrics, const QByteArray& attributes = {})
{
    // A title is supplied unless the test brings its own titles element, so a test about chords
    // alone can pass empty properties.
    const QByteArray title = properties.contains("<titles>") ? QByteArray() : "<titles><title>T</title></titles>";
    return songStart + attributes + "><properties>" + title + properties + "</properties><lyrics>" + lyrics
        + "</lyrics></song>";
}

// The lines of a sheet's body: what follows the first empty line.
QString body(const QString& text)
{
    // The 2 skips both newlines of the empty line. A text without an empty line gives -1 + 2 = 1
    // and comes back from its second character on, so use this on sheets that have a header.
    return text.mid(text.indexOf(QLatin1String("\n\n")) + 2);
}

} // namespace

// Each case becomes a song of one verse with one chord before "word", and the name is compared as
// it stands in the ChordPro brackets. The notation decides how a root is read: German "H" is the
// English B and "Fis" is F#, while a German "B" stays B. A formula with no name of its own is kept
// in parentheses behind the root.
TEST(XmlSongs, OpenLyricsChordsByFormulaAndNotation)
{
    struct Case {
        // Begins with a space where it isn't empty, as openLyrics needs.
        const char* attributes; // of <song>
        const char* chord; // the chord element's attributes
        // The name expected between the brackets, with the root and bass in English spelling
        // whatever the notation.
        const char* name;
    } const cases[] = {
        { "", "root=\"B\" structure=\"m3-5\"", "Bm" },
        { "", "root=\"E\" structure=\"m3-5-7-9-a11-13\" bass=\"C#\"", "Em(maj13#11)/C#" },
        { "", "root=\"C\" structure=\"halfdim7\"", "Cm7b5" },
        { "", "root=\"D\" structure=\"3-5\" bass=\"F#\"", "D/F#" },
        { "", "root=\"A\" structure=\"4-5-m7\"", "A7sus4" },
        { "", "root=\"C\" structure=\"dom9b\"", "C7b9" },
        { "", "root=\"G\" structure=\"3-5-m7-a9\"", "G(3-5-m7-a9)" }, // a writer's own: kept
        { "", "name=\"Fmaj7\"", "Fmaj7" },
        { " chordNotation=\"german\"", "root=\"H\" structure=\"min7\"", "Bm7" },
        { " chordNotation=\"german\"", "root=\"Fis\" bass=\"Cis\"", "F#/C#" },
        { " chordNotation=\"german\"", "root=\"B\"", "B" }, // English, as the format asks
        { " chordNotation=\"hungarian\"", "root=\"Esz\"", "Eb" },
        { " chordNotation=\"dutch\"", "root=\"Bes\"", "Bb" },
        { " chordNotation=\"neolatin\"", "root=\"Sol#\" structure=\"min\"", "G#m" },
        { " chordNotation=\"neolatin\"", "root=\"Re\"", "D" },
    };
    for (const Case& c : cases) {
        const QByteArray file = openLyrics({},
            QByteArray("<verse name=\"v1\"><lines><chord ") + c.chord + "/>word</lines></verse>", c.attributes);
        const ImportedSong song = read(QStringLiteral("a.xml"), file);
        // Comparing the end alone leaves the header lines out of the check, yet still shows that
        // the chord stands directly before its word.
        EXPECT_TRUE(song.chordPro.endsWith(u'[' + QString::fromUtf8(c.name) + QStringLiteral("]word\n")))
            << c.chord << ": " << song.chordPro.toStdString();
    }
}

// Every name the formulas are given is one the program reads as a chord, so it moves.
TEST(XmlSongs, OpenLyricsFormulaNamesAreChords)
{
    // Formulas beyond those whose exact names are compared in the test above. Here a name need
    // only parse, so a wrong but readable name would not be noticed; add a case above where the
    // name itself matters.
    const char* const formulas[] = { "5", "m3-d5", "m3-5-7", "3-a5-7", "m3-d5-7", "3-5-m6", "m3-5-m6", "m3-5-7-9",
        "m3-d5-m7-m9", "m3-d5-d7-m9", "3-5-m7-m10", "m3-5-7-9-a11", "m3-d5-d7-m9-d11", "m3-5-7-9-a11-13", "3-5-m7-13",
        "3-5-6-9", "m3-5-9", "3-a5-9", "4-5-m6", "4-a5-7", "4-d5-d7", "2-5-m7-13", "4-a5-m7-9" };
    for (const char* formula : formulas) {
        const QByteArray file = openLyrics({},
            QByteArray("<verse name=\"v1\"><lines><chord root=\"C\" structure=\"") + formula
                + "\"/>word</lines></verse>");
        const QString source = read(QStringLiteral("a.xml"), file).chordPro;
        // The song holds one chord, so the last pair of brackets is the chord's. In "[Am]word"
        // they stand at 0 and 3, and 3 - 0 - 1 = 2 characters give "Am".
        const qsizetype open = source.lastIndexOf(u'[');
        const QString name = source.mid(open + 1, source.lastIndexOf(u']') - open - 1);
        EXPECT_TRUE(parseChord(name).has_value()) << formula << " gives " << name.toStdString();
    }
}

TEST(XmlSongs, OpenLyricsKeepsTranslationsAndTheHeadersFacts)
{
    // Ann is named for both words and music and must be listed once, and the translator must stay
    // out of the authors. The three verses named v1 differ in lang and translit alone, so they are
    // one verse in three forms, not three verses.
    const QByteArray file = openLyrics(
        "<titles><title>T</title><title>Second</title></titles><authors><author type=\"words\">Ann</author>"
        "<author type=\"music\">Ann</author><author type=\"music\">Bo</author>"
        "<author type=\"translation\" lang=\"de\">Cy</author></authors><copyright>public domain</copyright>"
        "<ccliNo>1234</ccliNo><songbooks><songbook name=\"Hymns\" entry=\"12\"/></songbooks>"
        "<themes><theme>Grace</theme><theme lang=\"de\">Gnade</theme></themes>"
        "<comments><comment>slowly</comment></comments><verseOrder>v1 c</verseOrder>",
        "<verse name=\"v1\" lang=\"en\"><lines>one<br/>two</lines></verse>"
        "<verse name=\"v1\" lang=\"de\"><lines>eins<br/>zwei</lines></verse>"
        "<verse name=\"v1\" lang=\"de\" translit=\"x\"><lines>ains<br/>tsvai</lines></verse>"
        "<verse name=\"c1\"><lines>chorus</lines></verse>");
    const ImportedSong song = read(QStringLiteral("a.xml"), file);
    EXPECT_EQ(song.title.toStdString(), "T");
    EXPECT_EQ(song.authors, (QStringList { "Ann", "Bo" }));
    // Taken from the program, so the expected text holds whatever the separator line looks like.
    const QString separator = sheetSeparator();
    EXPECT_EQ(song.text.toStdString(),
        (separator + "\nT\n" + separator).toStdString()
            + "\nArtist: Ann, Bo\nOther titles: Second\nTranslated by: Cy\nCopyright: public domain\nCCLI: 1234\n"
              "Songbook: Hymns 12\nThemes: Grace; Gnade\nComments: slowly\n\n"
              // each line's languages together; the order's "c" is the song's "c1"
              "one\neins\nains\ntwo\nzwei\ntsvai\n\nchorus\n");
}

// Two semitones up, C becomes D and G/B becomes A/C#, the bass moving with the root. The key must
// move too, or it would no longer fit the chords below it.
TEST(XmlSongs, OpenLyricsTranspositionMovesTheChords)
{
    const QByteArray file = openLyrics("<key>C</key><transposition>2</transposition>",
        "<verse name=\"v1\"><lines><chord root=\"C\"/>Hel<chord root=\"G\" bass=\"B\"/>lo</lines></verse>");
    const ImportedSong song = read(QStringLiteral("a.xml"), file);
    EXPECT_TRUE(song.chordPro.contains("{subtitle: Transposition: +2}\n")) << song.chordPro.toStdString();
    EXPECT_TRUE(song.chordPro.contains("{key: D}\n"));
    EXPECT_TRUE(song.chordPro.endsWith("[D]Hel[A/C#]lo\n"));
}

TEST(XmlSongs, OpenSongHoldsLineMarksAndSections)
{
    // The first character of a lyrics line is a mark: "." for chords, a digit for the verse the
    // words belong to, a space for plain words. Columns count after it, so D stands at 1 and D7 at
    // 9. In verse 1 that is the "_" of "A_mazing" and the "g" of "grace!"; in verse 2, sharing the
    // same chord line, it is the "h" of "Through" and the "a" of "many". The order's "T" has to
    // find the section written [T1].
    const QByteArray file
        = "<song><title>Grace</title><author>John Newton &amp; Edwin Excell, J. P. Rees</author>"
          "<presentation>V1 V2 T C</presentation><key>D</key><capo>2</capo><tempo>Slow</tempo>"
          "<time_sig>3/4</time_sig><copyright>Public Domain</copyright><hymn_number>41</hymn_number>"
          "<ccli>22025</ccli><aka>Amazing Grace</aka><lyrics>"
          "[V1-2]\n. D       D7\n1A_mazing grace!|how sweet\n2Through many dangers||toils and snares\n"
          "[T1]\n tag line\n[C]\n chorus line\n</lyrics></song>";
    const ImportedSong song = read(QStringLiteral("Mr. Blue Sky"), file); // a dot, yet no extension
    EXPECT_EQ(song.format, SongFormat::OpenSong);
    // Both "&" and "," part the names, while the dots and spaces within "J. P. Rees" do not.
    EXPECT_EQ(song.authors, (QStringList { "John Newton", "Edwin Excell", "J. P. Rees" }));
    EXPECT_EQ(song.chordPro.toStdString(),
        "{title: Grace}\n{subtitle: Other titles: Amazing Grace}\n{subtitle: Time: 3/4}\n"
        "{subtitle: Copyright: Public Domain}\n{subtitle: Hymn number: 41}\n{subtitle: CCLI: 22025}\n"
        "{artist: John Newton, Edwin Excell, J. P. Rees}\n{key: D}\n{capo: 2}\n{tempo: Slow}\n\n"
        // the hold joins the word under its chord; "|" and "||" end lines
        "A[D]mazing [D7]grace!\nhow sweet\n\n"
        "T[D]hrough m[D7]any dangers\ntoils and snares\n\n"
        "tag line\n\n"
        "{start_of_chorus}\nchorus line\n{end_of_chorus}\n");
    // a word never falls apart on the sheet
    EXPECT_TRUE(body(song.text).contains("\nAmazing grace!\n")) << song.text.toStdString();
}

// A dot in a title makes its last piece look like an extension, as "A" does in "Y.M.C.A", so the
// content has to decide. XML that is no song, broken XML and plain words each give no format
// instead of an error.
TEST(XmlSongs, TellsOpenSongByContentWhateverTheName)
{
    const QByteArray song = "<?xml version=\"1.0\"?><song><title>Y</title><lyrics> la</lyrics></song>";
    EXPECT_EQ(songFormatOf("Y.M.C.A", song), SongFormat::OpenSong);
    EXPECT_EQ(songFormatOf("Mr. Blue Sky", song), SongFormat::OpenSong);
    EXPECT_EQ(songFormatOf("page.html", "<html><body/></html>"), std::nullopt);
    EXPECT_EQ(songFormatOf("notes.v2", "<broken"), std::nullopt);
    EXPECT_EQ(songFormatOf("Mr. Blue Sky", "plain words"), std::nullopt);
}

// A short file whose order names one long verse again and again would take memory out of
// all proportion to it: refused by its reason, before anything is copied. A real song's
// order reads.
TEST(XmlSongs, RefusesOrdersThatRepeatFarBeyondTheFile)
{
    // Builds a song of one verse with the given number of letters, named in the order the given
    // number of times. Each repeat costs the file 3 bytes but the finished song a whole verse:
    // 1,000 repeats of 204,800 letters would come to about 205 million characters.
    const auto lyricsOf = [](qsizetype length, int repeats, bool openSong) {
        const QByteArray line(length, 'a');
        const QByteArray order = QByteArray("v1 ").repeated(repeats);
        if (openSong)
            return "<song><title>T</title><presentation>" + order + "</presentation><lyrics>[V1]\n " + line
                + "</lyrics></song>";
        return openLyrics("<verseOrder>" + order + "</verseOrder>",
            "<verse name=\"v1\"><lines>" + line + "</lines></verse>");
    };
    // The last two cases keep the limit from being drawn too tightly. The chorus makes 400 * 100 =
    // 40,000 characters out of a file of about 1 KB, so growth in proportion to the file can't be
    // the sole measure.
    struct Case {
        // Names the case in failure messages.
        const char* what;
        qsizetype length;
        int repeats;
        bool openSong;
        bool refused;
    } const cases[] = {
        { "201 KB, 1,000 repeats", 200 * 1024, 1000, false, true },
        { "258 KB, 20,000 repeats", 200 * 1024, 20000, false, true },
        { "OpenSong, 201 KB, 1,000 repeats", 200 * 1024, 1000, true, true },
        { "OpenSong, 258 KB, 20,000 repeats", 200 * 1024, 20000, true, true },
        { "a chorus of 400 characters sung 100 times", 400, 100, false, false },
        { "a long verse sung 10 times", 20 * 1024, 10, true, false },
    };
    for (const Case& c : cases) {
        const QByteArray file = lyricsOf(c.length, c.repeats, c.openSong);
        // An OpenSong file is passed without an extension, so it is also found by its content
        // here.
        const QString name = c.openSong ? QStringLiteral("song") : QStringLiteral("song.xml");
        try {
            const ImportedSong song = read(name, file);
            // Reached when nothing was thrown, so a case that should be refused fails here, with
            // the size it grew to.
            EXPECT_FALSE(c.refused) << c.what << " was read, " << song.text.size() << " characters";
        } catch (const Error& e) {
            EXPECT_TRUE(c.refused) << c.what << ": " << e.message().toStdString();
            // The reason is checked as well, since any other Error, such as the one from read for
            // an unknown format, would otherwise pass for a refusal.
            EXPECT_TRUE(e.message().contains(QStringLiteral("order repeats"))) << e.message().toStdString();
        }
    }
}

// The chord list counts each line of the body from 0, labels and dividers included: "Vers 1" is 0,
// "Großer Gott" 1 and "Heilig" 6. Column 8.5 rounds up to 9, between the "o" and the "t" of
// "Gott". Column 40 lies beyond the end of "Heilig", so its chord follows the word after a space.
TEST(XmlSongs, SongBeamerChordsLabelsAndOrder)
{
    // column, line (counted from the first line after the header), chord; a column between
    // two characters rounds up, "=" is a natural and "<" a flat
    const QByteArray chords = QByteArray("0,1,D\r8.5,1,B=m7\r3,6,Gm/B<\r40,6,A\r").toBase64();
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" of "er" is one. In the lyrics "--" breaks a line within the verse, while "---"
    // ends the section even when indented. The last section isn't named in the order, so it is
    // absent from the result.
    const QByteArray file = "#LangCount=1\r\n#Title=Gro\xDF"
                            "er Gott\r\n#Author=Ignaz Franz / Anon\r\n#Melody=Trad\r\n"
                            "#(c)=Public Domain\r\n#Chords="
        + chords
        + "\r\n#VerseOrder=Vers 1,Refrain,Vers 1\r\n---\r\nVers 1\r\nGro\xDF"
          "er Gott\r\n--\r\nwir loben\r\n"
          "---\r\nRefrain\r\nHeilig\r\n   ---\r\nlast\r\n";
    const ImportedSong song = read(QStringLiteral("song.sng"), file); // cp1252, as old files are
    EXPECT_EQ(song.format, SongFormat::SongBeamer);
    EXPECT_EQ(song.title, QStringLiteral(u"Gro\u00DFer Gott"));
    // The melody's writer joins the authors, after the two names parted by "/".
    EXPECT_EQ(song.authors, (QStringList { "Ignaz Franz", "Anon", "Trad" }));
    EXPECT_EQ(song.chordPro.toStdString(),
        "{title: Gro\xC3\x9F"
        "er Gott}\n{subtitle: Copyright: Public Domain}\n{artist: Ignaz Franz, Anon, Trad}\n\n"
        "[D]Gro\xC3\x9F"
        "er Go[Bm7]tt\nwir loben\n\n"
        "{start_of_chorus}\nHei[Gm/Bb]lig [A]\n{end_of_chorus}\n\n"
        "[D]Gro\xC3\x9F"
        "er Go[Bm7]tt\nwir loben\n");
    // Presentation Manager's .sng files are XML, in UTF-16 declared as "UNICODE"
    const QString other = QStringLiteral("<?xml version=\"1.0\" encoding=\"UNICODE\"?>\n<song "
                                         "xmlns=\"creativelifestyles/song\"><attributes><Title>Grace</Title><author>J. "
                                         "Newton</author></attributes><verses><verse id=\"Verse 1\">\nAmazing grace\n"
                                         "</verse></verses></song>");
    // The first two bytes are the byte order mark for little-endian UTF-16. The rest is copied in
    // the machine's own byte order, so the two agree on a little-endian machine. size() counts
    // 16-bit units, hence the 2.
    const QByteArray utf16
        = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(other.utf16()), other.size() * 2);
    // Two formats share the .sng extension, so the content has to tell them apart.
    EXPECT_EQ(songFormatOf(QStringLiteral("Presentation.sng"), utf16), SongFormat::PresentationManager);
    const ImportedSong grace = read(QStringLiteral("Presentation.sng"), utf16);
    EXPECT_EQ(grace.authors, QStringList { "J. Newton" });
    EXPECT_TRUE(grace.text.endsWith("\n\nAmazing grace\n")) << grace.text.toStdString();
    // a chord list that puts more chords on a line than a ChordPro line may hold
    const QByteArray crowded = "#Title=T\n#Chords=" + QByteArray("5,0,Am7\r").repeated(501).toBase64() + "\n---\nla\n";
    try {
        read(QStringLiteral("crowded.sng"), crowded);
        FAIL() << "501 chords on a line were read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("more than 500 chords on line 1")))
            << e.message().toStdString();
    }
}

TEST(XmlSongs, EasySlidesInItsSequence)
{
    // In the sequence "c" calls [chorus] and "t" calls [chorus 2], so the refrain comes twice and
    // "other" closes the song. A capo of -1 must leave no capo line on the sheet.
    const QByteArray item = "<Item><Title1>Grace</Title1><Title2>Amazing</Title2><Writer>J. Newton</Writer>"
                            "<Contents>[1]\none\n[chorus]\nrefrain\n[2]\ntwo\n[chorus 2]\nother\n</Contents>"
                            "<Sequence>1,c,2,c,t</Sequence><Capo>-1</Capo><LicenceAdmin1>Public Domain</LicenceAdmin1>"
                            "<BookReference>SF19</BookReference></Item>";
    const ImportedSong song
        = read(QStringLiteral("grace.xml"), "<?xml version=\"1.0\"?><EasiSlides>" + item + "</EasiSlides>");
    EXPECT_EQ(song.format, SongFormat::EasySlides);
    EXPECT_EQ(song.authors, QStringList { "J. Newton" });
    const QString separator = sheetSeparator();
    EXPECT_EQ(song.text.toStdString(),
        (separator + "\nGrace\n" + separator).toStdString()
            + "\nArtist: J. Newton\nOther titles: Amazing\nLicence: Public Domain\nSongbook: SF19\n\n"
              "one\n\nrefrain\n\ntwo\n\nrefrain\n\nother\n");
    // an export of several songs gives each
    const QByteArray other = QByteArray(item).replace("Grace", "Other");
    const QList<ImportedSong> songs
        = readSongs(SongFormat::EasySlides, QStringLiteral("two.xml"), "<EasiSlides>" + item + other + "</EasiSlides>");
    // Asserted, not merely expected, because the next line would index past the end of a shorter
    // list.
    ASSERT_EQ(songs.size(), 2);
    EXPECT_EQ(songs[1].title.toStdString(), "Other");
}

TEST(XmlSongs, PowerPraiseKeepsItsTranslations)
{
    // A slide lists its lines first and its translations after them, so they are paired by
    // position: "one" with "eins", "two" with "zwei". The order names parts by caption, and the
    // repeated "Strophe 1" brings its translations again. \xE4 is "ä" in the declared encoding and
    // needs no split literal, as "h" is no hex digit.
    const QByteArray file
        = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ppl version=\"3.0\"><general><title>N\xE4her"
          "</title></general><songtext><part caption=\"Strophe 1\"><slide><line>one</line><line>two</line>"
          "<translation>eins</translation><translation>zwei</translation></slide></part>"
          "<part caption=\"Refrain\"><slide><line>sing</line></slide></part></songtext><order>"
          "<item>Strophe 1</item><item>Refrain</item><item>Strophe 1</item></order><information>"
          "<copyright><text><line>Public Domain</line></text></copyright></information></ppl>";
    const ImportedSong song = read(QStringLiteral("N\u00e4her.ppl"), file);
    EXPECT_EQ(song.format, SongFormat::PowerPraise);
    const QString separator = sheetSeparator();
    EXPECT_EQ(song.text.toStdString(),
        (separator + QStringLiteral(u"\nN\u00e4her\n") + separator).toStdString()
            + "\nCopyright: Public Domain\n\none\neins\ntwo\nzwei\n\nsing\n\none\neins\ntwo\nzwei\n");
}

TEST(XmlSongs, DatasoulWithTheChordsItKeeps)
{
    // The words are in the file twice, plain and under their chords, and must come out once. Here
    // columns count from the line's first character, with no mark before it: D at 1 and G at 8
    // fall on "m" and on the "g" of "grace", and A7 at 4 on the space after "Twas". "===" parts
    // the verses.
    const QByteArray file
        = "<?xml version=\"1.0\"?><Song><Title>Grace</Title><Text>Amazing grace\n===\nTwas grace</Text>"
          "<SongAuthor>John Newton</SongAuthor><ChordsComplete> D      G\nAmazing grace\n===\n"
          "    A7\nTwas grace</ChordsComplete></Song>";
    const ImportedSong song = read(QStringLiteral("Grace.song"), file);
    EXPECT_EQ(song.format, SongFormat::Datasoul);
    EXPECT_EQ(song.chordPro.toStdString(),
        "{title: Grace}\n{artist: John Newton}\n\nA[D]mazing [G]grace\n\nTwas[A7] grace\n");
}

TEST(XmlSongs, CsvExportsAreARowASong)
{
    // Quoted fields here hold commas, line breaks and doubled quotes, so neither a newline nor a
    // comma can be taken as the end of a row or field without following the quotes. The first row
    // names the columns and gives no song.
    const QByteArray worship
        = "\xEF\xBB\xBF\"SongNr\",\"TITLE\",\"AUTHOR\",\"ROADMAP\",\"LYRICS2\",\"COPYRIGHT\"\r\n"
          "\"1\",\"Free\",\"Jones, Lewis E.\",\"1,C,1\",\"[1]\nWould you be free\n[C]\nPower, \"\"power\"\"\n\","
          "\"NULL\"\r\n\"2\",\"Other\",\"A / B\",\"\",\"[1]\nla\",\"PD\"\r\n";
    const QList<ImportedSong> songs = readSongs(SongFormat::WorshipAssistant, QStringLiteral("wa.csv"), worship);
    EXPECT_EQ(songFormatOf(QStringLiteral("wa.csv"), worship), SongFormat::WorshipAssistant);
    ASSERT_EQ(songs.size(), 2);
    EXPECT_EQ(songs[0].authors, QStringList { "Jones, Lewis E." }); // one name, last name first
    EXPECT_TRUE(body(songs[0].text).endsWith("Would you be free\n\nPower, \"power\"\n\nWould you be free\n"))
        << songs[0].text.toStdString();
    // A slash parts two names in this column, whereas the comma in the first row's author does
    // not.
    EXPECT_EQ(songs[1].authors, (QStringList { "A", "B" }));

    // No row of column names comes first, so fields are known by their position, and the empty
    // ones without quotes still count. The empty line inside the lyrics parts two verses.
    const QByteArray zion = "\"1\",\"Crown Him\",,\"Crown him,\nthe Lamb\n\nCrown Him the Lord\",\"M. Bridges\","
                            "\"Public Domain\",,\n";
    EXPECT_EQ(songFormatOf(QStringLiteral("zion.csv"), zion), SongFormat::ZionWorx);
    const ImportedSong crown = readSong(SongFormat::ZionWorx, QStringLiteral("zion.csv"), zion);
    EXPECT_EQ(crown.title.toStdString(), "Crown Him");
    EXPECT_TRUE(body(crown.text).endsWith("Crown him,\nthe Lamb\n\nCrown Him the Lord\n")) << crown.text.toStdString();
    // A quote that is still open at the end of the file must be reported, not read as a field that
    // runs to the end.
    try {
        readSong(SongFormat::ZionWorx, QStringLiteral("open.csv"), "\"1\",\"T\",,\"never closed\n");
        ADD_FAILURE() << "an open quote was read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not closed"))) << e.message().toStdString();
    }
}
