// Settled revenue of a period per client.
#include "testharness/finance/statfinclients.h"

#include "database/typeschamp.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

QString StatFinClients(const ParamStatFinClients& p, const BaseFinance& base)
{
    const QString chemin = cheminDans(p.dossierRapports, p.nomFichier);
    FichierRapport fichier(chemin);
    if (base.ouverte()) {
        // The query names no order, so the lines follow the one in which the database returns the
        // groups. The columns are read by position below: 0 is the sum, 1 the client number.
        RequeteFinance sommes(QStringLiteral("SELECT SUM(MNTSOUSTOT), NOCLIENT FROM QWDFAC01 WHERE DATEVERSE >= @Debut "
                                             "AND DATEVERSE <= @Fin AND DATEANNULEE = '00/00/0000' GROUP BY NOCLIENT"),
                              {{QStringLiteral("Debut"), LIB_DateSQL(p.debut)},
                               {QStringLiteral("Fin"), LIB_DateSQL(p.fin)}});
        for (bool lu = sommes.premier(); lu; lu = sommes.suivant()) {
            const QString client = sommes.champ(1);
            afficherEtat(client);
            // A second query for each client, because the grouped one yields no name. The result
            // is tested before use: a client without a record still gets its line.
            const auto nom = lireEnr(QStringLiteral("SELECT NOMCLIENT FROM QWDCLI01 WHERE NOCLIENT = @Client"),
                                     {{QStringLiteral("Client"), client}}, 1);
            // The sum is written as the database gives it, without the number formatting used by
            // the other statistics.
            fichier.ligne(client + u';' + (nom ? nom->at(0).trimmed() : QString()) + u';' + sommes.champ(0));
        }
    }
    fichier.fermer();
    signalerFichier(base, fichier);
    return chemin;
}

} // namespace vora::finance
