#include "Titles.h"

#include "CodePage.h"
#include "EntryNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <vector>

namespace melodrix {

QString titleKey(QStringView title)
{
    QString key(title.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (QChar c : title) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        else
            *out++ = QChar(QChar::toCaseFolded(u));
    }
    return key;
}

bool sameTitle(QStringView a, QStringView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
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
