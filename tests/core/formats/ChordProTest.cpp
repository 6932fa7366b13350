#include "core/formats/ChordPro.h"

#include "core/base/Error.h"
#include "core/formats/SongText.h"
#include "core/text/TextFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <random>

using namespace melodrix;

// Failures show texts as text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// There is no line break at the end, so callers add one before the body.
QString header(const QString& title)
{
    return sheetSeparator() + u'\n' + title + u'\n' + sheetSeparator();
}

// The second argument heads the sheet when the source has no title directive.
QString shownText(const QString& source)
{
    return readChordPro(source, QStringLiteral("Fallback")).text;
}

} // namespace

TEST(ChordProRead, ShowsChordsOverTheirSyllables)
{
    struct Case {
        const char* source;
        const char* shown;
    } const cases[] = {
        { "[C]Hello [G]world", "C     G\nHello world" },
        { "Amaz[D]ing [G]grace", "    D   G\nAmazing grace" },
        // chords too close for their names push the lyric apart: inside a word with
        // hyphens, so that it stays one word, between words with blanks
        { "[Cmaj7]a[G]b", "Cmaj7 G\na-----b" },
        { "[Cmaj7]a [G]b", "Cmaj7 G\na     b" },
        { "[Cmaj7]a[G] b", "Cmaj7 G\na      b" },
        { "an[Bbmaj7]cient [C]times", "  Bbmaj7 C\nancient  times" },
        { "an[Bbmaj7]ci[C]ent", "  Bbmaj7 C\nanci-----ent" },
        // columns count characters: one outside the Basic Multilingual Plane is one, an
        // accent written apart none
        { "Sing \U0001D11E [G]along", "       G\nSing \U0001D11E along" },
        { "Cafe\u0301 [G]au lait", "     G\nCafe\u0301 au lait" },
        { "[C]\U0001D11E[Dm7]a", "C Dm7\n\U0001D11E-a" },
        // a chord past the end of the lyric
        { "[C]Hi [G]", "C  G\nHi" },
        // a line of chords alone, bars and repeat marks between them
        { "[C]   [G] | [Am] x2", "C   G | Am x2" },
        { "Intro: [C] [G]", "Intro: C G" },
        // chords over blanks only
        { "[Xyz]", "Xyz" },
        // no chords: the line as written
        { "  just words  ", "  just words  " },
        // an open bracket with no end is text
        { "a [b", "a [b" },
        // escapes: a bracket, a hash and a brace in the lyric
        { "\\u005BChorus]", "[Chorus]" },
        { "\\u0023 1 hit", "# 1 hit" },
    };
    for (const Case& c : cases) {
        const QString expected = header("Fallback") + u'\n' + QString::fromUtf8(c.shown);
        EXPECT_EQ(shownText(QString::fromUtf8(c.source)), expected) << c.source;
    }
}

// Chords of any width put anywhere into lyric words: every word of the lyric comes out as
// one word (filled with hyphens inside, never split by blanks), and each chord stands over
// the character it was written before.
TEST(ChordProRead, AWordOfTheLyricIsNeverSplitByBlanks)
{
    std::mt19937 random(28);
    static const char16_t* const words[]
        = { u"never", u"failing", u"ancient", u"a", u"grace", u"\U0001D11E", u"Cafe\u0301", u"ūdens" };
    static const char16_t* const chords[] = { u"C", u"G7", u"Bbmaj7", u"F#m7b5", u"Dsus4/A", u"E" };
    for (int round = 0; round < 2000; ++round) {
        QStringList lyricWords;
        QString source;
        QList<QPair<QString, qsizetype>> placed; // chord, column in the written lyric
        qsizetype column = 0;
        const int count = std::uniform_int_distribution<int>(1, 6)(random);
        for (int w = 0; w < count; ++w) {
            const QString word = QString::fromUtf16(words[std::uniform_int_distribution<size_t>(0, 7)(random)]);
            lyricWords.append(word);
            // chords before some of the word's characters
            qsizetype at = 0;
            while (at < word.size()) {
                const qsizetype next = indexOfColumn(word, textColumns(word.first(at)) + 1);
                if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                    const QString chord
                        = QString::fromUtf16(chords[std::uniform_int_distribution<size_t>(0, 5)(random)]);
                    source += u'[' + chord + u']';
                    placed.append({ chord, column });
                }
                source += word.sliced(at, next - at);
                column += textColumns(word.sliced(at, next - at));
                at = next;
            }
            source += u' ';
            ++column;
        }
        const QStringList shown = shownText(source).split(u'\n').mid(3);
        if (placed.isEmpty())
            continue;
        ASSERT_EQ(shown.size(), 2) << source.toStdString();
        const QString& chordLine = shown[0];
        QString lyric = shown[1];
        // the chords read from left to right as written, each over its character
        const QStringList spokenWords = lyric.split(u' ', Qt::SkipEmptyParts);
        QStringList rejoined;
        for (QString w : spokenWords)
            rejoined.append(w.remove(u'-'));
        EXPECT_EQ(rejoined, lyricWords) << source.toStdString() << "\n" << lyric.toStdString();
        qsizetype from = 0;
        for (const auto& [chord, written] : placed) {
            const qsizetype at = chordLine.indexOf(chord, from);
            ASSERT_GE(at, 0) << source.toStdString();
            const qsizetype col = textColumns(QStringView(chordLine).first(at));
            // the character under the chord is the one it was written before: count the
            // written characters up to it, leaving out the hyphens and blanks put in
            const QString under = lyric.first(indexOfColumn(lyric, col));
            qsizetype kept = 0;
            for (qsizetype i = 0, spaces = 0; i < under.size(); ++i) {
                const QChar c = under[i];
                if (c == u'-')
                    continue;
                if (c == u' ') {
                    // a run of blanks between two words was one blank
                    if (spaces++ == 0)
                        ++kept;
                    continue;
                }
                spaces = 0;
                if (!c.isLowSurrogate() && QChar::category(c.unicode()) != QChar::Mark_NonSpacing)
                    ++kept;
            }
            EXPECT_EQ(kept, written) << source.toStdString() << "\n"
                                     << chordLine.toStdString() << "\n"
                                     << lyric.toStdString() << " " << chord.toStdString();
            from = at + chord.size();
        }
        if (HasFailure())
            return;
    }
}

TEST(ChordProRead, ReadsDirectivesAndMarksTheSheet)
{
    // The CRLF breaks must come out as plain line feeds. The comment, the unknown directive and
    // the define are not shown, though the last two are kept in lists of their own. [x] inside the
    // tab block is text, not a chord.
    const QString source = QStringLiteral("{title: Amazing Grace}\r\n"
                                          "{st: Words by John Newton}\r\n"
                                          "{artist: Traditional}\r\n"
                                          "{key: G}\r\n"
                                          "{capo: 2}\r\n"
                                          "# not shown\r\n"
                                          "{x_source: hymnal 1779}\r\n"
                                          "{define: G7 base-fret 1 frets 3 2 0 0 0 1}\r\n"
                                          "[G]Amazing [G7]grace\r\n"
                                          "{soc}\r\n"
                                          "[C]How sweet\r\n"
                                          "{eoc}\r\n"
                                          "{c: again}\r\n"
                                          "{chorus}\r\n"
                                          "{np}\r\n"
                                          "{sot}\r\n"
                                          "e|--0--[x]--|\r\n"
                                          "{eot}\r\n");
    const ChordProSheet sheet = readChordPro(source, QStringLiteral("file"));
    EXPECT_EQ(sheet.title, "Amazing Grace");
    EXPECT_EQ(sheet.subtitles, QStringList { "Words by John Newton" });
    EXPECT_EQ(sheet.artist, "Traditional");
    EXPECT_EQ(sheet.key, "G");
    EXPECT_EQ(sheet.defines, QStringList { "G7 base-fret 1 frets 3 2 0 0 0 1" });
    EXPECT_EQ(sheet.otherDirectives, QStringList { "{x_source: hymnal 1779}" });
    EXPECT_TRUE(sheet.hasChords);
    const QString expected = header("Amazing Grace")
        + "\nWords by John Newton\nArtist: Traditional\nKey: G\nCapo: 2\n"
          "G       G7\nAmazing grace\n"
          "| C\n| How sweet\n"
          "again\n"
          "| C\n| How sweet\n"
          "e|--0--[x]--|";
    EXPECT_EQ(sheet.text, expected);
    // The expected text has 15 lines with the tab last, so this is 14. {np} stands just before the
    // tab, so the page break carries the index of the line that begins the new page.
    const int tabLine = int(textLines(expected).size()) - 1;
    EXPECT_EQ(sheet.fixedLines, QList<int> { tabLine });
    EXPECT_EQ(sheet.pageBreaks, QList<int> { tabLine });
}

TEST(ChordProRead, RefusesWhatWouldStallTheViewer)
{
    QString chords;
    for (int i = 0; i < 5000; ++i)
        chords += QStringLiteral("[C]a");
    try {
        readChordPro(QStringLiteral("{t: x}\nfine\n") + chords, QString());
        FAIL() << "thousands of chords on a line were read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("line 3")) << e.message().toStdString();
    }
    EXPECT_THROW(readChordPro(QString(chordProMaxLineLength + 1, u'a'), QString()), Error);
    // a short file that repeats a chorus without end
    QString bomb = QStringLiteral("{soc}\n") + QString(5000, u'a') + QStringLiteral("\n{eoc}\n");
    for (int i = 0; i < 1000; ++i)
        bomb += QStringLiteral("{chorus}\n");
    EXPECT_THROW(readChordPro(bomb, QString()), Error);
    // Short lines that fill in a long item, kept for the header, and a chorus of lines
    // that show nothing read again and again: what they hold and cost is bounded too.
    const QString item = QStringLiteral("{meta a %1}\n").arg(QString(4999, u'x'));
    const QString doubled = QStringLiteral("%{a.1}%{a.1}}\n");
    const QString silent
        = QStringLiteral("{soc}\n") + QStringLiteral("{x}\n").repeated(3000) + QStringLiteral("{eoc}\n");
    const QString bombs[] = { item + (QStringLiteral("{meta x ") + doubled).repeated(1000),
        item + (QStringLiteral("{subtitle: ") + doubled).repeated(1000),
        item + (QStringLiteral("{artist: ") + doubled).repeated(1000),
        silent + QStringLiteral("{chorus}\n").repeated(3000) };
    for (const QString& source : bombs) {
        EXPECT_THROW(readChordPro(source, QString()), Error) << source.right(40).toStdString();
        EXPECT_EQ(chordProTitle(QStringLiteral("{t: %{a.1}}\n") + source), QString());
    }
}

// An import keeps a sheet's source and reads only its outline: it must find the title and
// the chords, and refuse the sheet, exactly where reading it whole does.
TEST(ChordProRead, AnOutlineJudgesASheetAsReadingItWhole)
{
    const auto repeated = [](const QString& piece, int times) {
        QString out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const QString chorus = QStringLiteral("{soc}\n") + QString(5000, u'a') + QStringLiteral("\n{eoc}\n");
    const QString cases[] = {
        QStringLiteral("{title: Plain}\njust words\n"),
        QStringLiteral("{t: Song}\n[C]Hello [G]world\n"),
        QStringLiteral("# [C] a comment\n{c: [G] said}\nwords only\n"),
        QStringLiteral("{sot}\n[C] in a tab\n{eot}\nwords\n"),
        QStringLiteral("{start_of_verse-piano}\n[C]for the piano\n{end_of_verse}\nwords\n"),
        QStringLiteral("{sog}\n| C . G . |\n{eog}\n"),
        QStringLiteral("[*Coda]words, a note and no chord\n"),
        QStringLiteral("{sov}\n[C]one\n{eov}\n{sov}\n[^]two [^]three\n{eov}\n"),
        QStringLiteral("{key: B}\n[H]German [B]names [Fis]here\n"),
        QStringLiteral("{title: %{artist} live}\n{artist: Band}\n[C]a\n"),
        QStringLiteral("{title: Song [B]}\n[H]a [B]b\n"),
        QStringLiteral("{transpose: 2}\n[C]moved\n"),
        QStringLiteral("no title, [Am]one chord\n"),
        // past the limits, near them, and just past them once note names are letters
        QStringLiteral("[C]a\n") + repeated(QStringLiteral("[C]a"), chordProMaxChordsPerLine + 1),
        QStringLiteral("[C]a\n") + repeated(QStringLiteral("[C]a"), chordProMaxChordsPerLine),
        QStringLiteral("[C]a\n") + QString(chordProMaxLineLength + 1, u'a'),
        QStringLiteral("[C]a\n") + QString(chordProMaxLineLength, u'a'),
        QStringLiteral("[H]a\n") + repeated(QStringLiteral("[B]a"), 500) + QString(chordProMaxLineLength - 2000, u'a'),
        chorus + repeated(QStringLiteral("{chorus}\n"), 1000),
        QStringLiteral("[C]a\n") + chorus + repeated(QStringLiteral("{chorus}\n"), 700),
        QStringLiteral("[C]a\n") + chorus + repeated(QStringLiteral("{chorus}\n"), 900),
        QStringLiteral("{sov}\n[") + QString(9000, u'C') + QStringLiteral("]\n{eov}\n{sov}\n")
            + repeated(QStringLiteral("[^]"), 500) + QStringLiteral("\n{eov}\n"),
    };
    for (const QString& source : cases) {
        SCOPED_TRACE(source.left(80).toStdString());
        std::optional<ChordProSheet> whole;
        try {
            whole = readChordPro(source, QString(), false);
        } catch (const Error&) {
        }
        if (!whole) {
            EXPECT_THROW(chordProOutline(source), Error);
            continue;
        }
        const ChordProOutline outline = chordProOutline(source);
        EXPECT_EQ(outline.title, whole->title);
        EXPECT_EQ(outline.hasChords, whole->hasChords);
    }
}

TEST(ChordProRead, FindsAndSetsTheTitleByOneRule)
{
    const std::pair<QString, const char*> cases[] = {
        { QStringLiteral("# c\n{t:One}\n{title: Two}\n"), "One" },
        { QStringLiteral("[C]words\n"), "" },
        // an empty title is none, and a title in tablature is a line of the tab
        { QStringLiteral("{title:}\n{title: Real}\n"), "Real" },
        { QStringLiteral("{sot}\n{title: Tab}\n{eot}\n{title: Real}\n"), "Real" },
        // a title for another instrument, and one with what the sheet says filled in
        { QStringLiteral("{title-piano: Piano}\n{title: Guitar}\n"), "Guitar" },
        { QStringLiteral("{artist: Bach}\n{title: %{artist} - Air}\n"), "Bach - Air" },
        // after a long comment block; the first song of several
        { QString(QStringLiteral("# a comment line\n")).repeated(500) + QStringLiteral("{title: Late}\n"), "Late" },
        { QStringLiteral("{title: First}\n{new_song}\n{title: Second}\n"), "First" },
        { QStringLiteral("la\n{new_song}\n{title: Second}\n"), "" },
    };
    for (const auto& [source, title] : cases) {
        EXPECT_EQ(chordProTitle(source), QString::fromUtf8(title)) << source.left(80).toStdString();
        EXPECT_EQ(readChordPro(source, QString()).title, QString::fromUtf8(title)) << source.left(80).toStdString();
    }
    EXPECT_EQ(withChordProTitle(u"{key: G}\n{t: Old}\nla\n", "New (2)"), "{key: G}\n{title: New (2)}\nla\n");
    EXPECT_EQ(withChordProTitle(u"la\n", "New"), "{title: New}\nla\n");
    EXPECT_EQ(withChordProTitle(u"{title:}\n{sot}\n{title: x}\n{eot}\n{title: Old}\n", "New"),
        "{title:}\n{sot}\n{title: x}\n{eot}\n{title: New}\n");
}

TEST(ChordProRead, ReadsTheDirectivesOfTheField)
{
    struct Case {
        const char* source;
        const char* shown; // after the header
    } const cases[] = {
        // {transpose} moves what follows; without a value it ends; a flat shift spells flats
        { "[C]a [G]b\n{transpose: 2}\n[C]a [G]b\n{transpose: 2}\n[C]c\n{transpose}\n[C]d\n{transpose}\n[C]e",
            "C G\na b\nD A\na b\nE\nc\nD\nd\nC\ne" },
        { "{transpose: -10}\n[E]x\n{transpose}\n{transpose: 2f}\n[E]y", "Gb\nx\nGb\ny" },
        // a chorus repeated after a {transpose} moves too
        { "{soc}\n[C]la\n{eoc}\n{transpose: 2}\n{chorus}", "| C\n| la\n| D\n| la" },
        // what the sheet says, filled in
        { "{key: D}\n{capo: 2}\n{c: Key %{key}%{capo|, capo %{}}%{tempo|, tempo %{}}}",
            "Key: D\nCapo: 2\nKey D, capo 2" },
        { "{meta: mood calm}\n{c: %{mood=calm|softly|loud} %{instrument} \\%{x\\}}", "Mood: calm\nsoftly guitar %{x}" },
        // the guitar's directives and sections are shown, the others' left out, "!" turns round
        { "{c-guitar: G}\n{c-piano: P}\n{c-guitar!: N}\n{c-!piano: NP}\n{start_of_chorus-piano}\n[C]hidden\n"
          "{c: hidden}\n{end_of_chorus}\nshown",
            "G\nNP\nshown" },
        // [^] recalls the chords of the first verse; [*Coda] is a note
        { "{sov}\n[D]a [G]b\n{eov}\n{sov}\n[^]c [^]d\n{eov}\n{sov}\n[^]e [A]f [^]g [^]h\n{eov}",
            "D G\na b\nD G\nc d\nD A\ne f g h" },
        { "[*Coda]la [C]la", "Coda C\nla   la" },
        // section labels head their sections
        { "{start_of_verse: Verse 1}\nla\n{end_of_verse}\n{soc: Chorus 1}\nhey\n{eoc}\n{start_of_bridge}\nbr\n"
          "{end_of_bridge}\n{sov label=\"Verse 2\" x=\"y\"}\nx\n{eov}\n{chorus}",
            "Verse 1\nla\nChorus 1\n| hey\nBridge\nbr\nVerse 2\nx\nChorus 1\n| hey" },
        // a grid is shown as written, its margins too
        { "{start_of_grid: 1+4x2+1 Intro}\nA || Am . | C . || x2\n{end_of_grid}", "Intro\nA || Am . | C . || x2" },
        // blocks that other programs draw are named, never shown as markup; a text block's words stay
        { "{start_of_abc}\nX:1\nK:C\n[CEG]2\n{end_of_abc}\n{start_of_ly}\n\\relative c' { c }\n{end_of_ly}\n"
          "{start_of_svg}\n<svg/>\n{end_of_svg}\n{start_of_textblock align=right}\nHer ghost\n{end_of_textblock}\nla",
            "(music in ABC notation, not drawn here)\n(music in LilyPond notation, not drawn here)\n"
            "(an SVG picture, not drawn here)\nHer ghost\nla" },
        // the credits in the header
        { "{composer: Bach}\n{lyricist: Luther}\n{meta: arranger Mendelssohn}\n{copyright: 1729}\n{time: 3/4}\n"
          "{meta: sorttitle Air}",
            "Composer: Bach\nLyricist: Luther\nArranger: Mendelssohn\nCopyright: 1729\nTime: 3/4" },
    };
    for (const Case& c : cases) {
        const QString expected = header("Fallback") + u'\n' + QString::fromUtf8(c.shown);
        EXPECT_EQ(shownText(QString::fromUtf8(c.source)), expected)
            << c.source << "\n"
            << shownText(QString::fromUtf8(c.source)).toStdString();
    }
    // a grid alone is a chord sheet, and moves between its bars
    const QString grid = QStringLiteral("{sog}\nA || Am . | C~G . ||\n{eog}\n");
    EXPECT_TRUE(readChordPro(grid, QString()).hasChords);
    EXPECT_EQ(transposeChordPro(grid, 2, ChordSpelling::Sharps), "{sog}\nA || Bm . | D~A . ||\n{eog}\n");
    EXPECT_FALSE(readChordPro(u"{sog}\nno bars here\n{eog}\n", QString()).hasChords);
    // ABC's own brackets stay as written when the sheet moves
    const QString abc = QStringLiteral("{start_of_abc}\n[CEG]2\n{end_of_abc}\n[C]la\n");
    EXPECT_EQ(transposeChordPro(abc, 2, ChordSpelling::Sharps), "{start_of_abc}\n[CEG]2\n{end_of_abc}\n[D]la\n");
}

TEST(ChordProRead, SongsAfterNewSongAreSheetsOfTheirOwn)
{
    const QString source = QStringLiteral("{title: One}\n[C]la\n{new_song}\n\n{ns}\n{title: Two}\n{key: G}\nlo\n");
    const QStringList songs = chordProSongs(source);
    ASSERT_EQ(songs.size(), 2);
    EXPECT_EQ(chordProTitle(songs[0]), "One");
    EXPECT_EQ(chordProTitle(songs[1]), "Two");
    // one file shows them one after the other, each with its header, nothing carried over
    EXPECT_EQ(shownText(source), header("One") + "\nC\nla\n\n" + header("Two") + "\nKey: G\nlo");
    EXPECT_EQ(chordProSongs(u"{title: Alone}\n"), QStringList { "{title: Alone}\n" });
}

TEST(ChordProRead, TellsChordProByItsContent)
{
    EXPECT_TRUE(looksLikeChordPro(u"Some words\n{title: Song}\n"));
    EXPECT_TRUE(looksLikeChordPro(u"{c-guitar: x}\n"));
    EXPECT_TRUE(looksLikeChordPro(u"I [C]looked over [G]Jordan\n"));
    EXPECT_FALSE(looksLikeChordPro(u"Title\n\nC     G\nI looked over Jordan\n"));
    EXPECT_FALSE(looksLikeChordPro(u"[Verse 1]\nC  G\nla\n[Chorus]\n"));
    EXPECT_FALSE(looksLikeChordPro(u"{a directive}\nwords\n[C] only one\n"));
    EXPECT_FALSE(looksLikeChordPro(u"Title\n{soc}\nE    A\nA line of the chorus\n{eoc}\n"));
}

TEST(ChordProTranspose, MovesChordsAndKeyButNotTabs)
{
    // Holds both what must move and what must stay. "Key: G" in a subtitle moves, as that is the
    // form in which toChordPro writes a sheet's key line. N.C., the chord inside the tab block and
    // the one in the comment stay.
    const QString source = QStringLiteral("{title: T}\n{key: G}\n{subtitle: Key: G}\n[G]Hel[D/F#]lo [N.C.]\n"
                                          "{sot}\n[G] e|--3--\n{eot}\n# [G] comment\n");
    EXPECT_EQ(transposeChordPro(source, 2, ChordSpelling::Auto),
        "{title: T}\n{key: A}\n{subtitle: Key: A}\n[A]Hel[E/G#]lo [N.C.]\n{sot}\n[G] e|--3--\n{eot}\n# [G] comment\n");
    // the spelling follows the key as the viewer's transposition chooses it
    EXPECT_EQ(transposeChordPro(u"[G]a [C]b\n", 3, ChordSpelling::Auto), "[Bb]a [Eb]b\n");
    // G is 7 and C is 0, so 3 more gives 10 and 3, which forced sharps name A# and D# where Auto
    // chose Bb and Eb.
    EXPECT_EQ(transposeChordPro(u"[G]a [C]b\n", 3, ChordSpelling::Sharps), "[A#]a [D#]b\n");
    // the shown sheet moved and the moved source shown agree, tab and all
    const ChordProSheet sheet = readChordPro(source, QString());
    // The shown text no longer says which lines came from a tab block, so fixedLines has to tell
    // transposeSheet what to leave alone.
    EXPECT_EQ(transposeSheet(sheet.text, 2, ChordSpelling::Auto, sheet.fixedLines),
        readChordPro(transposeChordPro(source, 2, ChordSpelling::Auto), QString()).text);
}

// Chord-over-lyric sheets to ChordPro and back: the viewer shows the same text again.

namespace {

// The comparison is exact, down to blanks at line ends and the last line break. A mismatch does
// not end the calling test, so a long loop has to look at HasFailure itself.
void expectRoundTrip(const QString& text, const QString& what)
{
    const QString chordPro = toChordPro(text, QStringLiteral("Fallback"));
    EXPECT_EQ(readChordPro(chordPro, QStringLiteral("Fallback")).text, text) << what.toStdString() << "\nvia\n"
                                                                             << chordPro.toStdString();
}

// A random sheet in the program's layout: chord lines of plain, decorated and unusual
// chords with bars, repeat marks and labels, over lyric lines or alone; lyric lines with
// what ChordPro would misread; tabs, blanks at line ends, empty lines.
const QList<const char*> anyChords { "C", "G", "Am", "F#m7", "Bb", "D/F#", "Cmaj7", "E7#9", "Asus4", "Gadd9", "(Am)",
    "|C", "G|", "[D]", "C°7" };

// The sheet depends on the generator's state and on the order of the draws, so adding or moving a
// draw changes the sheets a given seed produces.
QString randomSheet(std::mt19937& random, const QList<const char*>& chords = anyChords)
{
    // The upper bound is inclusive, hence the - 1. With an empty list it would wrap to a huge
    // index, so options must hold at least one entry.
    const auto pick = [&random](const auto& options) {
        return options[std::uniform_int_distribution<size_t>(0, std::size(options) - 1)(random)];
    };
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    static const char* const marks[] = { "|", "||", "x2", "N.C.", "-", "%", "(x3)" };
    static const char* const words[] = { "Amazing", "grace", "how", "sweet", "the", "sound", "[Chorus]", "#1", "{x}",
        "\\u0041", "a", "I", "Em", "\t", "back\\slash", "é", "—" };
    QStringList lines { sheetSeparator(), QStringLiteral("Random Song"), sheetSeparator() };
    if (chance(40))
        lines.append(QStringLiteral("Key: ") + QString::fromUtf8(pick(chords)));
    if (chance(20))
        lines.append(QStringLiteral("Capo: 3"));
    lines.append(QString());
    const int count = std::uniform_int_distribution<int>(0, 14)(random);
    for (int i = 0; i < count; ++i) {
        QString chordLine;
        if (chance(15))
            chordLine = QStringLiteral("Intro: ");
        const int n = std::uniform_int_distribution<int>(1, 6)(random);
        for (int k = 0; k < n; ++k) {
            // The first name may start at column 0, but later ones need at least one blank, or two
            // names would run together into one word.
            chordLine += QString(std::uniform_int_distribution<int>(k == 0 ? 0 : 1, 6)(random), u' ');
            if (chance(8))
                chordLine += u'\t';
            chordLine += QString::fromUtf8(chance(85) ? pick(chords) : pick(marks));
        }
        if (chance(10))
            chordLine += QStringLiteral("  ");
        QString lyric;
        const int w = std::uniform_int_distribution<int>(0, 7)(random);
        for (int k = 0; k < w; ++k)
            lyric += QString::fromUtf8(pick(words)) + (chance(85) ? QStringLiteral(" ") : QString());
        if (chance(60))
            lyric = lyric.trimmed();
        // Two separate draws decide what is kept: both lines in 59.5% of cases (0.70 * 0.85), the
        // chord line alone in 10.5%, the lyric alone in 25.5% and neither in 4.5%.
        if (chance(70))
            lines.append(chordLine);
        if (chance(85))
            lines.append(lyric);
        if (chance(20))
            lines.append(QString());
    }
    return lines.join(u'\n') + (chance(80) ? QStringLiteral("\n") : QString());
}

} // namespace

TEST(ChordProWrite, SampleSheetsComeBackAsTheyWereShown)
{
    int sheets = 0;
    QDirIterator it(QStringLiteral(MELODRIX_DATA_DIR "/chords"), { QStringLiteral("*.txt") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The round trip starts from the text as the viewer shows it, because that is what
        // toChordPro has to reproduce, not the raw file.
        const QString text = viewerText(test::readFile(path), TextOrigin::Catalogue, false);
        expectRoundTrip(text, path);
        for (int shift : { -5, 2, 7 })
            expectRoundTrip(transposeSheet(text, shift), path + QStringLiteral(" moved"));
        ++sheets;
    }
    // Without this floor a wrong or empty data folder would pass with no sheet tried.
    EXPECT_GE(sheets, 7);
}

TEST(ChordProWrite, RandomSheetsComeBackAsTheyWereShown)
{
    // The seed is fixed, so a failing sheet comes up again under the same number in the next run.
    std::mt19937 random(20240611);
    for (int i = 0; i < 3000; ++i) {
        const QString text = randomSheet(random);
        expectRoundTrip(text, QStringLiteral("sheet %1:\n%2").arg(i).arg(text));
        if (HasFailure())
            return;
    }
}

TEST(ChordProWrite, WritesTitleKeyAndInlineChords)
{
    const QString text = header("Home on the Range")
        + "\nKey: D\n\nD               D7\nOh, give me a home\n  G   A7\n\n# [Chorus] {x}";
    EXPECT_EQ(toChordPro(text, QString()),
        "{title: Home on the Range}\n{subtitle: Key: D}\n\n"
        "[D]Oh, give me a ho[D7]me\n  [G]   [A7]\n\n\\u0023 \\u005BChorus\\u005D \\u007Bx\\u007D\n");
    // a chord over the second half of a character outside the Basic Multilingual Plane, as
    // UTF-16 counts it, stands after the whole character: columns count characters
    EXPECT_EQ(toChordPro(u"      G\nSing \U0001D11E along", QString()), u"Sing \U0001D11E[G] along\n");
    expectRoundTrip(header("Fallback") + QStringLiteral("\n      G\nSing \U0001D11E along"), QStringLiteral("a pair"));
    expectRoundTrip(header("Fallback") + QStringLiteral("\n     G\nCafe\u0301 au lait"),
        QStringLiteral("an accent apart"));
    // "N.C." alone is a place without a chord
    EXPECT_EQ(toChordPro(u"C\nla\n  N.C.\nN.C. more", QString()), "[C]la\n  [N.C.]\nN.C. more\n");
    expectRoundTrip(header("Fallback") + QStringLiteral("\n  N.C.\nla"), QStringLiteral("N.C."));
    // a sheet without the program's header takes the title it is listed by
    EXPECT_EQ(toChordPro(u"C\nla", "Listed"), "{title: Listed}\n[C]la\n");
}

// chordii, the typesetter that descends from the program that began the format, as the peer
// for what the program exports: it must take every file without a warning, and its own
// transposition must name the chords as the program's does.

namespace {

bool haveChordii()
{
    return !QStandardPaths::findExecutable(QStringLiteral("chordii")).isEmpty();
}

// exitCode is -1 until a run has set it; warnings is all that chordii wrote to its error output,
// trimmed, so an empty text means none.
struct Typeset {
    int exitCode = -1;
    QString warnings;
    QStringList chords; // as chordii prints them, in order
};

Typeset chordii(const QString& chordPro, const QStringList& options = {})
{
    // The folder is deleted with its contents when the function returns, so the output has to be
    // read before that.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("song.cho"));
    const QString output = dir.filePath(QStringLiteral("song.ps"));
    test::writeFile(input, chordPro.toUtf8());
    const test::ProcessResult run = test::runProcess(QStringLiteral("chordii"),
        options + QStringList { QStringLiteral("-o"), output, input }, {}, {}, 30000);
    Typeset result;
    result.exitCode = run.exitCode;
    result.warnings = QString::fromLocal8Bit(run.err).trimmed();
    // Each chord over the lyric is placed with "... (name) stringwidth" before it is shown.
    static const QRegularExpression placed(QStringLiteral("/minhpos exch \\((.*)\\) stringwidth"));
    for (const QString& line : QString::fromLatin1(test::readFile(output)).split(u'\n')) {
        const QRegularExpressionMatch m = placed.match(line);
        if (m.hasMatch())
            result.chords.append(m.captured(1));
    }
    return result;
}

QStringList exportedChords(const QString& chordPro)
{
    QStringList chords;
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\]]*)\\]"));
    for (auto it = bracket.globalMatch(chordPro); it.hasNext();)
        chords.append(it.next().captured(1));
    return chords;
}

QList<QPair<QString, QString>> sampleSheets()
{
    QList<QPair<QString, QString>> sheets;
    QDirIterator it(QStringLiteral(MELODRIX_DATA_DIR "/chords"), { QStringLiteral("*.txt") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        sheets.append(
            { QFileInfo(path).completeBaseName(), viewerText(test::readFile(path), TextOrigin::Catalogue, false) });
    }
    return sheets;
}

} // namespace

TEST(ChordiiExport, TakesEveryExportWithoutAWarning)
{
    if (!haveChordii())
        GTEST_SKIP() << "chordii is not installed (scripts/install-deps.sh installs it)";
    QStringList shown;
    for (const auto& [title, text] : sampleSheets()) {
        // 23 shifts for each sample sheet, the unmoved one included.
        for (int shift = -11; shift <= 11; ++shift)
            shown.append(transposeSheet(text, shift));
    }
    // sheets of the chords chordii knows by itself, with everything else a sheet may hold
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i)
        shown.append(randomSheet(random,
            { "C", "G", "Am", "Em", "D7", "F", "Bb", "Cmaj7", "Asus4", "Dm7", "(Am)", "|C", "G|", "[D]" }));
    for (const QString& text : shown) {
        const QString chordPro = toChordPro(text, QStringLiteral("Song"));
        const Typeset typeset = chordii(chordPro);
        EXPECT_EQ(typeset.exitCode, 0) << chordPro.toStdString();
        EXPECT_EQ(typeset.warnings, QString()) << chordPro.toStdString();
        if (HasFailure())
            return;
    }
}

TEST(ChordiiExport, TransposesToTheSameChordNames)
{
    if (!haveChordii())
        GTEST_SKIP() << "chordii is not installed (scripts/install-deps.sh installs it)";
    int compared = 0;
    int sameWithAuto = 0;
    int chords = 0;
    for (const auto& [title, text] : sampleSheets()) {
        const QString chordPro = toChordPro(text, title);
        // Settled before any shift: if the names differed here already, the comparisons below
        // would say nothing about transposition.
        ASSERT_EQ(chordii(chordPro).chords, exportedChords(chordPro)) << title.toStdString();
        for (int shift = -11; shift <= 11; ++shift) {
            if (shift == 0)
                continue;
            // chordii spells a move up with sharps and a move down with flats
            const ChordSpelling spelling = shift > 0 ? ChordSpelling::Sharps : ChordSpelling::Flats;
            const QStringList theirs = chordii(chordPro, { QStringLiteral("--transpose=%1").arg(shift) }).chords;
            // The program moves the shown sheet and then exports it, while chordii moves the
            // exported source as it typesets, so the two results are reached by separate ways.
            const QStringList ours = exportedChords(toChordPro(transposeSheet(text, shift, spelling), title));
            EXPECT_EQ(theirs, ours) << title.toStdString() << " moved by " << shift;
            const QStringList automatic = exportedChords(toChordPro(transposeSheet(text, shift), title));
            // The shorter length bounds the index, as the lists may differ in size after a failed
            // comparison. This count is reported, not checked.
            for (qsizetype i = 0; i < std::min(theirs.size(), automatic.size()); ++i)
                sameWithAuto += theirs[i] == automatic[i];
            chords += int(theirs.size());
            ++compared;
        }
    }
    // -11 to 11 without 0 makes 22 shifts, so seven sheets give at least 154 comparisons.
    EXPECT_GE(compared, 7 * 22);
    std::cout << "chordii and the program's transposition compared on " << compared << " moved sheets, " << chords
              << " chords: every name the same with the program's sharps up and flats down; " << sameWithAuto
              << " the same with its Auto spelling\n";
}
