#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>

namespace melodrix {

// Reads an OpenSong song file: <song> with <title>, <author>, <key>, <capo>, <presentation>
// and <lyrics>. In the lyrics "[V1]" begins a section, a line that begins with "." holds
// chords over the lyric lines that begin with a blank, ";" begins a comment, and lines that
// begin with a digit are the numbered verses that share the section's chords. Sections come
// in the presentation order when there is one. The song becomes a text sheet, chord lines
// over lyric lines. Throws Error with the reason when the file is not well-formed XML,
// declares a document type or holds no lyrics.
ImportedSong readOpenSong(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
