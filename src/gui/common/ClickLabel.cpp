/*
 * Turns mouse and keyboard input on a label into one clicked signal, so a receiver need not know
 * which was used. A press only arms the label and the release decides, while pointer movement and
 * leaving go out as signals of their own. Painting adds a focus mark on top of what QLabel draws.
 */
#include "ClickLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace melodrix {

ClickLabel::ClickLabel(QWidget* parent)
    : QLabel(parent)
{
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release counts only if a left press began here and the pointer is still inside, so
    // dragging off before letting go cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted after the flag is reset and QLabel is done, so a slot that opens a modal box finds
    // the press finished.
    if (click)
        Q_EMIT clicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    Q_EMIT mouseMoved();
}

void ClickLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    Q_EMIT mouseLeft();
}

void ClickLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the numeric keypad carries KeypadModifier, so it must pass too; with Ctrl, Alt
        // or Shift the key goes on to QLabel.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            Q_EMIT clicked();
            return;
        }
        break;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (hasFocus())
        drawFocus();
}

void ClickLabel::drawFocus()
{
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    if (pixmap().isNull()) {
        option.backgroundColor = palette().color(backgroundRole());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
        return;
    }
    if (!(option.state & QStyle::State_KeyboardFocusChange))
        return;
    // A picture fills its label, so a ring in one colour could vanish into the picture's
    // edge: a dark ring with a white one inside shows on any picture.
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 2-pixel pen falls outside its path, so the ring is drawn one pixel in.
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(QColor(0x0d, 0x1b, 0x33), 2));
    painter.drawRoundedRect(ring, 3, 3);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRoundedRect(ring.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
}

void setHelpKeyword(QObject* control, const QString& address)
{
    control->setProperty("HelpKeyword", address);
}

QString helpKeyword(const QObject* control)
{
    return control->property("HelpKeyword").toString();
}

} // namespace melodrix
