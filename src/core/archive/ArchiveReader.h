#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace melodrix {

class ArchiveBytes;
class ZipIndex;
struct ZipDirectoryEntry;

// A read-only catalogue archive (an ordinary ZIP file). It is opened once and stays
// open; entry look-ups ignore letter case and accept "\" as the folder separator
// through an index built from the central directory when the archive opens.
//
// The file is read with positioned reads, never mapped: a catalogue copied over the open
// one (truncated and rewritten in place) must give an error, not a crash. Before each
// use the reader looks at the file's size, times and inode; when they changed it reopens
// the archive, or, for a read tied to an earlier state (see generation()), reports
// changedMessage(). Any number of threads may read entries at once; each has its own
// inflater.
class ArchiveReader final {
public:
    explicit ArchiveReader(qint64 entryCap = defaultEntryCap());
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    static qint64 defaultEntryCap();
    // What a read that raced a change of the file ends with.
    static QString changedMessage();

    // Opens the archive; does nothing when it is open already. Throws Error.
    void open(const QString& path);
    // Opens archive bytes held in memory (checks and fuzzing); `shownName` names it in
    // errors. Replaces whatever was open.
    void openBytes(const QByteArray& bytes, const QString& shownName);
    bool isOpen() const;
    QString path() const { return m_path; }

    // Reopens the archive when its file changed since it was read. True when it did.
    // Throws Error when the changed file cannot be opened.
    bool refresh();
    // Names the state of the file that the reader has indexed: a new number each time it
    // opens or reopens the archive, never 0 once open.
    quint64 generation() const;
    // Whether the file is still in that state.
    bool isCurrent(quint64 generation) const;

    bool contains(const QString& name) const;

    // Waits until the entry index of the open archive is built (it is built on a thread of
    // its own while the first entries are read). Throws Error when the directory is
    // damaged, which a look-up before then may not have met.
    void waitIndexed() const;
    // ZipIndex::digest() of the archive in the state generation() names (after waiting
    // for its index): what caches made from the archive are kept under.
    quint64 digest() const;

    // The entry's inflated bytes, from the file as it is now. Throws Error naming the
    // entry when it is missing, damaged, or would inflate beyond the cap.
    QByteArray extract(const QString& name) const;
    // The same, handed to `sink` in pieces as it is inflated, with the entry's size; for
    // large entries that are turned into something else as they come. The entry is
    // checked only once whole: when this throws, what the sink got is void.
    using Sink = std::function<void(QByteArrayView piece, qint64 entrySize)>;
    void extract(const QString& name, const Sink& sink) const;
    // How often a read tied to a state looks at the file: before each read, or, for a
    // pass over many entries, at most every few milliseconds (a read that the change
    // spoils is still caught, and the pass ends with a look of its own: isCurrent()).
    enum class Freshness { EveryRead, Throttled };
    // The same, but from the file in the state `generation` names: when the file has
    // changed since, throws Error with changedMessage().
    QByteArray extract(const QString& name, quint64 generation, Freshness freshness = Freshness::EveryRead) const;

    // Asks the system to fetch the entries' bytes ahead, all at once, for a pass that reads
    // them next: from a cold disk the reads then come from the cache. Never throws; what
    // cannot be found is passed by.
    void prefetch(const QStringList& names) const;

    // Every stored name, decoded, in archive order.
    QStringList entryNames() const;

private:
    struct Opened;
    std::shared_ptr<const Opened> load(const QString& path) const;
    std::shared_ptr<const Opened> current(bool reopen) const;
    bool changedSince(const Opened& opened, bool thorough, bool throttled) const;
    QByteArray read(const Opened& opened, const QString& name, const Sink* sink) const;
    const ZipIndex& indexOf(const Opened& opened) const;
    std::optional<ZipDirectoryEntry> find(const Opened& opened, const QString& name) const;

    QString m_path;
    QString m_shownName;
    qint64 m_entryCap;
    mutable QMutex m_lock; // guards m_opened
    mutable std::shared_ptr<const Opened> m_opened;
};

} // namespace melodrix
