#pragma once

#include "gui/common/ReorderableTableModel.h"

#include <QStringList>

#include <vector>

class QTableView;

namespace melodrix {

// Rows of text fields for the More and contributor grids. A load replaces every row in
// one reset; a sort reorders the rows, which the selection and the current row follow.
class TextGridModel final : public ReorderableTableModel {
    Q_OBJECT

public:
    enum class Order {
        AsciiCaseless, // letters A to Z compared without case, everything else by code
        CharacterCodes,
        Number, // the field read as a whole number
    };
    struct Column {
        QString header;
        Order order = Order::AsciiCaseless;
    };

    explicit TextGridModel(std::vector<Column> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Every row has one field per column: missing fields are empty, extra ones dropped.
    void setRows(QList<QStringList> rows);
    void removeRowAt(int row);
    const QStringList& row(int row) const { return m_rows.at(row); }
    QString field(int row, int column) const { return m_rows.at(row).at(column); }

private:
    std::vector<Column> m_columns;
    QList<QStringList> m_rows;
};

// The look and behaviour the program's grids share: grid lines, a header that sorts on a
// click, whole-row and multi-row selection, no row numbers.
void setUpTextGrid(QTableView* view, TextGridModel* model);

} // namespace melodrix
