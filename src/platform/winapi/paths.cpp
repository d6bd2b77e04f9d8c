// Windows folders mapped onto the user's folders, and case-insensitive path lookup.
#include "winapi/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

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

QString tempDirectory()
{
    QString t = QDir::tempPath();
    if (!t.endsWith(u'/'))
        t += u'/';
    return t;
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
    const QStringList parts = unix.split(u'/', Qt::KeepEmptyParts);
    QString done = absolute ? QStringLiteral("/") : QString();
    bool found = true;   // while every earlier component exists
    for (int i = absolute ? 1 : 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString chosen = part;
        if (found && !part.isEmpty() && part != u'.' && part != QStringLiteral("..")) {
            const QDir dir(done.isEmpty() ? QStringLiteral(".") : done);
            if (!dir.exists(part)) {
                chosen.clear();
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString& e : entries)
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        chosen = e;
                        break;
                    }
                if (chosen.isEmpty()) {
                    chosen = part;
                    found = false;
                }
            }
        }
        if (!done.isEmpty() && !done.endsWith(u'/'))
            done += u'/';
        else if (done.isEmpty() && i > 0)
            done += u'/';
        done += chosen;
    }
    return done;
}

} // namespace winapi
