/*
 * Ties an flock to one open descriptor that tryLock() opens and the destructor closes; where the
 * platform is not Unix, both calls just report success.
 */
#include "FileLock.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace melodrix {

#ifdef Q_OS_UNIX

const bool FileLock::available = true;

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileLock::tryLock(const QString& path, bool create)
{
    // A second try first gives up the lock held before, even if the new one fails.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    // LOCK_NB makes a held lock fail at once instead of waiting.
    return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

bool FileLock::stillAt(const QString& path) const
{
    struct stat held;
    struct stat named;
    // Device and inode together identify a file, so one removed and recreated under the same name
    // compares unequal.
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

#else

const bool FileLock::available = false;

FileLock::~FileLock() = default;

bool FileLock::tryLock(const QString&, bool)
{
    return true;
}

bool FileLock::stillAt(const QString&) const
{
    return true;
}

#endif

} // namespace melodrix
