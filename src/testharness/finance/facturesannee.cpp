// The invoice items of one year, client by client.
#include "testharness/finance/facturesannee.h"

#include "core/conversions.h"
#include "database/typeschamp.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

namespace {

// CR LF as blanks, runs of blanks as one, trimmed.
QString description(const QString& texte)
{
    QString d = sansSautLigne(texte);
    // One pass only replaces pairs, so it is repeated until no pair is left: 5 blanks become 3,
    // then 2, then 1.
    while (d.contains(QStringLiteral("  ")))
        d.replace(QStringLiteral("  "), QStringLiteral(" "));
    return d.trimmed();
}

// Prints the items of one client under the heading that FacturesAnnee has already written. The
// closing rule of 70 dashes comes even when the client has no item in the period.
void imprimerClient(const ParametresSQL& periode, const QString& client, FichierRapport& fichier)
{
    ParametresSQL parametres = periode;
    parametres.emplace_back(QStringLiteral("Client"), client);
    // The join drops an invoice that has no row in QWDFAC02. The columns have to keep their order,
    // as they are read by index below, and the sort on NOFACTCR keeps the items of an invoice
    // together, which the separator depends on.
    RequeteFinance items(QStringLiteral("SELECT A.NOCLIENT, A.NOFACTCR, A.DATEFACT, B.CODEITEM, B.MNTSOUSTOT, "
                                        "SUBSTR(B.DESCITEM, 1, 255) FROM QWDFAC01 A, QWDFAC02 B WHERE A.NOCLIENT = "
                                        "@Client AND A.DATEANNULEE = '00/00/0000' AND A.DATEFACT >= @Debut AND "
                                        "A.DATEFACT <= @Fin AND B.NOFACTCR = A.NOFACTCR ORDER BY A.NOCLIENT, A.NOFACTCR"),
                         parametres);
    QString facture;
    for (bool lu = items.premier(); lu; lu = items.suivant()) {
        afficherEtat(items.champ(0));
        // The short rule goes between two invoices: facture is still empty on the first row, so
        // none is printed before the first invoice.
        if (!facture.isEmpty() && items.champ(1) != facture)
            fichier.ligne(QString(10, u' ') + trait(u'-', 50));
        facture = items.champ(1);
        fichier.ligne(QString(10, u' ') + items.champ(2) + u' ' + items.champ(3) + u' ' + aDroite(items.champ(4), 10)
                      + u' ' + description(items.champ(5)));
    }
    fichier.ligne(trait(u'-', 70));
}

} // namespace

QString FacturesAnnee(const ParamFacturesAnnee& p, const BaseFinance& base)
{
    const QString chemin = cheminDans(p.dossierRapports, p.nomFichier);
    FichierRapport fichier(chemin);
    if (base.ouverte()) {
        // Both bounds are included. The two queries on invoices start from a copy of this list and
        // add @Client to it, so the period is the same for active and inactive clients.
        const ParametresSQL periode{{QStringLiteral("Debut"), LIB_DateSQL(p.premierJour)},
                                    {QStringLiteral("Fin"), LIB_DateSQL(p.dernierJour)}};
        RequeteFinance clients(QStringLiteral("SELECT NOCLIENT, NOMCLIENT, ACTIF FROM QWDCLI01 ORDER BY NOCLIENT"));
        for (bool lu = clients.premier(); lu; lu = clients.suivant()) {
            const QString client = clients.champ(0);
            const QString entete = client + u' ' + clients.champ(1);
            // An active client gets its heading even without invoices. An inactive one is only
            // counted first, and appears when the count is above zero, with the warning line in
            // place of its items.
            if (LIB_CBool(clients.champ(2))) {
                fichier.ligne(entete);
                fichier.ligne(QString());
                imprimerClient(periode, client, fichier);
                continue;
            }
            ParametresSQL parametres = periode;
            parametres.emplace_back(QStringLiteral("Client"), client);
            const auto compte = lireEnr(QStringLiteral("SELECT COUNT(*) FROM QWDFAC01 WHERE NOCLIENT = @Client AND "
                                                       "DATEANNULEE = '00/00/0000' AND DATEFACT >= @Debut AND "
                                                       "DATEFACT <= @Fin"),
                                        parametres, 1);
            // compte is tested before at(0), since the read may have given no row.
            if (compte && LIB_CLng(compte->at(0)) > 0) {
                fichier.ligne(entete);
                fichier.ligne(QStringLiteral("******** Client inactif avec factures *************"));
                fichier.ligne(trait(u'-', 70));
            }
        }
    }
    // Outside the test on the database, so the file is also closed and announced when nothing
    // could be read.
    fichier.fermer();
    signalerFichier(base, fichier);
    afficherEtat(QStringLiteral("Fin"));
    return chemin;
}

} // namespace vora::finance
