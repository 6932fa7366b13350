#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace melodrix {

// Random access to the bytes of an archive: an open file read with positioned reads, or
// bytes held in memory. Positioned reads need no shared file position, so any number of
// threads may read at once, and a file that shrinks under them gives short reads, never
// a fault (as a memory mapping would).
class ArchiveBytes {
public:
    virtual ~ArchiveBytes() = default;
    qint64 size() const { return m_size; }
    // Reads up to `length` bytes at `offset`; returns how many were read, -1 on an error.
    virtual qint64 readAt(qint64 offset, char* out, qint64 length) const = 0;
    // Tells the system that these bytes will be read soon, so that it can fetch them
    // from the disk beside others rather than one read at a time. Only a hint.
    virtual void willRead(qint64 offset, qint64 length) const
    {
        Q_UNUSED(offset);
        Q_UNUSED(length);
    }

    // Throws Error naming the file when it cannot be opened.
    static std::shared_ptr<ArchiveBytes> openFile(const QString& path);
    static std::shared_ptr<ArchiveBytes> fromMemory(QByteArray bytes);

protected:
    qint64 m_size = 0;
};

// Where the central directory lies, from the end-of-central-directory record (ZIP64 too).
struct ZipDirectoryEnd {
    qint64 offset = 0;
    qint64 size = 0;
    qint64 count = 0;
    // The classic end record as read and where, to tell later whether the file changed.
    QByteArray record;
    qint64 recordAt = 0;
};

// One entry of the central directory: where its data lies and what it should inflate to.
// Sizes at or above 4 GiB are kept as 0xFFFFFFFF; no such entry can be read anyway.
struct ZipDirectoryEntry {
    // What follows the entry in the file, and so where its bytes must end.
    enum class Bound {
        NextEntry, // the local header of the entry that starts next
        Directory, // the central directory: no entry starts after this one
        Shared, // another entry starts at the same place: their bytes overlap
    };

    quint64 offset = 0; // of the local header
    quint32 compressedSize = 0;
    quint32 size = 0;
    quint32 crc = 0;
    quint16 method = 0;
    quint16 flags = 0; // general purpose bits
    // The entry's header and data must lie before `limit` (the offset of what `bound`
    // names); an entry that runs into another or into the directory is refused, so no
    // byte of the file is inflated for two entries.
    quint64 limit = 0;
    Bound bound = Bound::Directory;
};

// A thread's private copy of a stretch of an archive: reads that come in file order, as
// a pass over many entries makes them, are served by one positioned read each few dozen.
class ReadWindow {
public:
    // The bytes [offset, offset + length) of the archive state `generation`, read with up
    // to `window` bytes more when they follow the last read; fewer than `length` when the
    // file ends first.
    QByteArrayView read(const ArchiveBytes& bytes, quint64 generation, qint64 offset, qint64 length, qint64 window);

private:
    std::vector<char> m_bytes;
    quint64 m_generation = 0;
    qint64 m_start = 0;
    qint64 m_length = 0;
};

// The central directory read into a compact, case-blind look-up table. Names are
// decoded as the ZIP format says (code page 437 unless the UTF-8 flag or an Info-ZIP
// Unicode path field gives UTF-8); "\" and "/" are the same; letters are compared as in
// titles. The table keeps only where each record lies and a part of its name's hash: a
// look-up reads the candidate's record again and compares its name, so a name is found
// exactly when it is stored. Of names that compare equal only the first is kept, so
// building the table takes time in proportion to the entries whatever their names.
class ZipIndex final {
public:
    // Reads the directory of `bytes`. Throws Error (with `shownName`) when it is not a
    // sound ZIP archive.
    ZipIndex(const ArchiveBytes& bytes, const QString& shownName);
    // The same, with the end record found already (findEnd()).
    ZipIndex(const ArchiveBytes& bytes, const ZipDirectoryEnd& end, const QString& shownName);

    // Where the directory lies. Throws Error like the constructor when there is none.
    static ZipDirectoryEnd findEnd(const ArchiveBytes& bytes, const QString& shownName);
    // The first entry of that name in directory order, found by reading the directory
    // from its start, without an index: what a reader uses while its index is still
    // being built. Throws Error like the constructor on a damaged directory.
    static std::optional<ZipDirectoryEntry> scan(QStringView name, const ArchiveBytes& bytes,
        const ZipDirectoryEnd& end, const QString& shownName);

    const ZipDirectoryEnd& end() const { return m_end; }
    // A digest of the whole directory: every entry's name, sizes, checksum and place. A
    // file whose digest is unchanged holds the same entries with the same contents, which
    // is what anything kept from an archive between runs is checked against.
    quint64 digest() const { return m_digest; }
    qsizetype count() const { return qsizetype(m_end.count); }
    // The first entry of that name in directory order. The records are read from `bytes`,
    // which must be in the state the index was made from (`generation` names it for the
    // window); a record that no longer reads as it did throws Error.
    std::optional<ZipDirectoryEntry> find(QStringView name, const ArchiveBytes& bytes, quint64 generation,
        ReadWindow& window) const;

    // Every stored name, decoded, in directory order. Throws Error like the constructor.
    static QStringList names(const ArchiveBytes& bytes, const QString& shownName);

private:
    struct Slot {
        quint32 record; // offset of the record in the directory
        quint32 tag; // high half of the name's hash, never 0 in a used slot
    };
    size_t slotOf(quint64 hash) const { return size_t((quint64(quint32(hash)) * m_slots.size()) >> 32); }
    void bound(ZipDirectoryEntry& entry) const;

    ZipDirectoryEnd m_end;
    quint64 m_digest = 0;
    QString m_shownName;
    std::vector<Slot> m_slots; // linear probing
    // The local header offsets of all entries, sorted: 32 bits each while every one fits,
    // which halves them for any archive under 4 GiB; else all of them in 64 bits.
    std::vector<quint32> m_narrowStarts;
    std::vector<quint64> m_starts;
    void addStart(quint64 offset);
};

} // namespace melodrix
