#pragma once

#include <QLabel>

namespace melodrix {

// A label or picture that reacts to the mouse: a click, the pointer moving over it and
// leaving it. As a link it is blue, underlined and shows the pointing hand.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent = nullptr);
    ClickLabel(const QString& text, QWidget* parent = nullptr);

    // Blue (or the given colour), underlined, with the pointing hand.
    void makeLink(const QColor& colour = QColor(0, 0, 238));

Q_SIGNALS:
    void clicked();
    void mouseMoved();
    void mouseLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_pressed = false;
};

// The address a control opens, kept in the control itself.
void setHelpKeyword(QObject* control, const QString& address);
QString helpKeyword(const QObject* control);

} // namespace melodrix
