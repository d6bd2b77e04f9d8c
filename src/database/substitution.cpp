// Parameter substitution and the session's open mode.
#include "database/substitution.h"

#include "core/machine.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/lecture.h"
#include "database/pervasive.h"
#include "database/requeteslib.h"
#include "database/statuts.h"
#include "database/trace.h"
#include "xql/xql.h"

#include <QStringList>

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
    return xql::XQLSubst(req.NoCurseur, req.NbVar, static_cast<int16_t>(req.Variables.size()), req.Variables,
                         static_cast<int16_t>(req.Valeurs.size()), req.Valeurs);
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
        xLIB_ErreurBD(REQNULL, statut,
                      req.TexteSQL + QStringLiteral("\r\n\r\nNbVar=") + QString::number(req.NbVar)
                          + QStringLiteral("\r\nVariable=") + xLIB_NulEnTilde(req.Variables)
                          + QStringLiteral("\r\nValeur=") + xLIB_NulEnTilde(req.Valeurs),
                      QStringLiteral("LIB_SubstSQL"), false, QString());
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
    const int16_t statut = xLIB_EstPervasive() ? substituerPervasive(noRequete) : kStatutConnexionEchouee;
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

void xLIB_ModeOuverture(bool normal)
{
    if (!xLIB_EstPervasive())
        return;
    LIB_ExecSQL(normal ? QStringLiteral("SET OPENMODE = NORMAL") : QStringLiteral("SET OPENMODE = READONLY"), true, false,
                true);
}

} // namespace vora
