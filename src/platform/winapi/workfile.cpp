// Locked work files beside a file rewritten whole, and the removal of dead writers' ones.
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {
namespace {

constexpr qsizetype kSuffix = 6; // the XXXXXX of mkostemp

mode_t currentUmask()
{
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

} // namespace

Fd openWorkFile(const QString& path, const QString& mark, QByteArray& name)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat old {};
    const mode_t mode = ::stat(file.constData(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777)
                                                                                    : (0666 & ~currentUmask());
    for (int tries = 0; tries < 100; ++tries) {
        name = file + QFile::encodeName(mark) + "XXXXXX";
        Fd fd(::mkostemp(name.data(), O_CLOEXEC));
        if (!fd.ok())
            return fd;
        // A clean-up may have taken the file between its making and its lock: another then.
        struct stat st {};
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &st) != 0 || st.st_nlink == 0)
            continue;
        if (::fchmod(fd.get(), mode) != 0) {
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

bool isWorkFileName(QStringView name, const QString& fileName, const QString& mark)
{
    const qsizetype prefix = fileName.size() + mark.size();
    if (name.size() != prefix + kSuffix || !name.startsWith(fileName) || name.mid(fileName.size(), mark.size()) != mark)
        return false;
    const QStringView suffix = name.mid(prefix);
    return std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

void removeDeadWorkFiles(const QString& path, const QString& mark)
{
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    const QStringList names = folder.entryList({file.fileName() + mark + QStringLiteral("*")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names) {
        if (!isWorkFileName(name, file.fileName(), mark))
            continue;
        const QByteArray work = QFile::encodeName(folder.filePath(name));
        const Fd fd(::open(work.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat held {}, named {};
        // A writer at work holds its lock; one that was killed holds none. The name must still
        // be the file locked, not one put in its place meanwhile.
        if (fd.ok() && ::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0
            && ::lstat(work.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(work.constData());
    }
}

} // namespace winapi
