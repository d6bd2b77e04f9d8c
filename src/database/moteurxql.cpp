// The embedded engine's driver.
#include "database/moteurxql.h"

#include "core/contexte.h"
#include "core/message.h"
#include "database/donnees.h"
#include "database/tamponsxql.h"
#include "database/statuts.h"
#include "winapi/codepage.h"
#include "xql/xql.h"

#include <QtEndian>

namespace vora {

constexpr int16_t kOperationDeverrouiller = 7;

int16_t MoteurXQL::connecter(const QString& usager, const QString& motDePasse, const QString& dossier,
                             int16_t& session)
{
    session = -1;
    const int16_t statut = xql::XQLLogin(usager, motDePasse, dossier, dossier, QString(), 0);
    if (statut != 0)
        return statut;
    const int16_t lu = xql::xGetSessionID(session);
    session_ = session;
    return lu;
}

int16_t MoteurXQL::deconnecter()
{
    return xql::XQLLogout();
}

int16_t MoteurXQL::rendreCourante()
{
    return session_ < 0 ? 0 : xql::xPutSessionID(session_);
}

int16_t MoteurXQL::allouerCurseur(int16_t& curseur)
{
    return xql::XQLCursor(curseur);
}

int16_t MoteurXQL::ouvrirCurseur(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    int16_t curseur = -1;
    if (const int16_t statut = allouerCurseur(curseur); statut != 0) {
        LIB_Message(QStringLiteral("Erreur xLIB_APIAllocCursor : ") + QString::number(statut), -1);
        return statut;
    }
    req.NoCurseur = curseur;
    int32_t longueur = static_cast<int32_t>(req.TexteMoteur.size()) + 1;
    return xLIB_StatutNormalise(xql::XQLCompile(curseur, longueur, req.TexteMoteur));
}

int16_t MoteurXQL::decrire(int16_t noRequete, std::vector<ColonneMoteur>& colonnes)
{
    colonnes.clear();
    const int16_t curseur = xLIB_Req(noRequete).NoCurseur;
    for (;;) {
        int16_t type = 0;
        int32_t taille = 0, decimales = 0, largeur = 0, longNom = 255;
        QString nom;
        const int16_t statut = xql::XQLDescribe(curseur, static_cast<int16_t>(colonnes.size() + 1), type, taille,
                                                decimales, largeur, longNom, nom);
        if (statut != 0)
            return statut;
        ColonneMoteur c;
        c.Nom = nom.left(longNom);
        c.LongNom = static_cast<int16_t>(longNom);
        c.Type = type;
        c.Longueur = static_cast<int16_t>(taille);
        c.DecPos = static_cast<int16_t>(decimales);
        c.LongAffiche = static_cast<int16_t>(largeur);
        colonnes.push_back(std::move(c));
    }
}

int16_t MoteurXQL::liberer(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    if (!req.Compilee || req.NoCurseur == -1)
        return 0;
    const int16_t statut = xql::XQLFree(req.NoCurseur);
    req.NoCurseur = -1;
    return statut;
}

namespace {

// One fetch of the request's cursor. Fixed-length records come straight from the engine's
// bytes: padding the shared 25000-character buffer on every row would cost more than the
// fetch itself.
int16_t lireEnregistrement(const Requete& req, int16_t option, QString& enregistrement)
{
    if (req.ChampVariable) {
        const int16_t statut = xqlLireVariable(req.NoCurseur, option);
        const EnregistrementXQL<25000>& enr = tamponsXQL().EnrXQL25000;
        if (statut == 0)
            enregistrement = enr.Donnees.texte().left(enr.Longueur);
        return statut;
    }
    static QByteArray octets(2 + 25000, '\0');
    int32_t longueur = static_cast<int32_t>(octets.size());
    int32_t nombre = 1;
    const int16_t statut = xql::XQLFetch(req.NoCurseur, option, longueur, octets, nombre, 0, 0);
    if (statut == 0) {
        const int16_t n = qFromLittleEndian<qint16>(octets.constData());
        winapi::fromWindows1252(octets.constData() + 2, n, enregistrement);
    }
    return statut;
}

// The record in buffer `enr`: its length, then the record, in the engine's form.
template <int N>
QByteArray dansTampon(EnregistrementXQL<N>& enr, const QString& tampon)
{
    enr.Longueur = static_cast<int16_t>(tampon.size());
    enr.Donnees = tampon;
    return enr.versAnsi();
}

// The record in the smallest buffer that holds it; empty when none does.
QByteArray enregistrement(const QString& tampon)
{
    TamponsXQL& t = tamponsXQL();
    if (tampon.size() <= 1024)
        return dansTampon(t.EnrXQL1024, tampon);
    if (tampon.size() <= 4096)
        return dansTampon(t.EnrXQL4096, tampon);
    if (tampon.size() <= 25000)
        return dansTampon(t.EnrXQL25000, tampon);
    return {};
}

using Primitive = int16_t (*)(int16_t, int32_t&, const QString&, int32_t&, const QByteArray&);

// One insert or update of the request's Tampon through the engine's primitive; its raw result.
int16_t ecrire(int16_t noRequete, const QString& table, Primitive primitive)
{
    const Requete& req = xLIB_Req(noRequete);
    const QByteArray octets = enregistrement(req.Tampon);
    if (octets.isEmpty())
        return kStatutEnregistrementTropLong;
    int32_t nombre = 1;
    int32_t second = 1;
    return primitive(req.NoCurseur, nombre, table, second, octets);
}

} // namespace

int16_t MoteurXQL::inserer(int16_t noRequete, const QString& table)
{
    return ecrire(noRequete, table, &xql::xInsert);
}

int16_t MoteurXQL::mettreAJour(int16_t noRequete, const QString& table)
{
    return xLIB_StatutNormalise(ecrire(noRequete, table, &xql::xUpdate));
}

int16_t xqlLireVariable(int16_t curseur, int16_t option)
{
    EnregistrementXQL<25000>& enr = tamponsXQL().EnrXQL25000;
    QByteArray tampon = enr.versAnsi();
    int32_t longueur = static_cast<int32_t>(tampon.size());
    int32_t nombre = 1;
    int32_t second = 999999;
    const int16_t statut = xql::xFetch(curseur, longueur, option, nombre, second, tampon);
    enr.depuisAnsi(tampon);
    return statut;
}

int16_t MoteurXQL::lire(int16_t noRequete, int16_t operation, int16_t typeLock, QString& enregistrement)
{
    return xLIB_StatutNormalise(
        lireEnregistrement(xLIB_Req(noRequete), static_cast<int16_t>(operation + typeLock), enregistrement));
}

int16_t MoteurXQL::deverrouiller(int16_t noRequete)
{
    const Requete& req = xLIB_Req(noRequete);
    // From version 4 on, a request never read holds no lock to release.
    if (ctx().VersionMoteurBD.toDouble() >= 4.0 && !req.EnrLu)
        return 0;
    QString enregistrement;
    return xLIB_StatutNormalise(lireEnregistrement(req, kOperationDeverrouiller, enregistrement));
}

int32_t MoteurXQL::rejets(int16_t noRequete)
{
    QByteArray bloc(255, ' ');
    if (xql::XQLStatus(xLIB_Req(noRequete).NoCurseur, 0, bloc) != 0 || bloc.size() < 8)
        return 0;
    return qFromLittleEndian<qint32>(bloc.constData() + 4);
}

int16_t MoteurXQL::executer(const QString& texteMoteur, const QString& texteSQL)
{
    int16_t curseur = -1;
    int16_t statut = allouerCurseur(curseur);
    if (statut != 0)
        return statut;
    const bool basculer = !texteSQL.startsWith(QStringLiteral("SET ")) && xLIB_BD().LectureSeulParDefaut;
    const auto compiler = [curseur](const QString& sql) {
        int32_t longueur = static_cast<int32_t>(sql.size()) + 1;
        return xLIB_StatutNormalise(xql::XQLCompile(curseur, longueur, sql));
    };
    if (basculer)
        statut = compiler(QStringLiteral("SET OPENMODE = NORMAL"));
    if (statut == 0) {
        statut = compiler(texteMoteur);
        if (basculer)
            compiler(QStringLiteral("SET OPENMODE = READONLY"));
    }
    xql::XQLFree(curseur);
    return statut;
}

RequeteCatalogue MoteurXQL::catalogueTable() const
{
    return {QStringLiteral("SELECT * FROM X$File WHERE Xf$Name = @Nom"), {QStringLiteral("Xf$Id"), QStringLiteral("Xf$Loc")}};
}

RequeteCatalogue MoteurXQL::catalogueChamp(int32_t idTable) const
{
    return {QStringLiteral("SELECT * FROM X$Field WHERE Xe$File = ") + QString::number(idTable)
                + QStringLiteral(" AND Xe$Name = @Nom"),
            {QStringLiteral("Xe$Id"), QStringLiteral("Xe$DataType"), QStringLiteral("Xe$Size"), QStringLiteral("Xe$Dec")}};
}

CatalogueDictionnaire MoteurXQL::catalogueDictionnaire() const
{
    CatalogueDictionnaire c;
    c.Prefixe = QStringLiteral("x$File.");
    c.TableNom = QStringLiteral("Xf$Name");
    c.TableId = QStringLiteral("Xf$ID");
    c.TableChemin = QStringLiteral("Xf$Loc");
    c.ListeMoteur = true;
    c.UnChamp = QStringLiteral("SELECT * FROM X$FIELD WHERE XE$FILE = @NOFICHIER AND XE$NAME = @NOMCHAMP ORDER BY XE$FILE,XE$ID");
    c.Champs = QStringLiteral("SELECT * FROM X$FIELD WHERE XE$FILE = @NOFICHIER ORDER BY XE$FILE,XE$ID");
    c.ChampNom = QStringLiteral("Xe$Name");
    c.ChampId = QStringLiteral("Xe$Id");
    c.ChampType = QStringLiteral("Xe$DataType");
    c.ChampLongueur = QStringLiteral("Xe$Size");
    c.ChampDecimales = QStringLiteral("Xe$Dec");
    c.Index = QStringLiteral("SELECT * FROM X$INDEX WHERE XI$FILE = @NOFICHIER ORDER BY XI$FILE, XI$NUMBER");
    c.IndexNumero = QStringLiteral("XI$NUMBER");
    c.IndexChamp = QStringLiteral("XI$FIELD");
    c.ChampExiste = QStringLiteral("SELECT * FROM X$FILE, X$FIELD WHERE X$FILE.XF$NAME = @NomTable AND X$FIELD.XE$FILE = "
                                   "X$FILE.XF$ID AND X$FIELD.XE$NAME = @NomChamp");
    return c;
}

QString MoteurXQL::requeteTablesDictionnaire(const QStringList& champs, bool) const
{
    const QString colonnes = QStringLiteral("SELECT X$File.Xf$Name, X$File.Xf$ID, X$File.Xf$Loc FROM x$File");
    if (champs.isEmpty())
        return colonnes + u' ';
    QString sql = colonnes + QStringLiteral(", X$Field WHERE X$Field.Xe$Name IN (");
    for (qsizetype i = 0; i < champs.size(); ++i)
        sql += u'\'' + champs[i] + (i + 1 < champs.size() ? QStringLiteral("', ") : QStringLiteral("') "));
    return sql + QStringLiteral("AND X$Field.Xe$File = X$File.Xf$Id ");
}

} // namespace vora
