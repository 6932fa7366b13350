// Listing a folder of ChordPro sheets by their titles, as the chord page's first language
// switch does it: `chordpro_list_bench FOLDER` lists it five times and prints the fastest
// run in ms, reading each sheet to its title (the page's way) and, for the figure before,
// reading each whole; and how many sheets have a title and how many titles differ between
// the two ways (none may). scripts/bench-chordpro.sh makes the folder and times
// the peer, `grep -m1 '^{title'` through a pipe, beside it.
#include "core/catalogue/TitleArena.h"
#include "core/formats/ChordPro.h"
#include "core/formats/ChordProFiles.h"
#include "core/formats/SongText.h"
#include "core/text/TextFile.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <iostream>

using namespace melodrix;

namespace {

template <typename List> double fastestMs(const List& list)
{
    double best = 1e18;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        list();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: chordpro_list_bench FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const double head = fastestMs([&] {
        TitleArena list;
        QHash<QString, QString> files;
        listChordProSheets(folder, list, files);
    });
    if (qEnvironmentVariableIsSet("CHORDPRO_BENCH_LIST_ONLY"))
        return 0; // for a profile of the listing alone
    QStringList paths;
    for (QDirIterator it(folder, chordProNameFilters(), QDir::Files); it.hasNext();)
        paths.append(it.next());
    const auto wholeTitle
        = [](const QString& path) { return chordProTitle(decodeSongText(readTextFile(path, songFileCap))); };
    const double whole = fastestMs([&] {
        for (const QString& path : std::as_const(paths))
            wholeTitle(path);
    });
    const double titles = fastestMs([&] {
        for (const QString& path : std::as_const(paths))
            chordProFileTitle(path);
    });
    qsizetype titled = 0;
    qsizetype differ = 0;
    for (const QString& path : std::as_const(paths)) {
        const QString title = wholeTitle(path);
        titled += title.isEmpty() ? 0 : 1;
        differ += chordProFileTitle(path) == title ? 0 : 1;
    }
    std::cout << "sheets " << paths.size() << "\ntitled " << titled << "\ntitles_differ " << differ << "\nhead_ms "
              << head << "\ntitles_only_ms " << titles << "\nwhole_ms " << whole << "\n";
    return 0;
}
