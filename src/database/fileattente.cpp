// Waiting queues in VORLCK01.
#include "database/fileattente.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/frmLIBFileAttente.h"
#include "database/lecture.h"
#include "database/lignes.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "runtime/reset.h"

#include <QStringList>

namespace vora {
namespace {

// SQL_DERNIER takes the last row in VORLCK01_P order, which holds the queue's highest NOSEQ.
int32_t derniereSequence(const QString& nomFileAttente)
{
    QStringList valeurs(1);
    const int16_t statut = xLIB_LireEnrParametres(
        QStringLiteral("SELECT NOSEQ FROM VORLCK01 WHERE LOGICIEL = @Logiciel AND NOMFILEATTENTE = @File "
                       "ORDER BY VORLCK01_P"),
        xLIB_ParametresFileAttente(nomFileAttente), valeurs, SQL_DERNIER);
    // A status other than 0 counts as an empty queue: the first station then enters with NOSEQ 1,
    // while after a last row of 7 it enters with 8.
    return statut == 0 ? LIB_CLng(valeurs[0]) : 0;
}

// The status of starting the insert; the insert shows its own failure.
int16_t entrer(const QString& nomFileAttente, const QString& description)
{
    const ContexteLibrairie& c = ctx();
    LigneSQL ligne = {{QStringLiteral("LOGICIEL"), c.PrefixeProduit},
                      {QStringLiteral("NOMFILEATTENTE"), nomFileAttente},
                      {QStringLiteral("NOSEQ"), derniereSequence(nomFileAttente) + 1},
                      {QStringLiteral("USAGER"), c.CodeUsager},
                      {QStringLiteral("NOM"), c.NomUsager},
                      {QStringLiteral("PRENOM"), c.PrenomUsager},
                      {QStringLiteral("NOSTATION"), xLIB_NombreSQL(c.NoStation).toInt()},
                      {QStringLiteral("TACHE"), xLIB_NombreSQL(c.NoTache).toInt()},
                      {QStringLiteral("DATEATTENTE"), LIB_DateJour()},
                      {QStringLiteral("HEUREATTENTE"), LIB_HeureJour()},
                      {QStringLiteral("DESCRIPTION"), description}};
    // Reading the last number and inserting are separate steps, so two stations can both read 7
    // and try 8; NOSEQ is named here as the column to raise for the one that comes second.
    return xLIB_AjouterLigne(QStringLiteral("VORLCK01"), ligne, QStringLiteral("NOSEQ"), true).ouverture;
}

} // namespace

// The names must match @Logiciel and @File in the statements here and in the waiting window.
ParametresSQL xLIB_ParametresFileAttente(const QString& nomFileAttente)
{
    return {{QStringLiteral("Logiciel"), ctx().PrefixeProduit}, {QStringLiteral("File"), nomFileAttente}};
}

int16_t xLIB_SupprimerLignesFileAttente(const QString& noStation, const QString& noTache)
{
    // Neither the product code nor the queue name: the station and task leave every queue.
    return LIB_SupprimerENR(QStringLiteral("VORLCK01"), xLIB_ConditionTache(noStation, noTache), false);
}

// Returned by reference so that entering, leaving and the reset share one number. It serves every
// queue, so one queue must be left before another is entered.
int16_t& xLIB_ReqFileAttente()
{
    static int16_t req = REQNULL;
    return req;
}

namespace {
// The data layer's reset drops the request itself; its number must not outlive it.
[[maybe_unused]] const bool remis = rt::registerReset([] { xLIB_ReqFileAttente() = REQNULL; });
} // namespace

int16_t xLIB_FileAttente(const QString& nomFileAttente, const QString& description, const QString& typeTrans,
                         bool detectionAutoEtSuppressionEnrErreur)
{
    const ContexteLibrairie& c = ctx();
    if (typeTrans == QStringLiteral("DEBUT")) {
        const int16_t ouverture = entrer(nomFileAttente, description);
        if (ouverture != 0)
            return ouverture;
        // The row must exist before the wait: the window compares the head row's station and task
        // with this program's own, and lets it go on when they match.
        const int16_t statut = LIB_FileAttente(nomFileAttente, detectionAutoEtSuppressionEnrErreur);
        if (statut == -1)
            xLIB_SupprimerLignesFileAttente(c.NoStation, c.NoTache);
        return statut;
    }
    // Both kinds end the turn the same way, and the queue name plays no part in the delete.
    if (typeTrans == QStringLiteral("ANNULER") || typeTrans == QStringLiteral("ECRIRE"))
        return xLIB_SupprimerLignesFileAttente(c.NoStation, c.NoTache);
    return 0;
}

bool LIB_EntrerFileAttente(const QString& nomFileAttente, QString& description)
{
    int16_t& req = xLIB_ReqFileAttente();
    req = REQNULL;
    if (xLIB_FileAttente(nomFileAttente, description, QStringLiteral("DEBUT"), false) != 0)
        return false;
    const ContexteLibrairie& c = ctx();
    // The condition on station and task narrows the queue to this program's own row, so
    // SQL_PREMIER locks that row and not another station's. Stations waiting behind it that find
    // no task row in VORUSA04 test this lock to learn whether the program still runs.
    int16_t statut = xLIB_OuvrirSQLParametres(
        req,
        QStringLiteral("SELECT * FROM VORLCK01 WHERE LOGICIEL = @Logiciel AND NOMFILEATTENTE = @File AND ")
            + xLIB_ConditionTache(c.NoStation, c.NoTache) + QStringLiteral(" ORDER BY VORLCK01_P"),
        xLIB_ParametresFileAttente(nomFileAttente), true, SQL_ECRITURE);
    // The lock lasts as long as the request stays open.
    if (statut == 0)
        statut = LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK);
    // Leaving closes the request and deletes the row, which would otherwise stay at the head and
    // hold up the stations behind it.
    if (statut != 0) {
        LIB_SortirFileAttente(nomFileAttente);
        return false;
    }
    return true;
}

bool LIB_SortirFileAttente(const QString& nomFileAttente)
{
    // The request is closed first because its lock is on a row that the next line deletes.
    LIB_FermerSQL(xLIB_ReqFileAttente());
    return xLIB_FileAttente(nomFileAttente, QString(), QStringLiteral("ANNULER"), false) == 0;
}

int16_t LIB_FileAttente(const QString& nomFileAttente, bool detectionAutoEtSuppressionEnrErreur)
{
    // The modal window appears only when another station or task heads the queue; if this one is
    // already first, or the queue has no row, ShowForm answers 0 without showing it.
    frmLIBFileAttente fenetre;
    return fenetre.ShowForm(nomFileAttente, detectionAutoEtSuppressionEnrErreur);
}

} // namespace vora
