#include "TitleListModel.h"

#include "core/text/Cesu8.h"
#include "core/text/Titles.h"

#include <algorithm>
#include <utility>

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

namespace {

    // Whether a title (CESU-8) starts with `prefix`, letter case ignored as QString compares
    // it. An ASCII title beside an ASCII prefix is compared byte by byte; any other title is
    // decoded only as far as the prefix reaches: no code unit takes more than three bytes.
    class PrefixMatcher {
    public:
        explicit PrefixMatcher(QString prefix)
            : m_prefix(std::move(prefix))
        {
            for (const QChar c : std::as_const(m_prefix)) {
                if (c.unicode() >= 0x80)
                    return;
            }
            m_ascii = m_prefix.toLatin1().toLower();
            m_isAscii = true;
        }

        bool matches(QByteArrayView title, bool asciiTitle) const
        {
            if (m_isAscii && asciiTitle) {
                if (title.size() < m_ascii.size())
                    return false;
                for (qsizetype i = 0; i < m_ascii.size(); ++i) {
                    const char c = title[i];
                    if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != m_ascii[i])
                        return false;
                }
                return true;
            }
            const QString head = fromCesu8(title.first(std::min(title.size(), 3 * m_prefix.size())));
            return head.startsWith(m_prefix, Qt::CaseInsensitive);
        }

    private:
        QString m_prefix;
        QByteArray m_ascii;
        bool m_isAscii = false;
    };

} // namespace

QModelIndexList TitleListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
    Qt::MatchFlags flags) const
{
    const bool prefixSearch = (flags & Qt::MatchTypeMask) == Qt::MatchStartsWith
        && !(flags & (Qt::MatchCaseSensitive | Qt::MatchRecursive));
    if (role != Qt::DisplayRole || !prefixSearch || value.typeId() != QMetaType::QString || start.model() != this)
        return QAbstractListModel::match(start, role, value, hits, flags);
    const PrefixMatcher matcher(value.toString());
    QModelIndexList found;
    const int first = start.row();
    const int rows = rowCount();
    // From the start to the end, then, with wrapping, from the top to the start.
    for (const auto& [from, to] : { std::pair(first, rows), std::pair(0, flags & Qt::MatchWrap ? first : 0) }) {
        for (int row = from; row < to && (hits == -1 || found.size() < hits); ++row) {
            if (matcher.matches(m_titles.bytes(row), m_titles.isAscii(m_titles.ref(row))))
                found.append(index(row));
        }
    }
    return found;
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
