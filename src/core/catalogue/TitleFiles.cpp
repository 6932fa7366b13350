/*
 * Gathers a folder's file names as titles, resolves a name whose letter case differs on disk, and
 * stamps a folder so that two readings can be compared without listing it. The three parts share
 * no state; the listing fills a TitleArena that the caller owns. A stamp is taken with
 * FolderStamp::of and compared with ==, which leans towards "changed" when in doubt.
 */
#include "TitleFiles.h"

#include "core/catalogue/TitleArena.h"
#include "core/text/Cesu8.h"
#include "core/text/EntryNames.h"
#include "core/text/Titles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <time.h>
#endif

namespace melodrix {

void ListTitleFiles(const QString& folder, const QString& mask, TitleArena& list)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return;

    // Built over `list` and fed by index, so a title must be appended before add() is given its
    // index.
    TitleSet known(list);
    QDirIterator it(trimmed, { mask }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QByteArray title;
    while (it.hasNext()) {
        it.next();
        // appendCesu8 adds to what is there, so the buffer is emptied for each name; resize(0)
        // keeps its memory for the next.
        title.resize(0);
        appendCesu8(NameWithoutExt(it.fileName()), title);
        if (known.contains(title))
            continue;
        list.append(title);
        known.add(list.size() - 1);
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

FolderStamp FolderStamp::of(const QString& folder)
{
    FolderStamp stamp;
    qint64 now = 0;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.statusChanged = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    struct timespec clock;
    ::clock_gettime(CLOCK_REALTIME, &clock);
    now = qint64(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
#else
    const QFileInfo info(folder);
    if (!info.isDir())
        return stamp;
    stamp.modified = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    stamp.statusChanged = info.metadataChangeTime().toMSecsSinceEpoch() * 1'000'000;
    now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
#endif
    stamp.exists = true;
    constexpr qint64 settleNs = 1'000'000'000;
    // Changed at 10.0 s and read at 10.4 s gives 0.4 s, not settled; a change time ahead of the
    // clock gives a negative difference, also not settled.
    stamp.settled = now - std::max(stamp.modified, stamp.statusChanged) > settleNs;
    return stamp;
}

bool FolderStamp::operator==(const FolderStamp& other) const
{
    // Two missing folders are equal, while an unsettled stamp differs even from itself.
    if (!exists || !other.exists)
        return exists == other.exists;
    return settled && other.settled && device == other.device && inode == other.inode && modified == other.modified
        && statusChanged == other.statusChanged;
}

} // namespace melodrix
