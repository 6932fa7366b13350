#pragma once

#include <QString>
#include <QtGlobal>

namespace melodrix {

class TitleArena;

// Adds the names, without extension, of a folder's files that match `mask` to `list`,
// skipping names already there (letter case ignored). Ordinary and hidden files count;
// folders do not. Names come in the order the file system gives them.
void ListTitleFiles(const QString& folder, const QString& mask, TitleArena& list);

// The file `name` in `folder`, found ignoring the letter case of the name when no file
// of that exact name exists. Returns the exact path when nothing matches either.
QString findFileIgnoringCase(const QString& folder, const QString& name);

// What tells whether a folder's list of files may have changed, without listing it: the
// folder's identity and its change times, which every file added, removed or renamed in
// it moves. A folder changed within the last second may change again within the same
// tick of the file system's clock, so such a stamp equals no other.
struct FolderStamp {
    bool exists = false;
    bool settled = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modified = 0; // nanoseconds
    qint64 statusChanged = 0;

    static FolderStamp of(const QString& folder);
    bool operator==(const FolderStamp& other) const;
};

} // namespace melodrix
