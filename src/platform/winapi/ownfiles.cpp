// The register of what this user's programs made: one entry per thing, named by its device and
// inode number, holding its birth time, the state its program last left it in (or none), and
// the path it was made at.
#include "winapi/ownfiles.h"

#include "winapi/paths.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace winapi {
namespace {

// What the kernel says of a thing: which it is, when it was born, how it was last left.
struct Status {
    dev_t dev = 0;
    ino_t ino = 0;
    bool born = false;   // the file system keeps birth times
    statx_timestamp birth {};
    qint64 size = 0;
    statx_timestamp modified {};
};

bool statusOf(int dirfd, const char* path, int flags, Status& s)
{
    struct statx x {};
    if (::statx(dirfd, path, flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &x) != 0)
        return false;
    s.dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    s.ino = x.stx_ino;
    s.born = (x.stx_mask & STATX_BTIME) != 0;
    s.birth = x.stx_btime;
    s.size = qint64(x.stx_size);
    s.modified = x.stx_mtime;
    return true;
}

bool statusOf(int fd, Status& s)
{
    return statusOf(fd, "", AT_EMPTY_PATH, s);
}

bool sameTime(const statx_timestamp& a, const statx_timestamp& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The register's folder, made private when missing, open; an invalid descriptor (-1) when
// there is none. Opened once a process and user and kept: a settings write must not look up
// the user's home, nor walk the folder's path, each time.
int registerFolder()
{
    static QMutex guard;
    static uid_t uid = uid_t(-1);
    static Fd folder;
    const QMutexLocker locked(&guard);
    if (uid == ::geteuid() && folder.ok())
        return folder.get();
    const QString state = userStateDirectory();
    if (state.isEmpty())
        return -1;
    const QByteArray path = QFile::encodeName(state) + "/fichiers";
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    Fd opened(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!opened.ok() || ::fstat(opened.get(), &st) != 0 || st.st_uid != ::geteuid())
        return -1;
    uid = ::geteuid();
    folder = std::move(opened);
    return folder.get();
}

// An entry's name in the register: the thing's device and inode number.
QByteArray entryName(dev_t dev, ino_t ino)
{
    return QByteArray::number(quint64(dev)) + '-' + QByteArray::number(quint64(ino));
}

QByteArray entryName(const Status& s)
{
    return entryName(s.dev, s.ino);
}

QByteArray absolute(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// An entry: a first line of fixed width (birth, then the size and modification time its
// program left it with, or a size of -1 when unnoted), then the path to its end. The line
// keeps its width so that a note rewrites it in place.
QByteArray header(const Status& s, bool noted)
{
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%20lld %9u %20lld %20lld %9u\n", (long long)s.birth.tv_sec,
                                s.birth.tv_nsec, noted ? (long long)s.size : -1LL, (long long)s.modified.tv_sec,
                                s.modified.tv_nsec);
    return QByteArray(line, n);
}

struct Entry {
    statx_timestamp birth {};
    qint64 size = -1;   // -1: no state noted
    statx_timestamp modified {};
    QByteArray path;
};

std::optional<Entry> readEntry(int folder, const QByteArray& name)
{
    const Fd fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok())
        return std::nullopt;
    QByteArray bytes(PATH_MAX + 256, Qt::Uninitialized);
    const ssize_t n = ::pread(fd.get(), bytes.data(), size_t(bytes.size()), 0);
    bytes.truncate(std::max<ssize_t>(n, 0));
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    Entry e;
    long long birth = 0, size = 0, modified = 0;
    unsigned birthNs = 0, modifiedNs = 0;
    if (std::sscanf(bytes.left(end).constData(), "%lld %u %lld %lld %u", &birth, &birthNs, &size, &modified,
                    &modifiedNs)
        != 5)
        return std::nullopt;
    e.birth = {birth, birthNs, 0};
    e.size = size;
    e.modified = {modified, modifiedNs, 0};
    e.path = bytes.mid(end + 1);
    return e;
}

enum class Match { Other, Changed, Same };

// How the thing of status `s`, named `path`, stands to what the register holds of it.
Match match(const Status& s, const QByteArray& path)
{
    const int folder = registerFolder();
    if (!s.born || folder < 0)
        return Match::Other;
    const std::optional<Entry> e = readEntry(folder, entryName(s));
    if (!e || e->path != path || !sameTime(e->birth, s.birth))
        return Match::Other;
    if (e->size >= 0 && (e->size != s.size || !sameTime(e->modified, s.modified)))
        return Match::Changed;
    return Match::Same;
}

bool write(int folder, const QByteArray& entry, const QByteArray& bytes, int flags)
{
    const Fd fd(::openat(folder, entry.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | flags, 0600));
    return fd.ok() && ::pwrite(fd.get(), bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
}

void drop(int folder, const QByteArray& entry)
{
    ::unlinkat(folder, entry.constData(), 0);
}

bool record(int fd, const QString& path, bool noted)
{
    const int folder = registerFolder();
    Status s;
    if (folder < 0 || !statusOf(fd, s) || !s.born)
        return false;
    return write(folder, entryName(s), header(s, noted) + absolute(path), O_TRUNC);
}

// The names of the register's entries.
QByteArrayList entries(int folder)
{
    QByteArrayList names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), ::closedir);
    if (!dir)
        return names;
    // The copy shares the folder's position with the register's own descriptor.
    ::rewinddir(dir.get());
    while (const dirent* e = ::readdir(dir.get())) {
        if (e->d_name[0] != '.')
            names << QByteArray(e->d_name);
    }
    return names;
}

enum class Fate { Removed, Held, NotOurs };

// The file at `name`: removed when it is the very file recorded there, this user's, left as its
// program left it, and nobody holds it. Its entry goes unless a live program holds it.
Fate removeIfDead(const QByteArray& name)
{
    const Fd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    Status s;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || !statusOf(fd.get(), s))
        return Fate::NotOurs;
    const Match m = match(s, name);
    if (m == Match::Other)
        return Fate::NotOurs;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fate::Held;
    // Its program is gone: what it holds now is for good.
    if (m == Match::Changed || !statusOf(fd.get(), s) || match(s, name) != Match::Same)
        return Fate::NotOurs;
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
        return Fate::NotOurs;
    return ::unlink(name.constData()) == 0 ? Fate::Removed : Fate::Held;
}

} // namespace

bool recordOwn(int fd, const QString& path)
{
    return record(fd, path, false);
}

void forgetOwn(int fd)
{
    const int folder = registerFolder();
    Status s;
    if (folder >= 0 && statusOf(fd, s))
        drop(folder, entryName(s));
}

bool isOwn(int fd, const QString& path)
{
    Status s;
    return statusOf(fd, s) && match(s, absolute(path)) == Match::Same;
}

Fd createOwnFile(const QString& path)
{
    Fd fd = createHeld(path);
    if (fd.ok())
        record(fd.get(), path, true);
    return fd;
}

void noteOwnFileWritten(const Fd& held)
{
    const int folder = registerFolder();
    Status s;
    if (held.ok() && folder >= 0 && statusOf(held.get(), s) && s.born)
        write(folder, entryName(s), header(s, true), 0);
}

bool removeOwnFile(const Fd& held, const QString& path)
{
    if (held.ok())
        forgetOwn(held.get());
    return removeHeld(held, path);
}

bool removeDeadOwnFile(const QString& path)
{
    const int folder = registerFolder();
    const QByteArray name = absolute(path);
    Status s;
    if (folder < 0 || !statusOf(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, s))
        return false;
    const Fate fate = removeIfDead(name);
    if (fate != Fate::Held) {
        // The entry of the file that was there, if it was the one recorded under this name.
        const std::optional<Entry> e = readEntry(folder, entryName(s));
        if (e && e->path == name)
            drop(folder, entryName(s));
    }
    return fate == Fate::Removed;
}

void removeDeadOwnFiles(const QString& folder)
{
    const int registre = registerFolder();
    if (registre < 0)
        return;
    const QByteArray within = absolute(folder) + '/';
    for (const QByteArray& entry : entries(registre)) {
        const std::optional<Entry> e = readEntry(registre, entry);
        Status s;
        // The entry's own name says which thing was made: another one under that name is not it.
        const bool there = e && statusOf(AT_FDCWD, e->path.constData(), AT_SYMLINK_NOFOLLOW, s)
                           && entryName(s) == entry && s.born && sameTime(s.birth, e->birth);
        if (!there) {
            drop(registre, entry);
            continue;
        }
        if (e->size < 0 || !e->path.startsWith(within) || e->path.indexOf('/', within.size()) >= 0)
            continue;
        if (removeIfDead(e->path) != Fate::Held)
            drop(registre, entry);
    }
}

} // namespace winapi
