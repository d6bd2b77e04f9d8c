// Open invoices of one month with each client's settled history.
#include "testharness/finance/facturesmois.h"

#include "database/typeschamp.h"
#include "testharness/finance/cadre.h"
#include "testharness/finance/imprimerfacture.h"

namespace vora::finance {

namespace {

// Prints the unsettled invoices of a period in client order and, after those of each client, the
// invoices that the same client has settled since p.debutHistorique. FacturesMois runs the main
// query and calls imprimerHistorique when the client number changes and once more after the loop;
// both hand their rows to ImprimerFacture, and the prefix tells history from open invoices. A
// client without an open invoice in the period does not appear, whatever its history.
void imprimerHistorique(const ParamFacturesMois& p, const QString& client, FichierRapport& fichier)
{
    // The upper bound is excluded, so the history ends the day before the period: with the default
    // dates it runs from 20030101 to 20031231.
    RequeteFinance historique(QStringLiteral("SELECT * FROM QWDFAC01 WHERE DATEVERSE > '00/00/0000' AND DATEFACT >= "
                                             "@Debut AND DATEFACT < @Fin AND NOCLIENT = @Client"),
                              {{QStringLiteral("Debut"), LIB_DateSQL(p.debutHistorique)},
                               {QStringLiteral("Fin"), LIB_DateSQL(p.premierJour)},
                               {QStringLiteral("Client"), client}});
    for (bool lu = historique.premier(); lu; lu = historique.suivant()) {
        // An empty date is written '00/00/0000' in the SQL text but reads as "00000000" in the
        // field; a row with such a date is passed over here too.
        if (historique.champ(QStringLiteral("DATEVERSE")) != u"00000000")
            ImprimerFacture(historique, QStringLiteral("    -->"), fichier);
    }
}

} // namespace

QString FacturesMois(const ParamFacturesMois& p, const BaseFinance& base)
{
    const QString chemin = cheminDans(p.dossierRapports, p.nomFichier);
    FichierRapport fichier(chemin);
    if (base.ouverte()) {
        // The sort on NOCLIENT is what makes the change of client reliable: unsorted, a client's
        // history could be printed several times.
        RequeteFinance factures(QStringLiteral("SELECT * FROM QWDFAC01 WHERE DATEVERSE = '00/00/0000' AND DATEFACT >= "
                                               "@Debut AND DATEFACT <= @Fin ORDER BY NOCLIENT"),
                                {{QStringLiteral("Debut"), LIB_DateSQL(p.premierJour)},
                                 {QStringLiteral("Fin"), LIB_DateSQL(p.dernierJour)}});
        // The first invoice has no client before it: there is no history to print yet.
        QString precedent;
        for (bool lu = factures.premier(); lu; lu = factures.suivant()) {
            afficherEtat(factures.champ(QStringLiteral("NOFACTCR")));
            const QString client = factures.champ(QStringLiteral("NOCLIENT"));
            if (!precedent.isEmpty() && client != precedent)
                imprimerHistorique(p, precedent, fichier);
            precedent = client;
            ImprimerFacture(factures, QString(), fichier);
        }
        // The last client has no next one to set off its history. precedent is still empty when
        // the query gave no invoice.
        if (!precedent.isEmpty())
            imprimerHistorique(p, precedent, fichier);
    }
    fichier.fermer();
    signalerFichier(base, fichier);
    afficherEtat(QStringLiteral("Fin"));
    return chemin;
}

} // namespace vora::finance
