#include "AutoScroller.h"

#include "gui/common/GuardedConnect.h"
#include "gui/viewer/SheetViewer.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace melodrix {

namespace {

    constexpr int frameMs = 16;
    // A late frame (a busy machine) moves the text as far as this much time would.
    constexpr qint64 longestFrameMs = 100;
    // Each level is this much faster than the one below; the slowest moves six lines a
    // minute, slow enough for a ballad with few lines to a verse, the fastest about seven
    // lines a second.
    constexpr double slowestLinesPerSecond = 0.1;
    constexpr double levelFactor = 1.6;

} // namespace

AutoScroller::AutoScroller(SheetViewer& viewer, QObject* parent)
    : QObject(parent)
    , m_viewer(viewer)
{
    m_timer.setInterval(frameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_delay.setSingleShot(true);
    connectGuarded(&m_delay, &QTimer::timeout, this, &AutoScroller::begin);
    connectGuarded(&m_timer, &QTimer::timeout, this, &AutoScroller::tick);
    connectGuarded(&viewer, &SheetViewer::movedByHand, this, &AutoScroller::stop);
    connectGuarded(&viewer, &SheetViewer::sourceChanged, this, &AutoScroller::stop);
}

double AutoScroller::linesPerSecond(int level)
{
    return slowestLinesPerSecond * std::pow(levelFactor, std::clamp(level, slowest, fastest) - slowest);
}

void AutoScroller::setSpeed(int level)
{
    m_speed = std::clamp(level, slowest, fastest);
}

void AutoScroller::start()
{
    if (isRunning() || m_viewer.endInView())
        return;
    m_timedMs = 0;
    begin();
    Q_EMIT runningChanged(true);
}

void AutoScroller::startTimedAfter(int seconds, int delayMs)
{
    if (isRunning() || m_viewer.endInView() || seconds <= 0)
        return;
    m_timedMs = qint64(seconds) * 1000;
    if (delayMs > 0)
        m_delay.start(delayMs);
    else
        begin();
    Q_EMIT runningChanged(true);
}

void AutoScroller::begin()
{
    m_carry = 0;
    m_clock.start();
    m_sinceStart.start();
    m_timer.start();
}

void AutoScroller::stop()
{
    if (!isRunning())
        return;
    m_delay.stop();
    m_timer.stop();
    m_timedMs = 0;
    m_viewer.settle();
    Q_EMIT runningChanged(false);
}

void AutoScroller::toggle()
{
    if (isRunning())
        stop();
    else
        start();
}

void AutoScroller::tick()
{
    if (!m_viewer.isVisible()) {
        stop();
        return;
    }
    const qint64 elapsed = std::min(m_clock.restart(), longestFrameMs);
    if (m_timedMs > 0) {
        const qint64 left = m_timedMs - m_sinceStart.elapsed();
        const double remaining = m_viewer.remainingPixels();
        m_carry += left <= elapsed ? remaining + 1 : remaining * double(elapsed) / double(left);
    } else {
        const double lineHeight = QFontMetricsF(m_viewer.font()).lineSpacing();
        m_carry += linesPerSecond(m_speed) * lineHeight * double(elapsed) / 1000.0;
    }
    const int pixels = int(m_carry);
    m_carry -= pixels;
    if (pixels > 0 && !m_viewer.scrollByPixels(pixels)) {
        // At the end the view stays where it came to rest.
        m_timer.stop();
        m_timedMs = 0;
        Q_EMIT runningChanged(false);
    }
}

} // namespace melodrix
