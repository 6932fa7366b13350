#include "FuzzSupport.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace melodrix::fuzz {

QString scratchFolder()
{
    static const QTemporaryDir folder = [] {
        const QString shm = QStringLiteral("/dev/shm");
        if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
            return QTemporaryDir(shm + QStringLiteral("/melodrix-fuzz-XXXXXX"));
        return QTemporaryDir();
    }();
    if (!folder.isValid())
        fail(QStringLiteral("no scratch folder"));
    return folder.path();
}

QString writeScratch(const QString& name, QByteArrayView bytes)
{
    const QString path = QDir(scratchFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
    return path;
}

void fail(const QString& what)
{
    std::fprintf(stderr, "property failed: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

uint8_t Input::byte()
{
    return atEnd() ? 0 : uint8_t(m_bytes[m_at++]);
}

QByteArrayView Input::until(char end)
{
    if (atEnd())
        return {};
    const QByteArrayView left = m_bytes.sliced(m_at);
    const qsizetype at = left.indexOf(end);
    if (at < 0) {
        m_at = m_bytes.size();
        return left;
    }
    m_at += at + 1;
    return left.first(at);
}

QByteArrayView Input::take(qsizetype count)
{
    const QByteArrayView taken = atEnd() ? QByteArrayView() : m_bytes.sliced(m_at, qMin(count, m_bytes.size() - m_at));
    m_at += taken.size();
    return taken;
}

QByteArrayView Input::rest()
{
    const QByteArrayView left = atEnd() ? QByteArrayView() : m_bytes.sliced(m_at);
    m_at = m_bytes.size();
    return left;
}

QStringList readEveryEntry(const QByteArray& archiveBytes)
{
    ArchiveReader reader;
    try {
        reader.openBytes(archiveBytes, QStringLiteral("in memory"));
        reader.waitIndexed(); // a damaged directory is found by the index, built meanwhile
    } catch (const Error& e) {
        return { e.message() };
    }
    QStringList problems;
    for (const QString& name : reader.entryNames()) {
        try {
            reader.extract(name);
        } catch (const Error& e) {
            problems.append(e.message());
        }
    }
    return problems;
}

} // namespace melodrix::fuzz
