#include "ArchiveReader.h"

#include "core/archive/ZipDirectory.h"
#include "core/base/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <melodrix/BuildConfig.h>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace melodrix {

namespace {

    // What tells one state of a file from the next without reading it.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modified = 0; // nanoseconds
        qint64 statusChanged = 0;

        bool operator==(const FileStamp&) const = default;

        static FileStamp of(const QString& path)
        {
            FileStamp stamp;
            struct stat st;
            if (::stat(QFile::encodeName(path).constData(), &st) != 0)
                return stamp;
            stamp.device = quint64(st.st_dev);
            stamp.inode = quint64(st.st_ino);
            stamp.size = qint64(st.st_size);
            stamp.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
            stamp.statusChanged = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
            return stamp;
        }
    };

    // What one thread keeps from entry to entry: its inflater, and a private copy of the
    // last stretch of the archive it read. Entries are mostly read in archive order (a
    // search goes through a language's texts, which lie side by side), so one positioned
    // read serves dozens of entries; system calls cost more than inflating a lyric.
    class ThreadReader {
    public:
        ~ThreadReader()
        {
            if (m_ready)
                inflateEnd(&m_stream);
        }

        z_stream* inflater()
        {
            if (!m_ready) {
                if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
                    return nullptr;
                m_ready = true;
            } else {
                inflateReset(&m_stream);
            }
            return &m_stream;
        }

        char* buffer(qint64 size)
        {
            if (qint64(m_buffer.size()) < size)
                m_buffer.resize(size_t(size));
            return m_buffer.data();
        }

        // Where a piece of an entry read piece by piece is inflated.
        char* piece(qint64 size)
        {
            if (qint64(m_piece.size()) < size)
                m_piece.resize(size_t(size));
            return m_piece.data();
        }

        // The stretch of the archive last read for entry data, and the one of its directory.
        ReadWindow data;
        ReadWindow directory;

    private:
        z_stream m_stream {};
        bool m_ready = false;
        std::vector<char> m_buffer;
        std::vector<char> m_piece;
    };

    thread_local ThreadReader threadReader;

    // Generations are unique across readers, so a thread's window never serves another file.
    std::atomic<quint64> lastGeneration { 0 };

    qint64 steadyNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    constexpr quint32 localSignature = 0x04034b50;
    constexpr qint64 localHeaderSize = 30;
    constexpr qint64 headerSlack = 512; // read with the header for its name and extra field
    constexpr qint64 readChunk = 256 * 1024; // compressed bytes read at once
    constexpr qint64 readWindow = 128 * 1024;
    constexpr qint64 initialInflateRoom = 64 * 1024; // what an inflated entry starts with at most
    constexpr qint64 throttledCheckNs = 10'000'000; // how stale a bulk read's look at the file may be

    Error damaged(const QString& archive, const QString& entry, const QString& why)
    {
        return Error(QCoreApplication::translate("ArchiveReader", "The archive %1 is damaged: the entry \"%2\" %3")
                         .arg(archive, entry, why));
    }

    // Reads one entry: the local header only to find the data, every size and offset from
    // the central directory, checked against the file before anything is allocated.
    class EntryReader {
    public:
        EntryReader(const ArchiveBytes& bytes, quint64 generation, const ZipDirectoryEntry& entry,
            const QString& archive, const QString& name)
            : m_bytes(bytes)
            , m_generation(generation)
            , m_entry(entry)
            , m_archive(archive)
            , m_name(name)
        {
        }

        QByteArray read(qint64 cap);
        // Hands the entry to `sink` piece by piece; the pieces are checked only as a whole, so
        // what the sink made of them is void when this throws.
        void read(qint64 cap, const ArchiveReader::Sink& sink);

    private:
        void checkReadable(qint64 cap) const;
        void locateData();
        QByteArray stored();
        QByteArray inflated();
        void storedPieces(const ArchiveReader::Sink& sink);
        void inflatedPieces(const ArchiveReader::Sink& sink);
        bool refill(z_stream& z);
        void checkCrc(const QByteArray& bytes) const;
        Error damaged(const QString& why) const { return melodrix::damaged(m_archive, m_name, why); }

        const ArchiveBytes& m_bytes;
        quint64 m_generation;
        const ZipDirectoryEntry m_entry;
        const QString& m_archive;
        const QString& m_name;
        QByteArrayView m_first; // the compressed bytes that came with the header
        qint64 m_dataStart = 0; // file offset of the compressed data
        qint64 m_dataRead = 0; // compressed bytes handed to the inflater or copied so far
    };

    QByteArray EntryReader::read(qint64 cap)
    {
        checkReadable(cap);
        locateData();
        return m_entry.method == 0 ? stored() : inflated();
    }

    void EntryReader::read(qint64 cap, const ArchiveReader::Sink& sink)
    {
        checkReadable(cap);
        locateData();
        if (m_entry.method == 0)
            storedPieces(sink);
        else
            inflatedPieces(sink);
    }

    void EntryReader::checkReadable(qint64 cap) const
    {
        if (m_entry.flags & 0x0001)
            throw Error(QCoreApplication::translate("ArchiveReader",
                "The entry \"%1\" is encrypted, which this program cannot read")
                            .arg(m_name));
        if (m_entry.method != 0 && m_entry.method != Z_DEFLATED)
            throw Error(QCoreApplication::translate("ArchiveReader",
                "The entry \"%1\" uses compression method %2, which this program cannot read")
                            .arg(m_name)
                            .arg(m_entry.method));
        if (qint64(m_entry.size) > cap)
            throw Error(
                QCoreApplication::translate("ArchiveReader", "Entry \"%1\" is too large (%2 bytes, at most %3 allowed)")
                    .arg(m_name,
                        m_entry.size == 0xFFFFFFFFu ? QCoreApplication::translate("ArchiveReader", "4 GiB or more")
                                                    : QString::number(m_entry.size))
                    .arg(cap));
    }

    void EntryReader::locateData()
    {
        // Entries that share bytes would let a small archive inflate the same data again and
        // again: each of them is refused.
        if (m_entry.bound == ZipDirectoryEntry::Bound::Shared)
            throw damaged(QCoreApplication::translate("ArchiveReader", "shares its data with another entry"));
        const qint64 fileSize = m_bytes.size();
        if (m_entry.offset > quint64(std::max<qint64>(fileSize - localHeaderSize, 0)))
            throw damaged(QCoreApplication::translate("ArchiveReader", "starts outside the file"));
        const qint64 offset = qint64(m_entry.offset);
        const qint64 wanted = std::min(fileSize - offset,
            localHeaderSize + headerSlack + std::min<qint64>(m_entry.compressedSize, readChunk));
        const QByteArrayView got = threadReader.data.read(m_bytes, m_generation, offset, wanted, readWindow);
        const char* header = got.data();
        if (got.size() < localHeaderSize || qFromLittleEndian<quint32>(header) != localSignature)
            throw damaged(QCoreApplication::translate("ArchiveReader", "has no local header where the directory says"));
        m_dataStart = offset + localHeaderSize + qFromLittleEndian<quint16>(header + 26)
            + qFromLittleEndian<quint16>(header + 28);
        // The fault this guards against: a compressed size of terabytes must not become an
        // allocation of terabytes.
        if (m_dataStart > fileSize || qint64(m_entry.compressedSize) > fileSize - m_dataStart)
            throw damaged(QCoreApplication::translate("ArchiveReader",
                "claims %1 bytes of compressed data, more than the archive holds")
                              .arg(m_entry.compressedSize == 0xFFFFFFFFu
                                      ? QCoreApplication::translate("ArchiveReader", "4 GiB or more")
                                      : QString::number(m_entry.compressedSize)));
        if (quint64(m_dataStart) + m_entry.compressedSize > m_entry.limit)
            throw damaged(m_entry.bound == ZipDirectoryEntry::Bound::Directory
                    ? QCoreApplication::translate("ArchiveReader", "runs into the central directory")
                    : QCoreApplication::translate("ArchiveReader", "runs into the entry after it"));
        const qint64 at = m_dataStart - offset;
        m_first = got.sliced(std::min<qint64>(at, got.size()));
        m_first.truncate(std::min<qint64>(m_first.size(), m_entry.compressedSize));
    }

    void EntryReader::checkCrc(const QByteArray& bytes) const
    {
        if (crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size())) != m_entry.crc)
            throw damaged(QCoreApplication::translate("ArchiveReader", "fails its CRC check"));
    }

    QByteArray EntryReader::stored()
    {
        if (m_entry.compressedSize != m_entry.size)
            throw damaged(QCoreApplication::translate("ArchiveReader", "has a size that does not match its header"));
        QByteArray bytes(qsizetype(m_entry.size), Qt::Uninitialized);
        if (!m_first.isEmpty())
            std::memcpy(bytes.data(), m_first.data(), size_t(m_first.size()));
        const qint64 rest = qint64(m_entry.size) - m_first.size();
        if (rest > 0 && m_bytes.readAt(m_dataStart + m_first.size(), bytes.data() + m_first.size(), rest) != rest)
            throw damaged(QCoreApplication::translate("ArchiveReader", "is cut short"));
        checkCrc(bytes);
        return bytes;
    }

    // Hands the next compressed bytes to the inflater; false when there are none left.
    bool EntryReader::refill(z_stream& z)
    {
        if (m_dataRead == 0 && !m_first.isEmpty()) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_first.data()));
            z.avail_in = uInt(m_first.size());
            m_dataRead = m_first.size();
            return true;
        }
        const qint64 left = qint64(m_entry.compressedSize) - m_dataRead;
        if (left <= 0)
            return false;
        const qint64 n = std::min(left, readChunk);
        char* buffer = threadReader.buffer(readChunk);
        if (m_bytes.readAt(m_dataStart + m_dataRead, buffer, n) != n)
            throw damaged(QCoreApplication::translate("ArchiveReader", "is cut short"));
        z.next_in = reinterpret_cast<Bytef*>(buffer);
        z.avail_in = uInt(n);
        m_dataRead += n;
        return true;
    }

    QByteArray EntryReader::inflated()
    {
        z_stream* z = threadReader.inflater();
        if (!z)
            throw Error(
                QCoreApplication::translate("ArchiveReader", "Cannot read \"%1\": not enough memory").arg(m_name));
        // Room for one byte more than declared: data that inflates past its size shows up
        // there instead of inflating without bound. The room grows as the data comes, so
        // a size that the data does not bear out costs no memory.
        const qint64 room = qint64(m_entry.size) + 1;
        qint64 capacity = std::min(room, std::max<qint64>(initialInflateRoom, qint64(m_entry.compressedSize) * 4));
        QByteArray bytes;
        bytes.reserve(qsizetype(capacity));
        bytes.resize(qsizetype(capacity));
        z->next_out = reinterpret_cast<Bytef*>(bytes.data());
        z->avail_out = uInt(capacity);
        z->avail_in = 0;
        int result = Z_OK;
        while (result == Z_OK) {
            if (z->avail_out == 0) {
                if (capacity == room)
                    throw damaged(QCoreApplication::translate("ArchiveReader",
                        "has a size that does not match its header: it inflates to more"));
                const qint64 grown = std::min(room, capacity * 2);
                bytes.reserve(qsizetype(grown)); // exactly: resize() alone may round up
                bytes.resize(qsizetype(grown));
                z->next_out = reinterpret_cast<Bytef*>(bytes.data() + capacity);
                z->avail_out = uInt(grown - capacity);
                capacity = grown;
            }
            if (z->avail_in == 0 && !refill(*z))
                throw damaged(QCoreApplication::translate("ArchiveReader",
                    "does not inflate: its compressed data ends too early"));
            result = inflate(z, Z_NO_FLUSH);
        }
        if (result != Z_STREAM_END)
            throw damaged(
                QCoreApplication::translate("ArchiveReader", "does not inflate: its compressed data is invalid"));
        if (qint64(z->total_out) != qint64(m_entry.size))
            throw damaged(QCoreApplication::translate("ArchiveReader", "has a size that does not match its header"));
        bytes.truncate(qsizetype(m_entry.size));
        checkCrc(bytes);
        return bytes;
    }

    void EntryReader::storedPieces(const ArchiveReader::Sink& sink)
    {
        if (m_entry.compressedSize != m_entry.size)
            throw damaged(QCoreApplication::translate("ArchiveReader", "has a size that does not match its header"));
        uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(m_first.data()), size_t(m_first.size()));
        sink(m_first, m_entry.size);
        for (qint64 done = m_first.size(); done < qint64(m_entry.size);) {
            const qint64 n = std::min(qint64(m_entry.size) - done, readChunk);
            char* buffer = threadReader.buffer(readChunk);
            if (m_bytes.readAt(m_dataStart + done, buffer, n) != n)
                throw damaged(QCoreApplication::translate("ArchiveReader", "is cut short"));
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buffer), size_t(n));
            sink(QByteArrayView(buffer, n), m_entry.size);
            done += n;
        }
        if (crc != m_entry.crc)
            throw damaged(QCoreApplication::translate("ArchiveReader", "fails its CRC check"));
    }

    void EntryReader::inflatedPieces(const ArchiveReader::Sink& sink)
    {
        z_stream* z = threadReader.inflater();
        if (!z)
            throw Error(
                QCoreApplication::translate("ArchiveReader", "Cannot read \"%1\": not enough memory").arg(m_name));
        char* piece = threadReader.piece(readChunk);
        z->avail_in = 0;
        uLong crc = crc32_z(0, nullptr, 0);
        qint64 total = 0;
        int result = Z_OK;
        while (result == Z_OK) {
            z->next_out = reinterpret_cast<Bytef*>(piece);
            z->avail_out = uInt(readChunk);
            while (result == Z_OK && z->avail_out > 0) {
                if (z->avail_in == 0 && !refill(*z))
                    throw damaged(QCoreApplication::translate("ArchiveReader",
                        "does not inflate: its compressed data ends too early"));
                result = inflate(z, Z_NO_FLUSH);
            }
            const qint64 produced = readChunk - z->avail_out;
            total += produced;
            if (total > qint64(m_entry.size))
                throw damaged(QCoreApplication::translate("ArchiveReader",
                    "has a size that does not match its header: it inflates to more"));
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece), size_t(produced));
            sink(QByteArrayView(piece, produced), m_entry.size);
        }
        if (result != Z_STREAM_END)
            throw damaged(
                QCoreApplication::translate("ArchiveReader", "does not inflate: its compressed data is invalid"));
        if (total != qint64(m_entry.size))
            throw damaged(QCoreApplication::translate("ArchiveReader", "has a size that does not match its header"));
        if (crc != m_entry.crc)
            throw damaged(QCoreApplication::translate("ArchiveReader", "fails its CRC check"));
    }

} // namespace

// One state of the archive: its bytes, its index and the file's stamp when opened.
//
// The index is built on a thread of its own: opening a catalogue is mostly hashing the
// names of its entries, and the first thing read from it (a title list) need not wait
// for that. Until the index is ready, look-ups read the directory from its start.
struct ArchiveReader::Opened {
    std::shared_ptr<ArchiveBytes> bytes;
    ZipDirectoryEnd end;
    FileStamp stamp;
    quint64 generation = 0;
    bool inMemory = false;
    mutable std::atomic<qint64> checkedAt { 0 }; // when the stamp was last found unchanged
    std::shared_future<std::shared_ptr<const ZipIndex>> indexing;

    void startIndexing(const QString& shownName)
    {
        auto build = [bytes = bytes, end = end, shownName] {
            return std::shared_ptr<const ZipIndex>(std::make_shared<ZipIndex>(*bytes, end, shownName));
        };
        try {
            indexing = std::async(std::launch::async, build).share();
        } catch (const std::system_error&) {
            // No thread to be had: built here and now.
            std::promise<std::shared_ptr<const ZipIndex>> built;
            try {
                built.set_value(build());
            } catch (...) {
                built.set_exception(std::current_exception());
            }
            indexing = built.get_future().share();
        }
    }

    bool indexReady() const { return indexing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

ArchiveReader::ArchiveReader(qint64 entryCap)
    : m_entryCap(std::min<qint64>(entryCap, 0xFFFFFFFELL))
{
}

ArchiveReader::~ArchiveReader() = default;

qint64 ArchiveReader::defaultEntryCap()
{
    return build::archiveEntryCap;
}

QString ArchiveReader::changedMessage()
{
    return QCoreApplication::translate("ArchiveReader",
        "the catalogue changed while it was read; pick the language again");
}

std::shared_ptr<const ArchiveReader::Opened> ArchiveReader::load(const QString& path) const
{
    auto opened = std::make_shared<Opened>();
    // The stamp first: a change after it shows as a change at the next look.
    opened->stamp = FileStamp::of(path);
    opened->checkedAt = steadyNanoseconds();
    try {
        opened->bytes = ArchiveBytes::openFile(path);
        opened->end = ZipIndex::findEnd(*opened->bytes, m_shownName);
    } catch (const Error&) {
        // Caught while being written: say so rather than call it damaged.
        if (opened->stamp.size >= 0 && !(FileStamp::of(path) == opened->stamp))
            throw Error(changedMessage());
        throw;
    }
    opened->startIndexing(m_shownName);
    return opened;
}

const ZipIndex& ArchiveReader::indexOf(const Opened& opened) const
{
    try {
        return *opened.indexing.get();
    } catch (const Error&) {
        if (!opened.inMemory && opened.stamp.size >= 0 && !(FileStamp::of(m_path) == opened.stamp))
            throw Error(changedMessage());
        throw;
    }
}

std::optional<ZipDirectoryEntry> ArchiveReader::find(const Opened& opened, const QString& name) const
{
    if (opened.indexReady())
        return indexOf(opened).find(name, *opened.bytes, opened.generation, threadReader.directory);
    return ZipIndex::scan(name, *opened.bytes, opened.end, m_shownName);
}

void ArchiveReader::waitIndexed() const
{
    indexOf(*current(false));
}

quint64 ArchiveReader::digest() const
{
    return indexOf(*current(false)).digest();
}

void ArchiveReader::open(const QString& path)
{
    QMutexLocker locker(&m_lock);
    if (m_opened)
        return;
    m_shownName = path.section(u'/', -1);
    auto opened = load(path);
    std::const_pointer_cast<Opened>(opened)->generation = ++lastGeneration;
    m_opened = std::move(opened);
    m_path = path;
}

void ArchiveReader::openBytes(const QByteArray& bytes, const QString& shownName)
{
    auto opened = std::make_shared<Opened>();
    opened->bytes = ArchiveBytes::fromMemory(bytes);
    opened->end = ZipIndex::findEnd(*opened->bytes, shownName);
    opened->inMemory = true;
    opened->startIndexing(shownName);
    QMutexLocker locker(&m_lock);
    m_shownName = shownName;
    opened->generation = ++lastGeneration;
    m_opened = std::move(opened);
    m_path.clear();
}

bool ArchiveReader::isOpen() const
{
    QMutexLocker locker(&m_lock);
    return m_opened != nullptr;
}

quint64 ArchiveReader::generation() const
{
    QMutexLocker locker(&m_lock);
    return m_opened ? m_opened->generation : 0;
}

// A stat of the path on every use (bulk reads: at most every few milliseconds), so a
// file replaced under the same name is seen too. After a failed read, also whether the
// end record still reads the same: a rewrite of the same size within one tick of the
// file system's clock changes no stamp.
bool ArchiveReader::changedSince(const Opened& opened, bool thorough, bool throttled) const
{
    if (opened.inMemory)
        return false;
    const qint64 now = steadyNanoseconds();
    if (!thorough && throttled && now - opened.checkedAt.load(std::memory_order_relaxed) < throttledCheckNs)
        return false;
    if (!(FileStamp::of(m_path) == opened.stamp))
        return true;
    opened.checkedAt.store(now, std::memory_order_relaxed);
    if (!thorough)
        return false;
    const ZipDirectoryEnd& end = opened.end;
    QByteArray record(end.record.size(), Qt::Uninitialized);
    return opened.bytes->readAt(end.recordAt, record.data(), record.size()) != record.size() || record != end.record;
}

std::shared_ptr<const ArchiveReader::Opened> ArchiveReader::current(bool reopen) const
{
    std::shared_ptr<const Opened> opened;
    {
        QMutexLocker locker(&m_lock);
        opened = m_opened;
    }
    if (!opened)
        throw Error(QCoreApplication::translate("ArchiveReader", "Archive is not open"));
    if (!reopen || !changedSince(*opened, false, false))
        return opened;
    QMutexLocker locker(&m_lock);
    if (m_opened == opened) { // no other thread reopened it meanwhile
        auto fresh = load(m_path);
        std::const_pointer_cast<Opened>(fresh)->generation = ++lastGeneration;
        m_opened = std::move(fresh);
    }
    return m_opened;
}

bool ArchiveReader::refresh()
{
    const quint64 before = generation();
    return before != 0 && current(true)->generation != before;
}

bool ArchiveReader::contains(const QString& name) const
{
    const auto opened = current(true);
    return indexOf(*opened).find(name, *opened->bytes, opened->generation, threadReader.directory).has_value();
}

QByteArray ArchiveReader::read(const Opened& opened, const QString& name, const Sink* sink) const
{
    try {
        const auto entry = find(opened, name);
        if (!entry)
            throw Error(QCoreApplication::translate("ArchiveReader", "File \"%1\" not found in archive %2")
                            .arg(name, m_shownName));
        EntryReader reader(*opened.bytes, opened.generation, *entry, m_shownName, name);
        if (!sink)
            return reader.read(m_entryCap);
        reader.read(m_entryCap, *sink);
        return {};
    } catch (const Error&) {
        if (changedSince(opened, true, false))
            throw Error(changedMessage());
        throw;
    }
}

void ArchiveReader::prefetch(const QStringList& names) const
{
    try {
        const std::shared_ptr<const Opened> opened = current(false);
        if (!opened || opened->inMemory)
            return;
        for (const QString& name : names) {
            // The local header (its name and extra field are seldom long), then the data.
            if (const auto entry = find(*opened, name); entry && entry->limit > entry->offset)
                opened->bytes->willRead(qint64(entry->offset),
                    qint64(std::min<quint64>(entry->limit - entry->offset, entry->compressedSize + 30 + 2048)));
        }
    } catch (const Error&) {
        // The reads that follow meet it and say so.
    }
}

QByteArray ArchiveReader::extract(const QString& name) const
{
    return read(*current(true), name, nullptr);
}

void ArchiveReader::extract(const QString& name, const Sink& sink) const
{
    read(*current(true), name, &sink);
}

QByteArray ArchiveReader::extract(const QString& name, quint64 generation, Freshness freshness) const
{
    const auto opened = current(false);
    if (opened->generation != generation || changedSince(*opened, false, freshness == Freshness::Throttled))
        throw Error(changedMessage());
    return read(*opened, name, nullptr);
}

bool ArchiveReader::isCurrent(quint64 generation) const
{
    const auto opened = current(false);
    return opened->generation == generation && !changedSince(*opened, false, false);
}

QStringList ArchiveReader::entryNames() const
{
    std::shared_ptr<const Opened> opened;
    {
        QMutexLocker locker(&m_lock);
        opened = m_opened;
    }
    return opened ? ZipIndex::names(*opened->bytes, m_shownName) : QStringList();
}

} // namespace melodrix
