#pragma once

#include "core/formats/ImportItems.h"
#include "core/formats/SongFile.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace melodrix {

// Bringing songs into the user's folders: files and folders dropped on a page or picked
// with Import..., and the program's own backups of the user's songs (see SongBackup.h).
//
// Songs read from files go into the shown language: lyric-only songs to MyLyric, songs
// with chords to MyChord (to MyLyric when the language has no chord sheets), unless the
// user says otherwise. What a backup holds goes back where it came from. A title that
// exists already is never overwritten without the user's answer.
//
// An import runs in three steps. Reading (a job for a worker thread) reads every file and
// keeps what the list of what comes in needs. Planning (on the user's thread, as it asks)
// puts each question for a title that exists, in the order of the items. Writing (a job
// again) writes each song beside its place, makes the disk hold them all with one sync and
// only then renames each into place, so that an import killed at any moment leaves only
// whole files. A file already in place is replaced by the rename, never written through:
// a link in the user's folders is replaced itself, and nothing is written through a link
// that leads out of them. Either job can be cancelled: what it did is kept or dropped
// whole. Files are read, written and let go one by one, so an import of any size holds
// only a bounded amount of text.

struct ImportSummary {
    struct Imported {
        QString source;
        QString title; // as the user reads it
        Language language;
        SongKind kind = SongKind::Lyric;
        bool replaced = false;
    };
    QList<Imported> imported;
    QList<ImportProblem> skipped;
    QList<ImportProblem> failed;
};

// The question for a title that exists.
struct ImportConflict {
    QString source;
    QString title;
    Language language;
    SongKind kind = SongKind::Lyric;
    QString existingFile;
};

enum class ConflictAnswer {
    Replace, // the new song takes the place of the old
    KeepBoth, // the new song comes in under a numbered title, "Title (2)"; song lists are merged
    Skip,
};

struct ConflictReply {
    ConflictAnswer answer = ConflictAnswer::Skip;
    bool forAll = false; // the same answer for every further title that exists
};

class SongImport final {
public:
    explicit SongImport(SongFolders folders);

    // Reads what was dropped or picked: song files, folders (walked through, links not
    // followed) and backup archives (.zip), in name order. Songs from files go to
    // `language`; without one, only backups come in. Files that cannot be read, or are not
    // what their name says, are failures; files of other kinds (pictures, music) are
    // skipped. With a promise: its progress counts the files, and when it is cancelled
    // everything this call read is dropped and canceled() is true.
    void add(const QStringList& paths, const std::optional<Language>& language, QPromise<void>* promise = nullptr);
    // add() as a job on the thread pool. The import must outlive it.
    QFuture<void> startReading(const QStringList& paths, const std::optional<Language>& language);

    const QList<ImportItem>& items() const { return m_items; }
    const QList<ImportProblem>& failures() const { return m_failed; }
    const QList<ImportProblem>& skipped() const { return m_skipped; }
    // Whether the last job stopped for a cancel, dropping what it did.
    bool canceled() const { return m_canceled; }

    // Where songs read from files go; backups keep their own places.
    void setKindChoice(KindChoice choice);

    using Ask = std::function<ConflictReply(const ImportConflict&)>;
    // Settles where each item goes, asking `ask` for each title that exists (each song
    // list that exists), in the order of the items, until an answer is given for all.
    // Reads nothing: what the folders hold was read with the files.
    void plan(const Ask& ask);
    // Writes what plan() settled. A song that cannot be written is a failure and leaves no
    // file behind; the rest goes on. With a promise: progress counts the songs, and a
    // cancel before the songs are put in place leaves the folders as they were.
    void write(QPromise<void>* promise = nullptr);
    QFuture<void> startWriting();
    const ImportSummary& summary() const { return m_summary; }

    // plan() and write() in one.
    ImportSummary run(const Ask& ask);

    // The most files one import takes from folders.
    static constexpr int maxFiles = 10000;
    // The most bytes of songs an import holds between reading and writing; beyond it each
    // is read again when it is written.
    static constexpr qint64 heldBytes = 64 * 1024 * 1024;
    void setHeldBytes(qint64 bytes) { m_heldCap = bytes; }

private:
    struct Existing {
        QString file; // the path of the file that holds the title
        int pending = -1; // or the write of this import that will hold it
    };
    using Titles = QHash<QString, Existing>; // by title key
    // One write that plan() settled.
    struct Pending {
        int item = 0;
        QString title; // the title it comes in under
        QString listedName;
        bool merge = false; // a song list whose songs join the list that is there
        bool replaced = false;
        QString oldFile; // the file it replaces, or whose songs it joins
        int oldPending = -1; // a write of this import that it replaces
        // While writing:
        QString temp; // written whole here, beside its place
        QString target;
        bool overwrites = false; // the target is the file it replaces
        bool dropped = false; // replaced by a later song of this import
        QByteArray listBytes; // a song list's bytes, for a later merge into it
    };

    void addFile(const QString& path, const std::optional<Language>& language);
    void addBackup(const QString& path);
    void fail(const QString& source, const QString& reason) { m_failed.append({ source, reason }); }
    void skip(const QString& source, const QString& reason) { m_skipped.append({ source, reason }); }

    QString folderOf(SongKind kind, const Language& language) const;
    QString rootOf(SongKind kind) const;
    Titles& titlesOf(SongKind kind, const Language& language);
    void readTitles();
    QString freeTitle(SongKind kind, const Language& language, const QString& title);
    void load(ImportItem& item) const;
    std::pair<QString, QByteArray> contentOf(Pending& pending, ImportItem& item) const;
    void openFolder(const QString& folder, SongKind kind) const;
    void takePlaceOfEarlier(Pending& pending, const ImportItem& item, QSet<QString>& reserved);
    static void dropTemp(Pending& pending);
    void putWritesInPlace(const QSet<QString>& folders);

    SongFolders m_folders;
    QList<ImportItem> m_items;
    QList<ImportProblem> m_failed;
    QList<ImportProblem> m_skipped;
    QHash<QString, Titles> m_titles; // by kind and language
    QList<Pending> m_pending;
    ImportSummary m_summary;
    qint64 m_held = 0;
    qint64 m_heldCap = heldBytes;
    bool m_canceled = false;
};

QString songKindName(SongKind kind);

} // namespace melodrix
