#include "core/chords/SongKey.h"

#include "core/formats/ChordPro.h"
#include "core/formats/OpenSong.h"

#include <gtest/gtest.h>

using namespace melodrix;

namespace {

std::string str(QStringView s)
{
    return s.toString().toStdString();
}

QString keyText(std::optional<SheetKey> key)
{
    return key ? keyName(*key, isFlatKey(*key)) : QStringLiteral("none");
}

} // namespace

// Progressions as songs use them, and the key a player names for each.
TEST(SongKey, GuessIsTheKeyPlayersHear)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"G C D Em Am D7 G/B C", u"G" }, // the most frequent root is not the key
        { u"C G Am F", u"C" },
        { u"Am F C G Am", u"Am" }, // the same chords, heard from A minor
        { u"Em C G D Em", u"Em" },
        { u"Dm7 G7 Cmaj7 A7 Dm7 G7 Cmaj7", u"C" }, // ii-V-I with a secondary dominant
        { u"Am Dm E7 Am", u"Am" }, // the harmonic minor's major fifth
        { u"Bm F#7 A E G D Em F#7 Bm", u"Bm" },
        { u"A7 D7 A7 E7 D7 A7", u"A" }, // a twelve-bar blues
        { u"Bb Eb F Gm Bb", u"B♭" },
        { u"E B C#m A E", u"E" },
        { u"D A Bm G D", u"D" },
        { u"F C Dm Bb F", u"F" },
        { u"Csus4 C G/B Am7 F G", u"C" },
        { u"G", u"G" },
    };
    for (const auto& [progression, key] : cases) {
        QList<ChordSymbol> chords;
        for (const QString& word : QString::fromUtf16(progression).split(u' '))
            chords.append(*parseChord(word));
        EXPECT_EQ(keyText(guessKey(chords)), QString::fromUtf16(key)) << str(progression);
    }
    EXPECT_FALSE(guessKey({}));
}

// A sheet that names its key is in that key, whatever its chords suggest; the readers of
// the other formats put the key they read into the header, where it is found.
TEST(SongKey, SheetNamesItsOwnKey)
{
    EXPECT_EQ(keyText(sheetKey(u"Key: E\nA B E\nwords\n")), QStringLiteral("E"));
    EXPECT_EQ(keyText(sheetKey(u"Key: of my heart\nKey : Am\nC G F\n")), QStringLiteral("Am"));
    EXPECT_EQ(keyText(sheetKey(readChordPro(u"{title: T}\n{key: Bbm}\n[Db]la [Ab]la\n", {}).text)),
        QStringLiteral("B♭m"));
    EXPECT_EQ(keyText(sheetKey(readChordPro(u"{title: T}\n[G]la [C]la [D]la [C]la\n", {}).text)), QStringLiteral("G"));
    const QString openSong
        = QStringLiteral("<song><title>T</title><key>D</key><lyrics>[V1]\n.G    C\n The words\n</lyrics></song>");
    EXPECT_EQ(keyText(sheetKey(readOpenSong(openSong.toUtf8(), {}).text)), QStringLiteral("D"));
    // Moved, the key line moves with the chords.
    EXPECT_EQ(keyText(sheetKey(transposeSheet(u"Key: G\nG C D\n", 3))), QStringLiteral("B♭"));

    const std::pair<const char16_t*, const char16_t*> names[] = { { u"F#m", u"F♯m" }, { u"Bb minor", u"B♭m" },
        { u"E♭", u"E♭" }, { u"g", u"G" }, { u"C major", u"C" }, { u"H", u"none" }, { u"Gsus", u"none" } };
    for (const auto& [name, key] : names)
        EXPECT_EQ(keyText(parseKeyName(name)), QString::fromUtf16(key)) << str(name);
}

// What a sheet's header says of the capo and the tempo, as the readers write it.
TEST(SongKey, HeaderNamesCapoAndTempo)
{
    const QString sheet = readChordPro(u"{title: T}\n{capo: 3}\n{tempo: 96}\n[G]la\n", {}).text;
    EXPECT_EQ(declaredCapo(sheet), 3);
    EXPECT_EQ(declaredTempo(sheet), 96);
    EXPECT_EQ(declaredTempo(u"Tempo: 120 bpm\n"), 120);
    EXPECT_EQ(declaredTempo(u"Tempo: Moderato\n"), 0);
    EXPECT_EQ(declaredTempo(u"Tempo: 4000\n"), 0);
    EXPECT_EQ(declaredCapo(u"Capo: 14\n"), 0);
    EXPECT_EQ(declaredCapo(u"G C\n"), 0);
}
