#include "Titles.h"

#include "CodePage.h"
#include "EntryNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace melodrix {

namespace {

// Reads a title one character at a time and hands out the code units of its folded form.
class FoldedUnits
{
public:
    explicit FoldedUnits(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pending == 0 && m_at >= m_text.size(); }

    char16_t next()
    {
        if (m_pending != 0)
            return std::exchange(m_pending, char16_t(0));
        const char16_t u = m_text[m_at++].unicode();
        if (u < 0x80)
            return char16_t(u - u'A') < 26u ? char16_t(u + 32) : u;
        if (QChar::isHighSurrogate(u) && m_at < m_text.size()
            && QChar::isLowSurrogate(m_text[m_at].unicode())) {
            const char16_t low = m_text[m_at++].unicode();
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(u, low));
            if (!QChar::requiresSurrogates(folded)) { // would change the key's length
                m_pending = low;
                return u;
            }
            m_pending = QChar::lowSurrogate(folded);
            return QChar::highSurrogate(folded);
        }
        if (QChar::isSurrogate(u))
            return u; // a lone half stays as it is
        const char32_t folded = QChar::toCaseFolded(char32_t(u));
        return QChar::requiresSurrogates(folded) ? u : char16_t(folded);
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
    char16_t m_pending = 0;
};

} // namespace

QString titleKey(QStringView title)
{
    QString key(title.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (FoldedUnits units(title); !units.atEnd();)
        *out++ = QChar(units.next());
    return key;
}

int compareTitleKeys(QStringView a, QStringView b)
{
    FoldedUnits x(a);
    FoldedUnits y(b);
    while (!x.atEnd() && !y.atEnd()) {
        const char16_t p = x.next();
        const char16_t q = y.next();
        if (p != q)
            return p < q ? -1 : 1;
    }
    return x.atEnd() == y.atEnd() ? 0 : (x.atEnd() ? -1 : 1);
}

bool sameTitle(QStringView a, QStringView b)
{
    return a.size() == b.size() && compareTitleKeys(a, b) == 0;
}

bool titleLess(QStringView a, QStringView b)
{
    const int c = compareTitleKeys(a, b);
    return c != 0 ? c < 0 : a < b;
}

void sortTitles(QStringList& titles)
{
    const qsizetype n = titles.size();
    std::vector<QString> keys;
    keys.reserve(size_t(n));
    for (const QString& t : std::as_const(titles))
        keys.push_back(titleKey(t));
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
    titles = std::move(sorted);
}

qsizetype sortedInsertPosition(const QStringList& sorted, QStringView title)
{
    const auto it = std::upper_bound(sorted.cbegin(), sorted.cend(), title,
        [](QStringView t, const QString& listed) { return titleLess(t, listed); });
    return it - sorted.cbegin();
}

qsizetype indexOfSortedTitle(const QStringList& sorted, QStringView title)
{
    // Titles with equal keys lie together, ahead of their greater keys.
    const auto it = std::lower_bound(sorted.cbegin(), sorted.cend(), title,
        [](const QString& listed, QStringView t) { return compareTitleKeys(listed, t) < 0; });
    return it != sorted.cend() && sameTitle(*it, title) ? it - sorted.cbegin() : -1;
}

qsizetype indexOfTitle(const QStringList& list, QStringView title)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (sameTitle(list.at(i), title))
            return i;
    }
    return -1;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            lines.append(text.sliced(start, i - start).toString());
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

QStringList parseTitleList(QByteArray bytes)
{
    bytes.truncate(untilFirstZero(bytes).size());
    // The escapes are plain ASCII, which every supported code page keeps as it is.
    return splitLines(CodePage::decode(DecodeEntryNames(std::move(bytes))));
}

void mergeUserTitles(QStringList& all, const QStringList& user)
{
    if (user.isEmpty())
        return;

    // User titles are distinct (letter case ignored), so each removes at most the first
    // equal catalogue title. One pass over `all`, folding only titles of a user length.
    QHash<QString, bool> pending; // key -> already matched
    QSet<qsizetype> lengths;
    for (const QString& t : user) {
        pending.insert(titleKey(t), false);
        lengths.insert(t.size());
    }

    std::vector<bool> removed(size_t(all.size()), false);
    qsizetype removedCount = 0;
    for (qsizetype i = 0; i < all.size() && removedCount < pending.size(); ++i) {
        const QString& title = all.at(i);
        if (!lengths.contains(title.size()))
            continue;
        auto it = pending.find(titleKey(title));
        if (it != pending.end() && !it.value()) {
            it.value() = true;
            removed[size_t(i)] = true;
            ++removedCount;
        }
    }

    if (removedCount > 0) {
        QStringList kept;
        kept.reserve(all.size() - removedCount + user.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (!removed[size_t(i)])
                kept.append(all.at(i));
        }
        all = std::move(kept);
    }
    all.append(user);
}

void ListTitleFiles(const QString& folder, const QString& mask, QStringList& list)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return;

    QSet<QString> known;
    known.reserve(list.size());
    for (const QString& t : list)
        known.insert(titleKey(t));

    QDirIterator it(trimmed, { mask }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString title = NameWithoutExt(it.fileName());
        const QString key = titleKey(title);
        if (known.contains(key))
            continue;
        known.insert(key);
        list.append(title);
    }
}

QString findFileIgnoringCase(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (sameTitle(it.fileName(), name))
            return it.filePath();
    }
    return exact;
}

} // namespace melodrix
