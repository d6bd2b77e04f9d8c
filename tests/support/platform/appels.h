// System calls of the program under test, watched or made to fail: the test program's own
// umask(), flock(), fcntl(), pwrite(), inotify_init1(), fchmod() and close() stand before the C
// library's (a program's definition wins over a shared library's), count or fail what a test
// asks, and pass everything else on unchanged.
// Compiled into the test programs that use them only (their CMakeLists.txt), not into the
// support library, from which any program calling close() would draw them.
#pragma once

#include <QByteArray>

#include <cerrno>

namespace appels {

// The umask() calls made since the program started, by any thread.
int umaskCalls();

// The next `count` exclusive flock() calls of any descriptor fail with `error`.
void failExclusiveLocks(int count, int error = EWOULDBLOCK);

// The next close() of a descriptor whose file's path holds `part` closes it but answers -1 with
// EIO, as a file system that writes late reports a lost write; an empty part arms nothing.
void failCloseOf(const QByteArray& part);
// The next close() of a descriptor whose file's path holds `part` kills the program (SIGKILL)
// before it closes: a writer killed in the middle of its write, for a forked child.
void killAtCloseOf(const QByteArray& part);
// The next close() of a descriptor whose file's path holds `part` writes a byte to `tell`, then
// waits for a byte from `resume` before it closes: a writer stopped at that point of its write
// until the test lets it go on (a descriptor of a forked child's pipes).
void pauseAtCloseOf(const QByteArray& part, int tell, int resume);
// The next fchmod() of a descriptor whose file's path holds `part` writes a byte to `tell`, then
// waits for a byte from `resume` before it gives the mode: a program stopped between the making
// of a file and the giving of its rights.
void pauseAtFchmodOf(const QByteArray& part, int tell, int resume);
// The next exclusive flock() of a folder, or open-file-description write lock, that is refused
// because another holds it writes a byte to `tell`: a writer seen waiting for its turn.
void tellRefusedTurn(int tell);
// The next `count` open-file-description lock requests (F_OFD_SETLK, F_OFD_SETLKW) fail with
// `error`, as on a file system that refuses them.
void failFileLocks(int count, int error = ENOLCK);
// The open-file-description write locks refused so far because another held them.
int refusedFileLocks();
// Of the pwrite() calls to a file whose path ends with `end`, lets `skip` through, then writes
// only the first `bytes` bytes of the next one (all of them when fewer) and kills the program
// (SIGKILL): a writer killed in the middle of its write, for a forked child.
void killInPwriteOf(const QByteArray& end, int skip, qsizetype bytes);
// Of the pwrite() calls to a file whose path holds `part`, writes only the first `bytes` bytes of
// the next one, then stops the program (SIGSTOP) before the rest: a writer held in the middle
// of its write, which the test sees stopped (/proc) and kills.
void stopInPwriteOf(const QByteArray& part, qsizetype bytes);
// The inotify instances made so far (inotify_init1).
int inotifyInstancesMade();
// True once the armed close() failure has happened.
bool closeFailed();

} // namespace appels
