// Parameter substitution and the session's open mode.
#include "database/substitution.h"

#include "core/textes.h"
#include "database/donnees.h"
#include "database/requetes.h"
#include "database/erreurs.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/analyse.h"
#include "database/apimoteur.h"
#include "database/requeteslib.h"
#include "database/motsClesSql.h"
#include "database/trace.h"

#include <algorithm>

#include <QStringList>


namespace vora {
namespace {

// Gives a request its parameter values and has the engine apply them. LIB_SubstSQL records the
// lists on the request and, for a request opened for SQL writing, applies them at once through
// xLIB_SubstSQL. That routine first compares the expected parameters with the names supplied, then
// brackets the engine call with the open-mode statements when the request writes. Trace, error
// report and a possible new description follow, and SubstAppliquee records the final outcome.
const QChar kNul(u'\0');

// The report of a substitution refused or failed, with its lists.
void signaler(const Requete& req, int16_t statut, const QString& detail)
{
    // The request's details travel in the text, as REQNULL is passed in place of its number. NUL
    // characters in the lists are shown as tildes.
    xLIB_ErreurBD(REQNULL, statut,
                  req.TexteSQL + QStringLiteral("\r\n\r\nNbVar=") + QString::number(req.NbVar)
                      + QStringLiteral("\r\nVariable=") + xLIB_NulEnTilde(req.Variables)
                      + QStringLiteral("\r\nValeur=") + xLIB_NulEnTilde(req.Valeurs),
                  QStringLiteral("LIB_SubstSQL"), false, detail);
}

} // namespace

int16_t LIB_SubstSQL(int16_t noRequete, int16_t nbVar, const QString& variables, const QString& valeurs)
{
    Requete& req = xLIB_Req(noRequete);
    req.NbVar = nbVar;
    req.Variables = variables;
    req.Valeurs = valeurs;
    // New values cancel the earlier substitution until the engine has accepted them.
    req.SubstAppliquee = false;
    // Other requests merely keep their lists, so the 0 returned for them means recorded, not
    // applied.
    if (req.OuvertePar == kOuvertParSqlEcriture)
        return xLIB_SubstSQL(noRequete);
    return 0;
}

int16_t xLIB_SubstSQL(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    MoteurBD& moteur = xLIB_Moteur();
    // A parameter left without a value would be read on no value at all (the server's
    // placeholder): refused before the engine is reached.
    const QString manque = xLIB_ParametreSansValeur(xLIB_ParametresAttendus(req), xLIB_ElementsListe(req.Variables));
    const QString detail = manque.isEmpty() ? QString() : xLIB_RefusParametreSansValeur(manque);
    // One flag governs both mode changes, so the mode is put back exactly when it was set. A
    // refused substitution touches neither.
    const bool ecriture = req.ModeOuverture == SQL_ECRITURE && manque.isEmpty();
    if (ecriture)
        xLIB_ModeOuverture(true);
    int16_t statut = manque.isEmpty() ? moteur.substituer(noRequete) : kStatutParametreSansValeur;
    if (donnees().TraceActive)
        xLIB_Trace(QStringLiteral("LIB_SubstSQL"), noRequete, statut, xLIB_TexteVariables(req.Variables, req.Valeurs));
    // Negative statuses are returned to the caller without a report.
    if (statut > 0 && req.AfficherErreur)
        signaler(req, statut, detail);
    // Runs after a failed substitution too; an early return added above would skip it and leave
    // the mode changed.
    if (ecriture)
        xLIB_ModeOuverture(false);
    // A server request whose describe found no column is described on its reopened recordset.
    if (statut == 0 && req.NbChamp == 0 && !moteur.parEnregistrement())
        statut = xLIB_DefiniSQL(noRequete);
    // Takes the status after the description step, so a failure there also leaves the substitution
    // unapplied.
    req.SubstAppliquee = statut == 0;
    return statut;
}

QStringList xLIB_ParametresAttendus(const Requete& req)
{
    if (!xLIB_NommeDesParametres(req))
        return {};
    QStringList noms;
    // Bounded by the array's size as well as the stored count, so a larger count cannot read past
    // the end.
    for (int16_t i = 0; i < req.NbParametres && i < kNbParametresMax; ++i)
        noms << req.Parametres[static_cast<size_t>(i)];
    return noms + xParametresNommes(req.TexteMoteur);
}

QString xLIB_ParametreSansValeur(const QStringList& attendus, const QStringList& noms)
{
    // Compares names, not values: a parameter supplied with an empty value passes. The first one
    // missing is returned, and an empty answer means that none is.
    for (const QString& parametre : attendus) {
        if (std::none_of(noms.cbegin(), noms.cend(), [&](const QString& nom) { return xMemeParametre(nom, parametre); }))
            return parametre;
    }
    return {};
}

QString xLIB_RefusParametreSansValeur(const QString& nom)
{
    const QString texte = nom + QStringLiteral(" : paramètre sans valeur / parameter without a value");
    // Stored as the last error too, since the engine is not called and would leave no message.
    donnees().DerniereErreurADO = texte;
    return texte;
}

QString xLIB_TexteVariables(const QString& variables, const QString& valeurs)
{
    const QStringList noms = xLIB_ElementsListe(variables);
    const QStringList vals = xLIB_ElementsListe(valeurs);
    // Lists of unequal length cannot be paired, so both are shown raw instead of indexing past the
    // shorter one.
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
    // An empty instruction means that the engine needs no statement for this mode, and nothing is
    // run.
    const QString instruction = xLIB_Moteur().instructionModeOuverture(normal);
    if (!instruction.isEmpty())
        LIB_ExecSQL(instruction, true, fatal, true);
}

} // namespace vora
