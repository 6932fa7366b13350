#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QString>

namespace melodrix {

inline constexpr QLatin1StringView presentationManagerNamespace { "creativelifestyles/song" };

// Reads a song of Presentation Manager (`.sng`, XML in the namespace
// "creativelifestyles/song", often UTF-16 declared as "UNICODE"): its title, author,
// copyright, CCLI number and comments, and its verses (<verse id="Verse 1">) as they
// stand, also when the file ends before its closing tags, as the program's files may. Throws Error with the reason when
// the file is no such song or holds no lyrics.
ImportedSong readPresentationManager(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
