// The language switch on a large catalogue: first switch (open, extract, decode,
// split, merge with the user's files), a repeated switch, and SHOW ALL's list (the
// catalogue's titles sorted, or their order read back from the cache folder, merged with
// the user's). The catalogue comes from scripts/make-bench-catalogue.py in the folder
// named by MELODRIX_BENCH_DIR. With --peak-memory N it instead loads N titles and prints
// the process's peak memory.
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

Catalogue makeCatalogue(const QString& cacheFolder = QString())
{
    const QDir dir(benchDir());
    return Catalogue(dir.filePath(QStringLiteral("Lyric.db")), dir.filePath(QStringLiteral("MyLyric")),
        lyricLanguages(), cacheFolder);
}

QString cacheFolder()
{
    return QDir(benchDir()).filePath(QStringLiteral("bench-cache"));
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

// SHOW ALL after the switch: the list of all titles in title order, sorted (0) or with
// the catalogue's order kept in the cache folder (1), into the model.
void BM_ShowAllFill(benchmark::State& state)
{
    const bool kept = state.range(0) != 0;
    if (kept) {
        Catalogue warm = makeCatalogue(cacheFolder());
        warm.switchLanguage(lyricLanguages().at(0), true);
        warm.sortedAll();
    }
    TitleListModel model;
    for (auto _ : state) {
        state.PauseTiming();
        Catalogue c = makeCatalogue(kept ? cacheFolder() : QString());
        c.switchLanguage(lyricLanguages().at(0), true);
        state.ResumeTiming();
        model.setSortedTitles(c.sortedAll());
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
BENCHMARK(BM_ShowAllFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peak-memory") == 0) {
        const qint64 before = peakMemoryKiB();
        Catalogue c = makeCatalogue(cacheFolder()); // a second run finds the order kept
        c.switchLanguage(lyricLanguages().at(0), true);
        TitleListModel model;
        model.setSortedTitles(c.sortedAll());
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
