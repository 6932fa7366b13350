// A whole import in a process of its own, for the tests that kill one while it writes:
// reads the files and folders named, answers Replace for every title that exists and writes.
//
// Usage: import_runner USER_FOLDER PATH...   (songs from files go to English)
// Prints "read" once the files are read, and "done" at the end.
#include "core/catalogue/Language.h"
#include "core/formats/SongImport.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace melodrix;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: import_runner USER_FOLDER PATH...\n");
        return 2;
    }
    const QDir user(args[1]);
    SongImport import({ user.filePath(QStringLiteral("MyLyric")), user.filePath(QStringLiteral("MyChord")),
        user.filePath(QStringLiteral("MySong")), lyricLanguages(), chordLanguages() });
    import.add(args.mid(2), lyricLanguages().value(0));
    std::printf("read\n");
    std::fflush(stdout);
    const ImportSummary summary = import.run([](const ImportConflict&) {
        return ConflictReply { ConflictAnswer::Replace, true };
    });
    for (const ImportProblem& problem : summary.failed)
        std::fprintf(stderr, "%s: %s\n", qPrintable(problem.source), qPrintable(problem.reason));
    std::printf("done %d\n", int(summary.imported.size()));
    return summary.failed.isEmpty() ? 0 : 1;
}
