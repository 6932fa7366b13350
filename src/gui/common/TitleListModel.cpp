/*
 * Holds a flat list of titles in sorted order and tells the attached views about each change. A
 * whole list is sorted aside and swapped in under one reset, while a single title is placed by
 * binary search and announced as one inserted row. Row numbers are therefore valid only until the
 * next change.
 */
#include "TitleListModel.h"

#include "core/Titles.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace melodrix {

bool TitleListModel::lessThan(const QString& a, const QString& b)
{
    // Letter case decides only between titles that are otherwise equal: "Abba" and "abba" compare
    // as 0, then "A" (65) sorts before "a" (97).
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

int TitleListModel::rowCount(const QModelIndex& parent) const
{
    // A list has no children, so a valid parent must report no rows.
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

void TitleListModel::setTitles(QStringList titles)
{
    // Sort by folded keys made once, instead of folding inside every comparison.
    const qsizetype n = titles.size();
    std::vector<QString> keys;
    keys.reserve(size_t(n));
    for (const QString& t : std::as_const(titles))
        keys.push_back(titleKey(t));
    // Row numbers are sorted instead of strings, because keys and titles are both looked up by
    // original position. The titles must stay in place until the sort ends, since the comparison
    // reads them when keys are equal.
    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QString& ka = keys[size_t(a)];
        const QString& kb = keys[size_t(b)];
        if (ka != kb)
            return ka < kb;
        return titles.at(a) < titles.at(b);
    });
    QStringList sorted;
    sorted.reserve(n);
    for (qsizetype i : order)
        sorted.append(std::move(titles[i]));

    beginResetModel();
    m_titles = std::move(sorted);
    endResetModel();
}

int TitleListModel::addTitle(const QString& title)
{
    // Needs m_titles ordered by lessThan. With "Alpha" and "beta" present, "Beta" gets row 1; an
    // exact duplicate goes after its equals.
    const auto it = std::upper_bound(m_titles.cbegin(), m_titles.cend(), title, &TitleListModel::lessThan);
    const int row = int(it - m_titles.cbegin());
    beginInsertRows({}, row, row);
    m_titles.insert(row, title);
    endInsertRows();
    return row;
}

void TitleListModel::removeRow(int row)
{
    // This also absorbs the -1 that findTitle() gives for no match.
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
    return int(indexOfTitle(m_titles, title));
}

} // namespace melodrix
