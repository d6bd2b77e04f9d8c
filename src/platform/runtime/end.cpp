// End of the program and its hook.
#include "runtime/end.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace rt {
namespace {

EndHook& hookSlot()
{
    static EndHook hook;
    return hook;
}

std::vector<std::function<void()>>& endWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}

void doEndWork()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // By position and on a copy: work may register more (a module first used there).
    for (std::size_t n = endWork().size(); n-- > 0;) {
        const std::function<void()> work = endWork()[n];
        work();
    }
}

} // namespace

void End(int exitCode)
{
    if (const EndHook& hook = hookSlot())
        hook(exitCode);
    doEndWork();
    // Files are flushed by the C library's exit; no window outlives the process.
    std::exit(exitCode);
}

void prepareEnd()
{
    // Under a hook the program goes on (a test): its windows stay, their code may still run.
    if (!hookSlot())
        doEndWork();
}

bool atEnd(std::function<void()> work)
{
    endWork().push_back(std::move(work));
    return true;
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
