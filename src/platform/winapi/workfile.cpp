// Locked work files beside a file rewritten whole, and the removal of dead writers' ones.
#include "winapi/workfile.h"

#include "winapi/fileattributes.h"
#include "winapi/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {
namespace {

constexpr qsizetype kSuffix = 6; // letters or digits that make a name unique

// The name of a work file of `fileName` less its suffix.
QString workPrefix(const QString& fileName, QStringView mark)
{
    return markedName(fileName, mark, kSuffix);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the file made as `name` and open as `fd`, unless the name is no longer that file's;
// its entry in the register goes either way.
void removeOwn(int fd, const QByteArray& name)
{
    forgetOwn(fd);
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && sameFile(held, named))
        ::unlink(name.constData());
}

// The mode a work file of `path` is to have: `given`, else that of the regular file it replaces.
std::optional<mode_t> modeToHave(const QString& path, std::optional<mode_t> given)
{
    struct stat old {};
    if (!given && ::lstat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        given = old.st_mode & 07777;
    return given;
}

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;

// True when the name ends with the letters or digits that made it unique.
bool uniqueSuffix(QStringView name)
{
    const QStringView suffix = name.last(std::min(kSuffix, name.size()));
    return suffix.size() == kSuffix
           && std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

// Removes the file at `path` when no live program holds it and `check` takes it (given the
// file open, locked, and its status). The name must still be the file locked, not one put in its
// place meanwhile. True when removed.
bool removeIfUnheld(const QByteArray& path, const std::function<bool(int, const struct stat&)>& check)
{
    const Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat held {}, named {};
    // A live writer holds its lock; one that was killed holds none.
    if (!fd.ok() || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0
        || !check(fd.get(), held) || ::lstat(path.constData(), &named) != 0 || !sameFile(named, held))
        return false;
    forgetOwn(fd.get());
    return ::unlink(path.constData()) == 0;
}

// A work file this user's writer made under that very name, as the register knows it.
bool madeHere(const QByteArray& path, int fd, const struct stat& st)
{
    return st.st_uid == ::geteuid() && isOwn(fd, QFile::decodeName(path));
}

// Whether the file open as `fd`, of status `st`, is this user's and begins as `marked` says.
bool ownMarked(int fd, const struct stat& st, const std::function<bool(QByteArrayView)>& marked)
{
    if (st.st_uid != ::geteuid())
        return false;
    char first[4096];
    const ssize_t n = ::pread(fd, first, sizeof first, 0);
    return n > 0 && marked(QByteArrayView(first, n));
}

} // namespace

QString markedName(const QString& fileName, QStringView mark, qsizetype more)
{
    const qsizetype room = NAME_MAX - more - QFile::encodeName(mark.toString()).size();
    QString name = fileName;
    while (!name.isEmpty() && QFile::encodeName(name).size() > room)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return name.append(mark);
}

namespace {

// A link that a writer follows: its own, or root's.
bool followed(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The file `path` leads to through the links a writer follows, and the last link's status when
// the way stops at one (another user's, or the links loop).
QString follow(const QString& path, struct stat& last)
{
    QString file = path;
    for (int depth = 0; depth < 128; ++depth) {
        if (::lstat(QFile::encodeName(file).constData(), &last) != 0 || !S_ISLNK(last.st_mode) || !followed(last))
            return file;
        file = QFileInfo(file).symLinkTarget();
    }
    return path;
}

} // namespace

QString finalPath(const QString& path)
{
    struct stat last {};
    return follow(path, last);
}

bool leadsThroughAnotherUsersLink(const QString& path)
{
    struct stat last {};
    follow(path, last);
    return S_ISLNK(last.st_mode) && !followed(last);
}

Fd createUnique(const QByteArray& prefix, std::optional<mode_t> mode, QByteArray& name)
{
    static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        name = prefix;
        for (qsizetype i = 0; i < kSuffix; ++i)
            name += kCharacters[QRandomGenerator::global()->bounded(int(sizeof kCharacters - 1))];
        // open() applies the umask (and a default ACL) itself: nothing here reads or sets it.
        Fd fd(::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode ? 0600 : 0666));
        if (!fd.ok()) {
            if (errno == EEXIST)
                continue;
            return fd;
        }
        if (mode && ::fchmod(fd.get(), *mode) != 0) {
            const int error = errno;
            ::unlink(name.constData());
            errno = error;
            return Fd();
        }
        return fd;
    }
    errno = EEXIST;
    return Fd();
}

Fd openWorkFile(const QString& path, QStringView mark, QByteArray& name, std::optional<mode_t> mode)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray prefix = QFile::encodeName(path.left(slash + 1) + workPrefix(path.mid(slash + 1), mark));
    mode = modeToHave(path, mode);
    if (mode)
        *mode |= kOwnerReadWrite;
    int error = EEXIST;
    for (int tries = 0; tries < 100; ++tries) {
        Fd fd = createUnique(prefix, mode, name);
        if (!fd.ok())
            return fd;
        struct stat st {};
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            if (::fstat(fd.get(), &st) != 0) {
                error = errno;
                removeOwn(fd.get(), name);
                break;
            }
            // A clean-up took the file between its making and its lock, and removed it.
            if (st.st_nlink == 0)
                continue;
            // Without an entry the file is never taken for a killed writer's: it then stays.
            recordOwn(fd.get(), QFile::decodeName(name));
            return fd;
        }
        // A clean-up holds it (and removes it), or the folder's file system refuses locks:
        // either way the file is nobody's, and only a busy lock is worth another try.
        error = errno;
        removeOwn(fd.get(), name);
        if (error != EWOULDBLOCK && error != EINTR)
            break;
    }
    name.clear();
    errno = error;
    return Fd();
}

WorkFile::WorkFile(const QString& path, QStringView mark, std::optional<mode_t> mode)
    : path_(QFile::encodeName(path)), given_(mode), fd_(openWorkFile(path, mark, name_, mode))
{
    // A second descriptor holds the lock while the first, written through, closes.
    if (fd_.ok() && !(lock_ = Fd(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0))).ok()) {
        const int error = errno;
        removeOwn(fd_.get(), name_);
        fd_.close();
        errno = error;
    }
    if (lock_.ok())
        writer_.emplace(lock_.get());
}

WorkFile::~WorkFile()
{
    discard();
}

bool WorkFile::failed()
{
    const int error = errno;
    discard();
    errno = error;
    return false;
}

bool WorkFile::write(QByteArrayView bytes, std::optional<off_t> at)
{
    if (!fd_.ok()) {
        errno = EBADF;
        return false;
    }
    return writer_->write(bytes, at);
}

void WorkFile::noteWritten()
{
    if (writer_)
        writer_->noteWritten();
}

bool WorkFile::change(const std::function<bool(int fd)>& change)
{
    if (!lock_.ok()) {
        errno = EBADF;
        return false;
    }
    return writer_->change([&] { return change(lock_.get()); });
}

bool WorkFile::flush(bool sync)
{
    if (!lock_.ok())
        return false;
    if (sync && ::fsync(fd_.get()) != 0)
        return failed();
    writer_->noteWritten();
    if (!fd_.close())
        return failed();
    return true;
}

bool WorkFile::rename()
{
    if (fd_.ok() && !flush(false))
        return false;
    if (!lock_.ok())
        return false;
    FileAttributes carried(path_, given_);
    if (!carried.ok()) {
        errno = carried.error();
        return failed();
    }
    if (!writer_->change([&] { return carried.give(lock_.get()); }) || ::rename(name_.constData(), path_.constData()) != 0)
        return failed();
    forgetOwn(lock_.get());
    // Renamed: nothing of it is left to write or remove. The permissions it was made without go
    // on the file now in its place.
    const bool given = carried.givePermissions(lock_.get());
    const int error = errno;
    writer_.reset();
    lock_.close();
    errno = error;
    return given;
}

bool WorkFile::renameAs(const QString& path)
{
    if (fd_.ok() && !flush(false))
        return false;
    if (!lock_.ok())
        return false;
    const QByteArray to = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, name_.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        // A file system that cannot rename without replacing still makes links exclusively.
        if ((errno != EINVAL && errno != ENOSYS) || ::link(name_.constData(), to.constData()) != 0)
            return false;
        ::unlink(name_.constData());
    }
    forgetOwn(lock_.get());
    writer_.reset();
    lock_.close();
    return true;
}

void WorkFile::discard()
{
    if (lock_.ok())
        removeOwn(lock_.get(), name_);
    writer_.reset();
    fd_.close();
    lock_.close();
}

void removeUnlockedFiles(const QString& folder, const std::function<bool(QStringView)>& isOurs)
{
    const QDir dir(folder);
    // Every name, each then compared: a name filter would read "[" or "*" of a file's name as
    // a pattern.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names) {
        if (!isOurs(QStringView(name)))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        removeIfUnheld(path, [&path](int fd, const struct stat& st) { return madeHere(path, fd, st); });
    }
}

bool removeDeadMarkedFile(const QString& path, const std::function<bool(QByteArrayView)>& marked)
{
    return removeIfUnheld(QFile::encodeName(path),
                          [&marked](int fd, const struct stat& st) { return ownMarked(fd, st, marked); });
}

void removeDeadMarkedFiles(const QString& folder, const std::function<bool(QStringView)>& isOurs,
                           const std::function<bool(QByteArrayView)>& marked)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names)
        if (isOurs(QStringView(name)))
            removeDeadMarkedFile(dir.filePath(name), marked);
}

Fd createHeld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    Fd fd(::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.ok())
        return fd;
    // A clean-up holds its exclusive lock only while it looks at the file, which bears no mark
    // yet and so stays: the wait is a moment's.
    int locked = -1;
    while ((locked = ::flock(fd.get(), LOCK_SH)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int error = errno;
        removeOwn(fd.get(), name);
        errno = error;
        return Fd();
    }
    return fd;
}

bool removeHeld(const Fd& held, const QString& path)
{
    struct stat own {}, named {};
    const QByteArray name = QFile::encodeName(path);
    return held.ok() && ::fstat(held.get(), &own) == 0 && ::lstat(name.constData(), &named) == 0 && sameFile(own, named)
           && ::unlink(name.constData()) == 0;
}

bool isWorkFileName(QStringView name, const QString& fileName, QStringView mark)
{
    const QString prefix = workPrefix(fileName, mark);
    return name.size() == prefix.size() + kSuffix && name.startsWith(prefix) && uniqueSuffix(name);
}

void removeDeadWorkFiles(const QString& path, QStringView mark)
{
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    removeUnlockedFiles(file.absolutePath(), [&](QStringView name) { return isWorkFileName(name, fileName, mark); });
}

void removeDeadWorkFilesIn(const QString& folder, QStringView mark)
{
    removeUnlockedFiles(folder, [mark](QStringView name) {
        // Some name of a file, the mark, the suffix.
        const qsizetype at = name.size() - kSuffix - mark.size();
        return at > 0 && name.mid(at, mark.size()) == mark && uniqueSuffix(name);
    });
}

void removeDeadWorkFilesUnder(const QString& root, QStringView mark)
{
    struct stat top {};
    if (::lstat(QFile::encodeName(root).constData(), &top) != 0 || !S_ISDIR(top.st_mode))
        return;
    QStringList folders{root};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeLast();
        removeDeadWorkFilesIn(folder, mark);
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString below = dir.filePath(name);
            struct stat st {};
            if (::lstat(QFile::encodeName(below).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == top.st_dev)
                folders.append(below);
        }
    }
}

} // namespace winapi
