#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>

namespace melodrix {

// Reads an OpenLyrics song (versions 0.8 and 0.9): its titles, authors and translators,
// copyright, CCLI number, songbooks, themes, comments, key and tempo for the sheet's header,
// and its verses in the verse order when it has one ("c" standing for "c1" where the song
// has no "c"). A verse's translations and transliterations come with it, each line's
// languages together when they have as many lines. Lines break at <br/> (and at <line> in
// old files); chords, given by name or by root, structure (a short code or a chord formula)
// and bass, in English names or in the notation the song declares, are kept as ChordPro
// and moved by the song's <transposition>. `fallbackTitle` serves a song without title.
// Throws Error with the reason when the file is not well-formed XML, declares a document
// type, is no OpenLyrics song, holds no verse or whose verse order repeats it far beyond
// its size.
ImportedSong readOpenLyrics(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
