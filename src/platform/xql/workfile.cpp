// Whole-file writes through a locked work file, and the removal of dead writers' work files.
#include "xql/workfile.h"

#include "xql/change.h"
#include "xql/failure.h"
#include "winapi/fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace xql {
namespace {

const QString kWorkMark = QStringLiteral(".writing-");
constexpr qsizetype kWorkSuffix = 6;

using winapi::Fd;

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (qsizetype i = 0; i < kWorkSuffix; ++i)
        s += QChar(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return s;
}

bool isSuffix(QStringView s)
{
    return s.size() == kWorkSuffix
           && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit() || (c.unicode() < 128 && c.isLetter()); });
}

// A new work file of `path`, locked, still under its name (a login's clean-up may have taken
// it between its making and its lock: another is made then).
Fd newWorkFile(const QString& path, mode_t mode, QByteArray& name, int& error)
{
    for (int tries = 0; tries < 100; ++tries) {
        name = QFile::encodeName(path + kWorkMark + randomSuffix());
        Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (!fd.ok()) {
            if (errno == EEXIST)
                continue;
            error = errno;
            return Fd();
        }
        struct stat st {};
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &st) != 0 || st.st_nlink == 0)
            continue;
        return fd;
    }
    error = EEXIST;
    return Fd();
}

// The file a path names, through any symbolic links: it is the one rewritten, with its work
// files beside it.
QString finalPath(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? path : file.filePath();
}

bool writeAll(int fd, const QByteArray& text)
{
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool writeWhole(const QString& named, const QByteArray& text)
{
    const QString path = finalPath(named);
    int error = 0;
    const auto failed = [&] {
        noteFailure(path, qt_error_string(error));
        return false;
    };
    // The file keeps its permissions; a new one gets those of a new file.
    struct stat old {};
    const bool replaces = ::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
    QByteArray name;
    Fd fd = newWorkFile(path, replaces ? (old.st_mode & 07777) : 0666, name, error);
    if (!fd.ok())
        return failed();
    crashPoint("writing");
    const bool written = (!replaces || ::fchmod(fd.get(), old.st_mode & 07777) == 0) && writeAll(fd.get(), text)
                         && ::fsync(fd.get()) == 0;
    // Renamed while still locked, so that no login takes it for a leftover meanwhile.
    if (!written || ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        error = errno;
        ::unlink(name.constData());
        return failed();
    }
    if (!fd.close()) {
        error = errno;
        return failed();
    }
    return true;
}

void removeDeadWorkFiles(const QString& path)
{
    const QFileInfo file(finalPath(path));
    const QString prefix = file.fileName() + kWorkMark;
    const QDir folder = file.absoluteDir();
    const QStringList names
        = folder.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || !isSuffix(QStringView(name).mid(prefix.size())))
            continue;
        const QByteArray work = QFile::encodeName(folder.filePath(name));
        const Fd fd(::open(work.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat held {}, named {};
        // A writer at work holds its lock; one that was killed holds none.
        if (fd.ok() && ::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0
            && ::lstat(work.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(work.constData());
    }
}

} // namespace xql
