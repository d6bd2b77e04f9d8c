// What this user's programs made and the next program of the same user may remove once their
// maker is gone: print files of killed previews, work files of killed writers, work folders of
// killed bridges. A thing is a program's own only as the very thing it made, under the exact
// name it made it with, and (a file) as its program last left it: a register keeps, for each,
// its device, inode number and birth time (which no later file given the same number has), its
// path, and for a file its size and modification time as its program last wrote it, so that
// the user's own bytes written into it since (`cp mine` onto its name, `cp -a`, `>>`) make it
// the user's. A copy (cp, cp -p), a hard link under another name, a file put under its name or
// given its freed inode number: none matches, and none is ever removed, whatever its name or
// content. What a folder holds is judged by the folder's own rules (workfolder.h).
//
// The register is a folder of the user's state folder (userStateDirectory), which a boot keeps:
// what programs killed before a reboot left is still known after it. A thing whose writes are
// not noted there carries its record itself where its file system keeps extended attributes: a
// mark that the user's key (kept in the register) makes of its device, inode number, birth,
// path and (a file) state, which nothing else can bear (a copy that takes the attribute is
// another inode, born later). Else, and for the files whose writes are noted there, the
// register holds one entry per thing, named by its device and inode number, that goes with the
// thing.
//
// A writer notes its file after each of its writes (noteOwn): one killed between a write and
// its note leaves a file that no longer matches, which stays, as a file changed by anyone else
// would. Nothing is recorded on a file system that keeps no birth times, or without a state
// folder: such things are never removed by a clean-up.
#pragma once

#include "winapi/fd.h"

#include <QString>

namespace winapi {

// Records the file or folder open as `fd`, just made at `path` (or to be given that name, which
// it is then known by only once it bears it), as this program's own, as it is now. False when it
// could not be recorded (then no clean-up will ever take it).
bool recordOwn(int fd, const QString& path);
// Notes the file open as `fd`, recorded at `path` by recordOwn, as its program leaves it now:
// after each write, so that bytes anyone else writes into it later are told from its own.
void noteOwn(int fd, const QString& path);
// Drops the entry of the thing open as `fd` (renamed into its place, or removed).
void forgetOwn(int fd);
// True when the thing open as `fd`, named `path`, is recorded as made there, as that very thing,
// and (a file) as its program last left it.
bool isOwn(int fd, const QString& path);

// A new file at `path`, made with O_EXCL (EEXIST when the name is taken), held as in use (see
// createHeld) and recorded as this program's own; an invalid Fd, errno set, when it could not
// be made.
Fd createOwnFile(const QString& path);

// Notes the file open as `held` (made by createOwnFile) as its program leaves it now: to be told
// from what anyone else writes into it later, after each write.
void noteOwnFileWritten(const Fd& held);

// Removes the file at `path` if it is still the one open as `held` (see removeHeld), and its
// entry in the register. True when removed.
bool removeOwnFile(const Fd& held, const QString& path);

// Removes the file at `path` when it is recorded as made there, as that very file left as its
// program left it, by a program of this user that no longer holds it; its entry goes with it.
// True when removed.
bool removeDeadOwnFile(const QString& path);

// The same for every file recorded in `folder`. Entries whose thing is gone, anywhere, or whose
// name now names another file, are dropped (the other file stays).
void removeDeadOwnFiles(const QString& folder);

} // namespace winapi
