#include "TitleListModel.h"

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
    beginResetModel();
    m_titles = std::move(titles);
    endResetModel();
}

int TitleListModel::addTitle(const TitleList& from, qsizetype index)
{
    const int row = int(sortedInsertPosition(m_titles, from.bytes(index)));
    beginInsertRows({}, row, row);
    m_titles.insert(row, from, index);
    endInsertRows();
    return row;
}

void TitleListModel::removeRow(int row)
{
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
