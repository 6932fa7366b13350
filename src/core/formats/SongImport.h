#pragma once

#include "core/formats/ImportItems.h"
#include "core/formats/SongFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace melodrix {

// Bringing songs into the user's folders: files and folders dropped on a page or picked
// with Import..., and the program's own backups of the user's songs (see SongBackup.h).
//
// Songs read from files go into the shown language: lyric-only songs to MyLyric, songs
// with chords to MyChord (to MyLyric when the language has no chord sheets), unless the
// user says otherwise. What a backup holds goes back where it came from. A title that
// exists already is never overwritten without the user's answer; every file is written
// beside its place and renamed into it only when whole.

struct ImportSummary {
    struct Imported {
        QString source;
        QString title;
        QString language;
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
    QString language;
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

    // Takes what was dropped or picked: song files, folders (walked through, links not
    // followed) and backup archives (.zip). Songs from files go to `language`. Files that
    // cannot be read, or are not what their name says, are failures; files of other kinds
    // (pictures, music) are skipped.
    void add(const QStringList& paths, const QString& language);

    const QList<ImportItem>& items() const { return m_items; }
    const QList<ImportProblem>& failures() const { return m_failed; }
    const QList<ImportProblem>& skipped() const { return m_skipped; }

    // Where songs read from files go; backups keep their own places.
    void setKindChoice(KindChoice choice);

    using Ask = std::function<ConflictReply(const ImportConflict&)>;
    // Writes every item, asking `ask` for each title that exists (each song list that
    // exists) until an answer is given for all. A song that cannot be written is a failure
    // and leaves no file behind; the rest goes on.
    ImportSummary run(const Ask& ask);

    // The most files one import takes from folders.
    static constexpr int maxFiles = 10000;

private:
    struct Existing {
        QString file; // the path of the file that holds the title
    };
    using Titles = QHash<QString, Existing>; // by title key

    void addPath(const QString& path, const QString& language, int& files);
    void addFile(const QString& path, const QString& language);
    void addBackup(const QString& path);
    void fail(const QString& source, const QString& reason) { m_failed.append({ source, reason }); }
    void skip(const QString& source, const QString& reason) { m_skipped.append({ source, reason }); }

    QString folderOf(SongKind kind, const QString& language) const;
    Titles& titlesOf(SongKind kind, const QString& language);
    void write(const ImportItem& item, const QString& title, const QString& oldFile, ImportSummary& summary,
        bool replaced);
    void merge(const ImportItem& item, const QString& file, ImportSummary& summary);
    QString freeTitle(SongKind kind, const QString& language, const QString& title);

    SongFolders m_folders;
    QList<ImportItem> m_items;
    QList<ImportProblem> m_failed;
    QList<ImportProblem> m_skipped;
    QHash<QString, Titles> m_titles; // by kind and language
};

QString songKindName(SongKind kind);

} // namespace melodrix
