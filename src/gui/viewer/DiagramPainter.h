#pragma once

#include "core/chords/ChordDiagram.h"

#include <QColor>
#include <QFont>
#include <QSizeF>

#include <optional>

class QPainter;
class QRectF;

namespace melodrix {

// Draws one chord diagram the way chord books do: the name on top, the strings as
// upright lines (the lowest on the left), four frets across with the nut drawn thick
// (or the first fret's number beside the grid further up the neck), x and o above a
// muted or open string, a dot for each stopped string and a bar for a barre. A chord
// without a fingering shows its name over an empty grid with a dash.
class DiagramPainter final {
public:
    // `font` sets the size of everything: the name in it, the grid in proportion.
    explicit DiagramPainter(const QFont& font, QColor ink);

    // The room one diagram takes.
    QSizeF size(const Instrument& instrument) const;
    void paint(QPainter& painter, const QRectF& box, const QString& name, const std::optional<ChordDiagram>& diagram,
        const Instrument& instrument) const;

private:
    QFont m_font;
    QColor m_ink;
};

} // namespace melodrix
