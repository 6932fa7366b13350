/*
 * Presents the entries of one set as a flat list and reports each edit to the views with the
 * signals for the rows it touches. The set belongs to the caller, and the model reads it through a
 * pointer that showSet() replaces. A dragged row changes nothing here: moveRows() turns it into an
 * edit for the handler, and the rows move when that edit comes back through apply(). Whether a
 * song is missing is looked up when a row is first drawn and kept in a cache that data() shares
 * between its roles.
 */
#include "SetEntriesModel.h"

#include "core/base/Error.h"
#include "gui/catalogue/SheetSource.h"

#include <QApplication>
#include <QPalette>

namespace melodrix {

namespace {

    QString kindText(SheetKind kind)
    {
        return kind == SheetKind::Lyric ? SetEntriesModel::tr("Lyric") : SetEntriesModel::tr("Chords");
    }

    // The kind's letter keeps lyrics and chords in one language apart. isMissing() adds the title
    // after another tab, so a lyric in folder "en" gets the key "L", "en" and the title, parted by
    // tabs.
    QString pageKey(SheetKind kind, const Language& language)
    {
        return (kind == SheetKind::Lyric ? QStringLiteral("L\t") : QStringLiteral("C\t")) + language.folderName;
    }

} // namespace

SetEntriesModel::SetEntriesModel(SheetSource& lyrics, SheetSource& chords, QObject* parent)
    : QAbstractListModel(parent)
    , m_lyrics(lyrics)
    , m_chords(chords)
{
}

SheetSource& SetEntriesModel::sourceOf(SheetKind kind) const
{
    return kind == SheetKind::Lyric ? m_lyrics : m_chords;
}

// The set must stay at this address until the next call. The cache of missing songs is kept, as it
// goes by title and not by set.
void SetEntriesModel::showSet(SetList* set)
{
    beginResetModel();
    m_set = set;
    endResetModel();
}

// Qt wants the begin call before the data changes and with the exact rows, so rows are checked or
// clamped first. An unfit removal or move returns before any signal.
void SetEntriesModel::apply(const SetEdit& edit)
{
    if (!m_set)
        return;
    const int count = int(m_set->entries.size());
    switch (edit.kind) {
    case SetEdit::Kind::Insert: {
        // A row past the end appends: row 9 in a set of three songs becomes row 3.
        const int row = std::clamp(edit.row, 0, count);
        beginInsertRows({}, row, row);
        applyEdit(*m_set, edit);
        endInsertRows();
        break;
    }
    case SetEdit::Kind::Remove:
        if (edit.row < 0 || edit.row >= count)
            return;
        beginRemoveRows({}, edit.row, edit.row);
        applyEdit(*m_set, edit);
        endRemoveRows();
        break;
    case SetEdit::Kind::Move:
        if (edit.row < 0 || edit.row >= count || edit.to < 0 || edit.to >= count || edit.row == edit.to)
            return;
        // The model's rows move before a row of the old order.
        beginMoveRows({}, edit.row, edit.row, {}, edit.to > edit.row ? edit.to + 1 : edit.to);
        applyEdit(*m_set, edit);
        endMoveRows();
        break;
    case SetEdit::Kind::Change:
        applyEdit(*m_set, edit);
        Q_EMIT dataChanged(index(edit.row), index(edit.row));
        break;
    // No row shows the delay, so there is nothing to signal.
    case SetEdit::Kind::Delay:
        applyEdit(*m_set, edit);
        break;
    }
}

void SetEntriesModel::refreshMissing()
{
    m_missing.clear();
    // Cleared with the answers, so that the sources take in their sheets again instead of
    // answering from an old list.
    m_refreshed.clear();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

// Called while views paint, hence the two mutable caches: forty titles in one language cost one
// refresh and at most forty lookups. A row out of range is not missing.
bool SetEntriesModel::isMissing(int row) const
{
    if (!m_set || row < 0 || row >= m_set->entries.size())
        return false;
    const SetEntry& entry = m_set->entries[row];
    const QString page = pageKey(entry.kind, entry.language);
    const QString key = page + u'\t' + entry.title;
    const auto known = m_missing.constFind(key);
    if (known != m_missing.constEnd())
        return *known;
    SheetSource& source = sourceOf(entry.kind);
    // Stays true when the source throws, and that answer too is kept until refreshMissing().
    bool missing = true;
    try {
        if (!m_refreshed.contains(page)) {
            // Noted before the call, so a refresh that throws is not tried again for every other
            // title of that language.
            m_refreshed.insert(page);
            source.refreshSheets(entry.language);
        }
        missing = !source.sheetListed(entry.language, entry.title);
    } catch (const Error&) {
        // An archive that cannot be read now lists nothing: looked at again later.
    }
    m_missing.insert(key, missing);
    return missing;
}

// Values of zero are left out, and a shift is named for chords only: a lyric with transpose 2 and
// capo 3 shows the capo alone.
QString SetEntriesModel::entryText(const SetEntry& entry, bool missing)
{
    QStringList parts { kindText(entry.kind), entry.language.shownName };
    if (entry.kind == SheetKind::Chord && entry.transpose != 0)
        parts.append(tr("transposed %1").arg(shiftText(entry.transpose)));
    if (entry.capo > 0)
        parts.append(tr("capo %1").arg(entry.capo));
    if (entry.seconds > 0)
        parts.append(durationText(entry.seconds));
    QString text = entry.title + QStringLiteral("  \u2014  ") + parts.join(QStringLiteral(", "));
    if (missing)
        text += QStringLiteral("  ") + tr("(missing)");
    return text;
}

// A valid parent is a row, and rows of a flat list have no children.
int SetEntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_set ? 0 : int(m_set->entries.size());
}

QVariant SetEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_set)
        return {};
    const SetEntry& entry = m_set->entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entryText(entry, isMissing(index.row()));
    case Qt::ForegroundRole:
        // Read from the palette on each call, so a change of theme is followed.
        if (isMissing(index.row()))
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case MissingRole:
        return isMissing(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags SetEntriesModel::flags(const QModelIndex& index) const
{
    // Rows are dragged between rows, never dropped onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

// Moving is the one action offered, as the default of copying would not fit a reordering.
Qt::DropActions SetEntriesModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

// Takes one row at a time and needs a handler. True means the move was handed on; the rows move
// inside the call to the handler if the edit is made, and stay if it fails.
bool SetEntriesModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
    const QModelIndex& destinationParent, int destinationChild)
{
    const int rows = rowCount();
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || !m_set || sourceRow < 0
        || sourceRow >= rows || destinationChild < 0 || destinationChild > rows || !m_moved)
        return false;
    // Qt names the row to drop before, counted with the dragged row still in place, while the edit
    // wants the final row. Row 1 dropped before row 4 ends as row 3; dropped before row 2 it stays
    // at 1, which is no move.
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    if (to == sourceRow)
        return false;
    m_moved(SetEdit::move(sourceRow, to, m_set->entries[sourceRow]));
    return true;
}

} // namespace melodrix
