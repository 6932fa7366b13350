#include "core/chords/ChordNotation.h"

#include "core/formats/ChordPro.h"

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

std::string str(QStringView s)
{
    return s.toString().toStdString();
}

QString shown(const QString& chord, ChordNotation notation, SheetKey key)
{
    return notatedChord(*parseChord(chord), chord, notation, key);
}

} // namespace

// One progression (I IV V vi with a seventh and a slash bass) in each of the twelve major
// keys reads the same in numbers and numerals, and names its notes in each language.
TEST(ChordNotation, TwelveKeysInEveryNotation)
{
    struct Case {
        int root;
        const char16_t* chords; // I IV V7 vi I/3
        const char16_t* german;
        const char16_t* latin;
    };
    const Case keys[] = {
        { 0, u"C F G7 Am C/E", u"C F G7 Am C/E", u"Do Fa Sol7 Lam Do/Mi" },
        { 7, u"G C D7 Em G/B", u"G C D7 Em G/H", u"Sol Do Re7 Mim Sol/Si" },
        { 2, u"D G A7 Bm D/F#", u"D G A7 Hm D/Fis", u"Re Sol La7 Sim Re/Fa#" },
        { 9, u"A D E7 F#m A/C#", u"A D E7 Fism A/Cis", u"La Re Mi7 Fa#m La/Do#" },
        { 4, u"E A B7 C#m E/G#", u"E A H7 Cism E/Gis", u"Mi La Si7 Do#m Mi/Sol#" },
        { 11, u"B E F#7 G#m B/D#", u"H E Fis7 Gism H/Dis", u"Si Mi Fa#7 Sol#m Si/Re#" },
        { 6, u"F# B C#7 D#m F#/A#", u"Fis H Cis7 Dism Fis/Ais", u"Fa# Si Do#7 Re#m Fa#/La#" },
        { 1, u"Db Gb Ab7 Bbm Db/F", u"Des Ges As7 Bm Des/F", u"Reb Solb Lab7 Sibm Reb/Fa" },
        { 8, u"Ab Db Eb7 Fm Ab/C", u"As Des Es7 Fm As/C", u"Lab Reb Mib7 Fam Lab/Do" },
        { 3, u"Eb Ab Bb7 Cm Eb/G", u"Es As B7 Cm Es/G", u"Mib Lab Sib7 Dom Mib/Sol" },
        { 10, u"Bb Eb F7 Gm Bb/D", u"B Es F7 Gm B/D", u"Sib Mib Fa7 Solm Sib/Re" },
        { 5, u"F Bb C7 Dm F/A", u"F B C7 Dm F/A", u"Fa Sib Do7 Rem Fa/La" },
    };
    for (const Case& k : keys) {
        const SheetKey key { k.root, false };
        QStringList german, latin, nashville, roman;
        for (const QString& chord : QString::fromUtf16(k.chords).split(u' ')) {
            german.append(shown(chord, ChordNotation::German, key));
            latin.append(shown(chord, ChordNotation::Latin, key));
            nashville.append(shown(chord, ChordNotation::Nashville, key));
            roman.append(shown(chord, ChordNotation::Roman, key));
            EXPECT_EQ(shown(chord, ChordNotation::Letters, key), chord);
        }
        EXPECT_EQ(german.join(u' '), QString::fromUtf16(k.german)) << k.root;
        EXPECT_EQ(latin.join(u' '), QString::fromUtf16(k.latin)) << k.root;
        EXPECT_EQ(nashville.join(u' '), QStringLiteral("1 4 5⁷ 6m 1/3")) << k.root;
        EXPECT_EQ(roman.join(u' '), QStringLiteral("I IV V7 vi I/3")) << k.root;
        // Read back from each language's names, the letters come again.
        const QStringList letters = QString::fromUtf16(k.chords).split(u' ');
        for (qsizetype i = 0; i < letters.size(); ++i) {
            EXPECT_EQ(chordInLetters(german[i], NoteNames::German).value_or("?"), letters[i]) << str(german[i]);
            EXPECT_EQ(chordInLetters(latin[i], NoteNames::Latin).value_or("?"), letters[i]) << str(latin[i]);
        }
    }
}

// Minor keys count from their own tonic; chords off the scale take a flat or sharp.
TEST(ChordNotation, MinorKeysAndBorrowedChords)
{
    const SheetKey aMinor { 9, true };
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> cases[] = {
        { u"Am", u"1m", u"i" },
        { u"Dm7", u"4m7", u"iv7" },
        { u"E7", u"5⁷", u"V7" },
        { u"F", u"♭6", u"♭VI" },
        { u"G", u"♭7", u"♭VII" },
        { u"C/G", u"♭3/♭7", u"♭III/♭7" },
        { u"Bdim", u"2°", u"ii°" },
        { u"Bm7b5", u"2m7b5", u"ii7b5" },
        { u"Fmaj7", u"♭6maj7", u"♭VImaj7" },
    };
    for (const auto& [chord, nashville, roman] : cases) {
        EXPECT_EQ(shown(QString::fromUtf16(chord), ChordNotation::Nashville, aMinor), QString::fromUtf16(nashville))
            << str(chord);
        EXPECT_EQ(shown(QString::fromUtf16(chord), ChordNotation::Roman, aMinor), QString::fromUtf16(roman))
            << str(chord);
    }
    EXPECT_EQ(shown("Bb", ChordNotation::Nashville, { 0, false }), QStringLiteral("♭7"));
    EXPECT_EQ(shown("F#dim7", ChordNotation::Roman, { 0, false }), QStringLiteral("♯iv°7"));
}

// A sheet shown in another notation keeps its columns and its lyrics; numbers take the
// sheet's own key, and its key line stays in letters.
TEST(ChordNotation, SheetsKeepColumnsAndTheirKeyLine)
{
    const QString sheet = QStringLiteral("Key: G\nG     C    D7\nAmazing grace how sweet\nEm  Am/C  D\n");
    EXPECT_EQ(notatedSheet(sheet, ChordNotation::Nashville),
        QStringLiteral("Key: G\n1     4    5⁷\nAmazing grace how sweet\n6m  2m/4  5\n"));
    EXPECT_EQ(notatedSheet(sheet, ChordNotation::German),
        QStringLiteral("Key: G\nG     C    D7\nAmazing grace how sweet\nEm  Am/C  D\n"));
    EXPECT_EQ(notatedSheet(u"F#   B\nla la\n", ChordNotation::Latin), QStringLiteral("Fa#  Si\nla la\n"));
    EXPECT_EQ(notatedSheet(u"words only\n", ChordNotation::Roman), QStringLiteral("words only\n"));
}

// Files written in other note names: OpenLyrics says which, a ChordPro sheet shows it by
// its chords; either way the program keeps and shows them in letters.
TEST(ChordNotation, ReadsTheNamesAFileIsWrittenIn)
{
    const std::tuple<const char16_t*, NoteNames, const char16_t*> cases[] = {
        { u"Fis7", NoteNames::German, u"F#7" },
        { u"B", NoteNames::German, u"Bb" },
        { u"H7", NoteNames::German, u"B7" },
        { u"hm", NoteNames::German, u"Bm" },
        { u"e", NoteNames::German, u"Em" },
        { u"Es/B", NoteNames::German, u"Eb/Bb" },
        { u"Bes", NoteNames::Dutch, u"Bb" },
        { u"B", NoteNames::Dutch, u"B" },
        { u"Sol/Si", NoteNames::Latin, u"G/B" },
        { u"Re#m7", NoteNames::Latin, u"D#m7" },
        { u"Sibmaj7", NoteNames::Latin, u"Bbmaj7" },
    };
    for (const auto& [written, names, letters] : cases)
        EXPECT_EQ(chordInLetters(written, names).value_or("?"), QString::fromUtf16(letters)) << str(written);
    EXPECT_FALSE(chordInLetters(u"Hallo", NoteNames::German));
    EXPECT_FALSE(chordInLetters(u"Dog", NoteNames::Latin));

    EXPECT_EQ(openLyricsNoteNames(u"german"), NoteNames::German);
    EXPECT_EQ(openLyricsNoteNames(u"neolatin"), NoteNames::Latin);
    EXPECT_EQ(openLyricsNoteNames(u"dutch"), NoteNames::Dutch);
    EXPECT_EQ(openLyricsNoteNames(u""), NoteNames::Letters);
    EXPECT_FALSE(openLyricsNoteNames(u"klingon"));

    const QString german = QStringLiteral("{title: Lied}\n{key: Fis}\n[Fis]Hal[H]lo [Cis7]Welt [dis]da\n");
    EXPECT_EQ(chordProNoteNames(german), NoteNames::German);
    const ChordProSheet read = readChordPro(chordProInLetters(german), {});
    EXPECT_TRUE(read.text.contains(QStringLiteral("F# B  C#7  D#m\nHallo Welt da"))) << str(read.text);
    EXPECT_EQ(read.key, QStringLiteral("F#"));
    EXPECT_EQ(chordProNoteNames(u"[Do]la [Sol]la [Lam]la"), NoteNames::Latin);
    EXPECT_EQ(chordProNoteNames(u"[C]la [G]la [Am]la"), NoteNames::Letters);
    EXPECT_EQ(chordProInLetters(u"[C]la [Hx]la"), QStringLiteral("[C]la [Hx]la"));
}

// Under a capo the sounding chord stands beside the shape, spelled in the sounding key;
// a key line is a chord line too and shows both.
TEST(ChordNotation, SoundingChordsBesideTheShapesUnderACapo)
{
    const QString sheet = QStringLiteral("Capo: 3\nG      Em   C/G  D7\nla la la\n");
    const ChordDisplay dual { ChordNotation::Letters, 3, true };
    EXPECT_EQ(displayedSheet(sheet, dual), QStringLiteral("Capo: 3\nG (B♭) Em (Gm) C/G (E♭/B♭) D7 (F7)\nla la la\n"));
    EXPECT_EQ(displayedSheet(sheet, { ChordNotation::Latin, 2, true }).section(u'\n', 1, 1),
        QStringLiteral("Sol (La) Mim (Fa#m) Do/Sol (Re/La) Re7 (Mi7)"));
    EXPECT_EQ(displayedSheet(sheet, { ChordNotation::Letters, 3, false }), sheet);
    EXPECT_EQ(displayedSheet(sheet, { ChordNotation::Letters, 0, true }), sheet);
    EXPECT_EQ(displayedSheet(sheet, { ChordNotation::Nashville, 3, true }).section(u'\n', 1, 1),
        QStringLiteral("1      6m   4/1  5⁷"));
    EXPECT_EQ(displayedChord(u"Am7b5", dual, { 7, false }), QStringLiteral("Am7b5 (Cm7b5)"));
}
