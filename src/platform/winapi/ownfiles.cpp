// The register of the files this user's programs made: one entry per file, named by the file's
// device and inode and holding the path it was made at.
#include "winapi/ownfiles.h"

#include "winapi/paths.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {
namespace {

// The register's folder, made private when missing; empty when there is none.
QString registerFolder()
{
    const QString runtime = userRuntimeDirectory();
    if (runtime.isEmpty())
        return {};
    const QByteArray folder = QFile::encodeName(runtime) + "/fichiers";
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    return QFile::decodeName(folder);
}

QString entryName(const struct stat& st)
{
    return QString::number(quint64(st.st_dev)) + u'-' + QString::number(quint64(st.st_ino));
}

QByteArray absolute(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

bool record(const QString& folder, const struct stat& st, const QString& path)
{
    QFile entry(QDir(folder).filePath(entryName(st)));
    return entry.open(QIODevice::WriteOnly | QIODevice::Truncate) && entry.write(absolute(path)) >= 0 && entry.flush();
}

// The path an entry records.
QByteArray recorded(const QString& entry)
{
    QFile f(entry);
    return f.open(QIODevice::ReadOnly) ? f.read(PATH_MAX + 1) : QByteArray();
}

enum class Fate { Removed, Held, NotOurs };

// The file at `name`, made as `made`: removed when it is still that file, this user's, and
// nobody holds it.
Fate removeIfDead(const QByteArray& name, const struct stat& made)
{
    const Fd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != made.st_dev
        || st.st_ino != made.st_ino || st.st_uid != ::geteuid())
        return Fate::NotOurs;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fate::Held;
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
        return Fate::NotOurs;
    return ::unlink(name.constData()) == 0 ? Fate::Removed : Fate::Held;
}

} // namespace

Fd createOwnFile(const QString& path)
{
    Fd fd = createHeld(path);
    struct stat st {};
    const QString folder = fd.ok() ? registerFolder() : QString();
    if (!folder.isEmpty() && ::fstat(fd.get(), &st) == 0)
        record(folder, st, path);
    return fd;
}

bool removeOwnFile(const Fd& held, const QString& path)
{
    struct stat st {};
    const bool known = held.ok() && ::fstat(held.get(), &st) == 0;
    const bool removed = removeHeld(held, path);
    const QString folder = registerFolder();
    if (known && !folder.isEmpty())
        QFile::remove(QDir(folder).filePath(entryName(st)));
    return removed;
}

bool removeDeadOwnFile(const QString& path)
{
    const QString folder = registerFolder();
    const QByteArray name = absolute(path);
    struct stat st {};
    if (folder.isEmpty() || ::lstat(name.constData(), &st) != 0)
        return false;
    const QString entry = QDir(folder).filePath(entryName(st));
    if (recorded(entry) != name)
        return false;
    const Fate fate = removeIfDead(name, st);
    if (fate != Fate::Held)
        QFile::remove(entry);
    return fate == Fate::Removed;
}

void removeDeadOwnFiles(const QString& folder)
{
    const QString registre = registerFolder();
    if (registre.isEmpty())
        return;
    const QByteArray within = absolute(folder) + '/';
    const QDir dir(registre);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray name = recorded(dir.filePath(entry));
        if (!name.startsWith(within) || name.indexOf('/', within.size()) >= 0)
            continue;
        struct stat st {};
        // The entry's own name says which file was made: another file under that name is not it.
        const bool there = ::lstat(name.constData(), &st) == 0 && entryName(st) == entry;
        if (!there || removeIfDead(name, st) != Fate::Held)
            QFile::remove(dir.filePath(entry));
    }
}

} // namespace winapi
