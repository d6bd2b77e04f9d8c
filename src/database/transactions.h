// Transactions of the current database, optionally queued behind the other stations that want
// the same kind of work (a named waiting queue, see fileattente.h).
//
// Kinds: "DEBUT" starts, "ANNULER" rolls back, "ECRIRE" commits. On the embedded engine a
// failed statement is reported and ends the program; on SQL Server it is reported and its
// status returned. TransactionEnCours follows the kind whatever its status.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

constexpr const char* TRS_DEBUT = "DEBUT";
constexpr const char* TRS_ANNULER = "ANNULER";
constexpr const char* TRS_ECRIRE = "ECRIRE";

// Another transaction is active: the library keeps the open one for its own work.
constexpr int16_t kStatutAutreTransaction = 37;

// With a queue name while JournalTransactions holds, "DEBUT" first waits for the head of the
// queue (-1 when the wait was cancelled: nothing started), and "ANNULER" or "ECRIRE" leave the
// queue after ending. `exclusif` starts an exclusive transaction on the embedded engine.
// The status of the commit or rollback itself when it failed, else that of leaving the queue;
// another kind shows "'<kind>' : Paramêtre invalide", is reported and gives -1 (the embedded
// engine's 0 read as a success). While DonneesBD's TransactionsRefusees holds, every kind is
// refused with a message and kStatutAutreTransaction, and nothing changes.
int16_t LIB_TransactionBD(QString& typeTrans, bool exclusif = false, const QString& nomFileAttente = QString(),
                          const QString& description = QString());

// How long the library's own jobs (the upkeep's rebuild, the demo's tables) wait for a lock
// another session holds (a reader of a table being replaced, the server's own upkeep of its
// catalogue) before they give up with the busy status; a user's statement gives up at once.
constexpr int32_t kAttenteVerrousTravauxMs = 20000;

// Inside the open transaction: its statements wait for another session's lock up to
// kAttenteVerrousTravauxMs, until the transaction ends. 0, or the status of the engine's step.
int16_t xLIB_AttendreVerrousTransaction();

// While DonneesBD's TransactionsRefusees holds, a statement that begins, ends or undoes a
// transaction (BEGIN, START, COMMIT, ROLLBACK, SAVE, SAVEPOINT, RELEASE, END, ABORT, in any case
// and spacing, as any statement of the text) is refused as LIB_TransactionBD refuses its
// kinds: its message and kStatutAutreTransaction, nothing sent. 0 for any other statement.
int16_t xLIB_RefuserTransactionSQL(const QString& texteSQL);

} // namespace vora
