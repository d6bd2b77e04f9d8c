// VB's End statement behind a hook, so that a test can assert that a path ends the program
// without the test process dying (EndTrap turns the end into a ProgramEnded exception).
#pragma once

#include <functional>

namespace rt {

// Ends the program: runs the hook (which may throw), else runs the work registered with
// atEnd and leaves the process.
[[noreturn]] void End(int exitCode = 0);

// Work of the program's real end, done while Qt still runs, before the process leaves (the
// windows held in statics are destroyed there rather than among the C library's exit
// handlers, after Qt is gone); the last registered first. Not done when the hook ends the
// program instead. Returns true, to register once as a file's statics are made.
bool atEnd(std::function<void()> work);

// Does that work now, once, when End is going to leave the process (no hook set): a caller
// about to end the program does it before closing what the windows still use.
void prepareEnd();

using EndHook = std::function<void(int exitCode)>;
EndHook setEndHook(EndHook hook);

struct ProgramEnded {
    int exitCode = 0;
};

// For tests: while alive, End throws ProgramEnded instead of ending the process.
class EndTrap {
public:
    EndTrap();
    ~EndTrap();
    EndTrap(const EndTrap&) = delete;
    EndTrap& operator=(const EndTrap&) = delete;

private:
    EndHook previous_;
};

} // namespace rt
