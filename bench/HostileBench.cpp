// What hostile input costs, beside what ordinary input costs:
//   --open ARCHIVE...          opens and indexes each archive five times; prints the median
//                              in ms
//   --marks-peak FILE QUERY accents|plain
//                              marks QUERY in the UTF-8 text FILE as the lyric viewer does;
//                              prints the text's size and the memory the marks took at
//                              their peak (the process's high-water mark, reset first)
// scripts/bench-hostile.sh makes the inputs and prints the ratios.
#include "core/archive/ArchiveReader.h"
#include "core/search/TextHits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

using namespace melodrix;

namespace {

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

int open(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i) {
        std::vector<double> ms;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            ArchiveReader reader;
            reader.open(QString::fromLocal8Bit(argv[i]));
            reader.waitIndexed(); // the index is built on a thread of its own
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::cout << argv[i] << " " << ms[ms.size() / 2] << "\n";
    }
    return 0;
}

int marksPeak(const char* file, const char* query, bool accents)
{
    QString text;
    {
        QFile in(QString::fromLocal8Bit(file));
        if (!in.open(QIODevice::ReadOnly))
            return 2;
        text = QString::fromUtf8(in.readAll());
    }
    // Only what the marks take counts: the high-water mark starts again from here.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 3;
    clear.close();
    const qint64 before = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const QList<TextRange> hits = searchHits(text, QString::fromUtf8(query), TextQuery::Mode::Phrase,
        accents ? Folding::IgnoreAccents : Folding::AsciiCase);
    const qint64 ms = timer.elapsed();
    std::cout << "text " << text.size() * 2 / 1024 << " KiB, marks " << hits.size() << ", peak "
              << statusKiB("VmHWM:") - before << " KiB, " << ms << " ms\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--open") == 0)
        return open(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--marks-peak") == 0)
        return marksPeak(argv[2], argv[3], std::strcmp(argv[4], "accents") == 0);
    std::cerr << "usage: hostile_bench --open ARCHIVE... | --marks-peak FILE QUERY accents|plain\n";
    return 2;
}
