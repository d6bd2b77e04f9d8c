// The files a program made that the next program of the same user may remove once their
// maker is gone (a print file of a killed preview). A file is this program's own only under
// the exact name it was made with and as the very file made (its device and inode): each
// making is recorded in a register of the user's private runtime folder (userRuntimeDirectory),
// one entry per file, and goes from it with the file. A copy of the file (cp, cp -p), a hard
// link to it under another name, a file put under its name since: none is in the register,
// and none is ever removed, whatever its name, content or dates.
//
// Without a private runtime folder nothing is recorded, and nothing is removed after a kill.
#pragma once

#include "winapi/fd.h"

#include <QString>

namespace winapi {

// A new file at `path`, made with O_EXCL (EEXIST when the name is taken), held as in use (see
// createHeld) and recorded as this program's own; an invalid Fd, errno set, when it could not
// be made.
Fd createOwnFile(const QString& path);

// Removes the file at `path` if it is still the one open as `held` (see removeHeld), and its
// entry in the register. True when removed.
bool removeOwnFile(const Fd& held, const QString& path);

// Removes the file at `path` when it is recorded as made there, as that very file, by a program
// of this user that no longer holds it; its entry goes with it. True when removed.
bool removeDeadOwnFile(const QString& path);

// The same for every file recorded in `folder`. Entries whose file is gone, or whose name now
// names another file, are dropped (the other file stays).
void removeDeadOwnFiles(const QString& folder);

} // namespace winapi
