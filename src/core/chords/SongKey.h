#pragma once

#include "core/chords/ChordSheet.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace melodrix {

// A key as a sheet names it: a note (A to G, with #, b, ♯ or ♭) and, for a minor key, "m",
// "min" or "minor" ("G", "F#m", "Bb minor", "E♭m"). Nothing for any other text.
std::optional<SheetKey> parseKeyName(QStringView text);

// The key a sheet names itself: its first line "Key: X" (the header of a ChordPro,
// OpenLyrics or OpenSong song as shown, or a line of the user's own). Nothing when it
// names none.
std::optional<SheetKey> declaredKey(QStringView sheet);

// The capo a sheet asks for in its header ("Capo: 3", as the readers of ChordPro and
// OpenSong write it): the fret from 1 to 11, or 0.
int declaredCapo(QStringView sheet);

// The tempo a sheet gives in its header ("Tempo: 96", "Tempo: 96 bpm", ChordPro's {tempo}
// and OpenSong's tempo as shown): beats a minute from 20 to 400, or 0.
int declaredTempo(QStringView sheet);

// The key a player would hear in a run of chords: the major or minor key whose chords fit
// them best (the scale's chords of the right kind count for it, chords outside the scale
// against it, the harmonic minor's major fifth and the natural minor's seventh both fit a
// minor key), with the key's own chord weighing more where it opens or closes the run and
// where its fifth leads into it. A tie goes to the key of the first chord. Nothing for no
// chords.
std::optional<SheetKey> guessKey(const QList<ChordSymbol>& chords);

} // namespace melodrix
