// The turn of one writer among the programs that rewrite the same file whole (read it, change
// it, rename a new copy over it, or add lines at its end): the settings files, which every
// program of the line shares. Without it two writers read the same version and the second
// write drops the first one's change, both having answered success.
//
// One turn per file: an open-file-description write lock (F_OFD_SETLK) on the whole of a turn
// file beside it, "<file>.turn" (the file's name cut so that the mark fits, as for work
// files). A lock on the file itself would go with the copy a rename replaces; the turn file is
// never renamed, written or removed. A write lock needs the turn file open for writing, and the
// turn file can be opened, read or written, only by those who may write the file (its rights
// are given before it has its name, and brought back in step by its owner when the file's
// change): only they can take its turn, and a reader cannot keep its writers waiting. A lock
// taken on a turn file that another program has since replaced or removed is let go and taken
// again on the one in its place.
// A writer holds the turn from its read to its rename or append; readers need none. The kernel
// frees it when its program dies.
//
// The wait for a turn is one of the library's waits (busy/busy.h): the program's events run
// meanwhile, under the busy program's rules. It is bounded; a writer that does not get its turn
// in time does not write, and says so (errno EBUSY). A turn that cannot be had at all (no right
// to make or open the turn file, a file system without these locks) is refused too, with the
// system's errno: no write is made without its turn.
#pragma once

#include "winapi/fd.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>

namespace winapi {

// The mark of a turn file: "<file>.turn".
inline constexpr QStringView kTurnMark = u".turn";

// How long a writer waits for its turn: long enough for another program's write of a large
// file, on a loaded machine.
std::chrono::milliseconds rewriteTurnWait();
// Sets that wait (for tests); gives the one before.
std::chrono::milliseconds setRewriteTurnWait(std::chrono::milliseconds wait);

class RewriteTurn {
public:
    // Waits for the turn to write the file at `path` (the file itself, not a link to it: see
    // finalPath) up to `wait`; a wait of zero tries once.
    explicit RewriteTurn(const QString& path, std::chrono::milliseconds wait = rewriteTurnWait());
    RewriteTurn(const RewriteTurn&) = delete;
    RewriteTurn& operator=(const RewriteTurn&) = delete;

    // False when the turn was not had: errno EBUSY when another program kept it past the wait,
    // else the reason it could not be taken (EACCES, ENOLCK, ...).
    bool ok() const { return lock_.ok(); }

private:
    Fd lock_;   // the turn file, its lock held until it closes
};

// The path of the turn file of the file at `path`.
QString turnFilePath(const QString& path);

// The one wait of every writer's turn (this one, the zip control's archives): a write lock
// (F_OFD_SETLK) on the whole of the file at `path`, which `open` opens for writing (an invalid
// Fd, errno set, when it cannot), waited for up to `wait` (zero tries once) with the program's
// events running. A lock taken on a file that has since been replaced or removed is let go and
// taken on the one in its place. The descriptor holding the lock until it closes; an invalid
// one, errno set, when there is no turn: EBUSY when another program kept it past the wait, else
// what `open` or the lock answered (ENOLCK on a file system without these locks).
Fd lockInTurn(const QByteArray& path, std::chrono::milliseconds wait, const std::function<Fd()>& open);

} // namespace winapi
