#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QString>

namespace melodrix {

// Reads a song of PowerPraise, a German projection program (`.ppl`, XML, root <ppl>): its
// title, its parts (<part caption="Strophe 1"> of slides of <line>s, with the slides'
// <translation>s, each line's languages together when they have as many lines) in the
// order <order> names them, and the copyright and source of <information>. Throws Error
// with the reason when the file is no such song or holds no lyrics.
ImportedSong readPowerPraise(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
