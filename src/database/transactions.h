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

} // namespace vora
