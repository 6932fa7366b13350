/*
 * Checks which tones a chord name stands for, split into required and optional ones. Each name
 * goes through parseChord and then chordTones, and the two bit masks are compared with masks built
 * here from degree names. In those masks bit 0 is the root and each further bit is one semitone
 * higher, while requiredPitches gives absolute pitches, with bit 0 for C.
 */
#include "core/chords/ChordTones.h"

#include <bit>
#include <gtest/gtest.h>

using namespace melodrix;

namespace {

// Intervals written as degrees, the way a chord book lists them.
std::uint16_t degrees(std::initializer_list<const char*> names)
{
    // Several names share a number because they sound the same, as #9 and b3 are both 3, so a mask
    // cannot tell which name was meant. Degrees above the octave are folded into it: 9 is 2, not
    // 14.
    static const std::pair<const char*, int> table[] = { { "1", 0 }, { "b9", 1 }, { "9", 2 }, { "#9", 3 }, { "b3", 3 },
        { "3", 4 }, { "4", 5 }, { "11", 5 }, { "#11", 6 }, { "b5", 6 }, { "5", 7 }, { "#5", 8 }, { "b13", 8 },
        { "6", 9 }, { "13", 9 }, { "bb7", 9 }, { "b7", 10 }, { "7", 11 } };
    // For "1", "3" and "5" bits 0, 4 and 7 are set, which makes 1 + 16 + 128 = 145.
    std::uint16_t bits = 0;
    for (const char* name : names) {
        // The names are compared as std::string because == on two const char* would compare
        // addresses.
        const auto it = std::find_if(std::begin(table), std::end(table),
            [&](const auto& e) { return std::string(e.first) == name; });
        EXPECT_NE(it, std::end(table)) << name;
        bits |= std::uint16_t(1u << it->second);
    }
    return bits;
}

} // namespace

TEST(ChordTones, ReadsEveryFamilyOfChordSymbol)
{
    struct Case {
        const char16_t* name;
        std::uint16_t required;
        std::uint16_t optional;
    };
    // A plain triad requires its fifth. With a sixth, a seventh or an added ninth the perfect
    // fifth becomes optional, but an altered one, as in Cm7b5 or C7#5, stays required. C11 makes
    // its major third optional too, while Cm11 keeps b3. A suspended chord has the fourth or ninth
    // in place of the third; C2 and Cadd9 have both ninth and third.
    const Case cases[] = {
        { u"C", degrees({ "1", "3", "5" }), 0 }, { u"Cm", degrees({ "1", "b3", "5" }), 0 },
        { u"Cmin", degrees({ "1", "b3", "5" }), 0 }, { u"C5", degrees({ "1", "5" }), 0 },
        { u"C7", degrees({ "1", "3", "b7" }), degrees({ "5" }) },
        { u"Cm7", degrees({ "1", "b3", "b7" }), degrees({ "5" }) },
        { u"C-7", degrees({ "1", "b3", "b7" }), degrees({ "5" }) },
        { u"Cmaj7", degrees({ "1", "3", "7" }), degrees({ "5" }) },
        { u"CM7", degrees({ "1", "3", "7" }), degrees({ "5" }) },
        { u"Cma7", degrees({ "1", "3", "7" }), degrees({ "5" }) }, { u"Cmaj", degrees({ "1", "3", "5" }), 0 },
        { u"CmM7", degrees({ "1", "b3", "7" }), degrees({ "5" }) },
        { u"Cm(maj7)", degrees({ "1", "b3", "7" }), degrees({ "5" }) },
        { u"C6", degrees({ "1", "3", "6" }), degrees({ "5" }) },
        { u"Cm6", degrees({ "1", "b3", "6" }), degrees({ "5" }) },
        { u"C69", degrees({ "1", "3", "6", "9" }), degrees({ "5" }) },
        { u"C6/9", degrees({ "1", "3", "6", "9" }), degrees({ "5" }) },
        { u"C9", degrees({ "1", "3", "b7", "9" }), degrees({ "5" }) },
        { u"Cmaj9", degrees({ "1", "3", "7", "9" }), degrees({ "5" }) },
        { u"Cm9", degrees({ "1", "b3", "b7", "9" }), degrees({ "5" }) },
        { u"C11", degrees({ "1", "b7", "11" }), degrees({ "3", "5", "9" }) },
        { u"Cm11", degrees({ "1", "b3", "b7", "11" }), degrees({ "5", "9" }) },
        { u"C13", degrees({ "1", "3", "b7", "13" }), degrees({ "5", "9" }) },
        { u"Cm13", degrees({ "1", "b3", "b7", "13" }), degrees({ "5", "9", "11" }) },
        { u"Cdim", degrees({ "1", "b3", "b5" }), 0 }, { u"Cdim7", degrees({ "1", "b3", "b5", "bb7" }), 0 },
        { u"C°7", degrees({ "1", "b3", "b5", "bb7" }), 0 }, { u"Cø", degrees({ "1", "b3", "b5", "b7" }), 0 },
        { u"Cm7b5", degrees({ "1", "b3", "b5", "b7" }), 0 }, { u"Cm7-5", degrees({ "1", "b3", "b5", "b7" }), 0 },
        { u"Caug", degrees({ "1", "3", "#5" }), 0 }, { u"C+", degrees({ "1", "3", "#5" }), 0 },
        { u"C+5", degrees({ "1", "3", "#5" }), 0 }, { u"C7#5", degrees({ "1", "3", "#5", "b7" }), 0 },
        { u"Csus", degrees({ "1", "4", "5" }), 0 }, { u"Csus4", degrees({ "1", "4", "5" }), 0 },
        { u"C4", degrees({ "1", "4", "5" }), 0 }, { u"Csus2", degrees({ "1", "9", "5" }), 0 },
        { u"C7sus4", degrees({ "1", "4", "b7" }), degrees({ "5" }) },
        { u"C2", degrees({ "1", "9", "3" }), degrees({ "5" }) },
        { u"Cadd9", degrees({ "1", "9", "3" }), degrees({ "5" }) },
        { u"C(add9)", degrees({ "1", "9", "3" }), degrees({ "5" }) },
        { u"Cmadd9", degrees({ "1", "9", "b3" }), degrees({ "5" }) },
        { u"C7b9", degrees({ "1", "3", "b7", "b9" }), degrees({ "5" }) },
        { u"C7#9", degrees({ "1", "3", "b7", "#9" }), degrees({ "5" }) },
        { u"C7(b9,13)", degrees({ "1", "3", "b7", "b9", "13" }), degrees({ "5" }) },
        { u"C7(9)", degrees({ "1", "3", "b7", "9" }), degrees({ "5" }) },
        { u"Cmaj7#11", degrees({ "1", "3", "7", "#11" }), degrees({ "5" }) },
        { u"Csus2sus4", degrees({ "1", "4", "5" }), 0 }, // the later wins
    };
    for (const Case& c : cases) {
        const auto chord = parseChord(c.name);
        ASSERT_TRUE(chord) << QString::fromUtf16(c.name).toStdString();
        const ChordTones tones = chordTones(*chord);
        // The masks must match exactly, so a tone too many fails just like a missing one.
        EXPECT_EQ(tones.required, c.required) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(tones.optional, c.optional) << QString::fromUtf16(c.name).toStdString();
    }
}

TEST(ChordTones, PlacesTonesOverTheRootAndKeepsTheSlashBass)
{
    // The root 2 plus 0, 4 and 7 gives 2, 6 and 9. The bass 6 is already the third, so it adds no
    // bit.
    const ChordTones d = chordTones(*parseChord(u"D/F#"));
    EXPECT_EQ(d.root, 2);
    EXPECT_EQ(d.bass, 6);
    // D F# A, the bass among them.
    EXPECT_EQ(d.requiredPitches(), (1u << 2) | (1u << 6) | (1u << 9));
    // Here the bass 10 lies outside the triad 0, 4, 7, so it becomes a fourth required pitch and
    // is counted as one.
    const ChordTones c = chordTones(*parseChord(u"C/Bb"));
    EXPECT_EQ(c.requiredPitches(), (1u << 0) | (1u << 4) | (1u << 7) | (1u << 10));
    EXPECT_EQ(c.requiredCount(), 4);
}
