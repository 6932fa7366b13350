#pragma once

#include <QLabel>

namespace melodrix {

// A label or picture that acts as a button: a click, or Space or Enter while it has the
// keyboard focus, which Tab gives it; it shows where the focus is. It also tells the
// pointer moving over it and leaving it, and shows the pointing hand. A label with the
// property "link" set is drawn as a link by the program's style sheet.
class ClickLabel final : public QLabel {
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
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawFocus();

    bool m_pressed = false;
};

// The address a control opens, kept in the control itself.
void setHelpKeyword(QObject* control, const QString& address);
QString helpKeyword(const QObject* control);

} // namespace melodrix
