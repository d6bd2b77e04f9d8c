// The program's end: the layers' closing hooks, then the run time's End.
#include "core/fin.h"

#include "runtime/end.h"
#include "runtime/reset.h"

#include <vector>

namespace vora {
namespace {

bool& finEnCours()
{
    static bool enCours = false;
    return enCours;
}

// The end's outcome so far: a failure once any call asked for one.
IssueFin& issueFin()
{
    static IssueFin issue = IssueFin::Normale;
    return issue;
}

std::vector<CrochetFin>& crochets()
{
    static std::vector<CrochetFin> liste;
    return liste;
}

} // namespace

void LIB_Fin(IssueFin issue)
{
    if (issue == IssueFin::Erreur)
        issueFin() = IssueFin::Erreur;
    if (finEnCours())
        return;
    finEnCours() = true;
    // On the real end the windows go first, while the databases their code uses are open.
    rt::prepareEnd();
    // A copy: a hook may register another (its layer starting late) without upsetting the walk.
    const std::vector<CrochetFin> liste = crochets();
    for (auto it = liste.rbegin(); it != liste.rend(); ++it)
        (*it)();
    rt::End(issueFin() == IssueFin::Erreur ? 1 : 0);
}

void xLIB_ReinitialiserFin()
{
    finEnCours() = false;
    issueFin() = IssueFin::Normale;
}

void xLIB_InscrireFin(CrochetFin crochet)
{
    crochets().push_back(std::move(crochet));
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { xLIB_ReinitialiserFin(); });
} // namespace

} // namespace vora
