#pragma once

#include "core/chords/ChordDiagram.h"

#include <QList>

#include <optional>

namespace melodrix {

// The guitar shape a player learns first for a chord, where there is one: an open shape
// in the first position (C x32010, Cadd9 x32030, E7 020100 …), else the lowest of the
// movable barre forms with the root on the sixth or fifth string (F 133211, B♭ x13331,
// F♯m7♭5 2x221x), else a four-string form with the root on the fourth string. Each must
// sound the chord exactly (soundsChord()) and be held by one hand (isPlayable()). Nothing
// for other instruments, slash chords over another bass and chords no such shape sounds:
// for those the fingering is found by rule.
std::optional<QList<int>> standardShape(const ChordTones& tones, const Instrument& instrument);

} // namespace melodrix
