// VB's End statement behind a hook, so that a test can assert that a path ends the program
// without the test process dying (EndTrap turns the end into a ProgramEnded exception).
#pragma once

#include <functional>

namespace rt {

// Ends the program: runs the hook (which may throw), else leaves the process.
[[noreturn]] void End(int exitCode = 0);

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
