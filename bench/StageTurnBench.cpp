// The performance view's page turn in-process: the CPU of a turn and of the frame it
// draws, beside the same turn of a bare QPlainTextEdit showing the same text at the same
// size in a window of the same size (the floor: what Qt itself costs to scroll and draw
// the page). Songs: the real-input bench's long lyric (60 short lines, the text at its
// largest) and a chord sheet with a tempo (chords over words, diagrams below).
//
// Usage: stage_turn_bench [TURNS] [WIDTH HEIGHT]   (QT_QPA_PLATFORM=offscreen)
#include "gui/art/Style.h"
#include "gui/stage/PerformanceView.h"
#include "gui/viewer/SheetViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

using namespace melodrix;

namespace {

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Lets the event loop draw what the turn changed (the frame comes on the next update
// request), then returns.
void drawn()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

QString longLyric()
{
    QString text = QString(57, u'=') + QStringLiteral("\nLong Road\n") + QString(57, u'=') + QStringLiteral("\n\n");
    for (int n = 1; n <= 60; ++n)
        text += QStringLiteral("Long Road line %1\n").arg(n);
    return text;
}

QString chordSheet()
{
    QString text = QStringLiteral("=========\nRiver Song\n=========\nTempo: 96\n\n");
    for (int n = 1; n <= 30; ++n) {
        text += QStringLiteral("G       C        D      G      Em\n");
        text += QStringLiteral("Down by the river, verse line %1 goes\n").arg(n);
    }
    return text;
}

// The CPU of `turns` turns, each with its frame drawn, less the still view's own over the
// same time (its timers), which goes to `still` in ms a second.
template <typename Turn> double perTurn(int turns, Turn turn, double& still)
{
    QElapsedTimer clock;
    clock.start();
    const double idleStart = cpuMs();
    for (int i = 0; i < turns; ++i)
        drawn();
    const double idle = cpuMs() - idleStart;
    still = idle * 1000 / double(std::max<qint64>(1, clock.elapsed()));
    const double start = cpuMs();
    for (int i = 0; i < turns; ++i) {
        turn(i);
        drawn();
    }
    return (cpuMs() - start - idle) / turns;
}

struct Case {
    const char* name;
    SheetKind kind;
    QString text;
};

} // namespace

int main(int argc, char** argv)
{
    // As the program does (QT_MAX_CACHED_GLYPH_SIZE=64 in the environment: as Qt does).
    keepLargeGlyphs();
    QApplication app(argc, argv);
    const int turns = argc > 1 ? std::max(2, atoi(argv[1])) : 100;
    const int width = argc > 3 ? atoi(argv[2]) : 1280;
    const int height = argc > 3 ? atoi(argv[3]) : 1024;
    const Case cases[]
        = { { "long lyric", SheetKind::Lyric, longLyric() }, { "chord sheet", SheetKind::Chord, chordSheet() } };
    std::printf("%d turns, %d x %d\n", turns, width, height);
    for (const Case& c : cases) {
        SetEntry entry;
        entry.kind = c.kind;
        entry.title = c.text.section(u'\n', 1, 1);
        auto view = std::make_unique<PerformanceView>(QList<SetSong> { { entry, c.text, false, std::nullopt, {} } }, 0);
        view->setGeometry(0, 0, width, height);
        view->show();
        for (int i = 0; i < 10; ++i)
            drawn();
        double still = 0;
        const double ours = perTurn(
            turns, [&](int i) { i % 2 == 0 ? view->nextPage() : view->previousPage(); }, still);
        // The floor shows the same text in a box the size of the view's.
        const auto* shown = view->findChild<SheetViewer*>();
        const int pixels = shown->fontPixelSize();
        const QFont font = shown->font();
        const QString text = shown->content();
        const QSize size = shown->size();
        view->nextPage();
        const int step = shown->verticalScrollBar()->value();
        view.reset();
        QPlainTextEdit bare;
        bare.setFont(font);
        bare.setLineWrapMode(QPlainTextEdit::NoWrap);
        bare.setReadOnly(true);
        bare.setPlainText(text);
        bare.resize(size);
        bare.show();
        for (int i = 0; i < 10; ++i)
            drawn();
        QScrollBar* bar = bare.verticalScrollBar();
        double bareStill = 0;
        const double floor = perTurn(
            turns, [&](int i) { bar->setValue(i % 2 == 0 ? step : 0); }, bareStill);
        std::printf("%s (text %d px, a page %d lines): %.2f ms a turn, bare QPlainTextEdit %.2f ms (ratio %.2f); "
                    "standing still %.1f ms a second (bare %.1f)\n",
            c.name, pixels, step, ours, floor, ours / std::max(floor, 1e-3), still, bareStill);
    }
    return 0;
}
