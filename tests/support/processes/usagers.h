// Other users for the tests of rights: the test program forked and become another user (for a
// test run as root, as the suite is in CI), answering with its exit status.
#pragma once

#include "support/processes/fourche.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>

#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace test {

// The user a forked child runs as to be another user than the test's: nobody, for a test run
// as root; nullopt when there is none to be.
inline std::optional<passwd> otherUser()
{
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    return nobody ? std::optional(*nobody) : std::nullopt;
}

// Two users, neither root nor of one group, for a test run as root: nobody, and a user of the
// test's own (an id that no account or group holds); nullopt when there are none to be.
inline std::optional<std::pair<passwd, passwd>> twoUsers()
{
    const std::optional<passwd> nobody = otherUser();
    if (!nobody)
        return std::nullopt;
    passwd own = *nobody;
    for (uid_t id = 64000; id < 65000; ++id) {
        if (id != nobody->pw_uid && id != nobody->pw_gid && !::getpwuid(id) && !::getgrgid(id)) {
            own.pw_uid = id;
            own.pw_gid = id;
            return std::pair(*nobody, own);
        }
    }
    return std::nullopt;
}

// In a forked child: becomes `user` for good; false when it could not.
inline bool become(const passwd& user)
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user.pw_gid, user.pw_gid, user.pw_gid) == 0
           && ::setresuid(user.pw_uid, user.pw_uid, user.pw_uid) == 0;
}

// Another program run as `user` with the usual umask (022), ended with `body`'s answer: 100 when
// it could not become that user.
inline int runAs(const passwd& user, const std::function<int()>& body)
{
    Fourche program([&] {
        if (!become(user))
            return 100;
        ::umask(022);
        return body();
    });
    return program.attendreFin();
}

// A folder that every user reads holding copies of the project's shared libraries that this test
// program loaded, for LD_LIBRARY_PATH of a program another user runs: the build folder, where
// the programs find them, may lie where only the test's user goes (a clone in root's home).
// Made once a test program, removed as it ends; empty when it could not be.
inline QString librariesForEveryone()
{
    struct Folder {
        QString path;
        pid_t owner = ::getpid(); // a forked child leaves it to the test program
        ~Folder()
        {
            if (!path.isEmpty() && ::getpid() == owner)
                QDir(path).removeRecursively();
        }
    };
    static const Folder folder{[] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return QString();
        QSet<QString> loaded;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            const QString path = slash < 0 ? QString() : QFile::decodeName(line.mid(slash));
            if (QFileInfo(path).fileName().startsWith(QLatin1String("libvora")))
                loaded.insert(path);
        }
        if (loaded.isEmpty())
            return QString();
        // A folder of its own, made new: a name another user could have taken first is never used.
        QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vora-test-libs-")
                                            + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(name.data()) == nullptr)
            return QString();
        const QString made = QFile::decodeName(name);
        bool copied = ::chmod(name.constData(), 0755) == 0;
        for (const QString& path : loaded) {
            const QString copy = made + u'/' + QFileInfo(path).fileName();
            copied = copied && QFile::copy(path, copy) && ::chmod(QFile::encodeName(copy).constData(), 0644) == 0;
        }
        if (!copied) {
            QDir(made).removeRecursively();
            return QString();
        }
        return made;
    }()};
    return folder.path;
}

} // namespace test
