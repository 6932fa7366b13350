/*
 * Tests chord sheets from the single word upwards: which words parse as chords, which lines count
 * as chord lines, and how a whole sheet moves by semitones while its lyrics and columns stay put.
 * Tables of literal texts fix the expected results. Two round trips then shift texts up and down
 * again and demand the identical text back, the second on random lines whose moved chords are read
 * again through chordLineLayout and parseChord. Capo numbers and readings, the choice between
 * flats and sharps, and the list of a sheet's chords are covered in between.
 */
#include "core/chords/ChordSheet.h"

#include <gtest/gtest.h>
#include <random>

using namespace melodrix;

// Failures show texts as text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Failure messages are streams of char, so UTF-16 text has to be converted before it can be shown
// in them.
std::string str(QStringView s)
{
    return s.toString().toStdString();
}

} // namespace

TEST(ParseChord, ReadsRootQualityAndBass)
{
    // Root and bass are pitch classes counted from C = 0 to B = 11, and bass is -1 without a
    // slash. An empty quality is a plain major chord.
    struct Case {
        const char16_t* word;
        int root;
        const char16_t* quality;
        int bass;
    };
    // Qualities come back exactly as written, so "ma7", "M7" and "maj7" stay distinct. A slash
    // opens a bass only before a note name: in C6/9 it belongs to the quality. The last two rows
    // cross a letter boundary, Cb landing on B = 11 and E# on F = 5.
    const Case cases[] = {
        { u"C", 0, u"", -1 },
        { u"C#", 1, u"", -1 },
        { u"Db", 1, u"", -1 },
        { u"Bbm", 10, u"m", -1 },
        { u"F#m7", 6, u"m7", -1 },
        { u"Cmaj7", 0, u"maj7", -1 },
        { u"CM7", 0, u"M7", -1 },
        { u"Cma7", 0, u"ma7", -1 },
        { u"Cmi", 0, u"mi", -1 },
        { u"Amin7", 9, u"min7", -1 },
        { u"AmM7", 9, u"mM7", -1 },
        { u"Dsus", 2, u"sus", -1 },
        { u"Dsus4", 2, u"sus4", -1 },
        { u"A7sus2", 9, u"7sus2", -1 },
        { u"Gadd9", 7, u"add9", -1 },
        { u"C(add9)", 0, u"(add9)", -1 },
        { u"Cdim", 0, u"dim", -1 },
        { u"Cdim7", 0, u"dim7", -1 },
        { u"C°7", 0, u"°7", -1 },
        { u"Bø", 11, u"ø", -1 },
        { u"Caug", 0, u"aug", -1 },
        { u"C+", 0, u"+", -1 },
        { u"E7#9", 4, u"7#9", -1 },
        { u"Bm7b5", 11, u"m7b5", -1 },
        { u"F#m7-5", 6, u"m7-5", -1 },
        { u"C6/9", 0, u"6/9", -1 },
        { u"C69", 0, u"69", -1 },
        { u"G7(b9,13)", 7, u"7(b9,13)", -1 },
        { u"Dm(maj7)", 2, u"m(maj7)", -1 },
        { u"C11", 0, u"11", -1 },
        { u"C13", 0, u"13", -1 },
        { u"E5", 4, u"5", -1 },
        { u"D/F#", 2, u"", 6 },
        { u"Am7/G", 9, u"m7", 7 },
        { u"Eb/Bb", 3, u"", 10 },
        { u"Cb", 11, u"", -1 },
        { u"E#", 5, u"", -1 },
    };
    for (const Case& c : cases) {
        const auto chord = parseChord(c.word);
        ASSERT_TRUE(chord.has_value()) << str(c.word);
        EXPECT_EQ(chord->root, c.root) << str(c.word);
        EXPECT_EQ(chord->quality, QString::fromUtf16(c.quality)) << str(c.word);
        EXPECT_EQ(chord->bass, c.bass) << str(c.word);
    }
    // The "m" that opens maj and ma must not count as minor, and the capital M must not be
    // confused with the small one.
    EXPECT_TRUE(parseChord(u"Am7")->isMinor());
    EXPECT_TRUE(parseChord(u"Cmi")->isMinor());
    EXPECT_FALSE(parseChord(u"Cmaj7")->isMinor());
    EXPECT_FALSE(parseChord(u"Cma7")->isMinor());
    EXPECT_FALSE(parseChord(u"CM7")->isMinor());
}

TEST(ParseChord, RejectsWordsThatAreNoChords)
{
    // Many of these begin with a letter from A to G, which alone would be a root, so the remainder
    // has to be a complete quality. The shorter ones probe the edges: a lower-case root, a double
    // flat, a slash with no valid bass, brackets left empty or open, and trailing punctuation.
    for (const char16_t* word : { u"", u"Aku", u"Di", u"Dan", u"Dia", u"Cinta", u"Bila", u"Engkau", u"Ada", u"Emas",
             u"Ema", u"Bagai", u"Gadis", u"Add", u"Bad", u"Fab", u"Ebb", u"H", u"c", u"am", u"C/", u"C/H", u"Cadd",
             u"C-", u"C8", u"C135", u"C7/", u"Cmaj7x", u"C(", u"C()", u"C(b9", u"Am,", u"I" }) {
        EXPECT_FALSE(parseChord(word).has_value()) << str(word);
    }
}

TEST(ChordLines, AreLinesOfChordsBarsAndMarksOnly)
{
    // Bars, repeats, N.C. and labels may accompany chords but do not make a chord line alone, so
    // at least one chord is needed. A label does not settle it either: "Intro : C  G" counts,
    // while "Key: E" does not, although E would parse. One ordinary word among the chords is
    // enough to make the line a lyric.
    const std::pair<const char16_t*, bool> cases[] = {
        { u"C   G   Am  F", true },
        { u"      Am          F", true },
        { u"C\tG\tAm", true },
        { u"| C . . . | G . . . |", true },
        { u"|: Am | F | C | G :|", true },
        { u"|C  |G  |Am  |F  ||", true },
        { u"C  G  x2", true },
        { u"Am  F  (x2)", true },
        { u"C - G - Am", true },
        { u"Am  %  F  %", true },
        { u"N.C.     G", true },
        { u"(C  G)", true },
        { u"[Am] [F]", true },
        { u"D/F#  G  A7sus4", true },
        { u"Intro : C  G  Am  F", true },
        { u"Reff: F  G  Em  Am", true },
        { u"Chorus 2: C  G", true },
        { u"A", true }, // a lone chord: nothing tells it from a one-letter lyric
        { u"Am I the only one", false },
        { u"Aku cinta padamu", false },
        { u"Di atas bukit", false },
        { u"Dan engkau pergi", false },
        { u"Bila aku jatuh cinta", false },
        { u"Ada apa dengan cinta", false },
        { u"Em, ada apa?", false },
        { u"G - Am - lalu kembali", false },
        { u"C G Am F and then a lyric", false },
        { u"Cinta", false },
        { u"", false },
        { u"     ", false },
        { u"| | |", false },
        { u"x2", false },
        { u"N.C.", false },
        { u"Intro :", false },
        { u"Reff", false },
        { u"Note: this is a lyric", false },
        // annotations beside the chords
        { u"C#m...   E    A", true },
        { u"D.  G..  A", true },
        { u"G  C  (Riff)", true },
        { u"B/D#E  A", true },
        { u"G  C  D  .....(D to end)", true },
        { u"C  x  G  x", true },
        { u"N.C.  Em", true },
        { u"(Riff)", false },
        { u"(A cappella)", false },
        { u"(Oh yeah) baby", false },
        // what a sheet says about itself, and song numbers
        { u"key: E", false },
        { u"Key: F#m", false },
        { u"Title: A", false },
        { u"Capo: 2", false },
        { u"A06", false },
        { u"B12  Amazing grace", false },
        // lyric lines that open with a letter of a chord
        { u"A man of constant sorrow", false },
        { u"Every time we say goodbye", false },
        { u"C'mon baby", false },
        { u"A... I remember", false },
        { u"Dm I miss you (so much)", false },
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(isChordLine(line), expected) << str(line);
}

TEST(Transpose, RewritesChordLinesKeepingColumnsAndLeavesLyricsAlone)
{
    // The shift may be zero, negative or beyond an octave. The texts are compared whole, blanks
    // and line breaks included.
    struct Case {
        int semitones;
        ChordSpelling spelling;
        const char16_t* sheet;
        const char16_t* expected;
    };
    using enum ChordSpelling;
    // Columns hold because a name and the blanks after it share one width. Up by 1, "C" with three
    // blanks becomes "Db" with two, four columns both times; down by 1, "C#m" with two blanks
    // becomes "Cm" with three. In "B/D#E  A" up by 2 the first two chords grow to "C#/F" and "F#",
    // so the gap shrinks from two blanks to one and the last chord stays in column 7.
    const Case cases[] = {
        { 2, Auto, u"C   G   Am  F", u"D   A   Bm  G" },
        { 1, Auto, u"C   G   Am  F", u"Db  Ab  Bbm Gb" }, // longer names eat the blanks after them
        { -1, Auto, u"C#m  F#", u"Cm   F" }, // shorter names give them back
        { 1, Auto, u"A B", u"Bb C" }, // no room: the rest of the line moves right
        { 1, Auto, u"C\tG\tAm", u"Db\tAb\tBbm" }, // a tab gap stays as it is
        { 1, Auto, u"C \u00A0D  E", u"Db\u00A0Eb F" }, // only plain blanks are eaten, right after the name
        { -1, Auto, u"Db\u00A0Eb F", u"C \u00A0D  E" }, // and given back there
        { 1, Auto, u"C\u00A0 D", u"Db\u00A0 Eb" }, // no blank right after it: the rest moves right
        { 3, Auto, u"   Am      ", u"   Cm      " }, // leading and trailing blanks stay
        { 2, Auto, u"D/F#  G  A", u"E/G#  A  B" }, // slash basses move too
        { 1, Auto, u"D/F#  G", u"Eb/G  Ab" },
        { 5, Auto, u"Cmaj7  Dm7b5  G7(b9)", u"Fmaj7  Gm7b5  C7(b9)" }, // qualities kept as written
        { 2, Auto, u"| C . . . | G . . . |", u"| D . . . | A . . . |" },
        { 2, Auto, u"|: Am | F :|  x2", u"|: Bm | G :|  x2" },
        { 2, Auto, u"(Am)  [F]  G|", u"(Bm)  [G]  A|" },
        { 2, Auto, u"N.C.  C  %  -  G", u"N.C.  D  %  -  A" },
        { 2, Auto, u"Intro : C  G  Am  F", u"Intro : D  A  Bm  G" }, // the label stays
        { 3, Auto, u"Am  F\r\nAku cinta padamu\r\n", u"Cm  Ab\r\nAku cinta padamu\r\n" },
        { 2, Auto, u"Am I the only one\nC\n", u"Am I the only one\nD\n" },
        { 2, Auto, u"C\rDi atas bukit\rG", u"D\rDi atas bukit\rA" }, // lone CR line breaks
        { 1, Sharps, u"C  G", u"C# G#" },
        { 1, Flats, u"A  E", u"Bb F" },
        { 0, Flats, u"A#  D#m", u"Bb  Ebm" }, // forcing a spelling respells without a shift
        { 0, Auto, u"A#  D#m", u"A#  D#m" }, // no shift, no change
        { 12, Auto, u"A#  D#m", u"A#  D#m" },
        { -2, Auto, u"D  A  Bm  G", u"C  G  Am  F" },
        { 14, Auto, u"C  G", u"D  A" },
        { 1, Auto, u"Am  F  C  G", u"Bbm Gb Db Ab" }, // all once: the first chord, Am, is the key
        { -1, Auto, u"D  F\nF  C  F", u"C# E\nE  B  E" }, // F, the commonest, is the key: E takes sharps
        // annotations stay as they are and where they are; the chords beside them move
        { 2, Sharps, u"C#m...   E    A", u"D#m...   F#   B" },
        { 2, Sharps, u"D.  G..  A", u"E.  A..  B" },
        { 2, Sharps, u"G  C  (Riff)  D", u"A  D  (Riff)  E" },
        { 2, Sharps, u"B/D#E  A", u"C#/FF# B" },
        { -2, Sharps, u"D/F#C#  A", u"C/EB    G" }, // written together they stay together
        { 2, Sharps, u"G  C  D  .....(D to end)", u"A  D  E  .....(E to end)" },
        { 2, Sharps, u"C  x  G  N.C.", u"D  x  A  N.C." },
        { 2, Sharps, u"Key: E", u"Key: F#" }, // no chord line, but the key moves with the sheet
        { 2, Sharps, u"A06\nA man of constant sorrow", u"A06\nA man of constant sorrow" },
    };
    for (const Case& c : cases) {
        // The shift is part of the message because several rows use the same sheet with different
        // shifts.
        EXPECT_EQ(transposeSheet(c.sheet, c.semitones, c.spelling), QString::fromUtf16(c.expected))
            << str(c.sheet) << " by " << c.semitones;
    }
}

TEST(Transpose, UpThenDownGivesTheSheetBack)
{
    // Each sheet must survive exactly, so the blanks taken by longer names have to come back and
    // the original spelling has to be found again. F#m up by 1 becomes Gm and gains a blank, and
    // the way down removes that blank again.
    const char16_t* sheets[] = {
        u"C   G   Am  F\r\nThis is a lyric line\r\n",
        u"Bb  F  Gm  Eb\nDi atas bukit\n",
        u"E   B   C#m  A\n",
        u"F#m   D   A   E\n",
        u"Intro :  Dm   Bb   F   C   x2\r\n",
        u"|: Am  |  F  |  C/E   |  G7sus4  :|\n",
        u"  Cmaj7      Em7/B     Am    Fadd9\nAku cinta padamu\n\n",
        // Spacing other than blanks stays where it is, wherever it stands in a gap.
        u"C \u00A0D  E\n",
        u"C  \u00A0G  \u00A0Am \u00A0 F\n",
        u"C  \fG  \vAm  \u2003F\n",
        u"E \u00A0B  C#m\u3000 A\tF#\n",
    };
    for (const char16_t* sheet : sheets) {
        // Shifts of 1 to 11 reach every other key. A full octave changes nothing and has its own
        // row in the table above.
        for (int n = 1; n < 12; ++n) {
            const QString there = transposeSheet(sheet, n);
            // No spelling is passed in either direction, so the names must be recovered from the
            // moved sheet alone.
            EXPECT_EQ(transposeSheet(there, -n), QString::fromUtf16(sheet)) << str(sheet) << " by " << n;
        }
    }
}

TEST(Transpose, KeySpellingFollowsTheTargetKey)
{
    // The question concerns the key after the shift: E up by 2 is pitch 4 + 2 = 6, to be written
    // Gb, the same answer as for C up by 6.
    struct Case {
        const char16_t* sheet;
        int semitones;
        bool flats;
    };
    // Minor keys decide for themselves: Am up by 6 gives Ebm with flats, while Am up by 11 gives
    // 20 % 12 = 8, G#m with sharps. A sheet without chords has no key and yields false.
    const Case cases[] = {
        { u"F  C", 0, true },
        { u"C", 5, true }, // F
        { u"C", 6, true }, // Gb
        { u"E", 2, true }, // Gb rather than F#
        { u"E", 3, false }, // G
        { u"Am", 0, false },
        { u"Em", 3, true }, // Gm
        { u"Am", 6, true }, // Ebm
        { u"Am", 11, false }, // G#m
        { u"Lyrics only", 5, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(suggestsFlats(c.sheet, c.semitones), c.flats) << str(c.sheet) << " by " << c.semitones;
}

TEST(Capo, IsTheShiftUpwardsWithinAnOctave)
{
    // A negative shift has to wrap upwards, which % alone does not do in C++: -13 % 12 is -1, and
    // the fret expected is 11.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 2, 2 }, { -2, 10 }, { 12, 0 }, { -13, 11 }, { 14, 2 } };
    for (const auto& [shift, fret] : cases)
        EXPECT_EQ(capoFret(shift), fret) << shift;
    // The plus sign is written out for upward shifts, and zero carries no sign.
    EXPECT_EQ(shiftText(2), QStringLiteral("+2"));
    EXPECT_EQ(shiftText(-3), QStringLiteral("-3"));
    EXPECT_EQ(shiftText(0), QStringLiteral("0"));
}

TEST(Capo, ReadsAsThePlayerUsesIt)
{
    // The key passed in is the one that sounds. With shift -3 the shapes are those of 10 - 3 = 7,
    // G, and a capo at fret 3 raises them back to B flat.
    const SheetKey bFlat { 10, false };
    EXPECT_EQ(capoReading(-3, bFlat), QStringLiteral("Capo 3 → sounds in B♭"));
    EXPECT_EQ(capoReading(-2, SheetKey { 6, true }), QStringLiteral("Capo 2 → sounds in F♯m"));
    // An upward shift reads the other way round: the player keeps the written shapes and the capo
    // does the raising.
    EXPECT_EQ(capoReading(2, bFlat), QStringLiteral("Original shapes, capo 2"));
    EXPECT_EQ(capoReading(0, bFlat), QStringLiteral("No capo"));
    // Without a key the reading keeps the fret and drops the sounding part.
    EXPECT_EQ(capoReading(-4, std::nullopt), QStringLiteral("Capo 4"));
    // The key a Bb sheet is in, and the G shapes three semitones down.
    const QString sheet = QStringLiteral("Bb      Eb   F\nSome words here\nBb  Gm\n");
    const auto key = sheetKey(sheet);
    ASSERT_TRUE(key);
    // Key names meant for display carry the real flat sign, while the sheet itself is written with
    // a plain b.
    EXPECT_EQ(keyName(*key, isFlatKey(*key)), QStringLiteral("B♭"));
    EXPECT_EQ(keyName({ key->root - 3, false }, false), QStringLiteral("G"));
    EXPECT_FALSE(sheetKey(u"Words only\n"));
}

TEST(ChordsInOrder, ListsEachChordOnceAsItFirstAppears)
{
    // The chords sit against bars, inside brackets and beside a label, and are still listed bare.
    // Em and G return in the third line without being listed twice, so C directly follows Em.
    const QString sheet = QStringLiteral("Intro: |G  D/F# | Em |\nG is a word here\n  Em   C  G\n(Am) [D7] N.C. x2\n");
    EXPECT_EQ(chordsInOrder(sheet),
        (QStringList { QStringLiteral("G"), QStringLiteral("D/F#"), QStringLiteral("Em"), QStringLiteral("C"),
            QStringLiteral("Am"), QStringLiteral("D7") }));
    EXPECT_TRUE(chordsInOrder(u"No chords in these words\n").isEmpty());
}

// Chord lines as real files write them, with annotations among the chords at random: every
// chord moves, every other word stays as it is and where it is, and moving back gives the
// line again.
TEST(Transpose, EveryChordOfAChordLineMovesAndComesBack)
{
    // A fixed seed repeats the same lines on each run of one build, so a failure can be
    // reproduced.
    std::mt19937 random(30);
    // Taking the table by reference keeps its array type, which std::size needs. For a table of
    // pairs the returned row decays to a pointer into that table; the tables are static, so the
    // pointer stays good after the call.
    const auto pick = [&random](const auto& options) {
        return options[std::uniform_int_distribution<size_t>(0, std::size(options) - 1)(random)];
    };
    // The index of a name is its pitch, which is what makes the expected roots computable. Only
    // sharps appear, because the moves below spell with sharps and a flat would not come back as
    // it was.
    static const char16_t* const roots[]
        = { u"C", u"C#", u"D", u"D#", u"E", u"F", u"F#", u"G", u"G#", u"A", u"A#", u"B" };
    static const char16_t* const qualities[] = { u"", u"m", u"7", u"m7", u"maj7", u"sus4", u"add9", u"dim", u"6" };
    // Text glued to the front and back of a chord, which must neither hide the chord nor move with
    // it.
    static const char16_t* const around[][2] = { { u"", u"" }, { u"", u"..." }, { u"", u"." }, { u"(", u")" },
        { u"|", u"" }, { u"", u"|" }, { u".....(", u")" } };
    // None of these contains a chord, so they add nothing to the expected roots.
    static const char16_t* const annotations[]
        = { u"(Riff)", u"x", u"N.C.", u"(to end)", u"x2", u"|", u"%", u"(2x)", u"--" };
    for (int round = 0; round < 2000; ++round) {
        QString line;
        // A line has at most eight words and so at most eight chords, well within the sixteen
        // places.
        int expectedRoots[16]; // the chords' roots as they must read after the move
        int chords = 0;
        const int words = std::uniform_int_distribution<int>(1, 8)(random);
        const int shift = std::uniform_int_distribution<int>(1, 11)(random);
        for (int k = 0; k < words; ++k) {
            // Later words stand at least three blanks apart. A sharp lengthens a name by one
            // character at most and no bass is generated, so a gap has room for the growth. The
            // first word may start at column 0.
            line += QString(std::uniform_int_distribution<int>(k == 0 ? 0 : 3, 6)(random), u' ');
            // The first word is never an annotation, which gives each line at least one chord.
            // After it about one word in four is.
            if (k > 0 && std::uniform_int_distribution<int>(0, 3)(random) == 0) {
                line += QString::fromUtf16(pick(annotations));
                continue;
            }
            const int root = std::uniform_int_distribution<int>(0, 11)(random);
            const auto& frame = pick(around);
            line += QString::fromUtf16(frame[0]) + QString::fromUtf16(roots[root]) + QString::fromUtf16(pick(qualities))
                + QString::fromUtf16(frame[1]);
            // A# up by 3 is (10 + 3) % 12 = 1, C#.
            if (chords < 16)
                expectedRoots[chords++] = (root + shift) % 12;
        }
        // Needed only as a check of the generated line: if it were not taken for a chord line,
        // transposeSheet would leave it alone and the later comparisons would mislead.
        const auto before = chordLineLayout(line);
        ASSERT_TRUE(before) << str(line);
        const QString there = transposeSheet(line, shift, ChordSpelling::Sharps);
        const auto after = chordLineLayout(there);
        ASSERT_TRUE(after) << str(line) << " -> " << str(there);
        int seen = 0;
        for (const ChordLineWord& w : *after) {
            if (!w.chord)
                continue;
            // coreStart and coreEnd are offsets into the moved line with the end excluded, and
            // they leave out brackets, dots and bars, so the slice is a bare chord name.
            const auto chord = parseChord(QStringView(there).sliced(w.coreStart, w.coreEnd - w.coreStart));
            // The count is tested before expectedRoots is indexed, so a surplus chord ends the
            // test and no unset entry is read.
            ASSERT_TRUE(chord && seen < chords) << str(there);
            EXPECT_EQ(chord->root, expectedRoots[seen++]) << str(line) << " -> " << str(there);
        }
        // Catches a chord that was lost on the way, which the loop above cannot notice.
        EXPECT_EQ(seen, chords) << str(line) << " -> " << str(there);
        EXPECT_EQ(transposeSheet(there, -shift, ChordSpelling::Sharps), line) << str(line) << " by " << shift;
        // A failed EXPECT does not stop the loop, so this ends the test after the first bad line
        // and spares up to 2000 rounds of repeated reports.
        if (HasFailure())
            return;
    }
}
