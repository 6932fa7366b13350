#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace melodrix {

// Song files of the field's other programs: told by what they hold (the file's name only
// where the content leaves it open), read into the forms the program keeps. The binary
// files of programs whose layout nobody has written down are told by name and refused as
// such, so the user learns what the file is.

// The format of `bytes` when they are one of these programs' files; nothing otherwise.
std::optional<SongFormat> otherSongFormatOf(const QString& fileName, QByteArrayView bytes);

// Whether `format` is one of the formats otherSongFormatOf() tells.
bool isOtherSongFormat(SongFormat format);

// The format's name as the user knows it ("SongBeamer").
QString otherSongFormatName(SongFormat format);

// Reads a song of one of these formats; `fallbackTitle` for a song that names none. Throws
// Error with the reason, which names no file.
ImportedSong readOtherSong(SongFormat format, QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
