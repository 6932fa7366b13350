/*
 * Draws one chord diagram: the name, a row of marks for open and muted strings, and a grid of four
 * frets with dots and a barre. The measures come from the font's height, so size() and paint()
 * must use the same factors for a diagram to fit the box that size() asks for. paint() works out a
 * Grid once and passes it to drawGrid() and then drawFingers(), which place everything by it.
 */
#include "DiagramPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <utility>

namespace melodrix {

namespace {

    constexpr int rows = 4;

    // Where a diagram's grid lies in its box.
    struct Grid {
        qreal left; // the lowest string
        qreal top; // the nut
        qreal marks; // the row of x and o above the nut
        qreal markHeight;
        qreal cell;
        qreal width;
        qreal thin; // a line's width
        int strings;
        int base; // the fret at the top row
    };

    // The strings, the frets and the nut, or the number of the fret at the top.
    void drawGrid(QPainter& painter, const QColor& ink, const Grid& g, const QRectF& box)
    {
        painter.setPen(QPen(ink, g.thin));
        for (int s = 0; s < g.strings; ++s)
            painter.drawLine(QPointF(g.left + s * g.cell, g.top), QPointF(g.left + s * g.cell, g.top + rows * g.cell));
        // Four rows need five lines, hence the <=.
        for (int r = 0; r <= rows; ++r)
            painter.drawLine(QPointF(g.left, g.top + r * g.cell), QPointF(g.left + g.width, g.top + r * g.cell));
        // From fret 1 the top line is the nut and is drawn thick; further up the neck the fret's
        // number stands left of the top row instead. The thin pen is put back because
        // drawFingers() draws its marks with it.
        if (g.base == 1) {
            painter.setPen(QPen(ink, g.thin * 3.5, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(g.left, g.top), QPointF(g.left + g.width, g.top));
            painter.setPen(QPen(ink, g.thin));
        } else {
            painter.drawText(QRectF(box.left(), g.top, g.left - box.left() - g.cell * 0.3, g.cell),
                Qt::AlignRight | Qt::AlignVCenter, QString::number(g.base));
        }
    }

    // A barre: the first finger on one fret across several strings, from string to string;
    // {-1, -1} when there is none.
    std::pair<int, int> barreOf(const ChordDiagram& diagram, int strings)
    {
        // Looks for the first string held by finger 1, then from the far side for the last one on
        // the same fret. Frets 1 3 3 2 1 1 with fingers 1 3 4 2 1 1 give {0, 5}. If that string
        // has no partner the search ends. `frets` must be at least as long as `fingers`.
        for (int s = 0; s < strings && s < diagram.fingers.size(); ++s) {
            const int lowest = diagram.frets[s];
            if (diagram.fingers[s] != 1 || lowest <= 0)
                continue;
            for (int t = strings - 1; t > s; --t) {
                if (t < diagram.fingers.size() && diagram.fingers[t] == 1 && diagram.frets[t] == lowest)
                    return { s, t };
            }
            break;
        }
        return { -1, -1 };
    }

    // The dots on the frets, x and o over muted and open strings, and the barre.
    void drawFingers(QPainter& painter, const QColor& ink, const Grid& g, const ChordDiagram& diagram)
    {
        const qreal dot = g.cell * 0.62;
        painter.setBrush(ink);
        for (int s = 0; s < g.strings && s < diagram.frets.size(); ++s) {
            const int fret = diagram.frets[s];
            const qreal x = g.left + s * g.cell;
            // Fret 0 is an open string and gets a hollow circle; a negative fret is a muted one
            // and gets a cross.
            if (fret <= 0) {
                painter.setBrush(Qt::NoBrush);
                const QRectF mark(x - dot / 2, g.marks + (g.markHeight - dot) / 2, dot, dot);
                if (fret == 0) {
                    painter.drawEllipse(mark);
                } else {
                    painter.drawLine(mark.topLeft(), mark.bottomRight());
                    painter.drawLine(mark.topRight(), mark.bottomLeft());
                }
                painter.setBrush(ink);
                continue;
            }
            // The half puts the dot in the middle of its row: fret 7 with base 5 lies 2.5 cells
            // below the top line, in the third row.
            const qreal y = g.top + (fret - g.base + 0.5) * g.cell;
            painter.drawEllipse(QPointF(x, y), dot / 2, dot / 2);
        }
        if (const auto [first, last] = barreOf(diagram, g.strings); first >= 0) {
            // Both ends of the barre are on the same fret, so the first one's row serves for the
            // whole bar. It reaches half a dot past the outer strings and so covers their dots.
            const qreal y = g.top + (diagram.frets[first] - g.base + 0.5) * g.cell;
            painter.drawRoundedRect(
                QRectF(g.left + first * g.cell - dot / 2, y - dot / 2, (last - first) * g.cell + dot, dot), dot / 2,
                dot / 2);
        }
    }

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
    // Six strings with a font height of 20 give a cell of 18 and a width of 7.5 cells, 135. A
    // large chord name can ask for more, mostly with fewer strings.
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
    // The caller may draw several diagrams with one painter, so its pen, brush, font and hints are
    // put back at the end.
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
    const qreal marks = box.top() + metrics.height() * 1.15; // x and o above the nut
    // The grid is centred and then moved 0.3 of a cell to the right, which leaves room for the
    // fret number. Without a diagram the base is 1, so the empty grid still shows a nut.
    const Grid grid { box.left() + (box.width() - gridWidth) / 2 + cell * 0.3, marks + metrics.height(), marks,
        metrics.height(), cell, gridWidth, std::max<qreal>(1.0, cell / 14), strings,
        diagram ? diagram->baseFret(rows) : 1 };
    drawGrid(painter, m_ink, grid, box);
    if (diagram)
        drawFingers(painter, m_ink, grid, *diagram);
    else
        painter.drawText(QRectF(grid.left, grid.top, gridWidth, rows * cell), Qt::AlignCenter,
            QStringLiteral("\u2013"));
    painter.restore();
}

} // namespace melodrix
