// Stand-ins of umask(), flock(), fcntl(), pwrite(), inotify_init1(), fchmod() and close() that count,
// fail or kill on a test's demand.
#include "support/platform/appels.h"

#include <QFile>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Atomics, because the calls replaced here can come from several threads at once. The QByteArray
// patterns below can't be atomic, so each is read and written under its mutex.
std::atomic<int> umasks{0};
std::atomic<int> lockFailures{0};
std::atomic<int> lockError{EWOULDBLOCK};
std::atomic<bool> closeArmed{false};
std::atomic<bool> closeDone{false};
std::atomic<bool> closeKills{false};
// A descriptor of -1 means nobody is to be told. close() also uses this value to choose its mode:
// 0 or more pauses, -1 lets the call fail instead.
std::atomic<int> closeTell{-1};
std::atomic<int> closeResume{-1};
std::atomic<int> folderLockTell{-1};
QMutex closeMutex;
QByteArray closePart;
std::atomic<int> fileLockFailures{0};
std::atomic<int> fileLockError{ENOLCK};
std::atomic<int> fileLocksRefused{0};
std::atomic<bool> pwriteArmed{false};
std::atomic<int> pwriteSkip{0};
std::atomic<qsizetype> pwriteBytes{0};
QMutex pwriteMutex;
QByteArray pwriteEnd;
std::atomic<bool> pwriteStops{false};
QByteArray pwriteStopPart;
std::atomic<qsizetype> pwriteStopBytes{0};
std::atomic<int> inotifyInstances{0};
std::atomic<bool> fchmodArmed{false};
std::atomic<int> fchmodTell{-1};
std::atomic<int> fchmodResume{-1};
QMutex fchmodMutex;
QByteArray fchmodPart;

// The path of an open descriptor, read without close() or anything that could call it.
QByteArray pathOf(int fd)
{
    // The kernel's link for the descriptor gives the path. readlink() adds no terminating zero,
    // hence the explicit length. On failure the path is empty, which matches no armed pattern,
    // since arming needs a non-empty one.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

int fcntlStandIn(int fd, int cmd, void* arg)
{
    if (cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW) {
        int left = fileLockFailures.load();
        // Takes one failure from the count without ever going below zero. With a count of 1 and
        // two threads, one swaps 1 for 0 and fails; the other's swap is refused, reloads 0 and
        // goes on to the real call.
        while (left > 0 && !fileLockFailures.compare_exchange_weak(left, left - 1)) {
        }
        if (left > 0) {
            errno = fileLockError.load();
            return -1;
        }
    }
    const int answer = int(::syscall(SYS_fcntl, fd, cmd, arg));
    // The command is tested before the cast, because only lock commands carry a struct flock.
    // F_OFD_SETLKW is left out since it waits for the holder instead of being refused.
    if (answer != 0 && (errno == EAGAIN || errno == EACCES) && cmd == F_OFD_SETLK
        && static_cast<const struct flock*>(arg)->l_type == F_WRLCK) {
        // The write() below may change errno, and the caller must still find the reason its lock
        // was refused.
        const int error = errno;
        fileLocksRefused.fetch_add(1);
        const int tell = folderLockTell.exchange(-1);
        if (tell >= 0)
            (void)!::write(tell, "w", 1);
        errno = error;
    }
    return answer;
}

ssize_t pwriteStandIn(int fd, const void* bytes, size_t n, off_t at)
{
    if (pwriteArmed.load()) {
        const QMutexLocker lock(&pwriteMutex);
        // The path is tested before the countdown, so writes to other files use up no skip.
        // fetch_sub gives the value before subtracting: with a skip of 2, matching calls see 2,
        // then 1, and pass; the third sees 0 and is killed.
        if (pwriteArmed.load() && pathOf(fd).endsWith(pwriteEnd) && pwriteSkip.fetch_sub(1) <= 0) {
            const size_t part = std::min(n, size_t(pwriteBytes.load()));
            if (part > 0)
                ::syscall(SYS_pwrite64, fd, bytes, part, at);
            ::kill(::getpid(), SIGKILL);
        }
    }
    if (pwriteStops.load()) {
        const QMutexLocker lock(&pwriteMutex);
        if (pwriteStops.load() && pathOf(fd).contains(pwriteStopPart)) {
            // Disarmed before stopping. If the process is continued, it falls through to the full
            // write below, which starts again at the same offset and returns the whole count.
            pwriteStops = false;
            const size_t part = std::min(n, size_t(pwriteStopBytes.load()));
            if (part > 0)
                ::syscall(SYS_pwrite64, fd, bytes, part, at);
            ::raise(SIGSTOP);
        }
    }
    return ssize_t(::syscall(SYS_pwrite64, fd, bytes, n, at));
}

} // namespace

extern "C" int fcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    // Read as a pointer whatever the command, so that an integer or an address goes on to the
    // kernel in the same way.
    void* arg = va_arg(args, void*);
    va_end(args);
    return fcntlStandIn(fd, cmd, arg);
}

extern "C" int fcntl64(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    return fcntlStandIn(fd, cmd, arg);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at)
{
    return pwriteStandIn(fd, bytes, n, at);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t n, off64_t at)
{
    return pwriteStandIn(fd, bytes, n, off_t(at));
}

extern "C" int inotify_init1(int flags) noexcept
{
    inotifyInstances.fetch_add(1);
    return int(::syscall(SYS_inotify_init1, flags));
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    if (fchmodArmed.load()) {
        const QMutexLocker lock(&fchmodMutex);
        if (fchmodArmed.load() && pathOf(fd).contains(fchmodPart)) {
            // Disarmed before the wait, so other threads' fchmod() calls pass while this one is
            // held. The read() also returns if the pipe's last writing end is closed.
            fchmodArmed = false;
            char go = 0;
            (void)!::write(fchmodTell.load(), "p", 1);
            (void)!::read(fchmodResume.load(), &go, 1);
        }
    }
    return int(::syscall(SYS_fchmod, fd, mode));
}

extern "C" mode_t umask(mode_t mask) noexcept
{
    umasks.fetch_add(1);
    return mode_t(::syscall(SYS_umask, mask));
}

extern "C" int flock(int fd, int operation) noexcept
{
    // A bit test, so LOCK_EX with LOCK_NB counts too; shared locks and unlocks use up no failure.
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
        // Only a folder's refusal uses up the notice; a refused lock on a plain file leaves it
        // armed. The exchange then lets a single thread send the byte.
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
                // Still armed during the wait, so other threads' close() calls queue on the mutex
                // until this one resumes, then find nothing armed.
                closeArmed = false;
                closeTell = -1;
                return int(::syscall(SYS_close, fd));
            }
            closeArmed = false;
            closeDone = true;
            ::syscall(SYS_close, fd);
            // Set after the real close, which could change errno. The descriptor is already
            // released when the caller sees -1.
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
    // The error goes in before the count, so a thread that sees the new count also finds its
    // error.
    lockError = error;
    lockFailures = count;
}

void failCloseOf(const QByteArray& part)
{
    const QMutexLocker lock(&closeMutex);
    // Failing, killing and pausing share one pattern and one armed flag, so each arming resets the
    // other modes and the last one wins.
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

void pauseAtFchmodOf(const QByteArray& part, int tell, int resume)
{
    const QMutexLocker lock(&fchmodMutex);
    fchmodPart = part;
    fchmodTell = tell;
    fchmodResume = resume;
    fchmodArmed = !part.isEmpty();
}

void tellRefusedTurn(int tell)
{
    folderLockTell = tell;
}

void failFileLocks(int count, int error)
{
    fileLockError = error;
    fileLockFailures = count;
}

int refusedFileLocks()
{
    return fileLocksRefused.load();
}

void killInPwriteOf(const QByteArray& end, int skip, qsizetype bytes)
{
    // Shared with stopInPwriteOf(), but the settings are separate: both can be armed, and a write
    // matching both is killed first.
    const QMutexLocker lock(&pwriteMutex);
    pwriteEnd = end;
    pwriteSkip = skip;
    pwriteBytes = bytes;
    pwriteArmed = !end.isEmpty();
}

void stopInPwriteOf(const QByteArray& part, qsizetype bytes)
{
    const QMutexLocker lock(&pwriteMutex);
    pwriteStopPart = part;
    pwriteStopBytes = bytes;
    pwriteStops = !part.isEmpty();
}

int inotifyInstancesMade()
{
    return inotifyInstances.load();
}

bool closeFailed()
{
    // Set by a forced failure, not by a kill or a pause, and kept until failCloseOf() is called
    // again.
    return closeDone.load();
}

} // namespace appels
