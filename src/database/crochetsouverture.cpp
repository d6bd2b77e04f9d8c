// The login hooks of the layers above.
#include "database/crochetsouverture.h"

#include <vector>

namespace vora {

namespace {

enum class Moment { Ouverture, Reglement };

// Kept across resets: the layers register once per program.
std::vector<CrochetOuverture>& crochets(Moment m)
{
    static std::vector<CrochetOuverture> ouverture, reglement;
    return m == Moment::Ouverture ? ouverture : reglement;
}

void appeler(Moment m, const QString& emplacement)
{
    for (const CrochetOuverture& c : crochets(m))
        c(emplacement);
}

} // namespace

void xLIB_InscrireOuverture(CrochetOuverture crochet)
{
    crochets(Moment::Ouverture).push_back(std::move(crochet));
}

void xLIB_AppelerCrochetsOuverture(const QString& emplacement)
{
    appeler(Moment::Ouverture, emplacement);
}

void xLIB_InscrireReglement(CrochetOuverture crochet)
{
    crochets(Moment::Reglement).push_back(std::move(crochet));
}

void xLIB_AppelerCrochetsReglement(const QString& emplacement)
{
    appeler(Moment::Reglement, emplacement);
}

} // namespace vora
