// The active clients exported for another product.
#include "testharness/finance/exportclients.h"

#include "core/textes.h"
#include "testharness/finance/cadre.h"

namespace vora::finance {

namespace {

// City and phone of the client's principal address, 40 blanks without one.
QString adresse(const QString& nic)
{
    // The address is found in two steps: the client's NIC selects the link row, whose NOADR then
    // selects the address itself. With several principal links only the first one read is used.
    RequeteFinance lien(QStringLiteral("SELECT * FROM VORADR02 WHERE LOGICIEL = 'QWA' AND TYPENIC = 'CLI' AND "
                                       "TYPEADR = 'PRI' AND NIC = @Nic"),
                        {{QStringLiteral("Nic"), nic}});
    if (lien.premier()) {
        RequeteFinance adr(QStringLiteral("SELECT * FROM VORADR01 WHERE NOADR = @Adresse"),
                           {{QStringLiteral("Adresse"), lien.champ(QStringLiteral("NOADR"))}});
        if (adr.premier())
            return LIB_ConvDos(adr.champ(QStringLiteral("VILLE"))) + LIB_ConvDos(adr.champ(QStringLiteral("TEL1")));
    }
    // Reached when there is no principal link, and also when the link's NOADR has no row in
    // VORADR01.
    return QString(40, u' ');
}

} // namespace

int ExportClients(const ParamExportClients& p, const BaseFinance& base)
{
    if (!base.ouverte()) {
        signalerBaseFermee(base);
        return 0;
    }
    int nombre = 0;
    FichierRapport fichier(p.fichier);
    RequeteFinance clients(QStringLiteral("SELECT * FROM QWDCLI01 WHERE ACTIF = 'TRUE' ORDER BY QWDCLI01_P"));
    for (bool lu = clients.premier(); lu; lu = clients.suivant()) {
        const QString client = clients.champ(QStringLiteral("NOCLIENT"));
        afficherEtat(client);
        // The name is converted here, while adresse has already converted the city and the phone:
        // its result must not go through LIB_ConvDos again.
        fichier.ligne(client + QStringLiteral("   ") + LIB_ConvDos(clients.champ(QStringLiteral("NOMCLIENT")))
                      + adresse(clients.champ(QStringLiteral("NIC"))));
        ++nombre;
    }
    // Closed before the message that names it, so the writing is over when the user learns of the
    // file.
    fichier.fermer();
    signalerFichier(base, fichier);
    return nombre;
}

} // namespace vora::finance
