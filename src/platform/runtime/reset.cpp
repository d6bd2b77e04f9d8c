// The registry of the modules' resets.
#include "runtime/reset.h"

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
    const std::vector<Reset>& liste = resets();
    for (auto it = liste.rbegin(); it != liste.rend(); ++it)
        (*it)();
}

} // namespace rt
