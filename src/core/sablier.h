// The hourglass for the length of a scope, on the library's pointer stack (LIB_Souris).
#pragma once

#include "core/souris.h"

namespace vora {

class Sablier {
public:
    static constexpr int16_t kPointeur = 11;

    Sablier() { LIB_Souris(kPointeur); }
    ~Sablier() { LIB_Souris(); }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;
};

} // namespace vora
