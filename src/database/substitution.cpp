// Parameter substitution and the session's open mode.
#include "database/substitution.h"

#include "ado/command.h"
#include "ado/recordset.h"
#include "core/conversions.h"
#include "core/machine.h"
#include "core/textes.h"
#include "database/apiado.h"
#include "database/donnees.h"
#include "database/requetes.h"
#include "database/erreurs.h"
#include "database/lecture.h"
#include "database/apimoteur.h"
#include "database/requeteslib.h"
#include "database/statuts.h"
#include "database/trace.h"
#include "winapi/vberror.h"
#include "xql/xql.h"

#include <QDate>
#include <algorithm>
#include <QStringList>

#include <limits>

namespace vora {
namespace {

constexpr int16_t kStatutCompilationPerdue = 221;
const QChar kNul(u'\0');

// The items of a NUL-terminated list, trimmed. Room for every item the text can hold.
QStringList elements(const QString& liste)
{
    QStringList t(liste.count(kNul) + 1);
    t.resize(LIB_ExtraireValeur(liste, t, QString(kNul), false, true, true));
    return t;
}

int16_t substituer(const Requete& req)
{
    // The engine's call takes each list's length on 16 bits: a longer list is refused, never
    // cut to what the length would wrap to.
    constexpr qsizetype longueurMax = std::numeric_limits<int16_t>::max();
    if (req.Variables.size() > longueurMax || req.Valeurs.size() > longueurMax)
        return kStatutListesInvalides;
    return xql::XQLSubst(req.NoCurseur, req.NbVar, static_cast<int16_t>(req.Variables.size()), req.Variables,
                         static_cast<int16_t>(req.Valeurs.size()), req.Valeurs);
}

// The report of a substitution refused or failed, with its lists.
void signaler(const Requete& req, int16_t statut)
{
    xLIB_ErreurBD(REQNULL, statut,
                  req.TexteSQL + QStringLiteral("\r\n\r\nNbVar=") + QString::number(req.NbVar)
                      + QStringLiteral("\r\nVariable=") + xLIB_NulEnTilde(req.Variables)
                      + QStringLiteral("\r\nValeur=") + xLIB_NulEnTilde(req.Valeurs),
                  QStringLiteral("LIB_SubstSQL"), false, QString());
}

// A value given to a SQL Server parameter, by the parameter's type.
int32_t donnerValeur(ado::Parameter& p, const QString& valeur)
{
    switch (p.Type()) {
    case ado::DataType::Boolean:
        try {
            return p.setValue(LIB_CBool(valeur));
        } catch (const winapi::RuntimeError& e) {
            return e.number();
        }
    case ado::DataType::DBTimeStamp: {
        const QString v = valeur == QStringLiteral("00/00/0000") ? QStringLiteral("01/01/1800") : valeur;
        return p.setValue(QDate(v.right(4).toInt(), v.left(2).toInt(), v.mid(3, 2).toInt()));
    }
    default:
        return p.setValue(valeur);
    }
}

int16_t substituerServeur(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    const QStringList noms = elements(req.Variables);
    const QStringList valeurs = elements(req.Valeurs);
    if (noms.size() != req.NbVar || valeurs.size() != req.NbVar || req.NbVar > kNbVariablesMax) {
        donnees().DerniereErreurADO = QStringLiteral("Variable <> Valeur (NbVar = ") + QString::number(req.NbVar)
                                      + QLatin1Char(')');
        if (req.AfficherErreur)
            signaler(req, kStatutListesInvalides);
        return kStatutListesInvalides;
    }
    ObjetsAdo& objets = xLIB_ObjetsAdo(noRequete);
    if (!objets.RecordsetAdo || !objets.CommandeAdo)
        return xLIB_StatutNormalise(kErreurObjetAbsent);
    ado::Command& commande = *objets.CommandeAdo;
    int32_t erreur = 0;
    const size_t nbParametres =
        req.NbParametres > 0 ? std::min(static_cast<size_t>(req.NbParametres), req.Parametres.size()) : 0;
    for (qsizetype i = 0; i < noms.size() && erreur == 0; ++i) {
        const QString nom = u'@' + noms[i];
        for (size_t j = 0; j < nbParametres && erreur == 0; ++j) {
            ado::Parameter* p = commande.parameters().Item(static_cast<int>(j));
            if (nom.compare(req.Parametres[j], Qt::CaseInsensitive) != 0)
                continue;
            erreur = p ? donnerValeur(*p, valeurs[i]) : ado::err::ItemNotFound;
        }
    }
    if (erreur != 0)
        return xLIB_StatutNormalise(erreur);
    ado::Recordset& rs = *objets.RecordsetAdo;
    if (rs.State() == ado::ObjectState::Open)
        erreur = xLIB_ApiADO_FermerRecordset(rs);
    if (erreur == 0) {
        rs.setProperty(QStringLiteral("Preserve on Abort"), true);
        rs.setProperty(QStringLiteral("Preserve on Commit"), true);
        rs.setCursorType(ado::CursorType::Dynamic);
        rs.setLockType(static_cast<ado::LockType>(xLIB_ApiADO_TypeLock(req.ModeOuverture)));
        erreur = rs.Open(commande);
    }
    if (erreur != 0)
        return xLIB_StatutNormalise(erreur);
    return req.NbChamp == 0 ? xLIB_DefiniSQL(noRequete) : 0;
}

int16_t substituerPervasive(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    const bool ecriture = req.ModeOuverture == SQL_ECRITURE;
    if (ecriture)
        xLIB_ModeOuverture(true);
    int16_t statut = substituer(req);
    if (statut == kStatutCompilationPerdue && !LIB_PosteDeveloppement()) {
        int32_t longueur = static_cast<int32_t>(req.TexteMoteur.size()) + 1;
        statut = xLIB_StatutNormalise(xql::XQLCompile(req.NoCurseur, longueur, req.TexteMoteur));
        if (statut == 0)
            statut = substituer(req);
    }
    if (statut == 0)
        statut = xql::XQLExec(req.NoCurseur);
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_SubstSQL"), noRequete, statut, xLIB_TexteVariables(req.Variables, req.Valeurs));
    if (statut > 0 && req.AfficherErreur)
        signaler(req, statut);
    if (ecriture)
        xLIB_ModeOuverture(false);
    return statut;
}

} // namespace

int16_t LIB_SubstSQL(int16_t noRequete, int16_t nbVar, const QString& variables, const QString& valeurs)
{
    Requete& req = xLIB_Req(noRequete);
    req.NbVar = nbVar;
    req.Variables = variables;
    req.Valeurs = valeurs;
    req.SubstAppliquee = false;
    if (req.OuvertePar == kOuvertParSqlEcriture)
        return xLIB_SubstSQL(noRequete);
    return 0;
}

int16_t xLIB_SubstSQL(int16_t noRequete)
{
    const int16_t statut = xLIB_EstPervasive() ? substituerPervasive(noRequete) : substituerServeur(noRequete);
    xLIB_Req(noRequete).SubstAppliquee = statut == 0;
    return statut;
}

QString xLIB_TexteVariables(const QString& variables, const QString& valeurs)
{
    const QStringList noms = elements(variables);
    const QStringList vals = elements(valeurs);
    if (noms.size() != vals.size())
        return QStringLiteral("Erreur Variable <> Valeur =") + variables + u'/' + valeurs;
    QString texte;
    for (qsizetype i = 0; i < noms.size(); ++i)
        texte += noms[i] + QStringLiteral(" = '") + vals[i] + QStringLiteral("' ");
    return texte;
}

QString xLIB_NulEnTilde(const QString& texte)
{
    QString t = texte;
    return t.replace(kNul, u'~');
}

void xLIB_ModeOuverture(bool normal, bool fatal)
{
    if (!xLIB_EstPervasive())
        return;
    LIB_ExecSQL(normal ? QStringLiteral("SET OPENMODE = NORMAL") : QStringLiteral("SET OPENMODE = READONLY"), true, fatal,
                true);
}

} // namespace vora
