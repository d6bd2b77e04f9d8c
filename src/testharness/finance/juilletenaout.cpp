// Invoices settled in one month whose first item names the month before.
#include "testharness/finance/juilletenaout.h"

#include "database/typeschamp.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

// Reads the invoices whose settlement date lies between p.debut and p.fin, both included, and
// looks at item number 1 of each. An invoice is kept when the description of that item contains
// one of p.textes; it then gives one line in the report and adds one to the count, which goes both
// into the end message and to the caller. When the database did not open, the file is still closed
// and announced, with a count of 0.
int32_t JuilletEnAout(const ParamJuilletEnAout& p, const BaseFinance& base)
{
    const QString chemin = cheminDans(p.dossierRapports, p.nomFichier);
    int32_t compte = 0;
    FichierRapport fichier(chemin);
    if (base.ouverte()) {
        RequeteFinance factures(QStringLiteral("SELECT * FROM QWDFAC01 WHERE DATEVERSE >= @Debut AND DATEVERSE <= @Fin "
                                               "ORDER BY NOCLIENT"),
                                {{QStringLiteral("Debut"), LIB_DateSQL(p.debut)},
                                 {QStringLiteral("Fin"), LIB_DateSQL(p.fin)}});
        for (bool lu = factures.premier(); lu; lu = factures.suivant()) {
            const QString noFacture = factures.champ(QStringLiteral("NOFACTCR"));
            afficherEtat(noFacture);
            RequeteFinance item(QStringLiteral("SELECT * FROM QWDFAC02 WHERE NOFACTCR = @Facture AND NOITEMFACTCR = 1 "
                                               "ORDER BY QWDFAC02_P"),
                                {{QStringLiteral("Facture"), noFacture}});
            // An invoice without an item number 1 is passed over, even if it has other items.
            if (!item.premier())
                continue;
            const QString description = item.champ(QStringLiteral("DESCITEM"));
            // Only the description is put in capitals, so the texts sought must already be:
            // "Support July 2001" is found by "JULY 2001" but not by "July 2001".
            const QString majuscules = description.toUpper();
            bool trouve = false;
            // One matching text is enough. An empty list finds nothing, while an empty text would
            // match every description.
            for (const QString& texte : p.textes)
                trouve = trouve || majuscules.contains(texte);
            if (!trouve)
                continue;
            fichier.ligne(factures.champ(QStringLiteral("NOCLIENT")) + QStringLiteral("..") + noFacture
                          + QStringLiteral("..") + item.champ(QStringLiteral("NOITEMFACTCR")) + QStringLiteral("..")
                          + sansSautLigne(description));
            ++compte;
        }
    }
    fichier.fermer();
    signalerFichier(base, fichier, QStringLiteral("\r\n") + QString::number(compte));
    afficherEtat(QStringLiteral("Fin"));
    return compte;
}

} // namespace vora::finance
