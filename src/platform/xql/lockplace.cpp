#include "xql/lockplace.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace xql {
namespace {

// The program's descriptions of each file, by its identity: how many sessions use one, and
// those given back. The rule they follow is the process's (closing a descriptor drops the
// process's locks), so their table is the program's. A child process that inherits the table
// does not share its parent's descriptions: it takes only those it opened itself.
struct Kept {
    dev_t device = 0;
    ino_t inode = 0;
    pid_t owner = 0;
    int used = 0;
    std::vector<int> spare;
};

struct Descriptions {
    std::mutex guard;
    std::vector<Kept> files;

    Kept& of(const struct stat& st)
    {
        const pid_t self = ::getpid();
        const auto it = std::find_if(files.begin(), files.end(), [&](const Kept& k) {
            return k.device == st.st_dev && k.inode == st.st_ino && k.owner == self;
        });
        if (it != files.end())
            return *it;
        files.push_back(Kept{st.st_dev, st.st_ino, self, 0, {}});
        return files.back();
    }
};

Descriptions& descriptions()
{
    static Descriptions table;
    return table;
}

bool identityOf(int fd, struct stat& st)
{
    return ::fstat(fd, &st) == 0;
}

} // namespace

LockPlace::LockPlace(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    Descriptions& all = descriptions();
    const std::lock_guard<std::mutex> lock(all.guard);
    struct stat st = {};
    if (::stat(name.constData(), &st) == 0) {
        Kept& kept = all.of(st);
        if (!kept.spare.empty()) {
            fd_ = kept.spare.back();
            kept.spare.pop_back();
            ++kept.used;
            return;
        }
    }
    fd_ = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS))
        fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);   // a reader meets the locks all the same
    if (fd_ < 0 || !identityOf(fd_, st)) {
        openError_ = errno ? errno : EBADF;
        fd_ = -1;   // never closed: see the header
        return;
    }
    ++all.of(st).used;
}

LockPlace::~LockPlace()
{
    if (fd_ < 0)
        return;
    // Every lock of the description, and only those.
    struct flock all = {};
    all.l_type = F_UNLCK;
    all.l_whence = SEEK_SET;
    ::fcntl(fd_, F_OFD_SETLK, &all);
    Descriptions& table = descriptions();
    const std::lock_guard<std::mutex> lock(table.guard);
    struct stat st = {};
    if (!identityOf(fd_, st))
        return;
    Kept& kept = table.of(st);
    kept.spare.push_back(fd_);
    if (--kept.used > 0)
        return;
    // No session of the program is left on the file: nor any connection that locks it.
    for (const int fd : kept.spare)
        ::close(fd);
    table.files.erase(std::find_if(table.files.begin(), table.files.end(), [&](const Kept& k) { return &k == &kept; }));
}

} // namespace xql
