// The kernel32 calls a program makes on another program it started, by its process number:
// whether it still runs (OpenProcess and GetExitCodeProcess's STILL_ACTIVE) and ending it
// (TerminateProcess). A process that has ended but is not yet reaped by its parent counts as
// ended. Handles are left out: the number is the whole identity, as LIB_Executer returns it.
#pragma once

#include <QtGlobal>

namespace winapi {

// True while the process runs.
bool processRunning(qint64 pid);

// Ends the process at once; true when it was asked to end (false when it does not exist).
bool terminateProcess(qint64 pid);

} // namespace winapi
