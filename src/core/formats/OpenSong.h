#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>

namespace melodrix {

// Reads an OpenSong song file: <song> with <title>, <author>, <presentation>, <lyrics> and
// the facts the sheet's header shows (key, capo, tempo, time signature, copyright, hymn
// number, CCLI number, other title). In the lyrics "[V1]" begins a section, a line that
// begins with "." holds chords over the lyric line (or the numbered lines) after it, ";"
// begins a comment, and lines that begin with a digit are the numbered verses that share
// the section's chords ("[V]" with lines "1 ..." and "2 ..." is V1 and V2). In a lyric "_"
// holds a syllable under a chord and joins the word again, and "|" ends a line on the
// screen. Sections come in the presentation order when there is one, names matched as
// OpenSong matches them ("C" and "C1" are one). A song with chords is kept as ChordPro.
// Throws Error with the reason when the file is not well-formed XML, declares a document
// type, holds no lyrics or whose order repeats it far beyond its size.
ImportedSong readOpenSong(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
