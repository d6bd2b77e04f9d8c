// The data layer's one error report: a journal line, then a message box; some reports end
// the program. Callers report only the statuses they treat as errors.
//
// On both engines: 84 and 85 (a record or file another user holds) give the in-use warning
// and never end the program; 3711 (asked while the connection waits for a statement's
// answer) goes to the journal only. On the embedded engine any other status beeps (rt::Beep) and shows its number, its text, the extra information and
// the caller's text titled "Erreur / <routine>"; 2103 ends the program at once without LIB_Fin (nothing is
// closed); `fin` or status 2 end it through LIB_Fin. On SQL Server: the status, the last
// SQL Server error text and the caller's text (kind -1); only `fin` ends the program.
// The request's SQL goes to the journal only, never to the box.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

void xLIB_ErreurBD(int16_t noRequete, int16_t statut, const QString& texte, const QString& nomRoutine, bool fin,
                   const QString& info);

} // namespace vora
