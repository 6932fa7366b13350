#pragma once

#include "core/sets/SetEdit.h"
#include "gui/stage/SetEntriesModel.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUndoStack>

#include <functional>

namespace melodrix {

// The user's sets as the sets page edits them. Every change goes one way: it is made on
// the set, saved, shown through the model and pushed on the undo stack, and an undo or a
// redo goes the same way back.
//
// Another window of the program, a second program on the same folder or a file-sync tool
// may write a set meanwhile. A change is never saved over what it has not seen: when the
// set's file is not what was read or written here last, the change is made again on the
// file's set (see mergeEdit()), and where it cannot be, the user is asked whether to keep
// the other set or write this one over it. The folder is watched, and a set written
// elsewhere is shown as it is now.
class SetEditor final : public QObject {
    Q_OBJECT

public:
    // What the user answers when a change cannot be made on the set as it was written
    // elsewhere: true to write this window's set over it, false to keep the other.
    using Question = std::function<bool(const QString& text)>;

    SetEditor(const QString& folder, SheetSource& lyrics, SheetSource& chords, QObject* parent = nullptr);
    ~SetEditor() override;

    void setQuestion(Question question) { m_question = std::move(question); }

    const QList<SetList>& sets() const { return m_sets; }
    int current() const { return m_current; }
    // Shows that set's songs in the model (-1 for none).
    void setCurrent(int set);
    SetEntriesModel& model() { return m_model; }
    QUndoStack& undoStack() { return m_undo; }
    const QString& folder() const { return m_folder.folder(); }

    // Reads the folder again. The files that could not be read, and the copies a file-sync
    // tool left, are told through problems().
    void reload();
    // Looks at the folder now rather than when the watcher next tells (after a save from
    // elsewhere that the caller knows of).
    void followFolder();

    // A change to the songs or the delay of the current set (or of the set of that name).
    // Throws Error with nothing changed.
    void edit(const SetEdit& edit, const QString& set = {});
    // A new set, or a copy; its index. Throws Error when the name is taken.
    int addSet(const SetList& set);
    void renameSet(int set, const QString& newName);
    void removeSet(int set);
    // A free name for a new set, from `base`.
    QString freeName(const QString& base) const { return m_folder.freeName(base); }

    // Made by the undo stack's commands: each finds its set by name.
    bool applyEdit(const QString& name, const SetEdit& edit);
    void writeSet(const SetList& set);
    void deleteSet(const QString& name);
    void moveSet(const QString& from, const QString& to);

Q_SIGNALS:
    // The list of sets or the current set changed; `current` is the set to show chosen.
    void setsChanged(int current);
    // Something the user should know of: files that cannot be read, conflict copies.
    void problems(const QString& text);

private:
    int indexOf(const QString& name) const;
    void adopt(QList<StoredSet> stored, const QString& keep);
    void watch();
    bool ask(const QString& text) const;
    void tell(const QStringList& unreadable, const QStringList& conflictCopies);
    void keepCurrentNamed(const QString& name);

    SetFolder m_folder;
    QList<SetList> m_sets;
    QHash<QString, SetStamp> m_stamps; // by file path: what was read or written here last
    int m_current = -1;
    SetEntriesModel m_model;
    QUndoStack m_undo;
    QFileSystemWatcher m_watcher;
    QTimer m_follow;
    Question m_question;
    QSet<QString> m_told; // problems told already, each once
};

} // namespace melodrix
