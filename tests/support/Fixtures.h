#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace melodrix::test {

struct ZipEntry {
    QString name;
    QByteArray data;
    // How the name is stored: plain code page 437 (the default of ZIP files without the
    // UTF-8 flag), or UTF-8 with the flag.
    bool utf8Flag = false;
    bool stored = false; // no compression
};

// What a program run to its end said.
struct ProcessResult {
    int exitCode = -1; // -1 when it did not exit on its own (killed, or past the time)
    QByteArray out;
    QByteArray err;
};

// Runs a program (looked up in PATH) with `input` on its standard input and waits for it.
// Children are started with posix_spawn rather than QProcess: ThreadSanitizer's runtime
// cannot follow the raw clone through which QProcess starts them, and aborts.
ProcessResult runProcess(const QString& program, const QStringList& args, const QByteArray& input = {},
    const QString& workingDirectory = {}, int timeoutMs = 60000);
// Starts a program without waiting; its output goes where the test's goes. -1 on failure.
qint64 startProcess(const QString& program, const QStringList& args);

// Writes a real ZIP archive with Python's zipfile module.
void makeZip(const QString& path, const QList<ZipEntry>& entries);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// UTF-16LE bytes of a text, with the mark FF FE in front when asked.
QByteArray utf16le(const QString& text, bool mark = true);

// An 8-bit catalogue text: the user lyric layout with CR LF line ends.
QByteArray lyricText(const QString& title, const QString& words);

// A catalogue with title lists and entries: {language, {title, text}}.
struct CatalogueText {
    QString language;
    QList<QPair<QString, QByteArray>> texts; // titles as they stand in the title list
};
void makeCatalogue(const QString& path, const QList<CatalogueText>& languages);

// Runs `check` as an ordinary user: folder rights do not hold for the superuser, so when
// the tests run as root it runs in a child process that has become "nobody" first.
// Returns the exit code of `check` (98 or 99 when the child could not run it).
int asOrdinaryUser(const std::function<int()>& check);

} // namespace melodrix::test
