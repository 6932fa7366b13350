/*
 * Keeps the page's titles sorted and hands them to the view as rows. Each way of filling the list
 * ends in a sorted list, by sorting first, by trusting the caller's order or by placing new titles
 * where they belong, and findTitle relies on that order. Changes are bracketed by the model's
 * begin and end calls, so attached views follow them.
 */
#include "TitleListModel.h"

#include "core/text/Titles.h"

namespace melodrix {

int TitleListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_titles.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return m_titles.at(index.row());
    return {};
}

void TitleListModel::setTitles(TitleList titles)
{
    sortTitles(titles);
    setSortedTitles(std::move(titles));
}

void TitleListModel::setSortedTitles(TitleList titles)
{
    beginResetModel();
    m_titles = std::move(titles);
    endResetModel();
}

// The sorted place is worked out before beginInsertRows, which has to announce the final row while
// the list is still unchanged.
int TitleListModel::addTitle(const TitleList& from, qsizetype index)
{
    const int row = int(sortedInsertPosition(m_titles, from.bytes(index)));
    beginInsertRows({}, row, row);
    m_titles.insert(row, from, index);
    endInsertRows();
    return row;
}

void TitleListModel::addTitles(const TitleList& from, const QList<qsizetype>& indexes)
{
    // A few finds are inserted one by one; inserting many that way would move the rows
    // after each. Titles of other arenas than the listed ones are inserted one by one too.
    constexpr qsizetype oneByOne = 16;
    // The merged list is built on the arenas of `from`, so refs of already listed titles can go
    // into it only when both lists share them.
    const bool sameArenas = m_titles.isEmpty()
        || (m_titles.catalogueArena() == from.catalogueArena() && m_titles.userArena() == from.userArena());
    if (indexes.size() <= oneByOne || !sameArenas) {
        for (const qsizetype index : indexes)
            addTitle(from, index);
        return;
    }
    QList<TitleList::Ref> refs;
    refs.reserve(indexes.size());
    for (const qsizetype index : indexes)
        refs.append(from.ref(index));
    TitleList batch = from.withRefs(std::move(refs));
    sortTitles(batch);
    // One pass over both, each title after every listed title not greater than it.
    QList<TitleList::Ref> merged;
    merged.reserve(m_titles.size() + batch.size());
    qsizetype listed = 0;
    // On a tie the listed title goes first: listed A, C and batch B, C give A, B, C, C.
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const QByteArrayView title = batch.bytes(i);
        while (listed < m_titles.size() && compareTitleBytes(title, m_titles.bytes(listed)) >= 0)
            merged.append(m_titles.ref(listed++));
        merged.append(batch.ref(i));
    }
    while (listed < m_titles.size())
        merged.append(m_titles.ref(listed++));
    beginResetModel();
    m_titles = from.withRefs(std::move(merged));
    endResetModel();
}

void TitleListModel::removeRow(int row)
{
    // Rows out of range are ignored, so a -1 from findTitle does nothing.
    if (row < 0 || row >= m_titles.size())
        return;
    beginRemoveRows({}, row, row);
    m_titles.removeAt(row);
    endRemoveRows();
}

void TitleListModel::clear()
{
    if (m_titles.isEmpty())
        return;
    beginResetModel();
    m_titles.clear();
    endResetModel();
}

int TitleListModel::findTitle(const QString& title) const
{
    return int(indexOfSortedTitle(m_titles, title));
}

} // namespace melodrix
