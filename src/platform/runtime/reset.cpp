// The registry of the modules' resets.
#include "runtime/reset.h"

#include <cstddef>
#include <vector>

namespace rt {
namespace {

std::vector<Reset>& resets()
{
    static std::vector<Reset> liste;
    return liste;
}

} // namespace

bool registerReset(Reset reset)
{
    resets().push_back(std::move(reset));
    return true;
}

void resetAll()
{
    // By position and on a copy: a reset may register another (a form destroyed by its reset
    // may touch a module first used there), which grows the list while it is walked.
    for (std::size_t n = resets().size(); n-- > 0;) {
        const Reset reset = resets()[n];
        reset();
    }
}

} // namespace rt
