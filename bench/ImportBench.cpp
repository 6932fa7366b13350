// An import of a folder of song files in the core, as Import... runs it: read and parse
// every file, write each beside its place, one sync, rename each into place.
// scripts/bench-import.sh runs it beside a Python reader of the same files and `cp -r`.
//
// Usage: import_bench SONG_FOLDER WORK_FOLDER [RUNS [keep]]
// Prints the best wall time of RUNS imports (each into an empty user folder) in ms, and
// how it divides between reading and writing. With `keep`, the songs written stay, so that
// a timing of the whole process times no clearing up.
#include "core/catalogue/Language.h"
#include "core/formats/SongImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <limits>

int main(int argc, char** argv)
{
    using namespace melodrix;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: import_bench SONG_FOLDER WORK_FOLDER [RUNS]\n");
        return 2;
    }
    const int runs = args.size() > 3 ? args[3].toInt() : 5;
    const bool keep = args.size() > 4 && args[4] == QLatin1String("keep");
    double best = std::numeric_limits<double>::max();
    double bestRead = 0;
    int imported = 0;
    for (int run = 0; run < runs; ++run) {
        QDir user(QDir(args[2]).filePath(QStringLiteral("run-%1").arg(run)));
        user.removeRecursively();
        QDir().mkpath(user.path());
        SongImport import({ user.filePath(QStringLiteral("MyLyric")), user.filePath(QStringLiteral("MyChord")),
            user.filePath(QStringLiteral("MySong")), lyricLanguages(), chordLanguages() });
        QElapsedTimer time;
        time.start();
        import.add({ args[1] }, lyricLanguages().value(0));
        const double read = time.nsecsElapsed() / 1e6;
        const ImportSummary summary = import.run([](const ImportConflict&) { return ConflictReply {}; });
        const double took = time.nsecsElapsed() / 1e6;
        if (took < best) {
            best = took;
            bestRead = read;
        }
        imported = int(summary.imported.size());
        if (!keep)
            user.removeRecursively();
    }
    std::printf("%.1f ms, %d songs (reading %.1f ms, writing %.1f ms)\n", best, imported, bestRead, best - bestRead);
    return 0;
}
