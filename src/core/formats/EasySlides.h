#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QString>

namespace melodrix {

// Reads a song of EasySlides, a projection program (XML, root <EasiSlides> with an <Item>
// a song): its titles, writer, copyright, licence, key, capo and book references, and its
// <Contents>, whose sections "[1]", "[chorus]", "[chorus 2]", "[bridge]", "[prechorus]" and
// "[ending]" come in the order <Sequence> names them ("1,2,c,t,b,w,p,q,e"), else as they
// stand. A file of several songs is refused by name: each song is a file of its own here.
// Throws Error with the reason when the file is no such song or holds no lyrics.
ImportedSong readEasySlides(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
