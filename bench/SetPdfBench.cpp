// The set's PDF as the sets page writes it, timed in the process: reads the sheets
// (chord lines over lyric lines) of a folder, `count` of them in name order, and writes
// them as one set PDF. Prints the seconds taken by the PDF alone, and the pages.
// Usage: set_pdf_bench FOLDER COUNT OUT.pdf   (scripts/bench-sets.sh runs it)

#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/SheetViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace melodrix;

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: set_pdf_bench FOLDER COUNT OUT.pdf\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int count = QByteArray(argv[2]).toInt();
    QList<PrintSheet> sheets;
    const QFont fixed = SheetViewer::fixedPitchFont();
    for (const QString& name : folder.entryList({ QStringLiteral("*.txt") }, QDir::Files, QDir::Name)) {
        if (sheets.size() == count)
            break;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QString text = QString::fromUtf8(file.readAll());
        sheets.append(
            { text.section(u'\n', 0, 0), text.section(u'\n', 1), fixed, {}, Instrument::Guitar, QString(), {} });
    }
    QElapsedTimer clock;
    clock.start();
    writeSetPdf(QString::fromLocal8Bit(argv[3]), QStringLiteral("Bench set"), sheets);
    std::printf("%.3f\n", double(clock.nsecsElapsed()) / 1e9);
    return 0;
}
