// The login hooks of the layers above.
#include "database/crochetsouverture.h"

#include <vector>

namespace vora {

namespace {

// Kept across resets: the layers register once per program.
std::vector<CrochetOuverture>& crochets()
{
    static std::vector<CrochetOuverture> liste;
    return liste;
}

} // namespace

void xLIB_InscrireOuverture(CrochetOuverture crochet)
{
    crochets().push_back(std::move(crochet));
}

void xLIB_AppelerCrochetsOuverture(const QString& emplacement)
{
    for (const CrochetOuverture& c : crochets())
        c(emplacement);
}

} // namespace vora
