// Catalogue title lists: split and unescaped, then merged with user titles the way a
// language switch merges them.
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/TitleArena.h"
#include "core/text/Titles.h"
#include "FuzzSupport.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace {

using namespace melodrix;

// What the merge must give: each user title removes the first equal catalogue title,
// then the user titles follow in their order.
QStringList plainMerge(QStringList all, const QStringList& user)
{
    for (const QString& t : user) {
        const auto at = std::find_if(all.begin(), all.end(), [&](const QString& a) { return sameTitle(a, t); });
        if (at != all.end())
            all.erase(at);
    }
    return all + user;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const QByteArrayView userBytes = input.until('\0');
    auto arena = std::make_shared<const TitleArena>(parseTitleList(input.rest()));
    const QStringList all = arena->toStringList();
    for (const QString& title : all) {
        if (title.contains(u'\r') || title.contains(u'\n') || title.contains(QChar(0)))
            fuzz::fail(QStringLiteral("a title holds a line break or zero"));
        if (!Catalogue::entryName(QStringLiteral("English"), title).endsWith(QStringLiteral(".txt")))
            fuzz::fail(QStringLiteral("entry name"));
    }

    // User titles are distinct, letter case ignored, as a folder listing gives them.
    QStringList user;
    QSet<QString> seen;
    for (const QString& t : parseTitleList(userBytes).toStringList()) {
        if (!seen.contains(titleKey(t))) {
            seen.insert(titleKey(t));
            user.append(t);
        }
    }
    TitleList merged(arena);
    mergeUserTitles(merged, std::make_shared<const TitleArena>(user));
    if (merged.toStringList() != plainMerge(all, user))
        fuzz::fail(QStringLiteral("the merge differs from the plain one"));
    return 0;
}
