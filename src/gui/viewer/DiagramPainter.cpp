/*
 * Draws a chord diagram with every measure derived from the font's height, so that it scales as a
 * whole. size() and paint() share the same cell and row count; a caller lays out boxes of size()
 * and passes each to paint(), which fills it from the top with name, marks, grid and dots. Neither
 * changes the painter object, so one can serve a whole row.
 */
#include "DiagramPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

namespace melodrix {

namespace {

    // Used for the height in size(), the grid in paint() and the choice of the first fret, so
    // these stay in step.
    constexpr int rows = 4;

} // namespace

DiagramPainter::DiagramPainter(const QFont& font, QColor ink)
    : m_font(font)
    , m_ink(ink)
{
}

QSizeF DiagramPainter::size(const Instrument& instrument) const
{
    const QFontMetricsF metrics(m_font);
    const qreal cell = metrics.height() * 0.9;
    // The extra 1.5 cells leave room beside the grid for the fret number and the outer dots. The
    // sample name sets a lower limit for instruments with few strings. With a font height of 20
    // the cell is 18, so six strings take 135 by 116.
    const qreal width
        = std::max(cell * (instrument.tuning.size() + 1.5), metrics.horizontalAdvance(QStringLiteral("C#m7b5")));
    return { width, metrics.height() * 2.2 + cell * rows };
}

void DiagramPainter::paint(QPainter& painter, const QRectF& box, const QString& name,
    const std::optional<ChordDiagram>& diagram, const Instrument& instrument) const
{
    const QFontMetricsF metrics(m_font);
    const qreal cell = metrics.height() * 0.9;
    const int strings = int(instrument.tuning.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(m_font);
    painter.setPen(m_ink);
    QFont bold = m_font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(box.left(), box.top(), box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
        metrics.elidedText(name, Qt::ElideRight, box.width()));
    painter.setFont(m_font);

    const qreal gridWidth = cell * (strings - 1);
    // The grid sits a little right of centre, as the fret number stands on its left.
    const qreal left = box.left() + (box.width() - gridWidth) / 2 + cell * 0.3;
    const qreal marks = box.top() + metrics.height() * 1.15; // x and o above the nut
    const qreal top = marks + metrics.height();
    const qreal thin = std::max<qreal>(1.0, cell / 14);
    painter.setPen(QPen(m_ink, thin));
    for (int s = 0; s < strings; ++s)
        painter.drawLine(QPointF(left + s * cell, top), QPointF(left + s * cell, top + rows * cell));
    // The fret shown in the top row. Without a diagram it is 1, so the empty grid gets a nut and
    // no number.
    const int base = diagram ? diagram->baseFret(rows) : 1;
    for (int r = 0; r <= rows; ++r)
        painter.drawLine(QPointF(left, top + r * cell), QPointF(left + gridWidth, top + r * cell));
    if (base == 1) {
        painter.setPen(QPen(m_ink, thin * 3.5, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(left, top), QPointF(left + gridWidth, top));
        painter.setPen(QPen(m_ink, thin));
    } else {
        const QString fret = QString::number(base);
        painter.drawText(QRectF(box.left(), top, left - box.left() - cell * 0.3, cell),
            Qt::AlignRight | Qt::AlignVCenter, fret);
    }
    // This early way out needs its own restore() to match the save() above.
    if (!diagram) {
        painter.drawText(QRectF(left, top, gridWidth, rows * cell), Qt::AlignCenter, QStringLiteral("\u2013"));
        painter.restore();
        return;
    }
    const qreal dot = cell * 0.62;
    // A barre: the first finger on one fret across several strings.
    int barreFirst = -1, barreLast = -1;
    // Only the lowest string with the first finger on a stopped fret can begin a barre. The inner
    // loop looks from the far side for the same finger on the same fret: frets 1 3 3 2 1 1 with
    // fingers 1 3 4 2 1 1 give strings 0 to 5. A lone first finger leaves both ends at -1.
    for (int s = 0; s < strings && s < diagram->fingers.size(); ++s) {
        const int lowest = diagram->frets[s];
        if (diagram->fingers[s] != 1 || lowest <= 0)
            continue;
        for (int t = strings - 1; t > s; --t) {
            if (t < diagram->fingers.size() && diagram->fingers[t] == 1 && diagram->frets[t] == lowest) {
                barreFirst = s;
                barreLast = t;
                break;
            }
        }
        break;
    }
    painter.setBrush(m_ink);
    for (int s = 0; s < strings && s < diagram->frets.size(); ++s) {
        const int fret = diagram->frets[s];
        const qreal x = left + s * cell;
        // Zero is an open string, drawn as a hollow ring, and a negative fret a muted one, drawn
        // as a cross. The brush is put back for the dots that follow.
        if (fret <= 0) {
            painter.setBrush(Qt::NoBrush);
            const QRectF mark(x - dot / 2, marks + (metrics.height() - dot) / 2, dot, dot);
            if (fret == 0) {
                painter.drawEllipse(mark);
            } else {
                painter.drawLine(mark.topLeft(), mark.bottomRight());
                painter.drawLine(mark.topRight(), mark.bottomLeft());
            }
            painter.setBrush(m_ink);
            continue;
        }
        // The half puts the dot between two fret lines: with base 5, fret 7 lies 2.5 cells below
        // the top.
        const qreal y = top + (fret - base + 0.5) * cell;
        painter.drawEllipse(QPointF(x, y), dot / 2, dot / 2);
    }
    // Reaches half a dot past both end strings, so its round ends cover the dots already drawn
    // there.
    if (barreFirst >= 0) {
        const qreal y = top + (diagram->frets[barreFirst] - base + 0.5) * cell;
        painter.drawRoundedRect(
            QRectF(left + barreFirst * cell - dot / 2, y - dot / 2, (barreLast - barreFirst) * cell + dot, dot),
            dot / 2, dot / 2);
    }
    painter.restore();
}

} // namespace melodrix
