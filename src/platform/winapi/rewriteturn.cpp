// A writer's turn to rewrite a shared file: a write lock on the file itself, waited for with the
// program's events running.
#include "winapi/rewriteturn.h"

#include "busy/busy.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace winapi {
namespace {

std::chrono::milliseconds& turnWait()
{
    static std::chrono::milliseconds wait(30000);
    return wait;
}

// Between two tries: short at first (a write of a small file ends at once), never long enough
// to be seen.
std::chrono::milliseconds pause(int tries)
{
    return std::chrono::milliseconds(std::min(1 << std::min(tries, 5), 20));
}

// The file at `path` open for reading and writing, which only those who may write it now can
// open; made empty when it is not there (`made` then true), exclusively, so that two first
// writers lock the same file. An invalid Fd, errno set, when it cannot be opened or made, or is
// not a regular file (EINVAL).
Fd openToWrite(const QByteArray& path, bool& made)
{
    made = false;
    for (int tries = 0; tries < 100; ++tries) {
        Fd fd(::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        if (fd.ok()) {
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0)
                return Fd();
            if (!S_ISREG(st.st_mode)) {
                errno = EINVAL;
                return Fd();
            }
            return fd;
        }
        if (errno != ENOENT)
            return fd;
        // A new settings file's mode is the kernel's: 0666 less the umask and the folder's
        // default ACL.
        fd = Fd(::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666));
        if (fd.ok()) {
            made = true;
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    errno = EAGAIN;
    return Fd();
}

// Whether the file open as `fd` is still the one named `path`: not replaced by a rename, nor
// removed.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(path.constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The write lock of the whole file: an open-file-description lock, so that another descriptor
// of the same file that the program closes (libzip's own of an archive) does not let it go.
int lockWhole(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

} // namespace

Fd lockInTurn(const QByteArray& path, std::chrono::milliseconds wait, const std::function<Fd()>& open)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    std::optional<busy::Wait> waiting;
    Fd fd;
    for (int tries = 0;; ++tries) {
        if (!fd.ok() && !(fd = open()).ok())
            return fd;
        if (lockWhole(fd.get()) == 0) {
            // Taken on a file replaced or removed since it was opened: the writers of the file
            // take the one in its place.
            if (stillNamed(fd.get(), path))
                return fd;
            fd.close();
            continue;
        }
        if (errno == EINTR)
            continue;
        int why = errno;
        if (why == EAGAIN || why == EACCES) {
            if (std::chrono::steady_clock::now() < end) {
                if (!waiting)
                    waiting.emplace();
                waiting->runEvents();
                std::this_thread::sleep_for(pause(tries));
                continue;
            }
            why = EBUSY;
        }
        // A file system that refuses the lock (ENOLCK, a network share) gives no turn: the write
        // is refused rather than made unguarded and reported as done.
        fd.close();
        errno = why;
        return Fd();
    }
}

RewriteTurn::RewriteTurn(const QString& path, std::chrono::milliseconds wait) : path_(QFile::encodeName(path))
{
    struct stat made {};
    file_ = lockInTurn(path_, wait, [&] {
        Fd fd = openToWrite(path_, made_);
        if (made_ && ::fstat(fd.get(), &made) != 0)
            made_ = false;
        return fd;
    });
    // The file made, then refused its lock (a file system without locks): it goes, unless
    // another writer has written it since.
    struct stat now {};
    const int error = errno;
    if (!file_.ok() && made_ && error != EBUSY && ::lstat(path_.constData(), &now) == 0 && now.st_dev == made.st_dev
        && now.st_ino == made.st_ino && now.st_size == 0)
        ::unlink(path_.constData());
    errno = error;
}

RewriteTurn::~RewriteTurn()
{
    // Made for this turn and left empty (the write failed, or had nothing to write): a write
    // leaves no file that it did not write. Still in the turn, so no writer has it meanwhile.
    struct stat st {};
    const int error = errno;
    if (made_ && file_.ok() && ::fstat(file_.get(), &st) == 0 && st.st_size == 0 && stillNamed(file_.get(), path_))
        ::unlink(path_.constData());
    errno = error;
}

std::chrono::milliseconds rewriteTurnWait()
{
    return turnWait();
}

std::chrono::milliseconds setRewriteTurnWait(std::chrono::milliseconds wait)
{
    return std::exchange(turnWait(), wait);
}

} // namespace winapi
