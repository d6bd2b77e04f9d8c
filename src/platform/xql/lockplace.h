#pragma once
// The open file description that carries a session's locks: one of the database's folder
// itself, opened for reading. Whatever is done to the files in it (the dictionary file replaced
// by a copy of itself, as a file sync, rsync without --inplace or a restore does; the lock file
// deleted), the folder stays the same one, so that every program that logs in, before or after,
// meets the locks taken on it. The session reads its data files' identities in that folder
// too (Session::fileId).
//
// A folder opens only for reading, and so takes only read locks (F_OFD_SETLK, F_RDLCK), which
// do not exclude one another: a lock is had when no other description has one on its bytes,
// looked at (F_OFD_GETLK) and taken in one step that the takers of the folder take in turn (the
// folder's flock, kept for those two calls only). Whoever looks finds another session's lock
// as any lock (heldElsewhere). Each session has a description of its own, so that its locks
// conflict with every other session's, in this program too; the kernel frees them when the
// program dies. Nothing in the program locks the folder by the process's rules (SQLite locks
// its files), so a description closes at the session's end and drops its own locks only.
//
// A user who may not write the dictionary file meets every lock and takes none.
#include <QString>
#include <functional>

namespace xql {

// Calls `attempt` (0, EAGAIN to try again, or another error number) until it answers other
// than EAGAIN or `waitMs` have passed: at once a few times, then between short sleeps. Answers
// the last answer.
int pollWithin(int waitMs, const std::function<int()>& attempt);

class LockPlace {
public:
    // The place of the database in `folder`, whose dictionary file is `dictionary`.
    LockPlace(const QString& folder, const QString& dictionary);
    ~LockPlace();
    LockPlace(const LockPlace&) = delete;
    LockPlace& operator=(const LockPlace&) = delete;

    // The folder's description (-1 when it could not be opened).
    int fd() const { return fd_; }
    // Why the folder could not be opened (the system's error number); 0 when it was.
    int openError() const { return openError_; }

    // Takes the lock of the bytes [offset, offset + length): 0; EAGAIN when another
    // description holds one of them; EACCES when this user may take no lock; the system's
    // error else.
    int take(qint64 offset, qint64 length = 1);
    // The same, tried again until `waitMs` have passed (polled: the holder may be another
    // session of this program).
    int takeWithin(qint64 offset, int waitMs);
    void give(qint64 offset, qint64 length = 1);
    // True when another description holds a lock on one of the bytes.
    bool heldElsewhere(qint64 offset, qint64 length = 1) const;

private:
    int fd_ = -1;
    int openError_ = 0;
    bool mayLock_ = false;
};

} // namespace xql
