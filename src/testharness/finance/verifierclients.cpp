// The installed clients set against the active clients.
#include "testharness/finance/verifierclients.h"

#include "core/conversions.h"
#include "core/masques.h"
#include "core/repertoire.h"
#include "core/textes.h"
#include "testharness/finance/cadre.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace vora::finance {

QString cleDossier(const QString& nom)
{
    const QString numero = LIB_TexteAvant(LIB_TexteApres(nom, QStringLiteral("("), true), QStringLiteral(")"), true);
    if (LIB_CLng(numero) > 0)
        return u'1' + Remplir(numero, QStringLiteral("0"), 7);
    return numero;
}

ListeClients clientsRepertoireGestion(const QString& dossierClients)
{
    ListeClients liste;
    // Without a folder there is nothing to list (an empty folder would list the current one).
    if (dossierClients.trimmed().isEmpty())
        return liste;
    QString motif = QDir(dossierClients).filePath(QStringLiteral("*.*"));
    EntreeRepertoire entree;
    while (LIB_Dir(motif, entree, true, 16)) {
        if (entree.Nom == u"." || entree.Nom == u"..")
            continue;
        liste.push_back({entree.Nom, cleDossier(entree.Nom), kInstalle});
    }
    return liste;
}

ListeClients clientsAutreProduit(const QString& tableClients, const BaseFinance& autre)
{
    ListeClients liste;
    // The table's name comes from the settings: it is put into the statement only when it is
    // a plain name.
    static const QRegularExpression nomSimple(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!autre.ouverte() || !nomSimple.match(tableClients).hasMatch())
        return liste;
    RequeteFinance clients(QStringLiteral("SELECT NOCLIENTCA, NUMERODECL, DESCRIPTIO FROM ") + tableClients
                           + QStringLiteral(" WHERE CLIENTPRIN = '' ORDER BY NOCLIENTCA"));
    for (bool lu = clients.premier(); lu; lu = clients.suivant()) {
        const QString cle = clients.champ(0), numero = clients.champ(1);
        afficherEtat(cle + u' ' + numero);
        liste.push_back({numero + u' ' + LIB_ConvCodePage(clients.champ(2).trimmed()), cle, kInstalle});
    }
    return liste;
}

QString VerifierClients(ListeClients& liste, const QString& fichier, const BaseFinance& finance)
{
    if (finance.ouverte()) {
        RequeteFinance clients(QStringLiteral("SELECT * FROM QWDCLI01 WHERE ACTIF = 'TRUE' ORDER BY QWDCLI01_P"));
        for (bool lu = clients.premier(); lu; lu = clients.suivant()) {
            const QString client = clients.champ(QStringLiteral("NOCLIENT"));
            afficherEtat(client);
            const auto ligne =
                std::find_if(liste.begin(), liste.end(), [&](const LigneClient& l) { return l.cle == client; });
            if (ligne != liste.end())
                ligne->statut = kInstalleActif;
            else
                liste.push_back({client, clients.champ(QStringLiteral("NOMCLIENT")), kActifSeul});
        }
    }
    // Status then key, highest first; rows of equal status and key keep their order.
    std::stable_sort(liste.begin(), liste.end(), [](const LigneClient& a, const LigneClient& b) {
        return a.statut + a.cle > b.statut + b.cle;
    });
    FichierRapport sortie(fichier);
    for (const LigneClient& l : liste)
        sortie.ligne(l.statut + u' ' + l.cle + u' ' + l.libelle);
    sortie.fermer();
    signalerFichier(finance, sortie);
    return fichier;
}

} // namespace vora::finance
