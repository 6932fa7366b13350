#pragma once

#include <QAction>
#include <QApplication>
#include <QtTest>
#include <QWidget>

namespace melodrix::test {

// The one way tests find a control: by its object name below `parent`. A missing one ends
// the test run, since every later step would only fail for the same reason.
template <class T = QWidget> T* child(const QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Runs a command by its action's name, as its keys or a menu would; false, with a word
// why, when there is no such action below `parent` or it is off. Use: QVERIFY(triggerAction(…)).
[[nodiscard]] inline bool triggerAction(const QWidget* parent, const char* name)
{
    QAction* action = parent->findChild<QAction*>(QLatin1String(name));
    if (!action) {
        qWarning("no action %s", name);
        return false;
    }
    if (!action->isEnabled()) {
        qWarning("the action %s is off", name);
        return false;
    }
    action->trigger();
    return true;
}

// Presses a key as the user does: into the control with the focus, in the active window, so
// that a command's keys are found as they are for the user.
inline void pressKey(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QApplication::setActiveWindow(control->window());
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, key, modifiers);
}

inline void clickOn(const QWidget* parent, const char* name)
{
    QTest::mouseClick(child(parent, name), Qt::LeftButton);
}

// Presses Tab, as a keyboard user would, until the control has the focus (a control with a
// focus proxy, such as a tab widget, hands it on); false when Tab never gets there.
inline bool tabTo(QWidget* window, QWidget* control)
{
    QWidget* taker = control->focusProxy() ? control->focusProxy() : control;
    for (int i = 0; i < 200 && QApplication::focusWidget() != taker; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
    return QApplication::focusWidget() == taker;
}

} // namespace melodrix::test
