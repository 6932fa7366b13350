#pragma once

#include "core/catalogue/TitleArena.h"

#include <QAbstractListModel>

namespace melodrix {

// The visible title list: kept sorted in the title order of core/Titles.h, as a sorted
// list box keeps its items. It refers to the titles of the merged list, and makes a row's
// text only when the view asks for it. Filled in one reset; single finds are inserted at
// their sorted place.
class TitleListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Typing in the list jumps to the next title that starts with the typed text: the view
    // asks for that through match(), which would make a string of every title it passes.
    // Titles are compared from their bytes here; other kinds of match go the usual way.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    void setTitles(TitleList titles);
    // The same for titles that are in title order already.
    void setSortedTitles(TitleList titles);
    // Inserts title `index` of `from` at the sorted place; returns the row.
    int addTitle(const TitleList& from, qsizetype index);
    // Inserts titles of `from`, by index, each at its sorted place: many at once are
    // merged in one pass and the model is reset, rather than moving the rows after each.
    void addTitles(const TitleList& from, const QList<qsizetype>& indexes);
    void removeRow(int row);
    void clear();

    QString title(int row) const { return row >= 0 && row < m_titles.size() ? m_titles.at(row) : QString(); }
    // Row of the first title equal to `title` with letter case ignored, or -1.
    int findTitle(const QString& title) const;

private:
    TitleList m_titles;
};

} // namespace melodrix
