#pragma once

#include <QAbstractTableModel>

#include <vector>

namespace melodrix {

// A table model over a container of rows that a sort puts in a new order under one
// layout change: selections and the current row follow their rows, and a view repaints
// once. Models that sort derive from it instead of remapping indexes themselves.
class ReorderableTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    // Puts `rows` in the given order: `order[i]` is the old row that becomes row i.
    template <class Rows> void reorderRows(Rows& rows, const std::vector<int>& order)
    {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        Rows sorted;
        sorted.reserve(rows.size());
        std::vector<int> newRow(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            sorted.push_back(std::move(rows[static_cast<typename Rows::size_type>(order[i])]));
            newRow[size_t(order[i])] = int(i);
        }
        rows = std::move(sorted);

        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to.append(this->index(newRow[size_t(index.row())], index.column()));
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
};

} // namespace melodrix
