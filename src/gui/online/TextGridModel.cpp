/*
 * Keeps a table of strings and serves it to a view. setRows gives every row exactly one field per
 * column, and data and sort depend on that, as they index fields without a further check. Sorting
 * works out an order of row positions first and leaves the actual move to reorderRows of the base
 * class.
 */
#include "TextGridModel.h"

#include "core/text/AsciiCase.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace melodrix {

TextGridModel::TextGridModel(std::vector<Column> columns, QObject* parent)
    : ReorderableTableModel(parent)
    , m_columns(std::move(columns))
{
}

int TextGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children, which keeps the table flat.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes that are invalid, out of range or from another model before the lists are
    // read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return m_rows[index.row()][index.column()];
    return {};
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(m_columns.size()))
        return m_columns[size_t(section)].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void TextGridModel::setRows(QList<QStringList> rows)
{
    const int columns = int(m_columns.size());
    // Evened out before the reset begins, so views never see an uneven row. With three columns,
    // "a" alone gains two empty fields, and a fourth field is cut.
    for (QStringList& fields : rows) {
        while (fields.size() < columns)
            fields.append(QString());
        if (fields.size() > columns)
            fields.resize(columns);
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The row must exist, because the views are told of the removal before the list is touched.
void TextGridModel::removeRowAt(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void TextGridModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 is Qt's way of saying that no column is sorted; the rows then stay as they are.
    if (column < 0 || column >= int(m_columns.size()))
        return;
    const Order rule = m_columns[size_t(column)].order;
    // Entry i is the old position of the row that ends up at i: "b", "a", "c" ascending gives 1,
    // 0, 2.
    std::vector<int> positions(size_t(m_rows.size()));
    std::iota(positions.begin(), positions.end(), 0);
    const auto compare = [&](int a, int b) {
        const QString& x = m_rows[a][column];
        const QString& y = m_rows[b][column];
        switch (rule) {
        case Order::AsciiCaseless:
            return compareAsciiCaseless(x, y);
        case Order::CharacterCodes:
            return x.compare(y);
        case Order::Number: {
            // Text that is no whole number counts as 0. Comparing, not subtracting, avoids
            // overflow with large values.
            const int p = x.toInt();
            const int q = y.toInt();
            return p == q ? 0 : (p < q ? -1 : 1);
        }
        }
        return 0;
    };
    // Descending order tests c > 0 instead of reversing the result, so equal rows keep their order
    // in both directions.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        const int c = compare(a, b);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });

    reorderRows(m_rows, positions);
}

void setUpTextGrid(QTableView* view, TextGridModel* model)
{
    view->setModel(model);
    view->setShowGrid(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(true);
    view->setWordWrap(false);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(24);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(true);
    // No sort until the program or the user asks for one.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

} // namespace melodrix
