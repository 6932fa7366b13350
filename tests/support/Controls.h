#pragma once

#include <QWidget>
#include <QtTest>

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

} // namespace melodrix::test
