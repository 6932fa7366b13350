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

// How much readSongs() makes of a ChordPro song: its text as a lyric holds it too, or
// only its source, title and whether it has chords, for a reader that keeps the source
// (chordProLyricText() gives the text later). Either refuses the same files.
enum class ChordProReading {
    WithText,
    SourceOnly,
};

// The songs of a song file: one, or each song of a ChordPro file that holds several
// ({new_song}), in their order. Throws as readSong() does.
QList<ImportedSong> readSongs(SongFormat format, const QString& fileName, QByteArrayView bytes,
    ChordProReading reading = ChordProReading::WithText);

// The text of a ChordPro song that readSongs() read SourceOnly (its `chordPro`), as
// WithText gives it.
QString chordProLyricText(const QString& source, const QString& fileName);

} // namespace melodrix
