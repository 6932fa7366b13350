#pragma once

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
