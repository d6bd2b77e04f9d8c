// The engine routines, forwarding to the current database's driver.
#include "database/apimoteur.h"

#include "core/message.h"
#include "database/apiado.h"
#include "database/donnees.h"
#include "database/moteur.h"
#include "database/moteurxql.h"
#include "database/statuts.h"
#include "xql/xql.h"


namespace vora {

namespace {

// A value of the connection text, quoted when it holds what would end it or start a quote,
// so that no value can add keys of its own.
QString valeurConnexion(const QString& valeur)
{
    if (!valeur.contains(u';') && !valeur.contains(u'"') && !valeur.contains(u'\''))
        return valeur;
    QString v = valeur;
    return u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString xLIB_TexteConnexionServeur(const QString& catalogue, const QString& usager, const QString& motDePasse,
                                   const QString& serveur)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=") + valeurConnexion(catalogue)
           + QStringLiteral(";user id=") + valeurConnexion(usager) + QStringLiteral(";password=")
           + valeurConnexion(motDePasse) + QStringLiteral(";Data Source=") + valeurConnexion(serveur) + u';';
}

int16_t xLIB_ApiLogin(const QString& usager, const QString& motDePasse, const QString& dossier, int16_t& session,
                      const QString& catalogue, const QString& serveur, bool& pervasive)
{
    session = -1;
    if (!pervasive) {
        QString texte = xLIB_TexteConnexionServeur(catalogue, usager, motDePasse, serveur);
        const int16_t statut = xLIB_ApiADO_Login(texte);
        texte.fill(u'\0');
        return statut;
    }
    auto moteur = std::make_shared<MoteurXQL>();
    const int16_t statut = moteur->connecter(usager, motDePasse, dossier, session);
    ++donnees().NbLoginsXQL;
    if (statut == 0)
        xLIB_BD(donnees().NbBD).Moteur = std::move(moteur);
    return statut;
}

int16_t xLIB_ApiLogout()
{
    const int16_t statut = xLIB_Moteur().deconnecter();
    xLIB_BD().Moteur.reset();
    return statut;
}

int16_t xLIB_ApiPutSessionID(int16_t session)
{
    if (session < 0)
        return 0;
    return xql::xPutSessionID(session);
}

int16_t xLIB_APIAllocCursor(int16_t& curseur)
{
    return xLIB_Moteur().allouerCurseur(curseur);
}

int16_t xLIB_ApiOuvrirCurseur(int16_t noRequete)
{
    return xLIB_Moteur().ouvrirCurseur(noRequete);
}

int16_t xLIB_ApiFree(int16_t noRequete)
{
    return xLIB_Moteur().liberer(noRequete);
}

int16_t xLIB_ApiStop()
{
    if (donnees().NbLoginsXQL <= 0)
        return 0;
    return xql::XQLStop();
}

int16_t xLIB_ApiPervasive7_Fetch(int16_t noRequete, int16_t option)
{
    // xLIB_NoCurseur of the request table takes this place with its check of request -1.
    return xqlLireVariable(xLIB_Req(noRequete).NoCurseur, option);
}

} // namespace vora
