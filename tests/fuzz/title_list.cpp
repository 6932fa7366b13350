// Catalogue title lists: split and unescaped, then merged with user titles the way a
// language switch merges them.
#include "core/Catalogue.h"
#include "core/Titles.h"
#include "FuzzSupport.h"

#include <QSet>

namespace {

using namespace melodrix;

// What the merge must give: each user title removes the first equal catalogue title,
// then the user titles follow in their order.
QStringList plainMerge(QStringList all, const QStringList& user)
{
    for (const QString& t : user) {
        const qsizetype at = indexOfTitle(all, t);
        if (at >= 0)
            all.removeAt(at);
    }
    return all + user;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const QByteArrayView userBytes = input.until('\0');
    const QStringList all = parseTitleList(input.rest().toByteArray());
    for (const QString& title : all) {
        if (title.contains(u'\r') || title.contains(u'\n') || title.contains(QChar(0)))
            fuzz::fail(QStringLiteral("a title holds a line break or zero"));
        if (!Catalogue::entryName(QStringLiteral("English"), title).endsWith(QStringLiteral(".txt")))
            fuzz::fail(QStringLiteral("entry name"));
    }

    // User titles are distinct, letter case ignored, as a folder listing gives them.
    QStringList user;
    QSet<QString> seen;
    for (const QString& t : parseTitleList(userBytes.toByteArray())) {
        if (!seen.contains(titleKey(t))) {
            seen.insert(titleKey(t));
            user.append(t);
        }
    }
    QStringList merged = all;
    mergeUserTitles(merged, user);
    if (merged != plainMerge(all, user))
        fuzz::fail(QStringLiteral("the merge differs from the plain one"));
    return 0;
}
