// The program's end.
#include "core/fin.h"

#include "core/contexte.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/apimoteur.h"
#include "database/trace.h"
#include "runtime/end.h"

#include <QStringList>

namespace vora {
namespace {

bool& finEnCours()
{
    static bool enCours = false;
    return enCours;
}

} // namespace

void LIB_Fin()
{
    if (finEnCours())
        return;
    finEnCours() = true;
    if (ctx().BDOuverte) {
        // Names first: each closing moves the later databases down.
        const DonneesBD& d = donnees();
        QStringList noms;
        for (int16_t p = 0; p < d.NbBD && p < kNbPositionsBD; ++p)
            noms << d.bases[static_cast<size_t>(p)].NomBD;
        for (qsizetype i = noms.size() - 1; i >= 0; --i)
            LIB_FermerBD(noms[i]);
        xLIB_ApiStop();
    }
    if (donnees().TraceActive) {
        int16_t sansFichier = 0;
        LIB_InfoDebug(false, sansFichier);
    }
    rt::End(0);
}

void xLIB_ReinitialiserFin()
{
    finEnCours() = false;
}

} // namespace vora
