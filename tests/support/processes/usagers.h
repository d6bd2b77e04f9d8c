// Other users for the tests of rights: the test program forked and become another user (for a
// test run as root, as the suite is in CI), answering with its exit status.
#pragma once

#include "support/processes/fourche.h"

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

} // namespace test
