#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>

namespace melodrix {

// Reads an OpenLyrics song (versions 0.8 and 0.9): its first title, authors, key and tempo,
// and its verses in the verse order when it has one; of a verse repeated in other
// languages, the first.
// Lines break at <br/> (and at <line> in old files); chords, given by name or by root,
// structure and bass, are kept as ChordPro. `fallbackTitle` serves a song without title.
// Throws Error with the reason when the file is not well-formed XML, declares a document
// type, is no OpenLyrics song or holds no verse.
ImportedSong readOpenLyrics(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
