// The turn of one writer among the programs that rewrite the same file whole (read it, change
// it, rename a new copy over it, or add lines at its end): the settings files, which every
// program of the line shares. Without it two writers read the same version and the second
// write drops the first one's change, both having answered success.
//
// One turn per file: an open-file-description write lock (F_OFD_SETLK) on the whole of the file
// itself. A write lock needs the file open for writing, so the turn is had by whoever may write
// the file at that moment and by nobody else, whatever rights it had before; nothing is kept
// beside the file. A rewrite renames a new copy over the file, and the lock stays with the copy
// it replaced: a lock taken on a file that the path no longer names (another device or inode,
// or no link left) is let go and taken again on the one in its place. A file not there yet is
// made empty by its first writer (exclusively, with a new file's mode) and locked at once; if
// that writer ends without writing it, it removes it again.
// A writer holds the turn from its read to its rename or append; readers need none. A program
// that holds a read lock of its own on the file (fcntl) uses it, and keeps writers waiting as
// long as it does. The kernel frees a turn when its program dies.
//
// The wait for a turn is one of the library's waits (busy/busy.h): the program's events run
// meanwhile, under the busy program's rules. It is bounded; a writer that does not get its turn
// in time does not write, and says so (errno EBUSY). A turn that cannot be had at all (no right
// to write the file or to make it, a file system without these locks) is refused too, with the
// system's errno: no write is made without its turn.
#pragma once

#include "winapi/fd.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

namespace winapi {

// How long a writer waits for its turn: long enough for another program's write of a large
// file, on a loaded machine.
std::chrono::milliseconds rewriteTurnWait();
// Sets that wait (for tests); gives the one before.
std::chrono::milliseconds setRewriteTurnWait(std::chrono::milliseconds wait);

class RewriteTurn {
public:
    // Waits for the turn to write the file at `path` (the file itself, not a link to it: see
    // finalPath) up to `wait`; a wait of zero tries once. Makes the file, empty, when it is not
    // there.
    explicit RewriteTurn(const QString& path, std::chrono::milliseconds wait = rewriteTurnWait());
    // Ends the turn; a file this turn made and nobody wrote is removed.
    ~RewriteTurn();
    RewriteTurn(const RewriteTurn&) = delete;
    RewriteTurn& operator=(const RewriteTurn&) = delete;

    // False when the turn was not had: errno EBUSY when another program kept it past the wait,
    // else the reason it could not be taken (EACCES, EROFS, ENOLCK, ...).
    bool ok() const { return file_.ok(); }
    // The file, open for reading and writing, while the turn is had (-1 without it).
    int fd() const { return file_.get(); }

private:
    QByteArray path_;
    Fd file_;            // the file itself, its lock held until it closes
    bool made_ = false;  // made empty by this turn
};

// The one wait of every writer's turn (this one, the zip control's archives): a write lock
// (F_OFD_SETLK) on the whole of the file at `path`, which `open` opens for writing (an invalid
// Fd, errno set, when it cannot), waited for up to `wait` (zero tries once) with the program's
// events running. A lock taken on a file that has since been replaced or removed is let go and
// taken on the one in its place. The descriptor holding the lock until it closes; an invalid
// one, errno set, when there is no turn: EBUSY when another program kept it past the wait, else
// what `open` or the lock answered (ENOLCK on a file system without these locks).
Fd lockInTurn(const QByteArray& path, std::chrono::milliseconds wait, const std::function<Fd()>& open);

} // namespace winapi
