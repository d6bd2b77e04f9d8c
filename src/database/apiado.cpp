// The SQL Server side of the engine layer over the ADO stand-in.
#include "database/apiado.h"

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
#include "database/moteurado.h"
#include "database/requetes.h"
#include "database/statuts.h"
#include "winapi/vberror.h"

#include <QDate>
#include <QDateTime>

namespace vora {
namespace {

constexpr int16_t kStatutConnexionRefusee = 12;
constexpr int16_t kStatutFinDesLignes = 9;
const QString kDateVideServeur = QStringLiteral("18000101");
const QString kDateVide = QStringLiteral("00000000");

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
    auto moteur = std::make_shared<MoteurADO>();
    if (const int32_t erreur = moteur->connecter(texteConnexion); erreur != 0) {
        d.DerniereErreurADO =
            moteur->descriptionErreur(erreur) + QStringLiteral(" (") + QString::number(erreur) + QLatin1Char(')');
        bd.Moteur.reset();
        bd.ConnexionAdo.reset();
        return kStatutConnexionRefusee;
    }
    bd.ConnexionAdo = moteur;
    bd.Moteur = std::move(moteur);
    return 0;
}

ado::Connection* xLIB_ApiADO_Connexion(int16_t)
{
    auto* moteur = dynamic_cast<MoteurADO*>(xLIB_BD().Moteur.get());
    return moteur ? &moteur->connexion() : nullptr;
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
    return xLIB_Moteur().ouvrirCurseur(noRequete);
}

int16_t xLIB_ApiADO_Deplacer(int16_t noRequete, int16_t operation)
{
    MoteurBD& moteur = xLIB_Moteur();
    if (operation == SQL_UNLOCK)
        return moteur.deverrouiller(noRequete);
    QString aucun;
    return moteur.lire(noRequete, operation, SQL_NOLOCK, aucun);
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
    auto* moteur = dynamic_cast<MoteurADO*>(&xLIB_Moteur());
    return moteur ? moteur->ajouter(noRequete, copie, valeurs) : xLIB_StatutNormalise(kErreurObjetAbsent);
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

// The server's own routines, for a request of a SQL Server database.
namespace {
MoteurADO* moteurServeur()
{
    return dynamic_cast<MoteurADO*>(&xLIB_Moteur());
}
} // namespace

int16_t xLIB_ApiADO_Ecrire(int16_t noRequete)
{
    MoteurADO* moteur = moteurServeur();
    return moteur ? moteur->ecrire(noRequete) : xLIB_StatutNormalise(kErreurObjetAbsent);
}

int16_t xLIB_ApiADO_RecommencerAjout(int16_t noRequete)
{
    MoteurADO* moteur = moteurServeur();
    return moteur ? moteur->recommencerAjout(noRequete) : xLIB_StatutNormalise(kErreurObjetAbsent);
}

int16_t xLIB_ApiADO_Inserer(int16_t noRequete)
{
    return xLIB_Moteur().inserer(noRequete, QString());
}

int16_t xLIB_ApiADO_NouvelleLigne(int16_t noRequete)
{
    return xLIB_Moteur().nouvelleLigne(noRequete);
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
    auto* moteur = dynamic_cast<MoteurADO*>(xLIB_BD().Moteur.get());
    return moteur ? moteur->executerSurConnexion(texte, false) : xLIB_StatutNormalise(ado::err::ConnectionUnusable);
}

int16_t xLIB_ApiADO_ExecTransaction(const QString& texte)
{
    auto* moteur = dynamic_cast<MoteurADO*>(xLIB_BD().Moteur.get());
    return moteur ? moteur->executerSurConnexion(texte, true) : xLIB_StatutNormalise(ado::err::ConnectionUnusable);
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
