#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

struct zip;
struct z_stream_s;

namespace melodrix {

// A read-only catalogue archive (an ordinary ZIP file). It is opened once and stays
// open; entry look-ups ignore letter case and accept "\" as the folder separator
// through an index built when the archive opens. Stored names are decoded as the ZIP
// format says: code page 437, or UTF-8 where the entry's UTF-8 flag is set.
//
// Extraction is serialised by a lock, so the viewer and the full-text search may share
// one reader. The archive file is mapped into memory where the system allows it, so that
// reading an entry costs no system call; otherwise it is read through the file.
class ArchiveReader final
{
public:
    explicit ArchiveReader(qint64 entryCap = defaultEntryCap());
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    static qint64 defaultEntryCap();

    // Opens the archive; does nothing when it is open already. Throws Error.
    void open(const QString& path);
    bool isOpen() const { return m_zip != nullptr; }
    QString path() const { return m_path; }

    bool contains(const QString& name) const;

    // The entry's inflated bytes. Throws Error naming the entry when it is missing,
    // damaged, or would inflate beyond the cap.
    QByteArray extract(const QString& name) const;

    // Every stored entry name, decoded, in archive order.
    QStringList entryNames() const;

private:
    static QString indexKey(const QString& name);
    QByteArray read(qint64 index, const QString& name) const;
    QByteArray inflateEntry(qint64 index, qint64 compressedSize, qint64 size, quint32 crc, const QString& name) const;

    QFile m_file; // mapped, outlives m_zip
    zip* m_zip = nullptr;
    QString m_path;
    qint64 m_entryCap;
    QHash<QString, qint64> m_index;
    mutable z_stream_s* m_inflater = nullptr; // reused from entry to entry
    mutable QByteArray m_packed; // compressed bytes of the entry being inflated
    mutable QMutex m_lock;
};

} // namespace melodrix
