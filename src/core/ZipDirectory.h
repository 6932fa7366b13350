#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

namespace melodrix {

// Random access to the bytes of an archive: an open file read with positioned reads, or
// bytes held in memory. Positioned reads need no shared file position, so any number of
// threads may read at once, and a file that shrinks under them gives short reads, never
// a fault (as a memory mapping would).
class ArchiveBytes
{
public:
    virtual ~ArchiveBytes() = default;
    qint64 size() const { return m_size; }
    // Reads up to `length` bytes at `offset`; returns how many were read, -1 on an error.
    virtual qint64 readAt(qint64 offset, char* out, qint64 length) const = 0;

    // Throws Error naming the file when it cannot be opened.
    static std::shared_ptr<ArchiveBytes> openFile(const QString& path);
    static std::shared_ptr<ArchiveBytes> fromMemory(QByteArray bytes);

protected:
    qint64 m_size = 0;
};

// Where the central directory lies, from the end-of-central-directory record (ZIP64 too).
struct ZipDirectoryEnd
{
    qint64 offset = 0;
    qint64 size = 0;
    qint64 count = 0;
    // The classic end record as read and where, to tell later whether the file changed.
    QByteArray record;
    qint64 recordAt = 0;
};

// One entry of the central directory, as the index keeps it: no name, no time. Sizes at
// or above 4 GiB are kept as 0xFFFFFFFF; no such entry can be read anyway.
struct ZipDirectoryEntry
{
    quint64 nameHash = 0; // of the folded name, see ZipIndex::key
    quint64 offset = 0; // of the local header
    quint32 compressedSize = 0;
    quint32 size = 0;
    quint32 crc = 0;
    quint16 method = 0;
    quint16 flags = 0; // general purpose bits
};

// The central directory read into a compact, case-blind look-up table. Names are
// decoded as the ZIP format says (code page 437 unless the UTF-8 flag or an Info-ZIP
// Unicode path field gives UTF-8); "\" and "/" are the same; letters are compared as in
// titles. Only a 64-bit hash of each folded name is kept.
class ZipIndex final
{
public:
    // Reads the directory of `bytes`. Throws Error (with `shownName`) when it is not a
    // sound ZIP archive.
    ZipIndex(const ArchiveBytes& bytes, const QString& shownName);

    const ZipDirectoryEnd& end() const { return m_end; }
    qsizetype count() const { return qsizetype(m_entries.size()); }
    // The first entry of that name in directory order, or null.
    const ZipDirectoryEntry* find(QStringView name) const;

    // Every stored name, decoded, in directory order. Throws Error like the constructor.
    static QStringList names(const ArchiveBytes& bytes, const QString& shownName);

private:
    void insert(quint32 entry);

    ZipDirectoryEnd m_end;
    std::vector<ZipDirectoryEntry> m_entries;
    std::vector<quint32> m_slots; // entry index + 1, 0 when free; linear probing
    quint64 m_mask = 0;
};

} // namespace melodrix
