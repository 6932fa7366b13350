#pragma once

#include <QLineEdit>

namespace melodrix {

// A read-only address box that keeps the caret where it was put: receiving the focus
// selects nothing, so a click on "Copy" is the one way the address leaves it whole.
class AddressBox final : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        deselect();
    }
};

} // namespace melodrix
