// Transactions on both engines.
#include "database/transactions.h"

#include "core/contexte.h"
#include "ado/connection.h"
#include "core/message.h"
#include "database/apiado.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/fileattente.h"
#include "database/lecture.h"
#include "database/apimoteur.h"
#include "database/statuts.h"
#include "database/trace.h"

namespace vora {
namespace {

void parametreInvalide(const QString& typeTrans)
{
    LIB_Message(QStringLiteral("'") + typeTrans + QStringLiteral("' : Paramêtre invalide"), 14,
                QStringLiteral("Erreur / LIB_Transaction()"));
}

// One statement of a transaction: errors shown, a reported failure ends the program.
int16_t executer(const QString& sql)
{
    return LIB_ExecSQL(sql, true, true, true);
}

int16_t etapePervasive(const QString& typeTrans, bool exclusif)
{
    DonneesBD& d = donnees();
    int16_t statut = 0;
    QString trace;
    if (typeTrans == QLatin1String(TRS_DEBUT)) {
        if (exclusif)
            statut = executer(QStringLiteral("SET ISOLATION = EX"));
        if (statut == 0)
            statut = executer(QStringLiteral("START TRANSACTION"));
        d.TransactionEnCours = true;
        trace = QStringLiteral("TRS_DEBUT");
    } else if (typeTrans == QLatin1String(TRS_ANNULER) || typeTrans == QLatin1String(TRS_ECRIRE)) {
        const bool ecrire = typeTrans == QLatin1String(TRS_ECRIRE);
        statut = executer(ecrire ? QStringLiteral("COMMIT WORK") : QStringLiteral("ROLLBACK WORK"));
        if (statut == 0)
            statut = executer(QStringLiteral("SET ISOLATION = CS"));
        d.TransactionEnCours = false;
        trace = ecrire ? QStringLiteral("TRS_ECRIRE") : QStringLiteral("TRS_ANNULER");
    } else {
        parametreInvalide(typeTrans);
        trace = typeTrans;
    }
    if (d.TraceActive)
        xLIB_Trace(QStringLiteral("LIB_Transaction"), REQNULL, statut, trace);
    return statut;
}

// The transaction calls of the server database's connection.
int16_t etapeServeur(const QString& typeTrans)
{
    DonneesBD& d = donnees();
    ado::Connection* connexion = xLIB_ApiADO_Connexion();
    int32_t erreur = 0;
    int16_t statut = 0;
    if (typeTrans == QLatin1String(TRS_DEBUT)) {
        erreur = connexion ? connexion->BeginTrans() : kErreurObjetAbsent;
        d.TransactionEnCours = true;
    } else if (typeTrans == QLatin1String(TRS_ANNULER)) {
        erreur = connexion ? connexion->RollbackTrans() : kErreurObjetAbsent;
        d.TransactionEnCours = false;
    } else if (typeTrans == QLatin1String(TRS_ECRIRE)) {
        erreur = connexion ? connexion->CommitTrans() : kErreurObjetAbsent;
        d.TransactionEnCours = false;
    } else {
        parametreInvalide(typeTrans);
        statut = -1;
    }
    if (erreur != 0)
        statut = xLIB_StatutNormalise(erreur);
    if (statut != 0)
        xLIB_ErreurBD(REQNULL, statut, QStringLiteral("TypeTrans = ") + typeTrans + QStringLiteral("\r\n"),
                      QStringLiteral("Erreur / Error : LIB_TransactionBD"), false, QString());
    if (d.TraceActive)
        xLIB_Trace(QStringLiteral("LIB_Transaction"), REQNULL, statut, typeTrans);
    return statut;
}

} // namespace

int16_t LIB_TransactionBD(QString& typeTrans, bool exclusif, const QString& nomFileAttente, const QString& description)
{
    const bool file = ctx().JournalTransactions && !nomFileAttente.isEmpty();
    int16_t statut = 0;
    if (file && typeTrans == QLatin1String(TRS_DEBUT))
        statut = xLIB_FileAttente(nomFileAttente, description, typeTrans, true);
    if (statut != 0)
        return statut;
    statut = xLIB_EstPervasive() ? etapePervasive(typeTrans, exclusif) : etapeServeur(typeTrans);
    if (file && (typeTrans == QLatin1String(TRS_ANNULER) || typeTrans == QLatin1String(TRS_ECRIRE))) {
        const int16_t sortie = xLIB_FileAttente(nomFileAttente, description, typeTrans, true);
        // The queue is left whatever the commit gave, but a failed commit or rollback is what
        // the caller must hear about.
        if (statut == 0)
            statut = sortie;
    }
    return statut;
}

} // namespace vora
