// Reading requests and running statements.
#include "database/lecture.h"

#include "core/contexte.h"
#include "core/message.h"
#include "core/textes.h"
#include "database/analyse.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/essais.h"
#include "database/moteur.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "database/statuts.h"
#include "database/substitution.h"
#include "database/trace.h"
#include "database/transactions.h"
#include "runtime/clock.h"


namespace vora {

// Moves the cursor of open requests and runs statements that keep none. LIB_LireSQL applies a
// pending substitution, hands the move to deplacer (or the unlock to the engine), then reports,
// counts and traces the result, leaving it in the request's DernierStatut. xLIB_ExecSQLParametres
// analyses the text into a request of its own, checks that its parameters have values, and lets
// the engine and the command decide between one run and several.
static_assert(SQL_UNLOCK == kOperationDeverrouiller);

namespace {

constexpr int16_t kEnUsage1 = 84;
constexpr int16_t kEnUsage2 = 85;
constexpr int16_t kFinDesLignes = 9;
constexpr int16_t kStatut43 = 43;
constexpr int16_t kDeverrouillageSansVerrou = 821;
constexpr int kEssaisInstruction = 20;

bool enUsage(int16_t statut)
{
    return statut == kEnUsage1 || statut == kEnUsage2;
}

QString texteOperation(int16_t operation, int16_t typeLock)
{
    // Indexed by the operation code, so the order must follow SQL_COURANT (0) to SQL_DERNIER (4).
    static const char* const noms[] = {"SQL_COURANT", "SQL_PREMIER", "SQL_SUIVANT", "SQL_PRECEDENT", "SQL_DERNIER"};
    QString t;
    if (operation >= 0 && operation <= SQL_DERNIER)
        t = QString::fromLatin1(noms[operation]);
    else if (operation == SQL_UNLOCK)
        t = QStringLiteral("SQL_UNLOCK");
    else
        t = QStringLiteral("Operation ") + QString::number(operation);
    if (typeLock == SQL_LOCK)
        t += QStringLiteral("{LOCK}");
    else if (typeLock == SQL_MLOCK)
        t += QStringLiteral("{MLOCK}");
    return t;
}

void avertissementsDeveloppement(const Requete& req, int16_t operation)
{
    const ContexteLibrairie& c = ctx();
    if (c.ArretApresMessage || !donnees().VerifierRequetes || !c.ModeDeveloppement)
        return;
    if (operation == SQL_COURANT)
        LIB_Message(QStringLiteral("LIB_LireSQL : SQL_COURANT non supporté") + LIB_SautLigne(2) + req.TexteSQL, -1);
    else if ((operation == SQL_PREMIER || operation == SQL_DERNIER) && req.OuvertePar == kOuvertParSqlEcriture
             && req.NbParametres > 0 && !req.SubstAppliquee)
        LIB_Message(QStringLiteral("LIB_LireSQL : SQL_PREMIER, SQL_DERNIER sans LIB_SubstSQL() ") + LIB_SautLigne(2)
                        + req.TexteSQL,
                    -1);
}

int16_t deplacer(int16_t noRequete, int16_t operation, int16_t typeLock)
{
    Requete& req = xLIB_Req(noRequete);
    DonneesBD& d = donnees();
    // The flag is shared by all requests: after the first warning no other is given, whichever
    // request reads next. The read itself goes on.
    if (!d.LireSQLAverti && req.ModeOuverture == SQL_LECTURE && ctx().ModeDeveloppement && typeLock != 0) {
        xLIB_ErreurBD(noRequete, 0,
                      QStringLiteral("ModeOuverture = SQL_LECTURE And TypeLock <> SQL_NOLOCK") + LIB_SautLigne(2)
                          + QStringLiteral("Req = ") + req.TexteSQL,
                      QStringLiteral("LIB_LireSQL"), false, QString());
        d.LireSQLAverti = true;
    }
    MoteurBD& moteur = xLIB_Moteur();
    // Until a first read succeeds, a request open for writing is read between
    // xLIB_ModeOuverture(true) and xLIB_ModeOuverture(false). The loop between them must not
    // return, or the second call would be missed.
    const bool normal = !req.EnrLu && req.ModeOuverture == SQL_ECRITURE;
    if (normal)
        xLIB_ModeOuverture(true);
    int essais = 0;
    int16_t statut = 0;
    // The record is read into the request's own (only a successful read writes it), so that
    // its storage serves row after row.
    for (;;) {
        statut = moteur.lire(noRequete, operation, typeLock, req.Tampon);
        ++essais;
        // The count includes the first try: with NbEssai at 3, the test 3 > 3 still allows another
        // try and 4 > 3 stops, so four tries in all. With NbEssai at 0 the row is tried once.
        if (!enUsage(statut) || essais > d.NbEssai)
            break;
        rt::Sleep(kAttenteEssaiMs);
    }
    if (normal)
        xLIB_ModeOuverture(false);
    // A failed read leaves EnrLu as it was, so a request whose first read failed gets the same
    // opening mode around its next one.
    if (statut == 0)
        req.EnrLu = true;
    xLIB_JournaliserEssais(statut, essais, u"  : ", req.TexteSQL);
    return statut;
}

void compterRejets(int16_t noRequete)
{
    Requete& req = xLIB_Req(noRequete);
    const ContexteLibrairie& c = ctx();
    // Counting runs with ControleRejets alone, or with ComptageRejets in development mode only.
    if (!c.ControleRejets && !(donnees().ComptageRejets && c.ModeDeveloppement))
        return;
    // Only a LIKE in capitals with a blank on both sides is recognised here.
    if (req.TexteSQL.contains(QStringLiteral(" LIKE ")))
        return;
    const int32_t rejets = xLIB_Moteur().rejets(noRequete);
    // One rejected record is ignored; from two on, the full number is added.
    if (rejets > 1)
        req.NbRejeterEnr += rejets;
}

} // namespace

int16_t LIB_LireSQL(int16_t noRequete, int16_t operation, int16_t typeLock, bool afficherErreur)
{
    const bool trace = donnees().TraceActive;
    // The setting is read once, on entry, so the text prepared here and the trace at the end
    // depend on the same answer.
    const QString texteTrace = trace ? texteOperation(operation, typeLock) : QString();
    if (!xLIB_VerifierCompilation(noRequete))
        return -1;
    Requete& req = xLIB_Req(noRequete);
    // A failed substitution returns before the common end of the routine, so its status has to be
    // stored in the request here.
    const auto substituer = [&req, noRequete] {
        const int16_t statut = xLIB_SubstSQL(noRequete);
        if (statut != 0)
            req.DernierStatut = statut;
        return statut;
    };
    // Variables are substituted before the development warnings, which look at SubstAppliquee. A
    // request that has parameters but no variables reaches the warnings first and is substituted
    // after them.
    if (req.NbVar > 0 && !req.SubstAppliquee) {
        if (const int16_t statut = substituer(); statut != 0)
            return statut;
    }
    avertissementsDeveloppement(req, operation);
    // Markers never given values go through the substitution too, which refuses them rather
    // than read on no value.
    if (req.NbParametres > 0 && !req.SubstAppliquee) {
        if (const int16_t statut = substituer(); statut != 0)
            return statut;
    }
    int16_t statut = operation == SQL_UNLOCK ? xLIB_Moteur().deverrouiller(noRequete)
                                             : deplacer(noRequete, operation, typeLock);
    // Releasing when no lock is held leaves things as the caller wanted, so it counts as success.
    if (operation == SQL_UNLOCK && statut == kDeverrouillageSansVerrou)
        statut = 0;
    // The end of the rows (9) and status 43 are never shown, but they are still stored and
    // returned like other statuses.
    if (statut != 0 && statut != kFinDesLignes && statut != kStatut43 && afficherErreur)
        xLIB_ErreurBD(noRequete, statut, QStringLiteral("Req = ") + req.TexteSQL, QStringLiteral("LIB_LireSQL"), false,
                      QString());
    if (statut == 0 && xLIB_Moteur().parEnregistrement()) {
        compterRejets(noRequete);
        if (xLIB_BD().DOS && !req.IncluCount)
            xLIB_NettoyerTampon(noRequete);
    }
    req.DernierStatut = statut;
    if (trace)
        xLIB_Trace(QStringLiteral("LIB_LireSQL"), noRequete, statut, texteTrace);
    return statut;
}

int16_t LIB_ExecSQL(const QString& texteSQL, bool afficherErreur, bool fin, bool reessayer)
{
    return xLIB_ExecSQLParametres(texteSQL, {}, afficherErreur, fin, reessayer);
}

int16_t xLIB_ExecSQLParametres(const QString& texteSQL, const ParametresSQL& parametres, bool afficherErreur, bool fin,
                               bool reessayer)
{
    // This request has no number, which is why the errors below are reported under REQNULL.
    Requete req;
    // Each check runs only when the one before gave 0. The first other status is returned before
    // anything reaches the engine, and this routine shows no message for it, whatever
    // afficherErreur says.
    int16_t statut = xLIB_RefuserTransactionSQL(texteSQL);
    if (statut == 0)
        statut = xLIB_AnalyserRequete(texteSQL, req);
    if (statut == 0)
        statut = xLIB_MarquerParametresInstruction(req);
    if (statut != 0)
        return statut;
    MoteurBD& moteur = xLIB_Moteur();
    QStringList noms;
    QStringList valeurs;
    // The two lists go together: a name and its value have the same position in both.
    for (const auto& [nom, valeur] : parametres) {
        noms << nom;
        valeurs << valeur;
    }
    const QStringList attendus = xLIB_ParametresAttendus(req);
    // Checked against the names the statement uses, not the list given: for a statement using @A
    // and @B, a list with only A is refused.
    if (const QString manque = xLIB_ParametreSansValeur(attendus, noms); !manque.isEmpty()) {
        const QString detail = xLIB_RefusParametreSansValeur(manque);
        if (afficherErreur)
            xLIB_ErreurBD(REQNULL, kStatutParametreSansValeur, QStringLiteral("Req = ") + texteSQL,
                          QStringLiteral("LIB_ExecSQL"), fin, detail);
        return kStatutParametreSansValeur;
    }
    // A statement that names no parameter runs as written, whatever list it was given: the
    // embedded engine's compile alone runs it.
    const auto executer = [&] {
        return attendus.isEmpty() ? moteur.executer(req.TexteMoteur, texteSQL) : moteur.executerLie(req, noms, valeurs);
    };
    // With an engine that does not retry writes the statement runs once, and reessayer plays no
    // part.
    if (!moteur.reessaieEcritures()) {
        statut = executer();
        // Only positive statuses are reported; a negative one goes back to the caller without a
        // message.
        if (statut > 0 && afficherErreur)
            xLIB_ErreurBD(REQNULL, statut, QStringLiteral("Requête = ") + texteSQL, QStringLiteral("LIB_ExecSQL"), fin,
                          QString(), AppelBD::Ecriture);
        return statut;
    }
    // Only updates and deletes are tried again, and only while the caller allows it.
    const bool modification = req.Commande == QStringLiteral("UPDATE") || req.Commande == QStringLiteral("DELETE");
    if (!modification) {
        statut = executer();
    } else {
        // Without reessayer the limit is 1, so the statement takes the same path but is not tried
        // again.
        const EssaisEcriture essais =
            xLIB_EssayerEcriture(reessayer ? kEssaisInstruction : 1, executer, [](int16_t) { return true; });
        statut = essais.statut;
        // Tries are journaled here only when the statement ended without a positive status and
        // attendu is set; a final failure goes to the error report below instead.
        if (statut <= 0 && essais.attendu)
            xLIB_JournaliserEssais(statut, essais.nombre, u"  ExecSQL : ", texteSQL);
    }
    if (statut > 0 && afficherErreur)
        xLIB_ErreurBD(REQNULL, statut, QStringLiteral("Req = ") + texteSQL, QStringLiteral("LIB_ExecSQL"), fin,
                      QString(), AppelBD::Ecriture);
    return statut;
}

} // namespace vora
