#pragma once

#include "core/catalogue/TitleArena.h"

#include <QList>
#include <QString>

namespace melodrix {

// A catalogue title list's title order (sortedOrder()), kept in a file of the cache
// folder between runs, under the digest of the archive it came from and with a checksum
// of itself. Sorting a large list is most of what listing it costs; checking a kept
// order's checksum and that it names each title once is a small part of that.
// A file that is missing, damaged or from another archive is as good as none, and one
// that cannot be written is no error: the order is then sorted again next time.
class TitleOrderCache final {
public:
    explicit TitleOrderCache(QString path);

    // The kept order of these titles; empty when there is none that fits (another archive
    // or number of titles, a damaged file).
    QList<TitleList::Ref> load(quint64 archiveDigest, const TitleArena& titles) const;
    // Keeps the order; false when it could not be written.
    bool save(quint64 archiveDigest, const QList<TitleList::Ref>& order) const;

private:
    QString m_path;
};

} // namespace melodrix
