// The one process-wide library context.
#include "core/contexte.h"

#include "runtime/reset.h"

#include <memory>

namespace vora {
namespace {

// Built on first use, so ctx() also works during static initialisation.
std::unique_ptr<ContexteLibrairie>& instance()
{
    static auto c = std::make_unique<ContexteLibrairie>();
    return c;
}

} // namespace

ContexteLibrairie& ctx()
{
    return *instance();
}

void reinitialiserContexte()
{
    // Destroys the previous object: a reference kept from an earlier ctx() call is no longer
    // valid.
    instance() = std::make_unique<ContexteLibrairie>();
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { reinitialiserContexte(); });
} // namespace

} // namespace vora
