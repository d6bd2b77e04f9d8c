// The library's own row inserts.
#include "database/lignes.h"

#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/valeurs.h"

namespace vora {

// Inserts one row in a fixed order: open the request, fill its record, add it, read the counter
// back, then end the request. The counter must be read before LIB_FinAjoutSQL. A failed opening
// returns early with ajout still 0.
AjoutLigne xLIB_AjouterLigne(const QString& table, LigneSQL& ligne, const QString& compteur, bool afficherErreur)
{
    AjoutLigne resultat;
    int16_t req = REQNULL;
    resultat.ouverture = LIB_InitAjoutSQL(req, table);
    if (resultat.ouverture != 0)
        return resultat;
    for (const auto& [champ, valeur] : ligne)
        LIB_InitChamp(req, champ, valeur);
    resultat.ajout = LIB_AjouterSQL(req, table, afficherErreur, compteur);
    for (auto& [champ, valeur] : ligne) {
        if (champ == compteur)
            valeur = LIB_Champ(req, champ).trimmed();
    }
    LIB_FinAjoutSQL(req);
    return resultat;
}

} // namespace vora
