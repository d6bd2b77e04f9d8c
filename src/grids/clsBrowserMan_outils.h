// What the parts of the on-screen hand-filled grid share: bookmarks as positions, and a run of
// drawing switched off that is switched on again on every path.
#pragma once

#include "core/conversions.h"
#include "grids/clsBrowserMan.h"

#include <QVariant>

namespace vora::brsman {

inline QVariant signet(int32_t position) { return QVariant(static_cast<int>(position)); }

inline int32_t position(const QVariant& signet)
{
    return signet.isValid() && !signet.isNull() ? static_cast<int32_t>(LIB_CLng(signet)) : -1;
}

class SansDessin {
public:
    explicit SansDessin(clsBrowserMan& grille) : grille_(grille) { grille_.setRedraw(false); }
    ~SansDessin() { grille_.setRedraw(true); }
    SansDessin(const SansDessin&) = delete;
    SansDessin& operator=(const SansDessin&) = delete;

private:
    clsBrowserMan& grille_;
};

} // namespace vora::brsman
