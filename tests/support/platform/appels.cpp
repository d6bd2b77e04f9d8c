// Stand-ins of umask(), flock() and close() that count, fail or kill on a test's demand.
#include "support/platform/appels.h"

#include <QFile>
#include <QMutex>

#include <atomic>
#include <climits>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> umasks{0};
std::atomic<int> lockFailures{0};
std::atomic<int> lockError{EWOULDBLOCK};
std::atomic<bool> closeArmed{false};
std::atomic<bool> closeDone{false};
std::atomic<bool> closeKills{false};
std::atomic<int> closeTell{-1};
std::atomic<int> closeResume{-1};
std::atomic<int> folderLockTell{-1};
QMutex closeMutex;
QByteArray closePart;

// The path of an open descriptor, read without close() or anything that could call it.
QByteArray pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

} // namespace

extern "C" mode_t umask(mode_t mask) noexcept
{
    umasks.fetch_add(1);
    return mode_t(::syscall(SYS_umask, mask));
}

extern "C" int flock(int fd, int operation) noexcept
{
    if ((operation & LOCK_EX) != 0) {
        int left = lockFailures.load();
        while (left > 0 && !lockFailures.compare_exchange_weak(left, left - 1)) {
        }
        if (left > 0) {
            errno = lockError.load();
            return -1;
        }
    }
    const int answer = int(::syscall(SYS_flock, fd, operation));
    if (answer != 0 && errno == EWOULDBLOCK && (operation & LOCK_EX) != 0 && folderLockTell.load() >= 0) {
        const int error = errno;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            const int tell = folderLockTell.exchange(-1);
            if (tell >= 0)
                (void)!::write(tell, "w", 1);
        }
        errno = error;
    }
    return answer;
}

extern "C" int close(int fd)
{
    if (closeArmed.load()) {
        const QMutexLocker lock(&closeMutex);
        if (closeArmed.load() && pathOf(fd).contains(closePart)) {
            if (closeKills.load())
                ::kill(::getpid(), SIGKILL);
            if (closeTell.load() >= 0) {
                char go = 0;
                (void)!::write(closeTell.load(), "p", 1);
                (void)!::read(closeResume.load(), &go, 1);
                closeArmed = false;
                closeTell = -1;
                return int(::syscall(SYS_close, fd));
            }
            closeArmed = false;
            closeDone = true;
            ::syscall(SYS_close, fd);
            errno = EIO;
            return -1;
        }
    }
    return int(::syscall(SYS_close, fd));
}

namespace appels {

int umaskCalls()
{
    return umasks.load();
}

void failExclusiveLocks(int count, int error)
{
    lockError = error;
    lockFailures = count;
}

void failCloseOf(const QByteArray& part)
{
    const QMutexLocker lock(&closeMutex);
    closeKills = false;
    closeTell = -1;
    closePart = part;
    closeDone = false;
    closeArmed = !part.isEmpty();
}

void killAtCloseOf(const QByteArray& part)
{
    const QMutexLocker lock(&closeMutex);
    closePart = part;
    closeKills = true;
    closeTell = -1;
    closeArmed = !part.isEmpty();
}

void pauseAtCloseOf(const QByteArray& part, int tell, int resume)
{
    const QMutexLocker lock(&closeMutex);
    closePart = part;
    closeKills = false;
    closeResume = resume;
    closeTell = tell;
    closeArmed = !part.isEmpty();
}

void tellRefusedFolderLock(int tell)
{
    folderLockTell = tell;
}

bool closeFailed()
{
    return closeDone.load();
}

} // namespace appels
