// The test program's temporary folder: while it lives, TMPDIR of the program and of every program
// it starts is a folder of its own inside the run's TMPDIR, removed with all it holds when the
// program ends. A second program that a case kills mid-work (as the recovery cases do by the
// hundred) leaves its temporary files there rather than among the run's. Others may write in it,
// as in /tmp: a case runs a program as another user.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <optional>

namespace test {

class TemporaireDuProgramme {
public:
    // `programme`: argv[0], whose name begins the folder's.
    explicit TemporaireDuProgramme(const char* programme);
    ~TemporaireDuProgramme();
    TemporaireDuProgramme(const TemporaireDuProgramme&) = delete;
    TemporaireDuProgramme& operator=(const TemporaireDuProgramme&) = delete;

private:
    std::optional<QByteArray> ancien_;
    std::optional<QTemporaryDir> dossier_;
};

} // namespace test
