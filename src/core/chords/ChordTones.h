#pragma once

#include "core/chords/ChordSheet.h"

#include <QString>

#include <cstdint>

namespace melodrix {

// The notes a chord symbol asks a player to sound, as intervals above its root (bit n:
// n semitones up, 0 to 11). Every symbol that parseChord() accepts has one reading:
//
// - family: m, min, mi and a leading "-" before a degree ("C-7") make the third minor;
//   + and aug sharpen the fifth; dim and ° give a minor third and a flat fifth (with a 7
//   anywhere after them, a diminished seventh); ø is a half-diminished seventh;
// - degrees: 7 a minor seventh; 9, 11, 13 a minor seventh with that tension (behind maj,
//   ma or M a major seventh); 6 a sixth; 69 a sixth and a ninth; 2 an added ninth (the
//   third stays); 4 a suspended fourth; 5 alone a power chord (root and fifth);
// - sus and sus4 put a fourth in place of the third, sus2 a second;
// - add, and a slash or parentheses before a degree ("6/9", "(9)"), add that tone;
// - b, - and #, + before a degree flatten or sharpen it: b5 and #5 replace the fifth,
//   b9, #9, #11, b13 are added tensions;
// - a slash bass must be the lowest note sounded.
//
// Required tones must all sound; optional ones may. The perfect fifth is optional once a
// chord has more than three tones, and so are the ninth of an 11th or 13th chord and the
// third of a major-third 11th chord; the eleventh of a major-third 13th chord clashes
// with the third and is left out. When tones contradict (Csus2sus4), the later wins.
struct ChordTones {
    int root = 0; // pitch class, C = 0
    int bass = -1; // pitch class of a slash bass, -1 without one
    std::uint16_t required = 0;
    std::uint16_t optional = 0;

    std::uint16_t allowed() const { return required | optional; }
    int requiredCount() const;
    // The pitch classes (bit n: pitch class n) that may sound, the bass included.
    std::uint16_t allowedPitches() const;
    std::uint16_t requiredPitches() const;
    bool operator==(const ChordTones&) const = default;
};

ChordTones chordTones(const ChordSymbol& chord);

// Pitch classes (bit n: pitch class n) of a set of intervals above `root`.
std::uint16_t pitchesOf(std::uint16_t intervals, int root);

} // namespace melodrix
