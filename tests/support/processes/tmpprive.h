// A program of the test's own that sees fresh, empty folders of its own in place of /tmp and
// others (tmpfs mounted in a mount namespace of its own), so that a test may make, give away or
// remove what stands there without touching the machine's, which other programs use meanwhile.
// Needs root.
#pragma once

#include "support/processes/fourche.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace test {

struct DossierPrive {
    const char* chemin;
    const char* mode; // its mode, as mount's option gives it ("1777")
};

// The answer of `corps` run in the test program forked with `dossiers` of its own; 125 when
// they could not be had (the reason on stderr). The program works in `travail` when given,
// entered before the mounts: a folder of the test's (its sources, its build) that they hide
// stays reachable by names relative to it, wherever the clone stands.
inline int avecDossiersPrives(std::initializer_list<DossierPrive> dossiers, const std::function<int()>& corps,
                              const char* travail = nullptr)
{
    Fourche programme([&] {
        if (travail && ::chdir(travail) != 0) {
            std::fprintf(stderr, "cannot work in %s: %s\n", travail, std::strerror(errno));
            return 125;
        }
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            std::fprintf(stderr, "no mount namespace of its own: %s\n", std::strerror(errno));
            return 125;
        }
        for (const DossierPrive& d : dossiers) {
            const std::string options = std::string("size=16m,mode=") + d.mode;
            if (::mount("tmpfs", d.chemin, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
                std::fprintf(stderr, "no tmpfs on %s: %s\n", d.chemin, std::strerror(errno));
                return 125;
            }
        }
        return corps();
    });
    return programme.attendreFin();
}

} // namespace test
