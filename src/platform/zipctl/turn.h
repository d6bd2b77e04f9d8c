// The turn of one writer among the programs that add to or delete from the same archive. A
// change reads the archive, writes a new copy and renames it over the archive: two writers
// that read the same copy would each rename theirs, and the second would drop the first one's
// entries, both having answered success.
//
// The turn is a write lock (F_OFD_SETLK, F_WRLCK) on the whole of the archive's file, which
// takes the file open for writing: only those who may write the archive can take it. It is
// held from before the archive is read until its new copy is in its place; a writer that got
// the lock of a copy already replaced takes that of the new one instead. The kernel frees it
// when its program dies. A new archive has no file to lock: its writer makes it only if no
// other did meanwhile (creating()), and the loser starts again on the archive the winner made.
//
// The wait is that of the settings writers (winapi::lockInTurn, bounded by
// winapi::rewriteTurnWait), one of the library's waits (busy/busy.h): a writer that does not get its turn in time writes
// nothing and says so (errno EBUSY); on a file system that refuses the lock, no writer has a
// turn and none writes (errno as the lock answered, ENOLCK).
#pragma once

#include "winapi/fd.h"

#include <QString>

namespace zipctl {

class WriterTurn {
public:
    // Waits for the turn to rewrite the archive at `path` (the file itself, not a link to it).
    explicit WriterTurn(const QString& path);
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

    // False, errno set, when there is no turn: EBUSY when another program kept it past the
    // wait, else why the archive cannot be opened for writing (EACCES, EROFS, ...) or locked
    // (ENOLCK).
    bool ok() const { return ok_; }
    // No archive was there: the new one must not replace one that another writer made since.
    bool creating() const { return creating_; }

private:
    winapi::Fd file_;
    bool ok_ = false;
    bool creating_ = false;
};

} // namespace zipctl
