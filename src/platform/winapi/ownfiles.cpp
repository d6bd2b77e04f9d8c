// The register of what this user's programs made: a mark on the thing itself, or an entry per
// thing, named by its device and inode number, holding its birth time, the state its program
// last left it in (or none), and the path it was made at.
#include "winapi/ownfiles.h"

#include "winapi/paths.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>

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
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace winapi {
namespace {

// What the kernel says of a thing: which it is, when it was born, how it was last left.
struct Status {
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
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
    s.mode = x.stx_mode;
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

// The register, once a process and user: its folder, made private when missing and kept open
// (a settings write must not look up the user's home, nor walk the folder's path, each time),
// or -1 when there is none; and the user's key, with which a mark is made.
struct Register {
    int folder = -1;
    QByteArray key;
};

// The user's key: 32 random bytes of the register's ".cle", made whole under another name and
// given its name only while free, so that a program never reads one half made.
QByteArray userKey(int folder)
{
    constexpr qsizetype kKey = 32;
    for (int tries = 0; tries < 2; ++tries) {
        const Fd fd(::openat(folder, ".cle", O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        QByteArray key(kKey, Qt::Uninitialized);
        if (fd.ok())
            return ::pread(fd.get(), key.data(), size_t(kKey), 0) == kKey ? key : QByteArray();
        if (errno != ENOENT)
            return {};
        for (qsizetype i = 0; i < kKey; ++i)
            key[i] = char(QRandomGenerator::system()->generate());
        const QByteArray made = ".cle-" + QByteArray::number(::getpid());
        const Fd out(::openat(folder, made.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        const bool written = out.ok() && ::pwrite(out.get(), key.constData(), size_t(kKey), 0) == kKey
                             && ::renameat2(folder, made.constData(), folder, ".cle", RENAME_NOREPLACE) == 0;
        ::unlinkat(folder, made.constData(), 0);
        if (written)
            return key;
    }
    return {};
}

const Register& theRegister()
{
    static QMutex guard;
    static uid_t uid = uid_t(-1);
    static Fd folder;
    static Register known;
    static const Register none;
    const QMutexLocker locked(&guard);
    if (uid == ::geteuid() && folder.ok())
        return known;
    const QString state = userStateDirectory();
    if (state.isEmpty())
        return none;
    const QByteArray path = QFile::encodeName(state) + "/fichiers";
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return none;
    Fd opened(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!opened.ok() || ::fstat(opened.get(), &st) != 0 || st.st_uid != ::geteuid())
        return none;
    const QByteArray key = userKey(opened.get());
    if (key.isEmpty())
        return none;
    uid = ::geteuid();
    folder = std::move(opened);
    known = {folder.get(), key};
    return known;
}

int registerFolder()
{
    return theRegister().folder;
}

// The mark of a thing made at `path`: what its key makes of its device, inode number, birth
// and path, and for a file of the size and modification time its writer last left it with; on
// the thing itself (an extended attribute) where its file system keeps them. A copy that takes
// the attribute with it (cp -a) is another inode, born later: its mark is not. Bytes written
// into the file since (cp onto its name, >>) change its size or time: the mark no longer holds.
constexpr char kMarkName[] = "user.vora.owner";

QByteArray markOf(const Register& r, const Status& s, const QByteArray& path)
{
    QByteArray made = QByteArray::number(quint64(s.dev)) + ' ' + QByteArray::number(quint64(s.ino)) + ' '
                      + QByteArray::number(qint64(s.birth.tv_sec)) + ' ' + QByteArray::number(s.birth.tv_nsec);
    if (S_ISREG(s.mode))
        made += ' ' + QByteArray::number(s.size) + ' ' + QByteArray::number(qint64(s.modified.tv_sec)) + ' '
                + QByteArray::number(s.modified.tv_nsec);
    return QMessageAuthenticationCode::hash(made + '\n' + path, r.key, QCryptographicHash::Sha256);
}

bool marked(int fd, const Register& r, const Status& s, const QByteArray& path)
{
    char got[64];
    const ssize_t n = ::fgetxattr(fd, kMarkName, got, sizeof got);
    return n > 0 && QByteArrayView(got, n) == markOf(r, s, path);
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

// How the thing open as `fd`, of status `s`, named `path`, stands to its mark or to what the
// register holds of it.
Match match(int fd, const Status& s, const QByteArray& path)
{
    const Register& r = theRegister();
    if (!s.born || r.folder < 0)
        return Match::Other;
    if (marked(fd, r, s, path))
        return Match::Same;
    const std::optional<Entry> e = readEntry(r.folder, entryName(s));
    if (!e || e->path != path || !sameTime(e->birth, s.birth))
        return Match::Other;
    if (e->size >= 0 && (e->size != s.size || !sameTime(e->modified, s.modified)))
        return Match::Changed;
    return Match::Same;
}

// Writes an entry; without O_CREAT in `flags`, only one that is there.
bool write(int folder, const QByteArray& entry, const QByteArray& bytes, int flags)
{
    const Fd fd(::openat(folder, entry.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | flags, 0600));
    return fd.ok() && ::pwrite(fd.get(), bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
}

void drop(int folder, const QByteArray& entry)
{
    ::unlinkat(folder, entry.constData(), 0);
}

// Records the thing open as `fd`, made at `path`, as it is now: by a mark on it, unless it is
// to have an `entry` (a file whose writes are noted there) or its file system keeps no marks;
// else by an entry, which notes the state of a file.
bool record(int fd, const QString& path, bool entry)
{
    const Register& r = theRegister();
    Status s;
    if (r.folder < 0 || !statusOf(fd, s) || !s.born)
        return false;
    const QByteArray name = absolute(path);
    if (!entry) {
        const QByteArray mark = markOf(r, s, name);
        if (::fsetxattr(fd, kMarkName, mark.constData(), size_t(mark.size()), 0) == 0)
            return true;
    }
    return write(r.folder, entryName(s), header(s, S_ISREG(s.mode)) + name, O_CREAT | O_TRUNC);
}

// The names of the register's entries.
QByteArrayList entries(int folder)
{
    QByteArrayList names;
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
    if (!dir) {
        ::close(copy);   // fdopendir takes it only when it succeeds
        return names;
    }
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
    const Match m = match(fd.get(), s, name);
    if (m == Match::Other)
        return Fate::NotOurs;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fate::Held;
    // Its program is gone: what it holds now is for good.
    if (m == Match::Changed || !statusOf(fd.get(), s) || match(fd.get(), s, name) != Match::Same)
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

void noteOwn(int fd, const QString& path)
{
    const Register& r = theRegister();
    Status s;
    if (r.folder < 0 || !statusOf(fd, s) || !s.born)
        return;
    const QByteArray mark = markOf(r, s, absolute(path));
    if (::fsetxattr(fd, kMarkName, mark.constData(), size_t(mark.size()), XATTR_REPLACE) != 0)
        write(r.folder, entryName(s), header(s, true), 0);
}

void forgetOwn(int fd)
{
    if (::fremovexattr(fd, kMarkName) == 0)
        return;
    const int folder = registerFolder();
    Status s;
    if (folder >= 0 && statusOf(fd, s))
        drop(folder, entryName(s));
}

bool isOwn(int fd, const QString& path)
{
    Status s;
    return statusOf(fd, s) && match(fd, s, absolute(path)) == Match::Same;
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
