// The data layer at the program's end.
#include "database/fermeture.h"

#include "core/contexte.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/apimoteur.h"
#include "database/trace.h"

#include <QStringList>

namespace vora {

void xLIB_FermerDonnees()
{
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
}

} // namespace vora
