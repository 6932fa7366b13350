#pragma once

#include "core/chords/ChordTones.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace melodrix {

// A fretted instrument: its open strings from the lowest-sounding side of the neck (the
// string drawn on the left of a diagram) to the other, as MIDI note numbers.
struct Instrument {
    enum Kind { Guitar, Ukulele };
    Kind kind = Guitar;
    QList<int> tuning;
    // Whether the lowest string sounds the lowest note, so a chord's bass lies there.
    // Not so on a re-entrant ukulele, whose first string is tuned high.
    bool lowStringIsBass = true;

    static const Instrument& guitar(); // E A D G B E
    static const Instrument& ukulele(); // G C E A, re-entrant
    static const Instrument& of(Kind kind);
};

// One fingering: a fret for each string, in the instrument's string order.
struct ChordDiagram {
    static constexpr int muted = -1;

    QString name;
    QList<int> frets; // muted, 0 for an open string, else the fret (from the nut)
    QList<int> fingers; // 1 to 4 per string, 0 for none; empty when not known

    // The fret drawn at the top of the diagram: 1 when the shape fits the first frets.
    int baseFret(int rows = 4) const;
    bool operator==(const ChordDiagram&) const = default;
};

// The pitch classes (bit n: pitch class n) that a fingering sounds.
std::uint16_t soundedPitches(const ChordDiagram& diagram, const Instrument& instrument);
// The pitch class of the lowest note sounded; -1 when every string is muted.
int lowestPitch(const ChordDiagram& diagram, const Instrument& instrument);

// Whether one hand can hold the fingering: the fretted notes lie within four frets, and
// need at most four fingers, or one barre (the first finger across every string from
// the lowest to the highest one stopped at the lowest fret, with none of those strings
// open or muted) plus three.
bool isPlayable(const ChordDiagram& diagram);

// Whether the fingering sounds the chord exactly: every required tone, nothing outside
// the chord's tones, and a slash bass (where the instrument has one) as the lowest note.
bool soundsChord(const ChordDiagram& diagram, const ChordTones& tones, const Instrument& instrument);

// A fingering found by rule: among every playable fingering that sounds the chord
// exactly, low on the neck, the one closest to the standard shapes (the root, or the
// slash bass, on the lowest string sounded; as many strings as the chord allows, muted
// ones only at the bass side; open strings; few fingers). Nothing when the chord needs
// more tones than the instrument can hold in one hand.
// The guitar shape a player learns first for a chord, where there is one: an open shape
// in the first position (C x32010, Cadd9 x32030, E7 020100 …), else the lowest of the
// movable barre forms with the root on the sixth or fifth string (F 133211, B♭ x13331,
// F♯m7♭5 2x221x), else a four-string form with the root on the fourth string. Each must
// sound the chord exactly (soundsChord()) and be held by one hand (isPlayable()). Nothing
// for other instruments, slash chords over another bass and chords no such shape sounds:
// for those the fingering is found by rule.
// (In StandardShapes.cpp.)
std::optional<QList<int>> standardShape(const ChordTones& tones, const Instrument& instrument);

std::optional<ChordDiagram> findDiagram(const ChordSymbol& chord, const Instrument& instrument);
std::optional<ChordDiagram> findDiagram(const ChordTones& tones, const Instrument& instrument);

// A ChordPro chord definition, as it stands after "define:" ("Am base-fret 1 frets x 0 2
// 2 1 0 fingers 0 0 2 3 1 0"): the name, the fret at the top, a fret per string relative
// to it (x, X, N or -1 muted, 0 open) and optional fingers. Nothing when it is no
// definition of a shape for `strings` strings (a "copy" or "display" line, say).
std::optional<ChordDiagram> parseDefine(QStringView definition, int strings = 6);

} // namespace melodrix
