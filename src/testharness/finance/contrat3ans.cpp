// Marks the items of ended three-year contracts.
#include "testharness/finance/contrat3ans.h"

#include "database/champs.h"
#include "database/ecriture.h"
#include "database/typeschamp.h"
#include "testharness/finance/cadre.h"

#include <QFile>

namespace vora::finance {

// Goes through active clients, their invoices of a period and the items of those invoices, and
// puts a mark before each description that matches the kind and the text. The mark is also what
// tells a later run that an item is done. Rows are written one by one as they are found, so
// leaving early keeps the changes already made.
int32_t Contrat3Ans(const ParamContrat3Ans& p, const BaseFinance& base)
{
    // The work file is opened as before, but never emptied: a second run must not lose it.
    QFile travail(p.fichierTravail);
    // Append creates the file when it does not exist.
    if (!p.fichierTravail.isEmpty())
        travail.open(QIODevice::Append);
    int32_t marques = 0;
    if (base.ouverte()) {
        // Dates read as "yyyymmdd" have a fixed width, so comparing text orders them correctly and
        // anything above eight zeros is a real date.
        const QString vide = QStringLiteral("00000000");
        RequeteFinance clients(QStringLiteral("SELECT * FROM QWDCLI01 WHERE ACTIF = 'TRUE' ORDER BY NOCLIENT"));
        for (bool lu = clients.premier(); lu; lu = clients.suivant()) {
            const QString client = clients.champ(QStringLiteral("NOCLIENT"));
            afficherEtat(client);
            RequeteFinance factures(QStringLiteral("SELECT * FROM QWDFAC01 WHERE NOCLIENT = @Client AND DATEFACT >= @Debut "
                                                   "AND DATEFACT <= @Fin"),
                                    {{QStringLiteral("Client"), client},
                                     {QStringLiteral("Debut"), LIB_DateSQL(p.debut)},
                                     {QStringLiteral("Fin"), LIB_DateSQL(p.fin)}});
            for (bool facture = factures.premier(); facture; facture = factures.suivant()) {
                // Invoice 1008 is settled but also cancelled on 10 March 2005, so it passes this
                // test and its items are examined.
                if (factures.champ(QStringLiteral("DATEANNULEE")) == vide
                    && factures.champ(QStringLiteral("DATEVERSE")) > vide) {
                    arretDeveloppeur();
                    // Needed because the stop may return when a hook is set. This path leaves
                    // without showing "Terminé".
                    return marques;
                }
                // Must stay a "SELECT * FROM " request: that form is opened for update on a
                // database that is read-only by default, and the rows are modified below.
                RequeteFinance items(QStringLiteral("SELECT * FROM QWDFAC02 WHERE NOFACTCR = @Facture"),
                                     {{QStringLiteral("Facture"), factures.champ(QStringLiteral("NOFACTCR"))}});
                for (bool item = items.premier(); item; item = items.suivant()) {
                    const QString description = items.champ(QStringLiteral("DESCITEM"));
                    // The search is case-sensitive, and an empty text matches every description.
                    // Invoice 1007's "Droits 2004-2007" passes and becomes "CONTRAT DE 3 ANS
                    // TERMINÉ : Droits 2004-2007".
                    if (positions(items.champ(QStringLiteral("CODEITEM")), 12, 3) != p.genre
                        || !description.contains(p.texte) || description.startsWith(p.marque))
                        continue;
                    LIB_InitChamp(items.numero(), QStringLiteral("DESCITEM"), p.marque + description);
                    // Only a row whose write succeeded is counted; after a failure the loop goes
                    // on to the next item.
                    if (LIB_ModifierSQL(items.numero(), QStringLiteral("QWDFAC02"), true) == 0)
                        ++marques;
                }
            }
        }
    } else {
        signalerBaseFermee(base);
    }
    afficherEtat(QStringLiteral("Terminé"));
    return marques;
}

} // namespace vora::finance
