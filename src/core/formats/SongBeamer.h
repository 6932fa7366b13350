#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QString>

namespace melodrix {

// Reads a song of SongBeamer, a German projection program (`.sng`, text): "#Key=value"
// lines (title, authors, melody, copyright, CCLI number, songbook, key, verse order), then
// the verses between "---" lines, each headed by its name ("Verse 1", "Refrain") where it
// has one; "--" breaks a slide inside a verse. The chords stand apart from the text, in a
// base64 list of column, line and chord ("#Chords="); "<" is a flat there and "=" after a
// letter a natural (B= is B). Throws Error with the reason when the file holds no verse.
ImportedSong readSongBeamer(QByteArrayView bytes, const QString& fallbackTitle);

// Whether bytes read as a SongBeamer song: its first line is a "#Key=value" line.
bool looksLikeSongBeamer(QByteArrayView bytes);

} // namespace melodrix
