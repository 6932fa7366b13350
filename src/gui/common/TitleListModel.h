#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace melodrix {

// The visible title list: kept sorted in the title order of core/Titles.h, as a sorted
// list box keeps its items. Filled in one reset; single finds are inserted at their
// sorted place.
class TitleListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setTitles(QStringList titles);
    // Inserts at the sorted place; returns the row.
    int addTitle(const QString& title);
    void removeRow(int row);
    void clear();

    QString title(int row) const { return m_titles.value(row); }
    // Row of the first title equal to `title` with letter case ignored, or -1.
    int findTitle(const QString& title) const;

private:
    QStringList m_titles;
};

} // namespace melodrix
