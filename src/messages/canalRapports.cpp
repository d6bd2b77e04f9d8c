// The keys of VORAUSR.INI that carry the report program's database and print folder.
#include "messages/canalRapports.h"

#include "core/contexte.h"
#include "core/profils.h"
#include "database/donnees.h"
#include "database/moteur.h"

namespace vora {

namespace {

const QString kSection = QStringLiteral("VORAMENU");
const QString kFichier = QStringLiteral("VORAUSR.INI");
const QString kBD = QStringLiteral("BD");
const QString kEmplacement = QStringLiteral("EmplacementBD");
const QString kDonnees = QStringLiteral("DonneesBD");
const QString kImpression = QStringLiteral("RepertoireImpression");

QString lire(const QString& cle)
{
    QString valeur;
    LIB_LireProfile(kSection, cle, QString(), valeur, kFichier);
    return valeur;
}

} // namespace

bool xRAP_EcrireCanal()
{
    CanalRapport canal;
    if (donnees().NbBD > 0) {
        const BaseDonnees& bd = xLIB_BD();
        canal.NomBD = bd.NomBD;
        // The location as LIB_OuvrirBD takes it: the server's with its catalog and server.
        canal.Emplacement = xLIB_Moteur().emplacementOuverture(bd);
        canal.CheminDonnees = bd.CheminDonnees;
    }
    canal.RepertoireImpression = ctx().RepertoireImpression;
    // The first write that fails ends it: its message says why, the others would repeat it.
    for (const auto& [cle, valeur] : {std::pair{kBD, canal.NomBD}, std::pair{kEmplacement, canal.Emplacement},
                                      std::pair{kDonnees, canal.CheminDonnees},
                                      std::pair{kImpression, canal.RepertoireImpression}})
        if (!LIB_EcrireProfile(kSection, cle, valeur, kFichier))
            return false;
    return true;
}

CanalRapport xRAP_LireCanal()
{
    return CanalRapport{lire(kBD), lire(kEmplacement), lire(kDonnees), lire(kImpression)};
}

} // namespace vora
