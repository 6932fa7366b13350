/*
 * Supplies tests with files, archives, encoded texts and child processes. A catalogue becomes a
 * list of ZIP entries, these become a JSON job, and a Python child reads the job from its standard
 * input and writes the archive. Both ways of starting a program share one spawn helper, but only
 * the waiting one makes pipes, serves them in a single poll loop and collects the exit status.
 * Failures while making files or pipes are thrown, whereas a program that cannot start is reported
 * through the result.
 */
#include "Fixtures.h"

#include "core/text/EntryNames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace melodrix::test {

namespace {

    // A name that code page 437 cannot hold makes encode raise, so the script ends with a non-zero
    // code. The fixed date keeps the clock out of the archive.
    const char zipScript[] = R"PY(
import base64, json, sys, zipfile
job = json.load(sys.stdin)
class Info(zipfile.ZipInfo):
    # Store plain names in code page 437 without the UTF-8 flag, as old archivers do.
    def _encodeFilenameFlags(self):
        if self.utf8:
            return self.filename.encode('utf-8'), self.flag_bits | 0x800
        return self.filename.encode('cp437'), self.flag_bits
with zipfile.ZipFile(job['path'], 'w') as z:
    for e in job['entries']:
        info = Info(e['name'], date_time=(2016, 8, 1, 0, 0, 0))
        info.utf8 = e['utf8']
        info.compress_type = zipfile.ZIP_STORED if e['stored'] else zipfile.ZIP_DEFLATED
        z.writestr(info, base64.b64decode(e['data']))
)PY";

} // namespace

void makeZip(const QString& path, const QList<ZipEntry>& entries)
{
    // JSON cannot carry arbitrary bytes, so the data travels as base64 and the script decodes it.
    QJsonArray list;
    for (const ZipEntry& e : entries) {
        list.append(QJsonObject { { QStringLiteral("name"), e.name },
            { QStringLiteral("data"), QString::fromLatin1(e.data.toBase64()) }, { QStringLiteral("utf8"), e.utf8Flag },
            { QStringLiteral("stored"), e.stored } });
    }
    const QJsonObject job { { QStringLiteral("path"), path }, { QStringLiteral("entries"), list } };

    const ProcessResult python = runProcess(QStringLiteral(PYTHON_EXECUTABLE),
        { QStringLiteral("-c"), QString::fromUtf8(zipScript) }, QJsonDocument(job).toJson());
    if (python.exitCode != 0)
        throw std::runtime_error("zipfile failed: " + python.err.toStdString());
}

namespace {

    std::vector<QByteArray> commandLine(const QString& program, const QStringList& args)
    {
        std::vector<QByteArray> line { QFile::encodeName(program) };
        for (const QString& arg : args)
            line.push_back(arg.toLocal8Bit());
        return line;
    }

    // Spawns the command with the given descriptors as its standard ones (-1: the test's).
    pid_t spawn(const QString& program, const QStringList& args, const int fds[3], const QString& workingDirectory)
    {
        // argv points into these byte arrays, so they must live until posix_spawnp has returned.
        const std::vector<QByteArray> line = commandLine(program, args);
        std::vector<char*> argv;
        for (const QByteArray& arg : line)
            argv.push_back(const_cast<char*>(arg.constData()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicate that dup2 makes has no close-on-exec flag, so the child keeps its standard
        // streams while the original pipe ends close.
        for (int i = 0; i < 3; ++i) {
            if (fds[i] >= 0)
                posix_spawn_file_actions_adddup2(&actions, fds[i], i);
        }
        const QByteArray folder = QFile::encodeName(workingDirectory);
        if (!folder.isEmpty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

} // namespace

ProcessResult runProcess(const QString& program, const QStringList& args, const QByteArray& input,
    const QString& workingDirectory, int timeoutMs)
{
    // A child that closes its input early must not kill the test with SIGPIPE.
    static const bool ignoringBrokenPipes = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    Q_UNUSED(ignoringBrokenPipes);
    ProcessResult result;
    int in[2];
    int out[2];
    int err[2];
    // Without O_CLOEXEC the child would inherit the write end of its own input and never see that
    // input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes");
    // The parent closes its copies of these ends right after the spawn: while it held the write
    // ends of out and err, reading would never reach the end.
    const int childFds[3] = { in[0], out[1], err[1] };
    const pid_t pid = spawn(program, args, childFds, workingDirectory);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        for (const int fd : { in[1], out[0], err[0] })
            ::close(fd);
        result.err = "cannot start " + QFile::encodeName(program);
        return result;
    }
    // A blocking write of a long input could stall while the child waits for its output to be
    // read, and neither would go on.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    qsizetype written = 0;
    int inFd = in[1];
    if (input.isEmpty()) {
        ::close(inFd);
        inFd = -1;
    }
    bool outOpen = true;
    bool errOpen = true;
    QElapsedTimer timer;
    timer.start();
    while ((outOpen || errOpen || inFd >= 0) && !timer.hasExpired(timeoutMs)) {
        // poll skips a negative descriptor and leaves its revents at 0, so a closed stream drops
        // out.
        pollfd fds[3]
            = { { outOpen ? out[0] : -1, POLLIN, 0 }, { errOpen ? err[0] : -1, POLLIN, 0 }, { inFd, POLLOUT, 0 } };
        // The 100 ms limit brings the loop back to the time check even when nothing happens.
        if (poll(fds, 3, 100) < 0 && errno != EINTR)
            break;
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? result.out : result.err).append(buffer, qsizetype(n));
            else if (n == 0 || errno != EINTR)
                (i == 0 ? outOpen : errOpen) = false;
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // A write may take only a part: if 65536 of 100000 bytes go, the next one starts at
            // 65536 with 34464 left.
            const ssize_t n = ::write(inFd, input.constData() + written, size_t(input.size() - written));
            if (n > 0)
                written += n;
            // A child that stopped reading gives EPIPE, which ends the feeding without failing the
            // run.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0)
        ::close(inFd);
    ::close(out[0]);
    ::close(err[0]);
    if (outOpen || errOpen)
        ::kill(pid, SIGKILL); // past the time
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // The exit code counts only when both outputs reached their end; a child killed by a signal
    // gives -1 too.
    result.exitCode = WIFEXITED(status) && !(outOpen || errOpen) ? WEXITSTATUS(status) : -1;
    return result;
}

qint64 startProcess(const QString& program, const QStringList& args)
{
    const int fds[3] = { -1, -1, -1 };
    return spawn(program, args, fds, {});
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray utf16le(const QString& text, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes.append("\xFF\xFE", 2);
    // Low byte first: U+20AC gives AC 20. Characters beyond U+FFFF are already two QChars, so they
    // come out as surrogate pairs.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray lyricText(const QString& title, const QString& words)
{
    const QString sep(57, u'=');
    return (sep + QStringLiteral("\r\n") + title + QStringLiteral("\r\n") + sep + QStringLiteral("\r\n\r\n") + words)
        .toLatin1();
}

void makeCatalogue(const QString& path, const QList<CatalogueText>& languages)
{
    QList<ZipEntry> entries;
    for (const CatalogueText& language : languages) {
        QByteArray list;
        for (const auto& [title, text] : language.texts) {
            list += title.toLatin1() + "\r\n";
            // The list keeps the title as given, but the file name is the title put through
            // DecodeEntryNames and then EncodeEntryName.
            entries.append(
                { language.language + u'/' + EncodeEntryName(DecodeEntryNames(title)) + QStringLiteral(".txt"), text });
        }
        entries.append({ language.language + QStringLiteral(".txt"), list });
    }
    makeZip(path, entries);
}

int asOrdinaryUser(const std::function<int()>& check)
{
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, since after setuid the process has no right left to change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
        // _exit skips the exit handlers and static destructors copied from the test process. Only
        // the low 8 bits of the result get through, so 256 would arrive as 0.
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

} // namespace melodrix::test
