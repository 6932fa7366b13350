#pragma once

#include <QLabel>

namespace melodrix {

// A label or picture that reacts to the mouse: a click, the pointer moving over it and
// leaving it. It shows the pointing hand. A label with the property "link" set is drawn
// as a link by the program's style sheet.
class ClickLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent = nullptr);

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
