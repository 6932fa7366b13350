/*
 * Draws a numeric cell as a row of stars in place of its text. The style paints the empty cell
 * first, then starsOf decides how many stars are filled, and one shared path in a unit square is
 * scaled and drawn once per star.
 */
#include "StarRatingDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace melodrix {

namespace {

    QPainterPath starPath()
    {
        // A five-pointed star in a unit square.
        QPainterPath path;
        // Outer and inner points alternate every 36 degrees from the top, so point 0 is at (0.5,
        // 0.03).
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 == 0 ? 0.5 : 0.2;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF p(0.5 + radius * std::cos(angle), 0.53 + radius * std::sin(angle));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
        return path;
    }

} // namespace

int StarRatingDelegate::starsOf(const QVariant& field)
{
    bool ok = false;
    // Text that is no number gives 0; "7" is cut to 5 and "-2" raised to 0.
    const int n = field.toString().trimmed().toInt(&ok);
    return ok ? std::clamp(n, 0, maxStars) : 0;
}

void StarRatingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cell's background and selection as for any other cell, without its text.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Must follow initStyleOption, which fills in the text.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const int filled = starsOf(index.data());
    // A 24 pixel row gives 16 pixel stars, 4 pixels from its top.
    const qreal size = std::min<qreal>(option.rect.height() - 4, 16);
    static const QPainterPath star = starPath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    qreal x = option.rect.left() + 4;
    const qreal y = option.rect.top() + (option.rect.height() - size) / 2;
    for (int i = 0; i < maxStars; ++i) {
        painter->save();
        painter->translate(x, y);
        painter->scale(size, size);
        // The painter's scale enlarges the pen too, so 1/16 at size 16 draws one pixel.
        painter->setPen(QPen(QColor(214, 150, 20), 1.0 / size));
        painter->setBrush(i < filled ? QColor(255, 190, 30) : QColor(Qt::transparent));
        painter->drawPath(star);
        painter->restore();
        x += size + 2;
    }
    painter->restore();
}

QSize StarRatingDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Each star takes at most 16 pixels plus a gap of 2, with 8 for the margins: 98 in all.
    size.setWidth(maxStars * 18 + 8);
    return size;
}

} // namespace melodrix
