// The file system's clock as a test sees it: a test that changes a file after a program left it
// waits until the clock has passed what the program last did, so that the change is told from
// the program's own by its time, as any change made later than in the same tick is.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

namespace test {

// Returns once a file written at `sonde` gets a change time past the last change (and birth) of
// `chemin`: true, or false when either could not be looked at.
inline bool attendreApresLeChangementDe(const QByteArray& chemin, const QString& sonde)
{
    const auto apres = [](const statx_timestamp& a, const statx_timestamp& b) {
        return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
    };
    struct statx vu {};
    if (::statx(AT_FDCWD, chemin.constData(), AT_SYMLINK_NOFOLLOW, STATX_CTIME | STATX_MTIME | STATX_BTIME, &vu) != 0)
        return false;
    statx_timestamp dernier = vu.stx_ctime;
    for (const statx_timestamp& t : {vu.stx_mtime, vu.stx_btime})
        if (apres(t, dernier))
            dernier = t;
    for (;;) {
        QFile f(sonde);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("t") != 1)
            return false;
        f.close();
        struct statx maintenant {};
        if (::statx(AT_FDCWD, QFile::encodeName(sonde).constData(), 0, STATX_CTIME, &maintenant) != 0)
            return false;
        if (apres(maintenant.stx_ctime, dernier))
            return true;
    }
}

} // namespace test
