/*
 * Draws a text cut to the room it has and keeps the whole text as the tool tip, while the size
 * hints let a layout squeeze the label.
 */
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace melodrix {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    // QLabel::setText is not virtual, so a call through a QLabel pointer skips this method and
    // leaves the old tool tip.
    QLabel::setText(text);
    setToolTip(text);
}

void ElidedLabel::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    return { std::max(m_preferredWidth, text.width()), text.height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // Room for a few characters is enough; QLabel's own minimum would follow the text and keep the
    // layout from shrinking the label.
    return { fontMetrics().horizontalAdvance(QStringLiteral("Wm…")) + m.left() + m.right() + 2 * margin(),
        QLabel::minimumSizeHint().height() };
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The base paint is not called, as it would draw the uncut text; the cut is worked out again
    // at each paint and text() stays whole.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace melodrix
