// Song lists of 100 000 rows: reading and writing the list file, and loading it into the
// grid's model with the sort that follows every load. scripts/bench-songs.sh runs this
// together with Python's csv module on the same file and prints the ratios.
#include "core/songs/SongList.h"
#include "gui/songs/SongListModel.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace melodrix;

namespace {

constexpr int rowCount = 100000;

// Names in no particular order; one Location in five holds a colon and one name in ten a
// double quote, so the writer quotes and the reader unquotes.
std::vector<SongRow> makeRows()
{
    QRandomGenerator random(42);
    std::vector<SongRow> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const int artist = int(random.bounded(5000));
        QString name = QStringLiteral("Artist %1 - Song Title Number %2").arg(artist).arg(random.bounded(1000000));
        if (i % 10 == 0)
            name += QStringLiteral(" (\"Live\")");
        QString location = QStringLiteral("/home/user/Music/Artist %1/").arg(artist);
        if (i % 5 == 0)
            location += QStringLiteral("Live: Tour %1/").arg(i % 17);
        rows.push_back({ name + QStringLiteral(".mp3"), location });
    }
    return rows;
}

struct Data {
    QTemporaryDir dir;
    QString file;
    std::vector<SongRow> rows = makeRows();

    Data()
    {
        // The peer script reads the same file.
        const QByteArray wanted = qgetenv("SONG_BENCH_FILE");
        file = wanted.isEmpty() ? dir.filePath(QStringLiteral("English.dat")) : QString::fromLocal8Bit(wanted);
        writeSongList(file, rows);
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_ReadSongList(benchmark::State& state)
{
    const QString file = data().file;
    for (auto _ : state) {
        std::vector<SongRow> rows = readSongList(file);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_ReadSongList)->Unit(benchmark::kMillisecond);

void BM_WriteSongList(benchmark::State& state)
{
    const QString file = data().dir.filePath(QStringLiteral("written.dat"));
    const std::vector<SongRow>& rows = data().rows;
    for (auto _ : state)
        writeSongList(file, rows);
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_WriteSongList)->Unit(benchmark::kMillisecond);

// What a language switch does to the grid: read, fill the model in one reset, sort by
// Song Name. The view is attached, as in the window, so its selection model takes part.
void BM_LoadSongGrid(benchmark::State& state)
{
    SongListModel model;
    QTableView view;
    view.setModel(&model);
    const QString file = data().file;
    for (auto _ : state) {
        model.setRows(readSongList(file));
        model.sort(0, Qt::AscendingOrder);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_LoadSongGrid)->Unit(benchmark::kMillisecond);

// A header click on Location with every row selected: the selection follows the rows.
void BM_SortSelectedGridByLocation(benchmark::State& state)
{
    SongListModel model;
    QTableView view;
    view.setModel(&model);
    model.setRows(data().rows);
    view.selectAll();
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        model.sort(1, order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_SortSelectedGridByLocation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
