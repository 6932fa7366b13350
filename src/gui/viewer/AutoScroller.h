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
//
// Or it takes a song's length: after a start delay the text moves evenly, so that the
// last line comes into view as the song ends. The pace is worked out again at every
// frame from the distance and the time left, so a zoom or a resize on the way keeps the
// end on time.
class AutoScroller final : public QObject {
    Q_OBJECT

public:
    static constexpr int slowest = 1;
    static constexpr int fastest = 10;

    explicit AutoScroller(SheetViewer& viewer, QObject* parent = nullptr);

    bool isRunning() const { return m_timer.isActive() || m_delay.isActive(); }
    void start();
    // Scrolls from where the view stands to the end in `seconds`, after `delaySeconds`.
    void startTimed(int seconds, int delaySeconds = 0) { startTimedAfter(seconds, delaySeconds * 1000); }
    void startTimedAfter(int seconds, int delayMs);
    // True while a scroll by the song's length runs or waits for its start.
    bool isTimed() const { return m_timedMs > 0; }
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
    void begin();

    QTimer m_timer;
    QTimer m_delay;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceStart; // a timed scroll's time, from the end of the delay
    qint64 m_timedMs = 0; // 0: at the pace of the speed level
    double m_carry = 0; // pixels short of a whole one
    int m_speed = 4;
};

} // namespace melodrix
