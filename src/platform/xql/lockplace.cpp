/*
 * Takes, frees and probes byte-range locks on a folder's descriptor, which the constructor opens
 * and the destructor closes. A take first wins the folder's flock by polling, then probes the
 * range and sets a read lock on it; the timed variant repeats that whole sequence. Results travel
 * as errno values, and EAGAIN alone leads to another try.
 */
#include "xql/lockplace.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace xql {
namespace {

// The takers' step is two system calls long; a taker stopped in it (SIGSTOP) keeps the others
// out for as long: they answer busy after this wait.
constexpr int kStepWaitMs = 3000;

int setLock(int fd, qint64 offset, qint64 length, short type)
{
    // Zeroed so that l_pid is 0, which the F_OFD_ commands require.
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &fl);
}

} // namespace

int pollWithin(int waitMs, const std::function<int()>& attempt)
{
    // A wait of 0 still makes one attempt, since the deadline is checked after it.
    const QDeadlineTimer deadline(waitMs);
    for (int tries = 0;; ++tries) {
        const int result = attempt();
        if (result != EAGAIN || deadline.hasExpired())
            return result;
        // Tries 0 to 99 only yield; try 100 sleeps 1 ms, try 110 sleeps 2 ms, and from try 190 on
        // it stays at 10 ms.
        if (tries < 100)
            QThread::yieldCurrentThread();
        else
            QThread::msleep(static_cast<unsigned long>(std::min(10, (tries - 100) / 10 + 1)));
    }
}

LockPlace::LockPlace(const QString& folder, const QString& dictionary)
    : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0) {
        openError_ = errno;
        return;
    }
    // Asked once, for the effective user: a later change of the file's permissions does not alter
    // what this object may take.
    mayLock_ = ::faccessat(AT_FDCWD, QFile::encodeName(dictionary).constData(), W_OK, AT_EACCESS) == 0;
}

LockPlace::~LockPlace()
{
    if (fd_ >= 0)
        ::close(fd_);   // its locks with it
}

// Not counted: this description's own locks never conflict with it, so a second take of the same
// bytes succeeds and a single give frees them.
int LockPlace::take(qint64 offset, qint64 length)
{
    if (fd_ < 0)
        return EBADF;
    if (!mayLock_)
        return EACCES;
    const int step = pollWithin(kStepWaitMs, [this] { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; });
    if (step != 0)
        return step == EWOULDBLOCK ? EAGAIN : step;
    // Probe and lock stay under the flock, or two takers could both find the bytes free and both
    // get a read lock. errno is saved before LOCK_UN can overwrite it.
    int result = 0;
    if (heldElsewhere(offset, length))
        result = EAGAIN;
    else if (setLock(fd_, offset, length, F_RDLCK) != 0)
        result = errno;
    ::flock(fd_, LOCK_UN);
    return result;
}

int LockPlace::takeWithin(qint64 offset, int waitMs)
{
    return pollWithin(waitMs, [&] { return take(offset); });
}

void LockPlace::give(qint64 offset, qint64 length)
{
    if (fd_ >= 0)
        setLock(fd_, offset, length, F_UNLCK);
}

bool LockPlace::heldElsewhere(qint64 offset, qint64 length) const
{
    if (fd_ < 0)
        return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;   // met by any lock
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    // F_OFD_GETLK overwrites fl with a conflicting lock, or sets only l_type to F_UNLCK when there
    // is none.
    return ::fcntl(fd_, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

} // namespace xql
