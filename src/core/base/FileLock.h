#pragma once

#include <QString>

namespace melodrix {

// A lock on a file, held as long as the object lives (flock: other open descriptions of
// the file, in this process or another, cannot take it meanwhile). Files that a running
// job writes aside carry such a lock, so that a later run can tell what a killed one
// left behind from what a live one still writes.
class FileLock final {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Without such locks nothing tells a live job's files from a killed one's: callers
    // then remove none.
    static const bool available;

    // Takes the lock on `path`, creating the file when asked; false when another holds
    // it or the file cannot be opened.
    bool tryLock(const QString& path, bool create);
    // Whether `path` still names the file locked (a cleaning run may have removed it
    // between its creation and the lock).
    bool stillAt(const QString& path) const;

private:
    int m_fd = -1;
};

} // namespace melodrix
