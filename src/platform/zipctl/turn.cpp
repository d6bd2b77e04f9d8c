// An archive writer's turn: a write lock on the archive's file, waited for with the program's
// events running.
#include "zipctl/turn.h"

#include "busy/busy.h"
#include "winapi/rewriteturn.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace zipctl {
namespace {

// Between two tries: short at first (a small add ends at once), never long enough to be seen.
std::chrono::milliseconds pause(int tries)
{
    return std::chrono::milliseconds(std::min(1 << std::min(tries, 5), 20));
}

// The file open as `fd` is still the one `path` names (not a copy renamed over it since).
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

// The write lock of the whole file, open for writing: an open-file-description lock, so that
// libzip's own descriptor of the same file, closed before the rename, does not let it go.
int lockWhole(int fd)
{
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole);
}

} // namespace

WriterTurn::WriterTurn(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const auto end = std::chrono::steady_clock::now() + winapi::rewriteTurnWait();
    std::optional<busy::Wait> wait;
    for (int tries = 0;; ++tries) {
        file_ = winapi::Fd(::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY));
        if (!file_.ok()) {
            creating_ = errno == ENOENT;
            ok_ = creating_;
            return;
        }
        if (lockWhole(file_.get()) == 0) {
            if (stillNamed(file_.get(), name)) {
                ok_ = true;
                return;
            }
            // Replaced (or removed) while we waited: the turn is that of what is there now.
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES) {
            // A file system that refuses the lock (ENOLCK, a network share) gives no turn: the
            // write is refused rather than made unguarded and reported as done.
            const int why = errno;
            file_.close();
            errno = why;
            return;
        }
        if (std::chrono::steady_clock::now() >= end) {
            file_.close();
            errno = EBUSY;
            return;
        }
        if (!wait)
            wait.emplace();
        wait->runEvents();
        std::this_thread::sleep_for(pause(tries));
    }
}

} // namespace zipctl
