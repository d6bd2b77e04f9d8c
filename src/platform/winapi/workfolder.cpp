// Work folders held by their program, and the removal of those whose program is gone and that
// hold only what it left.
#include "winapi/workfolder.h"

#include "winapi/ownfiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {
namespace {

constexpr qsizetype kSuffix = 6; // mkdtemp's XXXXXX
constexpr int kDeepest = 64;     // a tree deeper than this is not one a program of ours made

bool isWorkFolderName(const QString& name, const QString& prefix)
{
    if (name.size() != prefix.size() + kSuffix || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        if (!name.at(i).isLetterOrNumber() || name.at(i).unicode() > 0x7F)
            return false;
    }
    return true;
}

// The status of `name` in the folder open as `dir` (the folder itself for an empty name), not
// followed if a link.
bool statusAt(int dir, const char* name, struct statx& x)
{
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT | (*name ? 0 : AT_EMPTY_PATH);
    return ::statx(dir, name, flags, STATX_BASIC_STATS | STATX_BTIME, &x) == 0;
}

bool later(const statx_timestamp& a, const statx_timestamp& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

bool sameDevice(const struct statx& a, const struct statx& b)
{
    return a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor;
}

// The names in the folder open as `dir` but "." and ".."; nullopt when it cannot be read whole.
std::optional<QByteArrayList> namesIn(int dir)
{
    const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR*)> d(::fdopendir(copy), ::closedir);
    if (!d) {
        ::close(copy);
        return std::nullopt;
    }
    // The copy shares its position with `dir`, which another walk may have moved.
    ::rewinddir(d.get());
    QByteArrayList names;
    errno = 0;
    while (const dirent* e = ::readdir(d.get())) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QByteArray(e->d_name);
    }
    if (errno != 0)
        return std::nullopt;
    return names;
}

// Whether all that the folder open as `dir`, named `path`, holds was left there by its program:
// each thing changed no later than `sealed`, or a work file of ours that no live writer holds,
// as its writer left it; nothing on another file system than the work folder `top`.
bool onlyLeftBy(int dir, const QByteArray& path, const struct statx& top, const statx_timestamp& sealed, int depth)
{
    const std::optional<QByteArrayList> names = namesIn(dir);
    if (!names || depth > kDeepest)
        return false;
    for (const QByteArray& name : *names) {
        if (depth == 0 && name == kSealName)
            continue;
        struct statx x {};
        if (!statusAt(dir, name.constData(), x) || !sameDevice(x, top))
            return false;
        const QByteArray below = path + '/' + name;
        if (later(x.stx_ctime, sealed)) {
            if (!S_ISREG(x.stx_mode))
                return false;
            const Fd file(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            if (!file.ok() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !isOwn(file.get(), QFile::decodeName(below)))
                return false;
            continue;
        }
        if (S_ISDIR(x.stx_mode)) {
            const Fd sub(::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.ok() || !onlyLeftBy(sub.get(), below, top, sealed, depth + 1))
                return false;
        }
    }
    return true;
}

// Removes all that the folder open as `dir` holds, through the folder itself (never by a path
// that a rename meanwhile would lead elsewhere).
void removeAllIn(int dir, int depth)
{
    const std::optional<QByteArrayList> names = namesIn(dir);
    if (!names || depth > kDeepest)
        return;
    for (const QByteArray& name : *names) {
        struct statx x {};
        if (!statusAt(dir, name.constData(), x))
            continue;
        if (S_ISDIR(x.stx_mode)) {
            const Fd sub(::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.ok())
                removeAllIn(sub.get(), depth + 1);
            ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(dir, name.constData(), 0);
        }
    }
}

} // namespace

WorkFolder::WorkFolder(const QString& base, const QString& prefix)
{
    QByteArray hidden = QFile::encodeName(QDir(base).filePath(u'.' + prefix + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(hidden.data()))
        return;
    Fd folder(::open(hidden.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    const QString named = QDir(base).filePath(prefix + QFile::decodeName(hidden).right(kSuffix));
    // Held and recorded under its name (without an entry it is never taken for a killed
    // program's: it then stays) before it bears it.
    if (!folder.ok() || ::flock(folder.get(), LOCK_SH) != 0) {
        const int e = errno;
        ::rmdir(hidden.constData());
        errno = e;
        return;
    }
    recordOwn(folder.get(), named);
    if (::renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD, QFile::encodeName(named).constData(), RENAME_NOREPLACE) != 0) {
        const int e = errno;
        forgetOwn(folder.get());
        ::rmdir(hidden.constData());
        errno = e;
        return;
    }
    path_ = named;
    held_ = std::move(folder);
}

WorkFolder::~WorkFolder()
{
    if (!held_.ok())
        return;
    forgetOwn(held_.get());
    QDir(path_).removeRecursively();
}

QString WorkFolder::filePath(const QString& name) const
{
    return QDir(path_).filePath(name);
}

bool WorkFolder::seal()
{
    if (!held_.ok()) {
        errno = EBADF;
        return false;
    }
    if (::unlinkat(held_.get(), kSealName, 0) != 0 && errno != ENOENT)
        return false;
    return Fd(::openat(held_.get(), kSealName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)).ok();
}

void removeDeadWorkFolders(const QString& base, const QString& prefix)
{
    const QDir dir(base);
    // Every folder, each name then compared: a name filter would read "[" or "*" of the prefix
    // as a pattern, and the hidden names of folders not yet named are looked at too.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString named = name.startsWith(u'.') ? name.mid(1) : name;
        if (!isWorkFolderName(named, prefix))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const Fd folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        struct statx top {};
        if (!folder.ok() || !statusAt(folder.get(), "", top) || top.stx_uid != ::geteuid()
            || !(top.stx_mask & STATX_BTIME))
            continue;
        // Held by a live program: its own. Not made there by a program of ours: the user's.
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 || !isOwn(folder.get(), dir.filePath(named)))
            continue;
        // Changes count from its last seal, or from its birth; a seal that is not a file of this
        // user's is none of ours, and the folder stays.
        statx_timestamp sealed = top.stx_btime;
        struct statx seal {};
        if (statusAt(folder.get(), kSealName, seal)) {
            if (!S_ISREG(seal.stx_mode) || seal.stx_uid != ::geteuid() || !(seal.stx_mask & STATX_BTIME))
                continue;
            sealed = seal.stx_btime;
        }
        if (!onlyLeftBy(folder.get(), path, top, sealed, 0))
            continue;
        forgetOwn(folder.get());
        removeAllIn(folder.get(), 0);
        // The name goes only while it is still that folder's.
        struct statx now {};
        if (statusAt(AT_FDCWD, path.constData(), now) && sameDevice(now, top) && now.stx_ino == top.stx_ino)
            ::rmdir(path.constData());
    }
}

} // namespace winapi
