// The SQL Server side of the engine layer over the ADO stand-in.
#include "database/apiado.h"

#include "ado/command.h"
#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/champs.h"
#include "database/erreurs.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/statuts.h"
#include "winapi/vberror.h"

#include <QDate>
#include <QDateTime>

namespace vora {
namespace {

constexpr int32_t kDelaiCommandesSecondes = 300;
constexpr int16_t kStatutConnexionRefusee = 12;
constexpr int16_t kStatutCurseurPerdu = -2;
constexpr int16_t kStatutFinDesLignes = 9;
constexpr int16_t kRelireAussi5 = 5;
constexpr int16_t kRelireAussi6 = 6;
const QString kDateVideServeur = QStringLiteral("18000101");
const QString kDateVide = QStringLiteral("00000000");

// The connection of a SQL Server database, seen by the status normalisation through its
// error list.
class ConnexionServeur final : public ErreursConnexion {
public:
    ado::Connection connexion;

    std::optional<int32_t> erreurNative(int index) const override
    {
        const ado::Error* e = connexion.errors().Item(index);
        return e ? std::optional<int32_t>(e->NativeError) : std::nullopt;
    }
    QString descriptionErreur(int32_t numero) const override
    {
        const ado::Error& e = connexion.lastError();
        return e.Number == numero && !e.Description.isEmpty() ? e.Description : ado::describe(numero);
    }
};

// The error a run of calls that go on after an error leaves: the last one raised.
struct ErreurLaissee {
    int32_t numero = 0;
    void noter(int32_t n)
    {
        if (n != 0)
            numero = n;
    }
};

QString descriptionErreur(int32_t numero)
{
    const auto& connexion = xLIB_BD().ConnexionAdo;
    const QString d = connexion ? connexion->descriptionErreur(numero) : QString();
    return d.isEmpty() ? ado::describe(numero) : d;
}

// A parameter's first value, by its type, until the substitution gives the real one.
int32_t premiereValeur(ado::Parameter& p)
{
    switch (static_cast<int32_t>(p.Type())) {
    case 2: case 3: case 4: case 5: case 16: case 20: case 128: case 131:
        return p.setValue(0);
    case 7: case 133: case 134: case 135:
        return p.setValue(QDate(1900, 1, 1));
    case 11:
        return p.setValue(true);
    default:
        return p.setValue(QString()) == 0 ? 0 : p.setValue(0);
    }
}

// A first or last move; a lost cursor is requeried and the move tried once more.
int32_t deplacerAuBout(ado::Recordset& rs, int32_t (ado::Recordset::*move)())
{
    const int32_t rc = (rs.*move)();
    if (rc != ado::err::Unexpected)
        return rc;
    ErreurLaissee e;
    e.noter(rs.Requery());
    e.noter((rs.*move)());
    return e.numero;
}

// A value as the run time's text; whole numbers of any width as their digits.
QString texteVb(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    default:
        return LIB_CStr(v);
    }
}

QDate dateDe(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

// A decimal in the run time's text form: no zero before the point (".5", "-.25").
QString texteDecimal(const QVariant& v)
{
    QString t = v.typeId() == QMetaType::QString ? v.toString() : texteVb(v);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QStringLiteral("-0.")))
        t.remove(1, 1);
    return t;
}

// A time as eight digits hhmmsscc: the number a float column holds, or the time of a
// date-time column.
QString texteHeure(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time().toString(QStringLiteral("HHmmss")) + QStringLiteral("00");
    return (QStringLiteral("00000000") + texteVb(v)).right(8);
}

// The library's text of a field value, read form or display form.
QString texteValeur(const DescripteurChamp& c, const QVariant& v, bool affichage)
{
    const bool nul = !v.isValid() || v.isNull();
    switch (c.Type) {
    case 0:
    case 13:
        return nul ? QString() : v.toString();
    case 3: {
        QString t = nul ? kDateVide : dateDe(v).toString(QStringLiteral("yyyyMMdd"));
        if (t == kDateVideServeur)
            t = kDateVide;
        return affichage ? LIB_FormaterDate(t) : t;
    }
    case 4: {
        // A Null time reads as no time rather than ending the program.
        const QString t = nul ? kDateVide : texteHeure(v);
        return affichage ? LIB_FormaterTime(t, true) : t;
    }
    case 5: {
        const QString t = nul ? QStringLiteral("0") : texteDecimal(v);
        return affichage ? LIB_FormaterNombre(t, false, c.DecPos) : t;
    }
    case 7: {
        const bool vrai = !nul && v.toBool();
        if (affichage)
            return ctx().ListeOuiNon.texte().mid(vrai ? 0 : 6, 6);
        return vrai ? QStringLiteral("-1") : QStringLiteral("0");
    }
    default:
        return nul ? QString() : texteVb(v);
    }
}

// Development mode: a time that is not "hhmm", "hhmmss" or eight digits, or whose hours pass
// 24 or minutes or seconds 60, is warned of; it is stored all the same.
void avertirHeure(const DescripteurChamp& c, const Requete& req, const QString& heure)
{
    if (!ctx().ModeDeveloppement)
        return;
    const QString fin = QStringLiteral("\r\nChamp [") + c.Nom + u']' + LIB_SautLigne(2) + QStringLiteral("TypeChamp=TIME")
                        + LIB_SautLigne(2) + QStringLiteral("Valeur [") + heure + u']' + LIB_SautLigne(2)
                        + QStringLiteral("Requête=") + req.TexteSQL;
    const qsizetype n = heure.size();
    if (n != 4 && n != 6 && n != 8)
        LIB_Message(QStringLiteral("LongueurValeur=") + QString::number(n) + fin, 14, QStringLiteral("Erreur : LIB_InitChamp"));
    else if (heure.left(2) > QStringLiteral("24") || heure.mid(2, 2) > QStringLiteral("60")
             || (n > 4 && heure.mid(4, 2) > QStringLiteral("60")))
        LIB_Message(fin.mid(2), 14, QStringLiteral("Erreur : LIB_InitChamp"));
}

} // namespace

int16_t xLIB_ApiADO_Login(const QString& texteConnexion)
{
    DonneesBD& d = donnees();
    BaseDonnees& bd = xLIB_BD(d.NbBD);
    auto serveur = std::make_shared<ConnexionServeur>();
    ado::Connection& c = serveur->connexion;
    c.setConnectionString(texteConnexion);
    int32_t erreur = c.setCommandTimeout(kDelaiCommandesSecondes);
    c.setIsolationLevel(ado::IsolationReadCommitted);
    if (erreur == 0)
        erreur = c.Open(QString(), QString(), QString(), ado::OptionUnspecified);
    for (const char* instruction : {"SET DATEFORMAT mdy", "SET LOCK_TIMEOUT 0", "SET IMPLICIT_TRANSACTIONS OFF",
                                    "SET CURSOR_CLOSE_ON_COMMIT OFF"}) {
        if (erreur == 0)
            erreur = c.Execute(QString::fromLatin1(instruction));
    }
    if (erreur != 0) {
        d.DerniereErreurADO =
            serveur->descriptionErreur(erreur) + QStringLiteral(" (") + QString::number(erreur) + QLatin1Char(')');
        bd.ConnexionAdo.reset();
        return kStatutConnexionRefusee;
    }
    bd.ConnexionAdo = std::move(serveur);
    return 0;
}

ado::Connection* xLIB_ApiADO_Connexion(int16_t)
{
    auto* serveur = dynamic_cast<ConnexionServeur*>(xLIB_BD().ConnexionAdo.get());
    return serveur ? &serveur->connexion : nullptr;
}

int16_t xLIB_ApiADO_TypeLock(int16_t modeOuverture)
{
    return static_cast<int16_t>(modeOuverture == SQL_ECRITURE ? ado::LockType::Pessimistic : ado::LockType::Optimistic);
}

ado::Recordset* xLIB_RecordsetAdo(int16_t noRequete)
{
    return xLIB_ObjetsAdo(noRequete).RecordsetAdo.get();
}

int16_t xLIB_ApiADO_OuvrirCurseur(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    ObjetsAdo& objets = xLIB_ObjetsAdo(noRequete);
    ado::Connection* connexion = xLIB_ApiADO_Connexion();
    ErreurLaissee erreur;
    if (!objets.RecordsetAdo) {
        objets.RecordsetAdo = std::make_shared<ado::Recordset>();
        objets.RecordsetAdo->setActiveConnection(connexion);
    } else {
        if (req.EnrModifie)
            erreur.noter(objets.RecordsetAdo->CancelUpdate());
        if (objets.RecordsetAdo->State() == ado::ObjectState::Open)
            erreur.noter(objets.RecordsetAdo->Close());
    }
    req.EnrModifie = false;
    ado::Recordset& rs = *objets.RecordsetAdo;
    if (erreur.numero == 0) {
        rs.setCursorLocation(ado::CursorLocation::Server);
        rs.setCursorType(ado::CursorType::Dynamic);
        rs.setLockType(static_cast<ado::LockType>(xLIB_ApiADO_TypeLock(req.ModeOuverture)));
        erreur.noter(rs.setProperty(QStringLiteral("Preserve on Abort"), true));
        erreur.noter(rs.setProperty(QStringLiteral("Preserve on Commit"), true));
    }
    if (req.NbParametres < 1) {
        erreur.noter(rs.Open(req.TexteMoteur, connexion));
    } else {
        objets.CommandeAdo = std::make_shared<ado::Command>();
        ado::Command& commande = *objets.CommandeAdo;
        commande.setActiveConnection(connexion);
        commande.setCommandText(req.TexteMoteur);
        erreur.noter(commande.parameters().Refresh());
        for (int i = 0; i < commande.parameters().Count(); ++i)
            erreur.noter(premiereValeur(*commande.parameters().Item(i)));
        erreur.noter(rs.Open(commande));
    }
    const int16_t statut = xLIB_StatutNormalise(erreur.numero);
    if (erreur.numero != 0)
        LIB_Message(QStringLiteral("Erreur = ") + QString::number(erreur.numero) + QStringLiteral(" : ")
                        + descriptionErreur(erreur.numero) + LIB_SautLigne(2) + req.TexteMoteur,
                    12);
    return statut;
}

int16_t xLIB_ApiADO_Deplacer(int16_t noRequete, int16_t operation)
{
    ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    if (!rs)
        return xLIB_StatutNormalise(kErreurObjetAbsent);
    ErreurLaissee erreur;
    switch (operation) {
    case SQL_PREMIER: erreur.noter(deplacerAuBout(*rs, &ado::Recordset::MoveFirst)); break;
    case SQL_SUIVANT: erreur.noter(rs->MoveNext()); break;
    case SQL_PRECEDENT: erreur.noter(rs->MovePrevious()); break;
    case SQL_DERNIER: erreur.noter(deplacerAuBout(*rs, &ado::Recordset::MoveLast)); break;
    case SQL_UNLOCK:
        // Leaving the record releases its lock; where the cursor ends up does not matter.
        rs->MoveFirst();
        rs->MovePrevious();
        break;
    case SQL_COURANT:
    case kRelireAussi5:
    case kRelireAussi6:
        // The current record read again as it now stands; none there is the end of the rows.
        if (const int32_t rc = rs->Resync(); rc == ado::err::RowNotFound || rc == ado::err::NoCurrentRecord)
            return kStatutFinDesLignes;
        else
            erreur.noter(rc);
        break;
    default: break;
    }
    if (erreur.numero == 0 && operation != SQL_UNLOCK && (rs->Bof() || rs->Eof()))
        return kStatutFinDesLignes;
    if (erreur.numero == ado::err::Unexpected)
        return kStatutCurseurPerdu;
    return xLIB_StatutNormalise(erreur.numero);
}

int32_t xLIB_ApiADO_FermerRecordset(ado::Recordset& recordset)
{
    int32_t erreur = recordset.Close();
    if (erreur == ado::err::NotAllowedInContext) {
        recordset.CancelUpdate();
        erreur = recordset.Close();
    }
    return erreur;
}

int16_t xLIB_ApiADO_AjouterModifier(int16_t noRequete, bool copie, QVariantList& valeurs)
{
    if (!xLIB_VerifierCompilation(noRequete))
        return -1;
    ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    if (!rs)
        return xLIB_StatutNormalise(kErreurObjetAbsent);
    const int16_t statut = xLIB_StatutNormalise(rs->AddNew());
    if (statut != 0 || !copie)
        return statut;
    xLIB_Req(noRequete).EnrModifie = true;
    for (int i = 0; i < rs->fields().Count(); ++i) {
        const int32_t erreur = i < valeurs.size() ? rs->fields().Item(i)->setValue(valeurs[i]) : winapi::vbErrSubscript;
        if (erreur != 0)
            return xLIB_StatutNormalise(erreur);
    }
    return 0;
}

void xLIB_ApiADO_LireValeurs(int16_t noRequete, QVariantList& valeurs)
{
    valeurs.clear();
    const ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    if (!rs)
        return;
    for (int i = 0; i < rs->fields().Count(); ++i)
        valeurs.append(rs->fields().Item(i)->Value());
}

void xLIB_ApiADO_InitChamp(int16_t noRequete, int16_t noChamp, const QVariant& champ, const QVariant& valeur)
{
    const Requete& req = xLIB_Req(noRequete);
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, noChamp);
    if (c.Type == 7 && !xLIB_LogiqueAcceptee(c, req, valeur))
        return;
    if (c.Type == 4)
        avertirHeure(c, req, valeur.toString());
    ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    int32_t erreur = 0;
    try {
        QVariant v;
        switch (c.Type) {
        case 0: {
            const QString t = valeur.isNull() ? QString() : LIB_CStr(valeur);
            xLIB_AvertirLongueurChamp(c, req, t);
            v = t.left(std::max<int16_t>(c.Longueur, 0));
            break;
        }
        case 1: v = LIB_CLng(valeur); break;
        case 5: v = LIB_CDbl(valeur); break;
        case 3: {
            const QString t = valeur.toString();
            v = t == kDateVide ? LIB_AAAAMMJJVersDate(kDateVideServeur) : LIB_AAAAMMJJVersDate(t);
            break;
        }
        case 4: v = LIB_CDbl((valeur.toString() + QStringLiteral("00000000")).left(8)); break;
        case 7: v = LIB_CBool(valeur); break;
        default: v = valeur; break;
        }
        ado::Field* f = rs ? rs->fields().Item(noChamp) : nullptr;
        erreur = !rs ? kErreurObjetAbsent : !f ? ado::err::ItemNotFound : f->setValue(v);
    } catch (const winapi::RuntimeError& e) {
        erreur = e.number();
    }
    if (erreur == 0)
        return;
    const QString appel = QStringLiteral("LIB_InitChamp('") + champ.toString() + QStringLiteral("',") + valeur.toString()
                          + QStringLiteral(") ");
    const QString texte = erreur == ado::err::ItemNotFound
                              ? appel.trimmed() + QStringLiteral(" inexistant")
                              : appel + LIB_SautLigne(2) + QStringLiteral(" Statut = ") + QString::number(erreur)
                                    + QStringLiteral(" - ") + descriptionErreur(erreur);
    xLIB_ErreurBD(noRequete, -1, texte + LIB_SautLigne(2) + req.TexteSQL, QStringLiteral("LIB_BD110"), true, QString());
}

int16_t xLIB_ApiADO_Ecrire(int16_t noRequete)
{
    ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    const int32_t erreur = rs ? rs->Update() : kErreurObjetAbsent;
    // A change that failed is dropped: the next move would write it, outside any transaction.
    if (erreur != 0 && rs && rs->editMode() == ado::EditMode::InProgress)
        rs->CancelUpdate();
    xLIB_Req(noRequete).EnrModifie = false;
    return xLIB_StatutNormalise(erreur);
}

int16_t xLIB_ApiADO_RecommencerAjout(int16_t noRequete)
{
    QVariantList valeurs;
    xLIB_ApiADO_LireValeurs(noRequete, valeurs);
    return xLIB_ApiADO_AjouterModifier(noRequete, true, valeurs);
}

int16_t xLIB_ApiADO_Inserer(int16_t noRequete)
{
    const int16_t statut = xLIB_ApiADO_Ecrire(noRequete);
    if (statut == 0)
        xLIB_ApiADO_RecommencerAjout(noRequete);
    return statut;
}

int16_t xLIB_ApiADO_NouvelleLigne(int16_t noRequete)
{
    const ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    if (rs && rs->editMode() == ado::EditMode::Add)
        return 0;
    QVariantList aucune;
    return xLIB_ApiADO_AjouterModifier(noRequete, false, aucune);
}

QString xLIB_ApiADO_ValeurChampReq(int16_t positionBD, int16_t noRequete, const QVariant& champ, bool affichage,
                                   const QString& routine)
{
    const BDTemporaire bd(positionBD);
    const int16_t no = xLIB_NoChamp(-1, noRequete, champ, true);
    if (no < 0)
        return QString();
    const Requete& req = xLIB_Req(noRequete);
    const ado::Recordset* rs = xLIB_RecordsetAdo(noRequete);
    ErreurLaissee erreur;
    QVariant valeur;
    if (!rs) {
        erreur.noter(kErreurObjetAbsent);
    } else if (rs->fields().Count() == 0) {
        return QString();
    } else if (const ado::Field* f = rs->fields().Item(no)) {
        erreur.noter(f->getValue(valeur));
    } else {
        erreur.noter(ado::err::ItemNotFound);
    }
    const DescripteurChamp& c = xLIB_DescChamp(noRequete, no);
    QString texte = texteValeur(c, valeur, affichage);
    if (c.Type == 0 && texte.isEmpty())
        texte = QString(std::max<int16_t>(c.Longueur, 0), u' ');
    if (erreur.numero == ado::err::ItemNotFound)
        xLIB_ErreurBD(noRequete, -1,
                      routine + QStringLiteral("('") + champ.toString() + QStringLiteral("') inexistant")
                          + LIB_SautLigne(2) + req.TexteSQL,
                      QStringLiteral("LIB_BD110"), true, QString());
    else if (erreur.numero > 0)
        xLIB_ErreurBD(noRequete, -1,
                      routine + QStringLiteral(" : Erreur = ") + QString::number(erreur.numero) + u' '
                          + descriptionErreur(erreur.numero) + LIB_SautLigne(2) + req.TexteSQL,
                      QStringLiteral("LIB_BD110"), true, QString());
    return texte;
}

int16_t xLIB_ApiADO_Exec(const QString& texte)
{
    ado::Connection* connexion = xLIB_ApiADO_Connexion();
    if (!connexion)
        return xLIB_StatutNormalise(ado::err::ConnectionUnusable);
    return xLIB_StatutNormalise(connexion->Execute(texte, nullptr, ado::ExecuteNoRecords));
}

int16_t xLIB_ApiADO_ExecTransaction(const QString& texte)
{
    ado::Connection* connexion = xLIB_ApiADO_Connexion();
    if (!connexion)
        return xLIB_StatutNormalise(ado::err::ConnectionUnusable);
    if (const int32_t erreur = connexion->BeginTrans(); erreur != 0)
        return xLIB_StatutNormalise(erreur);
    const int16_t statut = xLIB_ApiADO_Exec(texte);
    const int32_t fin = statut == 0 ? connexion->CommitTrans() : connexion->RollbackTrans();
    return statut != 0 ? statut : xLIB_StatutNormalise(fin);
}

int16_t xLIB_TypeADOToTypeMKE(int32_t typeAdo, uint8_t echelle)
{
    switch (typeAdo) {
    case 2: case 3: case 16: case 17: return 1;
    case 5: return 4;
    case 11: return 7;
    case 129: case 200: case 202: return 0;
    case 131: return 5;
    case 135: return echelle == 0 ? 4 : echelle == 3 ? 3 : -1;
    case 201: return 13;
    default: return -1;
    }
}

QString xLIB_DerniereErreurADO()
{
    return donnees().DerniereErreurADO;
}

} // namespace vora
