#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace melodrix {

// Reads a song of EasySlides, a projection program (XML, root <EasiSlides> with an <Item>
// a song): its titles, writer, copyright, licence, key, capo and book references, and its
// <Contents>, whose sections "[1]", "[chorus]", "[chorus 2]", "[bridge]", "[prechorus]" and
// "[ending]" come in the order <Sequence> names them ("1,2,c,t,b,w,p,q,e"), else as they
// stand. An export of several songs gives each of them. Throws Error with the reason when
// the file is no such song or a song holds no lyrics.
QList<ImportedSong> readEasySlides(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
