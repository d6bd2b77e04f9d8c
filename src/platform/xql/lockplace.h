#pragma once
// The open file description that carries a session's locks: one of the folder's dictionary
// file (FILE.DDF), which no user deletes, empties or replaces without doing so to the database,
// so that every program that logs in, before or after, meets the locks taken on it. SQLite
// locks only its own bytes of the file (from 1 GiB on, a few hundred bytes); the engine's lie
// far beyond them.
//
// Each session has a description of its own, so that its locks conflict with every other
// session's, in this program too. The program's SQLite connections lock the same file by
// POSIX rules, under which closing any descriptor of a file drops every lock the process holds
// on it: a session's description is given back unlocked at its end and kept for the program's
// next session on that file, and closed only once no session of the program is left on it.
#include <QString>

namespace xql {

class LockPlace {
public:
    explicit LockPlace(const QString& path);
    ~LockPlace();
    LockPlace(const LockPlace&) = delete;
    LockPlace& operator=(const LockPlace&) = delete;

    int fd() const { return fd_; }
    // Why the file could not be opened (the system's error number); 0 when it was.
    int openError() const { return openError_; }

private:
    int fd_ = -1;
    int openError_ = 0;
};

} // namespace xql
