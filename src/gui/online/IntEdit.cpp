#include "IntEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace melodrix {

IntEdit::IntEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

int IntEdit::value() const
{
    bool ok = false;
    const int n = text().toInt(&ok, 10);
    return ok ? n : 0;
}

void IntEdit::setValue(int value)
{
    setText(QString::number(value));
}

void IntEdit::keyPressEvent(QKeyEvent* event)
{
    // Only printable characters are filtered: keys that type nothing or a control code
    // (Backspace, Enter, Delete, Esc) and shortcuts pass.
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    if (!typed.isEmpty() && !shortcut) {
        for (QChar c : typed) {
            const bool allowed = !c.isPrint() || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
            if (!allowed) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace melodrix
