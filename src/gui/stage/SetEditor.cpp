/*
 * Keeps the list of sets in memory in step with their files, and makes each change undoable. An
 * edit, addition, deletion or rename first reaches the folder through a function that finds the
 * set by name, and only then goes on the undo stack, whose commands call that same function again.
 * m_stamps holds a stamp of each file's contents, and comparing it with the file as it is now
 * shows whether somebody else has written it. The model holds a bare pointer into m_sets, so it is
 * told to show nothing before the list is rebuilt, grown or shortened, and is given the new
 * address afterwards.
 */
#include "SetEditor.h"

#include "core/base/Error.h"
#include "core/text/ConflictCopy.h"
#include "core/text/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoCommand>

#include <algorithm>
#include <utility>

namespace melodrix {

namespace {

    // The order of m_sets, which the lower_bound insertions rely on. Case counts only between
    // names that are otherwise equal: "alba" comes before "Blues", and "Blues" before "blues".
    // Without the second comparison those last two would have no fixed order.
    bool byName(const SetList& a, const SetList& b)
    {
        const int byCase = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a.name < b.name;
    }

    // A command is made once before it is pushed, so that an error reaches the user before
    // anything is on the stack; the stack's first redo() is that one.
    class Command : public QUndoCommand {
    public:
        explicit Command(SetEditor& editor, const QString& text)
            : QUndoCommand(text)
            , m_editor(editor)
        {
        }
        void redo() final
        {
            // QUndoStack::push() calls redo() at once, and the change has been made by then.
            // Without this the same song would be inserted twice.
            if (std::exchange(m_first, false))
                return;
            // The stack drops a command marked obsolete. It must not stay, since the set no longer
            // holds the change it would take back. An Error is not caught here and goes on to
            // whoever called redo() or undo().
            if (!forward())
                setObsolete(true);
        }
        void undo() final
        {
            if (!back())
                setObsolete(true);
        }

    protected:
        // False when the user kept what another window wrote instead.
        virtual bool forward() = 0;
        virtual bool back() = 0;
        SetEditor& m_editor;

    private:
        bool m_first = true;
    };

    class EditCommand final : public Command {
    public:
        EditCommand(SetEditor& editor, const QString& set, const SetEdit& edit)
            : Command(editor, textOf(edit))
            , m_set(set)
            , m_edit(edit)
        {
        }

    private:
        // The text the undo and redo actions show. An insertion is named from the entry after the
        // edit, the other song edits from the entry before it, so a change that alters the title
        // is listed under the old one.
        static QString textOf(const SetEdit& edit)
        {
            switch (edit.kind) {
            case SetEdit::Kind::Insert:
                return SetEditor::tr("Add \"%1\"").arg(edit.after.title);
            case SetEdit::Kind::Remove:
                return SetEditor::tr("Remove \"%1\"").arg(edit.before.title);
            case SetEdit::Kind::Move:
                return SetEditor::tr("Move \"%1\"").arg(edit.before.title);
            case SetEdit::Kind::Change:
                return SetEditor::tr("Change \"%1\"").arg(edit.before.title);
            case SetEdit::Kind::Delay:
                return SetEditor::tr("Autoscroll delay");
            }
            return {};
        }
        bool forward() override { return m_editor.applyEdit(m_set, m_edit); }
        // Undo is an edit like any other: the inverse goes through the same stamp check, merge and
        // save, so it too can end in a question to the user.
        bool back() override { return m_editor.applyEdit(m_set, m_edit.inverse()); }

        QString m_set;
        SetEdit m_edit;
    };

    // A set made (new or a copy), or, with `removed`, a set deleted.
    class SetCommand final : public Command {
    public:
        SetCommand(SetEditor& editor, const SetList& set, bool removed)
            : Command(editor,
                removed ? SetEditor::tr("Delete set \"%1\"").arg(set.name)
                        : SetEditor::tr("New set \"%1\"").arg(set.name))
            , m_set(set)
            , m_removed(removed)
        {
        }

    private:
        bool forward() override { return m_removed ? remove() : write(); }
        bool back() override { return m_removed ? write() : remove(); }
        bool write()
        {
            m_editor.writeSet(m_set);
            return true;
        }
        bool remove()
        {
            m_editor.deleteSet(m_set.name);
            return true;
        }

        // The whole set, not just its name, since undoing a deletion or redoing an addition has to
        // write the file anew.
        SetList m_set;
        bool m_removed;
    };

    class RenameCommand final : public Command {
    public:
        RenameCommand(SetEditor& editor, const QString& from, const QString& to)
            : Command(editor, SetEditor::tr("Rename set \"%1\"").arg(from))
            , m_from(from)
            , m_to(to)
        {
        }

    private:
        // Both directions look the set up by the name it bears at that moment, so m_to must be the
        // name as stored, without outer spaces. renameSet() trims it before making the command.
        bool forward() override
        {
            m_editor.moveSet(m_from, m_to);
            return true;
        }
        bool back() override
        {
            m_editor.moveSet(m_to, m_from);
            return true;
        }

        QString m_from;
        QString m_to;
    };

} // namespace

// Nothing is read or watched yet: the list stays empty until reload() or followFolder() fills it.
SetEditor::SetEditor(const QString& folder, SheetSource& lyrics, SheetSource& chords, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_model(lyrics, chords)
{
    // A drop calls this from inside Qt's event handling, which an exception must not pass through,
    // so the error becomes a signal.
    m_model.setMoveHandler([this](const SetEdit& move) {
        try {
            edit(move);
        } catch (const Error& e) {
            Q_EMIT problems(e.message());
        }
    });
    // Saves come in bursts (a file written aside, then renamed): the folder is read once
    // they are over.
    m_follow.setSingleShot(true);
    // Starting a running timer begins its wait again: with signals at 0, 40 and 90 ms the folder
    // is read once, at 190 ms.
    m_follow.setInterval(100);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_follow, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_follow, qOverload<>(&QTimer::start));
    connect(&m_follow, &QTimer::timeout, this, [this] {
        try {
            followFolder();
        } catch (const Error& e) {
            Q_EMIT problems(e.message());
        }
    });
}

SetEditor::~SetEditor()
{
    // The commands refer to the editor: they go first.
    m_undo.clear();
}

// Case counts here, unlike in the first comparison of byName(). An empty name finds nothing, which
// callers use to say that no set is to be current.
int SetEditor::indexOf(const QString& name) const
{
    for (int i = 0; i < m_sets.size(); ++i) {
        if (m_sets[i].name == name)
            return i;
    }
    return -1;
}

void SetEditor::setCurrent(int set)
{
    const int wanted = set >= 0 && set < m_sets.size() ? set : -1;
    // The address is compared as well as the index, because the same index can stand for another
    // element once the list has changed. When both agree the model is left alone, as a reset would
    // cost the view its selection.
    if (wanted == m_current && m_model.set() == (wanted >= 0 ? &m_sets[wanted] : nullptr))
        return;
    m_current = wanted;
    m_model.showSet(m_current >= 0 ? &m_sets[m_current] : nullptr);
}

void SetEditor::reload()
{
    QStringList unreadable;
    QStringList copies;
    QList<StoredSet> stored = m_folder.loadStored(&unreadable, &copies);
    // Forgetting what was told makes an asked-for reload name every remaining problem again, while
    // followFolder() names just the new ones.
    m_told.clear();
    adopt(std::move(stored), m_current >= 0 ? m_sets[m_current].name : QString());
    tell(unreadable, copies);
}

// Reads each file's bytes but parses only those whose stamp differs from the one known here. When
// nothing differs, the list and the model are left untouched, so a signal caused by the editor's
// own save does not disturb the view.
void SetEditor::followFolder()
{
    // A read still waiting on the timer would only repeat this one.
    m_follow.stop();
    const QDir dir(m_folder.folder());
    QList<StoredSet> stored;
    QStringList unreadable;
    QStringList copies;
    bool changed = false;
    const QStringList files
        = dir.exists() ? dir.entryList({ QStringLiteral("*.set") }, QDir::Files | QDir::Hidden) : QStringList();
    for (const QString& file : files) {
        const QString path = dir.filePath(file);
        if (isConflictCopy(file)) {
            copies.append(path);
            continue;
        }
        try {
            const QByteArray bytes = readTextFile(path, largestSetFile);
            const SetStamp stamp = stampOf(bytes);
            const auto known = std::find_if(m_sets.cbegin(), m_sets.cend(),
                [&](const SetList& set) { return m_folder.filePath(set.name) == path; });
            // Same path and same contents: the set in memory is taken as it is, without parsing.
            if (known != m_sets.cend() && m_stamps.value(path) == stamp) {
                stored.append({ *known, stamp });
                continue;
            }
            stored.append({ readSetFile(bytes, path), stamp });
            changed = true;
        } catch (const Error& e) {
            unreadable.append(e.message());
        }
    }
    // New and altered files have set the flag already, so the count is there to catch sets that
    // went away: three known and two stored means one was deleted or can no longer be read.
    if (changed || stored.size() != m_sets.size()) {
        std::sort(stored.begin(), stored.end(),
            [](const StoredSet& a, const StoredSet& b) { return byName(a.set, b.set); });
        const QString keep = m_current >= 0 ? m_sets[m_current].name : QString();
        adopt(std::move(stored), keep);
    } else {
        // A file replaced by one with the same contents changes nothing in the list but has
        // dropped out of the watcher, so it is still taken in again.
        watch();
    }
    tell(unreadable, copies);
}

// Puts a freshly read list in place of the old one. `stored` must come in byName() order, since
// later insertions search by it. `keep` is taken by name because the index may have moved.
void SetEditor::adopt(QList<StoredSet> stored, const QString& keep)
{
    const int before = m_current;
    m_model.showSet(nullptr);
    m_sets.clear();
    m_stamps.clear();
    for (StoredSet& s : stored) {
        m_stamps.insert(m_folder.filePath(s.set.name), s.stamp);
        m_sets.append(std::move(s.set));
    }
    m_current = indexOf(keep);
    // The kept set is gone, so the choice stays near the same row: with row 4 current and three
    // sets left, clamp gives row 2. With none current before, -1 becomes 0 and the first set is
    // shown.
    if (m_current < 0 && !m_sets.isEmpty())
        m_current = std::clamp(before, 0, int(m_sets.size()) - 1);
    m_model.showSet(m_current >= 0 ? &m_sets[m_current] : nullptr);
    watch();
    Q_EMIT setsChanged(m_current);
}

// Ends a change to the list: the model was showing nothing, and here it gets the address of the
// named set in the altered list. A name that is not found leaves no set current.
void SetEditor::keepCurrentNamed(const QString& name)
{
    m_current = indexOf(name);
    m_model.showSet(m_current >= 0 ? &m_sets[m_current] : nullptr);
    Q_EMIT setsChanged(m_current);
}

// Can be called any number of times: paths already watched are skipped, and so are files that do
// not exist.
void SetEditor::watch()
{
    const QString folder = QDir::cleanPath(m_folder.folder());
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    // A file written in place (as some sync tools do) changes no folder entry. A file
    // renamed over drops out of the watch, and is taken in again here.
    QStringList files;
    for (const SetList& set : std::as_const(m_sets)) {
        const QString path = m_folder.filePath(set.name);
        if (!m_watcher.files().contains(path) && QFileInfo::exists(path))
            files.append(path);
    }
    if (!files.isEmpty())
        m_watcher.addPaths(files);
}

// With no question set the answer is no, so nothing written elsewhere is overwritten without
// consent.
bool SetEditor::ask(const QString& text) const
{
    return m_question && m_question(text);
}

// Unreadable files are remembered by message and copies by path, so a file that fails in a new way
// is told again. All the news goes out in one signal, a line each.
void SetEditor::tell(const QStringList& unreadable, const QStringList& conflictCopies)
{
    QStringList news;
    for (const QString& message : unreadable) {
        if (!m_told.contains(message)) {
            m_told.insert(message);
            news.append(message);
        }
    }
    for (const QString& copy : conflictCopies) {
        if (!m_told.contains(copy)) {
            m_told.insert(copy);
            news.append(tr("A file-sync tool left \"%1\" beside a set it could not bring in step from two computers. "
                           "It is not listed as a set: compare it with its set, keep what you want and delete the copy")
                            .arg(QDir::toNativeSeparators(copy)));
        }
    }
    if (!news.isEmpty())
        Q_EMIT problems(news.join(u'\n'));
}

void SetEditor::edit(const SetEdit& edit, const QString& set)
{
    if (set.isEmpty() && m_current < 0)
        return;
    // A copy, because applyEdit() may read the folder again and rebuild m_sets, which would leave
    // a reference dangling.
    const QString name = set.isEmpty() ? m_sets[m_current].name : set;
    // Made first and pushed after: an Error or a refused question leaves the stack as it was.
    if (applyEdit(name, edit))
        m_undo.push(new EditCommand(*this, name, edit));
}

// Takes one of two ways. When the file is as last seen, the edit is made in memory and saved;
// otherwise it is merged into what the file holds now. Returns false when the user kept the other
// version, and throws when the set is not listed or cannot be saved.
bool SetEditor::applyEdit(const QString& name, const SetEdit& edit)
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(tr("The set \"%1\" is not there any more").arg(name));
    const QString path = m_folder.filePath(name);
    const bool shown = i == m_current;
    // value() gives 0 for a path without a stamp, so a 0 from the folder must not pass as a match.
    if (const SetStamp now = m_folder.stampNow(name); now != 0 && now == m_stamps.value(path)) {
        // The shown set changes through the model, so that the view gets the signals for its rows.
        // For another set the free function is enough; it is qualified because this member hides
        // its name.
        if (shown)
            m_model.apply(edit);
        else
            melodrix::applyEdit(m_sets[i], edit);
        try {
            m_stamps[path] = m_folder.save(m_sets[i]);
        } catch (const Error&) {
            // The save failed, so the edit is taken back the way it was made, and memory again
            // matches the stamp and the file.
            if (shown)
                m_model.apply(edit.inverse());
            else
                melodrix::applyEdit(m_sets[i], edit.inverse());
            throw;
        }
        return true;
    }
    // Written elsewhere since it was read here: the change goes onto what is there now.
    const std::optional<StoredSet> disk = m_folder.read(name);
    SetList merged = disk ? disk->set : SetList();
    if (!disk || mergeEdit(merged, edit) == MergeResult::Conflict) {
        const QString question = disk
            ? tr("The set \"%1\" was changed in another window (or by a file-sync tool) since it was shown here, and "
                 "this change cannot be made on it. Write the set as this window shows it over the other?")
            : tr("The set \"%1\" was deleted in another window (or by a file-sync tool). Save it again as this window "
                 "shows it?");
        if (!ask(question.arg(name))) {
            // The other version was kept, so it is read in at once and the window shows what the
            // file holds.
            followFolder();
            return false;
        }
        // Starts again from this window's set, dropping whatever came from the disk, since the
        // user chose to write over it.
        merged = m_sets[i];
        melodrix::applyEdit(merged, edit);
    }
    merged.name = name;
    // Saved before memory is touched: if this throws, the list, the stamp and the model are
    // unchanged.
    const SetStamp stamp = m_folder.save(merged);
    // The merged set may differ in any number of rows, so the model is reset rather than told of
    // single rows.
    if (shown)
        m_model.showSet(nullptr);
    m_sets[i] = std::move(merged);
    m_stamps[path] = stamp;
    if (shown)
        m_model.showSet(&m_sets[i]);
    watch();
    return true;
}

int SetEditor::addSet(const SetList& set)
{
    if (m_folder.exists(set.name))
        throw Error(tr("A set named \"%1\" exists already").arg(set.name));
    writeSet(set);
    m_undo.push(new SetCommand(*this, set, false));
    // writeSet() made the new set current, so its index is the one to return.
    return m_current;
}

// Serves a new set, the redo of one and the undo of a deletion. The name is checked in the list
// and on disk, because it may have been taken since, even by a file the list does not know yet.
void SetEditor::writeSet(const SetList& set)
{
    if (indexOf(set.name) >= 0 || QFileInfo::exists(m_folder.filePath(set.name)))
        throw Error(tr("A set named \"%1\" exists already").arg(set.name));
    const SetStamp stamp = m_folder.save(set);
    m_model.showSet(nullptr);
    // Keeps the order without sorting again: "ballad" goes into "alba", "Blues", "Coda" at index
    // 1.
    const auto at = std::lower_bound(m_sets.cbegin(), m_sets.cend(), set, byName);
    m_sets.insert(at, set);
    m_stamps.insert(m_folder.filePath(set.name), stamp);
    watch();
    keepCurrentNamed(set.name);
}

void SetEditor::removeSet(int set)
{
    if (set < 0 || set >= m_sets.size())
        return;
    const QString name = m_sets[set].name;
    const std::optional<StoredSet> disk = m_folder.read(name);
    // Undo is to bring back what the file held when it was deleted, including changes from
    // elsewhere that this window had not shown.
    const SetList removed = disk ? disk->set : m_sets[set];
    deleteSet(name);
    // A name still listed means the user refused the deletion, and there is nothing to undo.
    if (indexOf(name) < 0)
        m_undo.push(new SetCommand(*this, removed, true));
}

void SetEditor::deleteSet(const QString& name)
{
    const int i = indexOf(name);
    if (i < 0)
        return;
    const QString path = m_folder.filePath(name);
    const SetStamp now = m_folder.stampNow(name);
    // A stamp of 0 asks nothing: there is no changed file to lose.
    if (now != 0 && now != m_stamps.value(path)
        && !ask(tr("The set \"%1\" was changed in another window (or by a file-sync tool) since it was shown here. "
                   "Delete it all the same?")
                    .arg(name))) {
        followFolder();
        return;
    }
    m_folder.remove(name);
    m_model.showSet(nullptr);
    m_sets.removeAt(i);
    m_stamps.remove(path);
    // The set that moves up into the gap becomes current, or the last one: deleting row 2 of three
    // leaves two, and min(2, 1) gives row 1. Deleting the only set leaves none current.
    const int next = m_sets.isEmpty() ? -1 : std::min(i, int(m_sets.size()) - 1);
    keepCurrentNamed(next >= 0 ? m_sets[next].name : QString());
}

void SetEditor::renameSet(int set, const QString& newName)
{
    if (set < 0 || set >= m_sets.size())
        return;
    const QString from = m_sets[set].name;
    const QString to = newName.trimmed();
    if (to == from) // the folder refuses an empty name
        return;
    moveSet(from, to);
    m_undo.push(new RenameCommand(*this, from, to));
}

// Used for a rename, its undo and its redo. The set is taken out and put in again because the new
// name may belong at another place in the order.
void SetEditor::moveSet(const QString& from, const QString& to)
{
    const int i = indexOf(from);
    if (i < 0)
        throw Error(tr("The set \"%1\" is not there any more").arg(from));
    // What the file holds now is what is renamed: a change from elsewhere stays.
    const std::optional<StoredSet> disk = m_folder.read(from);
    SetList set = disk ? disk->set : m_sets[i];
    // The folder is handed the set under its listed name, whatever name came with the contents
    // read.
    set.name = from;
    m_folder.rename(set, to);
    set.name = to.trimmed();
    m_model.showSet(nullptr);
    m_stamps.remove(m_folder.filePath(from));
    m_sets.removeAt(i);
    // Searched after the removal, since the old entry would shift the position found.
    const auto at = std::lower_bound(m_sets.cbegin(), m_sets.cend(), set, byName);
    m_sets.insert(at, set);
    // The stamp is read back from the file under its new name. Without it the next edit would take
    // the file for one written elsewhere.
    m_stamps.insert(m_folder.filePath(set.name), m_folder.stampNow(set.name));
    watch();
    keepCurrentNamed(set.name);
}

} // namespace melodrix
