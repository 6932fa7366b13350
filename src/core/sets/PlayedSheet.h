#pragma once

#include "core/chords/ChordNotation.h"
#include "core/chords/ChordSheet.h"
#include "core/sets/SetList.h"

namespace melodrix {

// A set's song as it is played: the text moved by the entry's shift (by the sheet's own
// mover where it has one), the key it is then in, and the capo in words. Every view of a
// set (the performance view, the set's PDF) reads a song through here, so that each shows
// the same key and capo.
struct PlayedSheet {
    QString text;
    QString key; // "G", "B♭m"; empty for a lyric or a sheet without chords
    QString capo; // "Capo 3 → sounds in B♭"; empty without a capo
};
PlayedSheet playedSheet(const SetEntry& entry, const QString& text, const SheetMover& mover = {});

// A played chord sheet as a view shows its chords: in the player's notation and, when
// asked, with the sounding chord beside each shape under the entry's capo (else the
// capo the sheet itself names). `written` is the sheet as it came, `played` its moved
// text; a lyric stays as it is.
QString displayedPlayedSheet(const SetEntry& entry, const QString& written, const QString& played, ChordDisplay chosen);

} // namespace melodrix
