/*
 * Serves a vector of songs to a table view as two columns and wraps each change to it in the
 * notifications Qt needs. Replacing the list is a reset, appending and small removals are
 * announced by row, and widely scattered removals become a reset too. sort() also records the
 * direction per column, which headerData() and direction() then report.
 */
#include "SongListModel.h"

#include "core/text/Titles.h"

#include <algorithm>

namespace melodrix {

namespace {

    // Scattered removals beyond this many ranges are done as one reset: removing range by
    // range would move the vector's tail once per range.
    constexpr size_t maxRemovalRanges = 32;

} // namespace

int SongListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SongListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SongListModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a removal can point past the end; it gets an empty value.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const SongRow& r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return index.column() == 0 ? r.name : r.location;
    case Qt::ToolTipRole:
        return songFile(r);
    default:
        return {};
    }
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 1)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section == 0 ? tr("Song Name") : tr("Location");
    if (role == Qt::UserRole)
        return section == 0 ? QStringLiteral("nxName") : QStringLiteral("NxTextColumn2");
    if (role == Qt::InitialSortOrderRole)
        return int(m_direction[section]);
    return {};
}

Qt::ItemFlags SongListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void SongListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column > 1)
        return;
    // Stored for sorts the program starts as well as for header clicks, so the next click on this
    // column starts from what is shown.
    m_direction[column] = order;

    reorderRows(m_rows, songOrder(m_rows, SongColumn(column), order));
}

void SongListModel::setRows(std::vector<SongRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SongListModel::clear()
{
    setRows({});
}

void SongListModel::appendRow(SongRow row)
{
    // Taken before the push, because Qt must be told the new row's number while the vector still
    // has its old size.
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void SongListModel::removeRowList(std::vector<int> rows)
{
    // Sorting comes first, as both the duplicate removal and the range building compare neighbours
    // only. Example with 8 rows: 5,3,4,9,3 becomes 3,3,4,5,9, then 3,4,5,9, then 3,4,5, which is
    // the single range 3 to 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || size_t(r) >= m_rows.size(); }),
        rows.end());
    if (rows.empty())
        return;

    // Contiguous ranges, last first, so earlier row numbers stay valid.
    std::vector<std::pair<int, int>> ranges;
    for (int r : rows) {
        if (!ranges.empty() && ranges.back().second + 1 == r)
            ranges.back().second = r;
        else
            ranges.emplace_back(r, r);
    }
    if (ranges.size() > maxRemovalRanges) {
        beginResetModel();
        std::vector<SongRow> kept;
        // The numbers are unique and in range by now, so this subtraction cannot wrap below zero.
        kept.reserve(m_rows.size() - rows.size());
        size_t next = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            // Both sequences ascend, so one walk with a single cursor is enough.
            if (next < rows.size() && size_t(rows[next]) == i)
                ++next;
            else
                kept.push_back(std::move(m_rows[i]));
        }
        m_rows = std::move(kept);
        endResetModel();
        return;
    }
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        beginRemoveRows({}, it->first, it->second);
        // Qt's range includes its last row while erase() stops before its end, hence the added
        // one.
        m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
        endRemoveRows();
    }
}

int SongListModel::findName(const QString& name) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (sameTitle(m_rows[i].name, name))
            return int(i);
    }
    return -1;
}

} // namespace melodrix
