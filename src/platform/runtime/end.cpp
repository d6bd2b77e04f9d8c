// End of the program and its hook.
#include "runtime/end.h"

#include <QCoreApplication>
#include <cstdlib>

namespace rt {
namespace {

EndHook& hookSlot()
{
    static EndHook hook;
    return hook;
}

} // namespace

void End(int exitCode)
{
    if (const EndHook& hook = hookSlot())
        hook(exitCode);
    // Files are flushed by the C library's exit; no window outlives the process.
    std::exit(exitCode);
}

EndHook setEndHook(EndHook hook)
{
    EndHook previous = std::move(hookSlot());
    hookSlot() = std::move(hook);
    return previous;
}

EndTrap::EndTrap()
{
    previous_ = setEndHook([](int code) { throw ProgramEnded{code}; });
}

EndTrap::~EndTrap()
{
    setEndHook(std::move(previous_));
}

} // namespace rt
