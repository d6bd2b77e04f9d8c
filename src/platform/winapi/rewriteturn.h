// The turn of one writer among the programs that rewrite the same file whole (read it, change
// it, rename a new copy over it): the settings files, which every program of the line shares.
// Without it two writers read the same version and the second rename drops the first one's
// change, both having answered success.
//
// The turn is an exclusive lock (flock) on the file's folder: a lock on the file itself would
// go with the copy the rename replaces, and a companion lock file could be a file of the
// user's named like ours. A writer holds it from its read to its rename; readers need none, as
// the rename keeps every read whole. The kernel frees it when its program dies.
//
// The wait for a turn is one of the library's waits (busy/busy.h): the program's events run
// meanwhile, under the busy program's rules. It is bounded; a writer that does not get its turn
// in time does not write, and says so (errno EBUSY). A folder that cannot be opened or locked
// (no read right on it, a file system without locks) gives a turn without a lock: its writers
// go on as they did before locks.
#pragma once

#include "winapi/fd.h"

#include <QString>

#include <chrono>

namespace winapi {

class RewriteTurn {
public:
    // Waits for the turn to rewrite the file at `path` (the file itself, not a link to it: see
    // finalPath), up to rewriteTurnWait().
    explicit RewriteTurn(const QString& path);
    RewriteTurn(const RewriteTurn&) = delete;
    RewriteTurn& operator=(const RewriteTurn&) = delete;

    // False, errno EBUSY, when another program kept the turn past the wait.
    bool ok() const { return ok_; }

private:
    Fd folder_;
    bool ok_ = false;
};

// How long a writer waits for its turn: long enough for another program's write of a large
// file, on a loaded machine.
std::chrono::milliseconds rewriteTurnWait();
// Sets that wait (for tests); gives the one before.
std::chrono::milliseconds setRewriteTurnWait(std::chrono::milliseconds wait);

} // namespace winapi
