#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace melodrix {

// What kind of song file `bytes` hold, judged by the file's name and, for XML or a name
// without extension, by the document's root element; a .txt or .crd file is ChordPro or a
// text sheet by what it holds (see looksLikeChordPro()). Nothing for other files.
std::optional<SongFormat> songFormatOf(const QString& fileName, QByteArrayView bytes);

// Reads a song file in a known format. `fileName` gives the title when the song names
// none. Throws Error with the reason, which names no file.
ImportedSong readSong(SongFormat format, const QString& fileName, QByteArrayView bytes);

// The songs of a song file: one, or each song of a ChordPro file that holds several
// ({new_song}), in their order. Throws as readSong() does.
QList<ImportedSong> readSongs(SongFormat format, const QString& fileName, QByteArrayView bytes);

} // namespace melodrix
