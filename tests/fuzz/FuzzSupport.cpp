/*
 * Gives the fuzz targets scratch files on disk, a cursor over the input bytes, a heap peak counter
 * and a call that reads a whole archive. A scratch folder or file that cannot be made ends in
 * fail(), which aborts. The folder and the heap counters are shared by the whole process, so
 * PeakMemory::start() has to run before the measured code and peak() after it.
 */
#include "FuzzSupport.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#define MELODRIX_ALLOCATOR_HOOKS 1
#endif
#endif

namespace melodrix::fuzz {

QString scratchFolder()
{
    // Made on the first call and reused by later ones, so writing the same name again replaces the
    // earlier file.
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

// Memory is counted through the sanitizer's allocation hooks, whose header comes with
// clang; GCC's sanitizers ship without it, and there the memory properties are not checked.
#ifdef MELODRIX_ALLOCATOR_HOOKS
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MELODRIX_FUZZ_HOOKS 1
#endif
#endif
#if !defined(MELODRIX_FUZZ_HOOKS) && defined(__SANITIZE_ADDRESS__)
#define MELODRIX_FUZZ_HOOKS 1
#endif
#endif

#ifdef MELODRIX_FUZZ_HOOKS
namespace {

    std::atomic<qint64> current { 0 };
    std::atomic<qint64> highest { 0 };
    std::atomic<qint64> base { 0 };

    void onMalloc(const volatile void*, size_t size)
    {
        const qint64 now = current += qint64(size);
        // A failed exchange reloads seen, so the loop ends once highest is at least now: with
        // threads at 120 and 150, 150 stays whichever stores first.
        for (qint64 seen = highest.load(); now > seen && !highest.compare_exchange_weak(seen, now);) { }
    }

    void onFree(const volatile void* p)
    {
        // The hook receives only the pointer, so the size to subtract is asked from the allocator.
        current -= qint64(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
    }

    const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;

} // namespace

bool PeakMemory::measured()
{
    return hooked;
}

void PeakMemory::start()
{
    // Blocks taken before the hooks were installed still lower current when freed, so only the
    // difference from base means anything.
    base = current.load();
    highest = base.load();
}

qint64 PeakMemory::peak()
{
    return highest - base;
}
#else
bool PeakMemory::measured()
{
    return false;
}

void PeakMemory::start()
{
}

qint64 PeakMemory::peak()
{
    return 0;
}
#endif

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
    // Without an end byte the whole remainder is the piece. Otherwise the cursor passes the end
    // byte too: "ab;cd" split at ';' gives "ab" and leaves "cd".
    if (at < 0) {
        m_at = m_bytes.size();
        return left;
    }
    m_at += at + 1;
    return left.first(at);
}

QByteArrayView Input::take(qsizetype count)
{
    // The result is a view into the fuzzer's buffer, not a copy; count must not be negative.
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
        // An archive that fails to open yields just this message, while a failing entry below does
        // not stop the others.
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
