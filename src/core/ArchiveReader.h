#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

struct zip;

namespace melodrix {

// A read-only catalogue archive (an ordinary ZIP file). It is opened once and stays
// open; entry look-ups ignore letter case and accept "\" as the folder separator
// through an index built when the archive opens. Stored names are decoded as the ZIP
// format says: code page 437, or UTF-8 where the entry's UTF-8 flag is set.
//
// Extraction is serialised by a lock, so the viewer and the full-text search may share
// one reader.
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

    zip* m_zip = nullptr;
    QString m_path;
    qint64 m_entryCap;
    QHash<QString, qint64> m_index;
    mutable QMutex m_lock;
};

} // namespace melodrix
