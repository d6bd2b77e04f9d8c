// A writer's turn to rewrite a shared file: an exclusive lock on its folder, waited for with
// the program's events running.
#include "winapi/rewriteturn.h"

#include "busy/busy.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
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

} // namespace

RewriteTurn::RewriteTurn(const QString& path)
    : folder_(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (!folder_.ok()) {
        ok_ = true;
        return;
    }
    const auto end = std::chrono::steady_clock::now() + turnWait();
    std::optional<busy::Wait> wait;
    for (int tries = 0;; ++tries) {
        if (::flock(folder_.get(), LOCK_EX | LOCK_NB) == 0) {
            ok_ = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            folder_.close();
            ok_ = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= end) {
            folder_.close();
            errno = EBUSY;
            return;
        }
        if (!wait)
            wait.emplace();
        wait->runEvents();
        std::this_thread::sleep_for(pause(tries));
    }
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
