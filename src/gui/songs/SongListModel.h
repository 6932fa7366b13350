#pragma once

#include "core/songs/SongList.h"
#include "gui/common/ReorderableTableModel.h"

#include <vector>

namespace melodrix {

// The rows of the song grid: Song Name and Location over a vector. Loads replace the
// vector in one reset; sorting moves rows under a layout change, so the selection and
// the current row follow their songs. Each column remembers its own direction, which
// the header takes when the column is clicked while another one is marked. The header
// also answers Qt::UserRole with the column's name (nxName, NxTextColumn2).
class SongListModel final : public ReorderableTableModel {
    Q_OBJECT

public:
    using ReorderableTableModel::ReorderableTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const std::vector<SongRow>& rows() const { return m_rows; }
    const SongRow& row(int r) const { return m_rows.at(size_t(r)); }

    void setRows(std::vector<SongRow> rows);
    void clear();
    void appendRow(SongRow row);
    // Removes the given rows (any order, duplicates allowed) in as few steps as the
    // gaps between them allow.
    void removeRowList(std::vector<int> rows);

    // The direction a column sorts in when its header is clicked while another is marked.
    Qt::SortOrder direction(int column) const { return m_direction[column == 1 ? 1 : 0]; }

    // First row whose Song Name equals `name` with letter case ignored, or -1.
    int findName(const QString& name) const;

private:
    std::vector<SongRow> m_rows;
    Qt::SortOrder m_direction[2] = { Qt::AscendingOrder, Qt::AscendingOrder };
};

} // namespace melodrix
