#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QString>

namespace melodrix {

// Reads a song of Datasoul, a projection program (`.song`, XML, root <Song>): its title,
// author, copyright and the verses of its <Text> between "===" lines ("==" breaks a slide),
// or of <ChordsComplete>, the same with chord lines over the lyric lines, when that holds
// the song's lyrics with chords. Throws Error with the reason when the file is no such song
// or holds no lyrics.
ImportedSong readDatasoul(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
