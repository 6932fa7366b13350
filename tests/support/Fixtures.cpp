#include "Fixtures.h"

#include "core/text/EntryNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace melodrix::test {

namespace {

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
    QJsonArray list;
    for (const ZipEntry& e : entries) {
        list.append(QJsonObject { { QStringLiteral("name"), e.name },
            { QStringLiteral("data"), QString::fromLatin1(e.data.toBase64()) }, { QStringLiteral("utf8"), e.utf8Flag },
            { QStringLiteral("stored"), e.stored } });
    }
    const QJsonObject job { { QStringLiteral("path"), path }, { QStringLiteral("entries"), list } };

    QProcess python;
    python.start(QStringLiteral(PYTHON_EXECUTABLE), { QStringLiteral("-c"), QString::fromUtf8(zipScript) });
    python.write(QJsonDocument(job).toJson());
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        throw std::runtime_error("zipfile failed: " + python.readAllStandardError().toStdString());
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
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

} // namespace melodrix::test
