// Windows folders mapped onto the user's folders, and case-insensitive path lookup.
#include "winapi/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace winapi {

QString windowsDirectory()
{
    const QString own = qEnvironmentVariable("VORA_WINDOWS_DIR");
    if (!own.isEmpty())
        return QDir::cleanPath(own);
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return QDir::cleanPath(xdg + QStringLiteral("/vora"));
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config/vora"));
}

QString systemDirectory()
{
    const QString own = qEnvironmentVariable("VORA_SYSTEM_DIR");
    if (!own.isEmpty())
        return QDir::cleanPath(own);
    return windowsDirectory() + QStringLiteral("/system32");
}

QString documentsDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::cleanPath(!documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

QString tempDirectory()
{
    QString t = QDir::tempPath();
    if (!t.endsWith(u'/'))
        t += u'/';
    return t;
}

namespace {

// A folder (not a link) of the user's that no one else may enter.
bool ownPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0 && (st.st_mode & S_IRWXU) == S_IRWXU;
}

// A folder (not a link) where no other user can put, take or replace a name of the user's:
// root's or the user's, and open to others' writes only when sticky.
bool safeParent(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == 0 || st.st_uid == ::geteuid())
           && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
}

// The folders of `path` below `base` made private when missing; `path` when each of them is a
// safe parent of the next and `path` a private folder of the user's, else empty.
QByteArray privateFolder(const QByteArray& base, const QByteArrayList& below)
{
    QByteArray path = base;
    for (const QByteArray& name : below) {
        if (!safeParent(path))
            return {};
        path += '/' + name;
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    return ownPrivateFolder(path) ? path : QByteArray();
}

// The home folder the system gives the user (not $HOME, which a start may set otherwise).
QByteArray passwdHome()
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QByteArray(found->pw_dir);
}

} // namespace

QString userRuntimeDirectory()
{
    const QByteArray uid = QByteArray::number(::geteuid());
    QByteArray folder = privateFolder("/tmp", {"vora-" + uid});
    if (folder.isEmpty()) {
        // Taken by another user, or a /tmp open to all without its sticky bit: a folder of the
        // home, one for each machine, as several may share a home.
        const QByteArray home = passwdHome();
        if (home.startsWith('/'))
            folder = privateFolder(QFile::encodeName(QDir::cleanPath(QFile::decodeName(home))),
                                   {".cache", "vora", "run-" + QFile::encodeName(QSysInfo::machineHostName())});
    }
    return QFile::decodeName(folder);
}

QString userStateDirectory()
{
    // Per machine: a home shared by several sees their files under other device numbers.
    const QByteArray host = QFile::encodeName(QSysInfo::machineHostName());
    const QByteArray home = passwdHome();
    QByteArray folder;
    if (home.startsWith('/'))
        folder = privateFolder(QFile::encodeName(QDir::cleanPath(QFile::decodeName(home))),
                               {".local", "state", "vora", "etat-" + host});
    // No home of its own (a system user's): the machine's folder that a boot keeps.
    if (folder.isEmpty())
        folder = privateFolder("/var/tmp", {"vora-" + QByteArray::number(::geteuid())});
    return QFile::decodeName(folder);
}

QString toUnixSeparators(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

bool hasFolder(const QString& path)
{
    return path.contains(u'/') || path.contains(u'\\');
}

QString resolveCase(const QString& path)
{
    const QString unix = toUnixSeparators(path);
    if (unix.isEmpty() || QFileInfo::exists(unix))
        return unix;
    const bool absolute = unix.startsWith(u'/');
    QStringList done;
    bool found = true;   // while every earlier component exists
    for (const QString& part : unix.split(u'/', Qt::KeepEmptyParts)) {
        QString chosen = part;
        // An absolute path starts with an empty part, which the join turns back into "/".
        QString folder = done.join(u'/');
        if (folder.isEmpty())
            folder = absolute && !done.isEmpty() ? QStringLiteral("/") : QStringLiteral(".");
        if (found && !part.isEmpty() && part != u'.' && part != QStringLiteral("..")) {
            const QDir dir(folder);
            if (!dir.exists(part)) {
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                const auto same = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
                    return e.compare(part, Qt::CaseInsensitive) == 0;
                });
                found = same != entries.end();
                if (found)
                    chosen = *same;
            }
        }
        done.append(chosen);
    }
    return done.join(u'/');
}

} // namespace winapi
