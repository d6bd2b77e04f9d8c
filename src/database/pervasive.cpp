// Sessions, cursors and the relational fetch over the embedded engine.
#include "database/pervasive.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/message.h"
#include "core/reglages.h"
#include "database/apiado.h"
#include "database/donnees.h"
#include "database/statuts.h"
#include "winapi/codepage.h"
#include "xql/xql.h"

#include <QtEndian>

namespace vora {

// Carries logins, sessions, cursors and one-record reads to the embedded engine, with SQL Server
// branches that go to the ADO routines instead. On the embedded engine a login yields the session,
// xLIB_ApiOuvrirCurseur allocates a cursor and compiles into it, the fetch reads through that
// handle into a shared buffer, and xLIB_ApiFree gives the handle back. The record template
// converts that buffer to and from the engine's bytes.
template <int N>
QByteArray EnregistrementXQL<N>::versAnsi() const
{
    QByteArray octets(2, '\0');
    // The low byte goes first whatever the processor: a length of 300 is stored as 2C 01.
    qToLittleEndian<qint16>(Longueur, octets.data());
    octets += winapi::toWindows1252(Donnees.texte());
    return octets;
}

template <int N>
void EnregistrementXQL<N>::depuisAnsi(const QByteArray& octets)
{
    // Fewer than two bytes hold no length, so it becomes 0 instead of being read past the end.
    Longueur = octets.size() >= 2 ? qFromLittleEndian<qint16>(octets.constData()) : 0;
    Donnees = winapi::fromWindows1252(octets.mid(2, N));
}

// The member bodies are visible in this source alone, so each size used elsewhere must be
// instantiated here; another N would fail at link time.
template struct EnregistrementXQL<1024>;
template struct EnregistrementXQL<4096>;
template struct EnregistrementXQL<25000>;

TamponsXQL& tamponsXQL()
{
    // Built on the first call, then shared by every caller: a later read overwrites the record the
    // previous one left.
    static TamponsXQL t;
    return t;
}

QString xLIB_UsagerParDefaut(QVariant& motDePasse)
{
    motDePasse = xLIB_Reglage(QStringLiteral("MotDePasseParDefautBD"));
    return xLIB_Reglage(QStringLiteral("UsagerParDefautBD"));
}

namespace {

// A value of the connection text, quoted when it holds what would end it or start a quote,
// so that no value can add keys of its own.
QString valeurConnexion(const QString& valeur)
{
    if (!valeur.contains(u';') && !valeur.contains(u'"') && !valeur.contains(u'\''))
        return valeur;
    QString v = valeur;
    // Quotes inside are doubled so that they do not end the value: a;b becomes "a;b" and a"b
    // becomes "a""b".
    return u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

int16_t xLIB_ApiLogin(const QString& usager, const QString& motDePasse, const QString& dossier, int16_t& session,
                      const QString& catalogue, const QString& serveur, bool& pervasive)
{
    session = -1;
    if (!pervasive) {
        QString texte = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=")
                        + valeurConnexion(catalogue) + QStringLiteral(";user id=") + valeurConnexion(usager)
                        + QStringLiteral(";password=") + valeurConnexion(motDePasse) + QStringLiteral(";Data Source=")
                        + valeurConnexion(serveur) + u';';
        const int16_t statut = xLIB_ApiADO_Login(texte);
        texte.fill(u'\0');
        return statut;
    }
    const int16_t statut = xql::XQLLogin(usager, motDePasse, dossier, dossier, QString(), 0);
    // Counted before the status is tested, so that xLIB_ApiStop stops the engine even when the
    // login was refused.
    ++donnees().NbLoginsXQL;
    if (statut != 0)
        return statut;
    return xql::xGetSessionID(session);
}

int16_t xLIB_ApiLogout()
{
    if (xLIB_EstPervasive())
        return xql::XQLLogout();
    int16_t statut = 0;
    if (ado::Connection* connexion = xLIB_ApiADO_Connexion()) {
        const int32_t erreur = connexion->Close();
        if (erreur > 0)
            statut = xLIB_StatutNormalise(erreur);
    }
    // The connection is dropped even when its close reported an error; that error still reaches
    // the caller through the status.
    xLIB_BD().ConnexionAdo.reset();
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
    if (!xLIB_EstPervasive()) {
        curseur = 1;
        return 0;
    }
    return xql::XQLCursor(curseur);
}

int16_t xLIB_ApiOuvrirCurseur(int16_t noRequete)
{
    if (!xLIB_EstPervasive())
        return xLIB_ApiADO_OuvrirCurseur(noRequete);
    int16_t curseur = -1;
    const int16_t statut = xLIB_APIAllocCursor(curseur);
    if (statut != 0) {
        LIB_Message(QStringLiteral("Erreur xLIB_APIAllocCursor : ") + QString::number(statut), -1);
        return statut;
    }
    Requete& req = xLIB_Req(noRequete);
    req.NoCurseur = curseur;
    // The length passed is one more than the character count: a text of 20 characters gives 21.
    int32_t longueur = static_cast<int32_t>(req.TexteMoteur.size()) + 1;
    return xLIB_StatutNormalise(xql::XQLCompile(curseur, longueur, req.TexteMoteur));
}

int16_t xLIB_ApiFree(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    if (!xLIB_EstPervasive()) {
        // Errors of the close are swallowed: freeing never fails on the server.
        ObjetsAdo& objets = xLIB_ObjetsAdo(noRequete);
        if (objets.RecordsetAdo && objets.RecordsetAdo->State() == ado::ObjectState::Open)
            xLIB_ApiADO_FermerRecordset(*objets.RecordsetAdo);
        objets = ObjetsAdo();
        return 0;
    }
    if (!req.Compilee || req.NoCurseur == -1)
        return 0;
    const int16_t statut = xql::XQLFree(req.NoCurseur);
    // Forgotten whatever status the engine gave, so a second call returns 0 instead of freeing the
    // same handle twice.
    req.NoCurseur = -1;
    return statut;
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
    const int16_t curseur = xLIB_Req(noRequete).NoCurseur;
    EnregistrementXQL<25000>& enr = tamponsXQL().EnrXQL25000;
    QByteArray tampon = enr.versAnsi();
    int32_t longueur = static_cast<int32_t>(tampon.size());
    int32_t nombre = 1;
    int32_t second = 999999;
    const int16_t statut = xql::xFetch(curseur, longueur, option, nombre, second, tampon);
    // The buffer is unpacked even when the fetch failed, so the caller must test the status before
    // using the record.
    enr.depuisAnsi(tampon);
    return statut;
}

} // namespace vora
