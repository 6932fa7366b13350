#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <optional>

namespace melodrix {

// The program's drawings are SVG files in its resources (src/gui/resources, under the
// prefix ":/art"), drawn at whatever size and pixel density a screen asks for. Line
// drawings are in the ink colour, which a caller may swap for another.

// The SVG text of a drawing, such as ":/art/pictures/home.svg"; empty when there is none.
QByteArray artSource(const QString& path);

// The drawing with its ink colour (the program's blue) replaced by `ink`.
QByteArray recoloured(QByteArray svg, const QColor& ink);

// The drawing at a size in device-independent pixels, kept in proportion and centred,
// sharp at the pixel density of the screens.
QPixmap drawArt(const QByteArray& svg, QSize size, qreal opacity = 1.0);

// An icon drawn afresh for every size asked. `checked` is the drawing for the on state
// (checked buttons), the normal one when empty. A disabled icon is the normal drawing at
// `disabledOpacity`, or the style's greyed form of it when none is given.
QIcon artIcon(const QByteArray& svg, const QByteArray& checked = {}, std::optional<qreal> disabledOpacity = {});

} // namespace melodrix
