#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace melodrix {

class SheetViewer;

// Scrolls a viewer on its own, for reading with both hands on the instrument. The pace
// is counted in lines per second, so zooming keeps it; the text moves a few pixels at a
// time (a frame about every 16 ms), whatever the pace. It stops at the end of the text,
// when the viewer's text is replaced, and when the user moves the text by hand.
class AutoScroller final : public QObject {
    Q_OBJECT

public:
    static constexpr int slowest = 1;
    static constexpr int fastest = 10;

    explicit AutoScroller(SheetViewer& viewer, QObject* parent = nullptr);

    bool isRunning() const { return m_timer.isActive(); }
    void start();
    void stop();
    void toggle();

    // The speed level, slowest to fastest.
    int speed() const { return m_speed; }
    void setSpeed(int level);
    // Lines per second at a level.
    static double linesPerSecond(int level);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void tick();

    SheetViewer& m_viewer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_carry = 0; // pixels short of a whole one
    int m_speed = 4;
};

} // namespace melodrix
