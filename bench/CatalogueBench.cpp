// The language switch on a large catalogue: first switch (open, extract, decode,
// split, merge with the user's files), a repeated switch, and filling the sorted list
// as SHOW ALL does. The catalogue comes from scripts/make-bench-catalogue.py in the
// folder named by MELODRIX_BENCH_DIR. With --peak-memory N it instead loads N titles
// and prints the process's peak memory.
#include "core/catalogue/Catalogue.h"
#include "gui/catalogue/TitleListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>

using namespace melodrix;

namespace {

QString benchDir()
{
    return QString::fromLocal8Bit(qgetenv("MELODRIX_BENCH_DIR"));
}

Catalogue makeCatalogue()
{
    const QDir dir(benchDir());
    return Catalogue(dir.filePath(QStringLiteral("Lyric.db")), dir.filePath(QStringLiteral("MyLyric")),
        lyricLanguages());
}

void BM_FirstSwitch(benchmark::State& state)
{
    qsizetype titles = 0;
    for (auto _ : state) {
        Catalogue c = makeCatalogue();
        c.switchLanguage(lyricLanguages().at(0), true);
        titles = c.all().size();
        benchmark::DoNotOptimize(titles);
    }
    state.counters["titles"] = double(titles);
}

void BM_RepeatSwitch(benchmark::State& state)
{
    Catalogue c = makeCatalogue();
    c.switchLanguage(lyricLanguages().at(0), true);
    for (auto _ : state) {
        c.switchLanguage(lyricLanguages().at(0), true);
        benchmark::DoNotOptimize(c.all().size());
    }
}

void BM_ShowAllFill(benchmark::State& state)
{
    Catalogue c = makeCatalogue();
    c.switchLanguage(lyricLanguages().at(0), true);
    TitleListModel model;
    for (auto _ : state) {
        model.setTitles(c.all());
        benchmark::DoNotOptimize(model.rowCount());
    }
}

qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

BENCHMARK(BM_FirstSwitch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RepeatSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowAllFill)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) {
        const qint64 before = peakMemoryKiB();
        Catalogue c = makeCatalogue();
        c.switchLanguage(lyricLanguages().at(0), true);
        TitleListModel model;
        model.setTitles(c.all());
        std::cout << "titles loaded: " << c.all().size() << "\npeak memory before: " << before
                  << " KiB\npeak memory with the titles in the merged list and the visible list: " << peakMemoryKiB()
                  << " KiB\n";
        return 0;
    }
    if (benchDir().isEmpty()) {
        std::cerr << "Set MELODRIX_BENCH_DIR (see scripts/run-bench.sh)\n";
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
