// Transactions on both engines.
#include "database/transactions.h"

#include "core/contexte.h"
#include "core/message.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/fileattente.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/motsClesSql.h"
#include "database/statuts.h"
#include "database/trace.h"

#include <optional>

namespace vora {
namespace {

void parametreInvalide(const QString& typeTrans)
{
    LIB_Message(QStringLiteral("'") + typeTrans + QStringLiteral("' : Paramêtre invalide"), 14,
                QStringLiteral("Erreur / LIB_Transaction()"));
}

// One step on the current database's engine. Its statements report their own failures (and
// a reported one ends the program); a failure of the session's calls is reported here. An
// engine whose steps are statements traces the kind's constant name.
int16_t etape(const QString& typeTrans, bool exclusif)
{
    DonneesBD& d = donnees();
    std::optional<EtapeTransaction> e;
    QString trace = typeTrans;
    if (typeTrans == QLatin1String(TRS_DEBUT))
        e = EtapeTransaction::Debut;
    else if (typeTrans == QLatin1String(TRS_ECRIRE))
        e = EtapeTransaction::Ecrire;
    else if (typeTrans == QLatin1String(TRS_ANNULER))
        e = EtapeTransaction::Annuler;
    int16_t statut = -1;
    bool parInstructions = false;
    if (e) {
        statut = xLIB_Moteur().transaction(*e, exclusif, [&parInstructions](const QString& sql) {
            parInstructions = true;
            return LIB_ExecSQL(sql, true, true, true);
        });
        d.TransactionEnCours = *e == EtapeTransaction::Debut;
        if (parInstructions)
            trace = QStringLiteral("TRS_") + typeTrans;
    } else {
        // An unknown kind is a failure on both engines, never a success.
        parametreInvalide(typeTrans);
    }
    if (statut != 0 && !parInstructions)
        xLIB_ErreurBD(REQNULL, statut, QStringLiteral("TypeTrans = ") + typeTrans + QStringLiteral("\r\n"),
                      QStringLiteral("Erreur / Error : LIB_TransactionBD"), false, QString(), AppelBD::Ecriture);
    if (d.TraceActive)
        xLIB_Trace(QStringLiteral("LIB_Transaction"), REQNULL, statut, trace);
    return statut;
}

// The refusal of a step while the library keeps its transaction: nothing reaches the engine.
int16_t refuserTransaction(const QString& quoi)
{
    LIB_Message(QStringLiteral("'") + quoi + QStringLiteral("' : Transaction refusée, une autre transaction est active"), 14,
                QStringLiteral("Erreur / LIB_Transaction()"));
    return kStatutAutreTransaction;
}

} // namespace

int16_t LIB_TransactionBD(QString& typeTrans, bool exclusif, const QString& nomFileAttente, const QString& description)
{
    // The transaction that is open stays the library's.
    if (donnees().TransactionsRefusees)
        return refuserTransaction(typeTrans);
    const bool file = ctx().JournalTransactions && !nomFileAttente.isEmpty();
    int16_t statut = 0;
    if (file && typeTrans == QLatin1String(TRS_DEBUT))
        statut = xLIB_FileAttente(nomFileAttente, description, typeTrans, true);
    if (statut != 0)
        return statut;
    statut = etape(typeTrans, exclusif);
    if (file && (typeTrans == QLatin1String(TRS_ANNULER) || typeTrans == QLatin1String(TRS_ECRIRE))) {
        const int16_t sortie = xLIB_FileAttente(nomFileAttente, description, typeTrans, true);
        // The queue is left whatever the commit gave, but a failed commit or rollback is what
        // the caller must hear about.
        if (statut == 0)
            statut = sortie;
    }
    return statut;
}

int16_t xLIB_AttendreVerrousTransaction()
{
    return xLIB_Moteur().attendreVerrous(kAttenteVerrousTravauxMs,
                                         [](const QString& sql) { return LIB_ExecSQL(sql, true, false, false); });
}

int16_t xLIB_RefuserTransactionSQL(const QString& texteSQL)
{
    if (!donnees().TransactionsRefusees)
        return 0;
    // Every spelling either engine takes for a step: the same refusal as LIB_TransactionBD's.
    static const QStringList etapes = {QStringLiteral("BEGIN"),     QStringLiteral("START"),   QStringLiteral("COMMIT"),
                                       QStringLiteral("ROLLBACK"),  QStringLiteral("SAVE"),    QStringLiteral("SAVEPOINT"),
                                       QStringLiteral("RELEASE"),   QStringLiteral("END"),     QStringLiteral("ABORT")};
    return xInstructionCommencePar(texteSQL, etapes) ? refuserTransaction(texteSQL.trimmed()) : 0;
}

} // namespace vora
