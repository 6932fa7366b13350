#pragma once

#include <QLineEdit>

namespace melodrix {

// A one-line box for a whole number. Typing accepts the digits, "+", "-", Backspace and
// Enter; any other typed character is dropped with the system's warning beep. Editing
// keys and shortcuts (arrows, Delete, copy and paste) work as in any box, and pasted
// text is not filtered. The value is the text read as a signed 32-bit decimal number,
// or 0 when it is no such number.
class IntEdit final : public QLineEdit {
    Q_OBJECT

public:
    explicit IntEdit(QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace melodrix
