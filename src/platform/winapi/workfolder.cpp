// Work folders held by their program, and the removal of those whose program is gone.
#include "winapi/workfolder.h"

#include "winapi/ownfiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {
namespace {

constexpr qsizetype kSuffix = 6; // mkdtemp's XXXXXX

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

} // namespace

WorkFolder::WorkFolder(const QString& base, const QString& prefix)
{
    QByteArray hidden = QFile::encodeName(QDir(base).filePath(u'.' + prefix + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(hidden.data()))
        return;
    Fd folder(::open(hidden.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    const QString hiddenPath = QFile::decodeName(hidden);
    const QString named = QDir(base).filePath(prefix + hiddenPath.right(kSuffix));
    if (!folder.ok() || ::flock(folder.get(), LOCK_SH) != 0
        || ::renameat2(AT_FDCWD, hidden.constData(), AT_FDCWD, QFile::encodeName(named).constData(), RENAME_NOREPLACE)
               != 0) {
        const int e = errno;
        ::rmdir(hidden.constData());
        errno = e;
        return;
    }
    // Without an entry the folder is never taken for a killed program's: it then stays.
    recordOwn(folder.get(), named);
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

void removeDeadWorkFolders(const QString& base, const QString& prefix)
{
    const QDir dir(base);
    const QStringList names = dir.entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isWorkFolderName(name, prefix))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const Fd folder(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        struct stat st {};
        if (!folder.ok() || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        // Held by a live program: its own. Not made there by a program of ours: the user's.
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 || !isOwn(folder.get(), dir.filePath(name)))
            continue;
        forgetOwn(folder.get());
        QDir(dir.filePath(name)).removeRecursively();
    }
}

} // namespace winapi
