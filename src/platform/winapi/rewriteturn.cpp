// A writer's turn to rewrite a shared file: a write lock on the file's own turn file, waited
// for with the program's events running.
#include "winapi/rewriteturn.h"

#include "busy/busy.h"
#include "winapi/workfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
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

constexpr mode_t kReadWrite = 0666;

// The rights of a turn file: read and write for each of owner, group and others that may write
// `mode`, nothing for the others, who thus cannot even open it (a read lock would do as well to
// keep the writers waiting).
mode_t turnRights(mode_t mode)
{
    return ((mode & S_IWUSR) ? 0600 : 0) | ((mode & S_IWGRP) ? 0060 : 0) | ((mode & S_IWOTH) ? 0006 : 0);
}

// The turn rights of the file at `path`, if it is a regular file.
std::optional<mode_t> rightsOf(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return turnRights(st.st_mode);
}

// A new turn file given its rights before it has its name: made unnamed in its folder
// (O_TMPFILE), then linked to `turn` (EEXIST when another program made it first). A writer
// thus never finds a turn file that it may not open yet, which would refuse its write at once
// instead of letting it wait its turn. An invalid Fd, errno set, when it could not be made so
// (a file system without unnamed files, no /proc).
Fd makeTurnFile(const QByteArray& turn, const std::optional<mode_t>& rights)
{
    const qsizetype slash = turn.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : turn.left(std::max<qsizetype>(slash, 1));
    // Nobody can open an unnamed file: its first mode shows only the write rights the kernel
    // gives a new file (the umask, the folder's default ACL), which a turn without a file to
    // follow takes.
    Fd fd(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, kReadWrite));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0)
        return Fd();
    const mode_t given = rights ? *rights : turnRights(st.st_mode);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd.get());
    if (::fchmod(fd.get(), given) != 0
        || ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, turn.constData(), AT_SYMLINK_FOLLOW) != 0)
        return Fd();
    return fd;
}

// The turn file open for writing: made when missing, with the turn rights of the file it stands
// for (when that is missing too, those of a new file: the write rights the kernel gives a new
// file, from the umask and the folder's default ACL), those rights brought back in step when
// its owner opens it. An invalid Fd, errno set, when it cannot be opened.
Fd openTurnFile(const QByteArray& turn, const std::optional<mode_t>& rights)
{
    for (int tries = 0; tries < 100; ++tries) {
        Fd fd(::open(turn.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (fd.ok()) {
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0)
                return Fd();
            if (!S_ISREG(st.st_mode)) {
                errno = EINVAL;
                return Fd();
            }
            if (rights && st.st_uid == ::geteuid() && (st.st_mode & kReadWrite) != *rights)
                (void)::fchmod(fd.get(), (st.st_mode & ~kReadWrite & 07777) | *rights);
            return fd;
        }
        if (errno != ENOENT)
            return fd;
        fd = makeTurnFile(turn, rights);
        if (fd.ok())
            return fd;
        if (errno == EEXIST)
            continue;
        // Where a file cannot be made unnamed: made with write rights only, so that nobody can
        // open it to read before it has its own.
        fd = Fd(::open(turn.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, rights ? 0200 : 0222));
        if (fd.ok()) {
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0 || ::fchmod(fd.get(), rights ? *rights : turnRights(st.st_mode)) != 0) {
                const int error = errno;
                ::unlink(turn.constData());
                errno = error;
                return Fd();
            }
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    errno = EAGAIN;
    return Fd();
}

// Whether the file open as `fd` is still the one named `path` (not one renamed over it since).
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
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

QString turnFilePath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return path.left(slash + 1) + markedName(path.mid(slash + 1), kTurnMark);
}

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

RewriteTurn::RewriteTurn(const QString& path, std::chrono::milliseconds wait)
{
    const QByteArray turn = QFile::encodeName(turnFilePath(path));
    const std::optional<mode_t> rights = rightsOf(QFile::encodeName(path));
    lock_ = lockInTurn(turn, wait, [&] { return openTurnFile(turn, rights); });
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
