// Dir, GetAttr, Kill, MkDir and Name of the run time over QDir and QFile.
#include "winapi/vbfiles.h"

#include "winapi/paths.h"
#include "winapi/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace winapi {
namespace {

struct DirSearch {
    QStringList names;
    qsizetype next = 0;
    bool active = false;
};

// The one search position that every Dir call shares, as in the run time.
DirSearch& search()
{
    static DirSearch s;
    return s;
}

bool matchFrom(const QString& name, qsizetype n, const QString& pat, qsizetype p)
{
    while (p < pat.size()) {
        const QChar c = pat[p];
        if (c == u'*') {
            for (qsizetype k = n; k <= name.size(); ++k)
                if (matchFrom(name, k, pat, p + 1))
                    return true;
            return false;
        }
        if (n >= name.size())
            return false;
        if (c != u'?' && c.toCaseFolded() != name[n].toCaseFolded())
            return false;
        ++n;
        ++p;
    }
    return n == name.size();
}

// Splits a pattern into its folder (resolved without regard to case) and name pattern.
void splitPattern(const QString& pattern, QString& folder, QString& namePattern)
{
    const QString unix = toUnixSeparators(pattern);
    const qsizetype slash = unix.lastIndexOf(u'/');
    folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : unix.left(slash));
    folder = resolveCase(folder);
    namePattern = unix.mid(slash + 1);
    if (namePattern.isEmpty())
        namePattern = QStringLiteral("*");
}

// A dot name is hidden, but for the dot entries of every folder.
bool isHiddenName(const QString& name)
{
    return name.startsWith(u'.') && name != QLatin1String(".") && name != QLatin1String("..");
}

// True when the entry is one that a search with these attributes lists.
bool listedWith(const QFileInfo& fi, int32_t attributes)
{
    if (isHiddenName(fi.fileName()) && !(attributes & vbHidden))
        return false;
    return !fi.isDir() || (attributes & vbDirectory);
}

QStringList matching(const QString& pattern, int32_t attributes)
{
    QString folder, namePattern;
    splitPattern(pattern, folder, namePattern);
    // A plain name whose case is exact is looked up alone: deleting or finding one file must
    // not list a folder that may hold thousands (the temporary folder).
    if (!namePattern.contains(u'*') && !namePattern.contains(u'?') &&
        namePattern != QLatin1String(".") && namePattern != QLatin1String("..")) {
        const QFileInfo fi(folder + QLatin1Char('/') + namePattern);
        if (fi.exists() && listedWith(fi, attributes))
            return {namePattern};
    }
    const QDir dir(folder);
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (attributes & vbDirectory)
        filters |= QDir::Dirs;
    QStringList out;
    // Among the folders come the folder's own entry and its parent's, as on Windows, where a
    // drive's root has neither.
    if ((attributes & vbDirectory) && dir.exists() && !dir.isRoot()) {
        for (const QString& n : {QStringLiteral("."), QStringLiteral("..")})
            if (matchesWildcard(n, namePattern))
                out.append(n);
    }
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : entries) {
        const QString n = fi.fileName();
        if (isHiddenName(n) && !(attributes & vbHidden))
            continue;
        if (matchesWildcard(n, namePattern))
            out.append(n);
    }
    return out;
}

} // namespace

bool matchesWildcard(const QString& name, const QString& pattern)
{
    if (matchFrom(name, 0, pattern, 0))
        return true;
    // Windows lets "x.*" match a name without any extension.
    return pattern.endsWith(QStringLiteral(".*")) && !name.contains(u'.') &&
           matchFrom(name, 0, pattern.chopped(2), 0);
}

QString Dir(const QString& pattern, int32_t attributes)
{
    DirSearch& s = search();
    s.names = matching(pattern, attributes);
    s.next = 0;
    s.active = true;
    return Dir();
}

QString Dir()
{
    DirSearch& s = search();
    if (!s.active) {
        Err().raise(vbErrInvalidCall);
        return {};
    }
    if (s.next >= s.names.size()) {
        s.active = false;
        return {};
    }
    return s.names[s.next++];
}

int32_t GetAttr(const QString& path)
{
    const QFileInfo fi(resolveCase(path));
    if (!fi.exists()) {
        Err().raise(vbErrFileNotFound);
        return -1;
    }
    int32_t a = vbNormal;
    if (fi.isDir())
        a |= vbDirectory;
    else
        a |= vbArchive;
    // Read-only is the file's own attribute, the same for whoever asks: its mode lets nobody
    // write it (whether this process may write it is another matter: root may write anything).
    if (!(fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        a |= vbReadOnly;
    if (isHiddenName(fi.fileName()))
        a |= vbHidden;
    return a;
}

int32_t Kill(const QString& pattern)
{
    QString folder, namePattern;
    splitPattern(pattern, folder, namePattern);
    const QStringList names = matching(pattern, vbNormal);
    int32_t err = names.isEmpty() ? vbErrFileNotFound : 0;
    for (const QString& n : names)
        if (!QFile::remove(folder + QLatin1Char('/') + n))
            err = vbErrPathFileAccess;
    if (err)
        Err().raise(err);
    return err;
}

int32_t MkDir(const QString& path)
{
    const QString p = resolveCase(path);
    const QFileInfo fi(p);
    int32_t err = 0;
    if (fi.exists())
        err = vbErrPathFileAccess;
    else if (!fi.absoluteDir().exists())
        err = vbErrPathNotFound;
    else if (!QDir().mkdir(p))
        err = vbErrPathFileAccess;
    if (err)
        Err().raise(err);
    return err;
}

int32_t Name(const QString& oldPath, const QString& newPath)
{
    const QString from = resolveCase(oldPath);
    const QString to = resolveCase(newPath);
    int32_t err = 0;
    if (!QFileInfo::exists(from))
        err = vbErrFileNotFound;
    else if (QFileInfo::exists(to))
        err = vbErrFileExists;
    else if (!QFile::rename(from, to) && !QDir().rename(from, to))
        err = vbErrPathFileAccess;
    if (err)
        Err().raise(err);
    return err;
}

} // namespace winapi
