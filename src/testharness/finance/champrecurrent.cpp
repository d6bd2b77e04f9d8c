// Invoices whose recurring flag disagrees with their items.
#include "testharness/finance/champrecurrent.h"

#include "core/conversions.h"
#include "database/typeschamp.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

// Works out for each settled, uncancelled invoice whether it ought to recur, and counts those
// whose stored flag says otherwise. ChampRecurrent walks the invoices, looks up the client, then
// tries the items with itemRecurrent until one qualifies. The result is only shown and returned.
bool itemRecurrent(const QString& code, double montant)
{
    const QString genre = positions(code, 12, 3);
    return montant > 0 && (genre == u"DA3" || genre == u"DAN");
}

int32_t ChampRecurrent(const ParamChampRecurrent& p, const BaseFinance& base)
{
    int32_t compte = 0;
    if (base.ouverte()) {
        // The period applies to the settlement date, not the invoice date: invoice 1004, dated
        // November 2004 and settled on 10 January 2005, belongs to 2005.
        RequeteFinance factures(QStringLiteral("SELECT * FROM QWDFAC01 WHERE DATEANNULEE = '00/00/0000' AND DATEVERSE >= "
                                               "@Debut AND DATEVERSE <= @Fin ORDER BY NOCLIENT"),
                                {{QStringLiteral("Debut"), LIB_DateSQL(p.debut)},
                                 {QStringLiteral("Fin"), LIB_DateSQL(p.fin)}});
        for (bool lu = factures.premier(); lu; lu = factures.suivant()) {
            const QString noFacture = factures.champ(QStringLiteral("NOFACTCR"));
            afficherEtat(noFacture);
            // Stays false when the client is missing or inactive, so such an invoice is counted if
            // its flag is set.
            bool attendu = false;
            const auto client = lireEnr(QStringLiteral("SELECT NOCLIENT, ACTIF FROM QWDCLI01 WHERE NOCLIENT = @Client"),
                                        {{QStringLiteral("Client"), factures.champ(QStringLiteral("NOCLIENT"))}}, 2);
            if (client && LIB_CBool(client->at(1))) {
                RequeteFinance items(QStringLiteral("SELECT * FROM QWDFAC02 WHERE NOFACTCR = @Facture"),
                                     {{QStringLiteral("Facture"), noFacture}});
                // One qualifying item is enough, so the loop stops there; the other items cannot
                // change the answer.
                for (bool item = items.premier(); item && !attendu; item = items.suivant())
                    attendu = itemRecurrent(items.champ(QStringLiteral("CODEITEM")),
                                            LIB_CDbl(items.champ(QStringLiteral("MNTSOUSTOT"))));
            }
            // Counts a disagreement in either direction, a flag set without cause or one that is
            // lacking.
            if (LIB_CBool(factures.champ(QStringLiteral("RECURRENT"))) != attendu)
                ++compte;
        }
    }
    // A database that did not open gets its own message here instead of a count, and the function
    // answers 0.
    signalerFin(base, QStringLiteral("NbModif = ") + QString::number(compte));
    return compte;
}

} // namespace vora::finance
