// The data layer's one error report: a journal line, then a message box; some reports end
// the program. Callers report only the statuses they treat as errors.
//
// On both engines: 84 and 85 (a record or file another user holds) give the in-use warning
// and never end the program; 3711 (asked while the connection waits for a statement's
// answer) never ends it either: a read or a close so refused goes to the journal only (its
// caller reads again after the wait), a change so refused (a statement, an insert, an update,
// a transaction's step) is also shown, since nothing was done. On the embedded engine any other status beeps (rt::Beep) and shows its number, its text, the extra information and
// the caller's text titled "Erreur / <routine>"; 2103 ends the program at once without LIB_Fin (nothing is
// closed); `fin` or status 2 end it through LIB_Fin. On SQL Server: the status, the last
// SQL Server error text and the caller's text (kind -1); only `fin` ends the program. While a
// job that says the loss of the server's connection itself runs, a failure on the lost connection
// goes to the journal only, whatever its status, and never ends the program.
// The request's SQL goes to the journal only, never to the box.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// What the failing call was asked to do: only read (or close), or change data.
enum class AppelBD { Lecture, Ecriture };

// The server connection of the current database is gone while a job that says so itself runs
// (DonneesBD::PerteConnexionDiteParAppelant): every report of a failure goes to the journal
// only, the job's one message says why.
bool xLIB_PerteConnexionTaite();

void xLIB_ErreurBD(int16_t noRequete, int16_t statut, const QString& texte, const QString& nomRoutine, bool fin,
                   const QString& info, AppelBD appel = AppelBD::Lecture);

} // namespace vora
