#pragma once

#include "core/chords/ChordDiagram.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>

// Checks of a chord fingering, written out on their own so that the finder is held to
// them and not to itself: the notes each string sounds, and what one hand can hold.
namespace melodrix::check {

inline std::string str(const QString& s)
{
    return s.toStdString();
}

inline QString fretText(const QList<int>& frets)
{
    QString out;
    for (int f : frets)
        out += f < 0 ? QStringLiteral("x") : f > 9 ? QStringLiteral("(%1)").arg(f) : QString::number(f);
    return out;
}

struct Held {
    std::uint16_t pitches = 0;
    int lowestNote = -1;
};

inline Held heldNotes(const QList<int>& frets, const QList<int>& tuning)
{
    Held held;
    for (int s = 0; s < frets.size(); ++s) {
        if (frets[s] < 0)
            continue;
        const int note = tuning[s] + frets[s];
        held.pitches |= std::uint16_t(1u << (note % 12));
        if (held.lowestNote < 0 || note < held.lowestNote)
            held.lowestNote = note;
    }
    return held;
}

inline bool oneHandHolds(const QList<int>& frets)
{
    QList<int> stopped;
    for (int f : frets) {
        if (f > 0)
            stopped.append(f);
    }
    if (stopped.isEmpty())
        return true;
    const int low = *std::min_element(stopped.begin(), stopped.end());
    const int high = *std::max_element(stopped.begin(), stopped.end());
    if (high - low > 3)
        return false;
    if (stopped.size() <= 4)
        return true;
    // A barre at the lowest fret from its first string to its last, nothing open or muted
    // under it, and at most three more notes.
    const auto first = frets.indexOf(low);
    const auto last = frets.lastIndexOf(low);
    for (auto s = first; s <= last; ++s) {
        if (frets[s] < low)
            return false;
    }
    return std::count_if(frets.begin(), frets.end(), [&](int f) { return f > low; }) <= 3;
}

// The chord's notes as pitch classes: what must sound and what may.
struct Notes {
    std::uint16_t must = 0;
    std::uint16_t may = 0;
    int bass = -1;
};

inline Notes notesOf(const ChordSymbol& chord)
{
    const ChordTones tones = chordTones(chord);
    Notes notes;
    for (int n = 0; n < 12; ++n) {
        const auto pitch = std::uint16_t(1u << ((n + chord.root) % 12));
        if (tones.required & (1u << n))
            notes.must |= pitch;
        if (tones.allowed() & (1u << n))
            notes.may |= pitch;
    }
    if (chord.bass >= 0) {
        notes.must |= std::uint16_t(1u << chord.bass);
        notes.may |= std::uint16_t(1u << chord.bass);
        notes.bass = chord.bass;
    }
    return notes;
}

// Empty when the fingering sounds the chord exactly and one hand holds it; else why not.
inline std::string faultOf(const ChordDiagram& d, const ChordSymbol& chord, const Instrument& instrument)
{
    if (d.frets.size() != instrument.tuning.size())
        return "wrong number of strings";
    const Notes notes = notesOf(chord);
    const Held held = heldNotes(d.frets, instrument.tuning);
    if ((held.pitches & notes.must) != notes.must)
        return "a chord tone is missing";
    if (held.pitches & ~notes.may)
        return "a note outside the chord sounds";
    if (notes.bass >= 0 && instrument.lowStringIsBass && held.lowestNote % 12 != notes.bass)
        return "the slash bass is not the lowest note";
    if (!oneHandHolds(d.frets))
        return "no hand can hold it";
    return {};
}

} // namespace melodrix::check
