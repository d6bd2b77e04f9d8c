// Transactions on both engines.
#include "database/transactions.h"

#include "core/contexte.h"
#include "core/message.h"
#include "database/donnees.h"
#include "database/erreurs.h"
#include "database/fileattente.h"
#include "database/lecture.h"
#include "database/moteur.h"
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

} // namespace

int16_t LIB_TransactionBD(QString& typeTrans, bool exclusif, const QString& nomFileAttente, const QString& description)
{
    if (donnees().TransactionsRefusees) {
        // Nothing reaches the engine: the transaction that is open stays the library's.
        LIB_Message(QStringLiteral("'") + typeTrans + QStringLiteral("' : Transaction refusée, une autre transaction est active"),
                    14, QStringLiteral("Erreur / LIB_Transaction()"));
        return kStatutAutreTransaction;
    }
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

} // namespace vora
