// Parameter substitution: a request names its parameters with "@" and is compiled once; the
// program stores names and values with LIB_SubstSQL as often as it likes, and they reach
// the engine before the next read (at once for a request opened for writing). The embedded
// engine binds the values as typed parameters: a value never changes the statement's text.
//
// Lists: the names without "@" and the values as plain text, each followed by NUL, in the
// same order. Values reach the embedded engine as given (no trimming).
//
// On SQL Server each name fills every @parameter of that name (case ignored) of the request's
// command, trimmed values typed by the parameter (Booleans read as the library reads them,
// dates "mm/dd/yyyy" with "00/00/0000" for none), and the recordset is opened again on it.
// Lists whose counts do not match NbVar are refused with kStatutListesInvalides and reported,
// instead of reading on the placeholder values. On the embedded engine, whose call takes a
// list's length on 16 bits, a list over 32,767 characters is refused with the same status
// rather than cut.
#pragma once

#include "database/moteur.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {


// Stores the lists in the request of the current database and marks them not applied.
// A request opened by LIB_OuvrirSqlEcriture gets them at once and the result is that
// status; any other request gets them at its next read and the result is 0. The fifth
// argument of the original call has no effect and is left out.
int16_t LIB_SubstSQL(int16_t noRequete, int16_t nbVar, const QString& variables, const QString& valeurs);

// Status of a parameter that the values given do not name, on both engines (the embedded
// engine's own for it).
constexpr int16_t kStatutParametreSansValeur = 221;

// The names (with their "@", as written) that a request's values must give: the markers of an
// engine that marks its parameters, and every parameter its engine's text names.
QStringList xLIB_ParametresAttendus(const Requete& req);

// The first of `attendus` that `noms` (names given, without "@") does not give, matched whole
// and in any case; empty when each has its value.
QString xLIB_ParametreSansValeur(const QStringList& attendus, const QStringList& noms);

// The words that tell such a parameter's refusal; they become the data layer's last error,
// which the server's report shows.
QString xLIB_RefusParametreSansValeur(const QString& nom);

// Gives the stored lists to the engine and runs the statement again. Status 221 outside
// the development workstation is repaired by one recompile. A failure is reported when the
// request shows its errors. SubstAppliquee tells whether it worked. A parameter that the names
// do not give is refused (kStatutParametreSansValeur) before anything reaches the engine.
int16_t xLIB_SubstSQL(int16_t noRequete);

// For the trace: "<name> = '<value>' " per position (items trimmed), or
// "Erreur Variable <> Valeur =<names>/<values>" when the counts differ.
QString xLIB_TexteVariables(const QString& variables, const QString& valeurs);

// The text with each NUL shown as "~".
QString xLIB_NulEnTilde(const QString& texte);

// Puts the embedded engine's session in normal mode (true) or read-only mode (false) around
// the work of a request opened for writing on a database that is read-only by default.
// Nothing on SQL Server. A refusal is reported, and ends the program when `fatal`.
void xLIB_ModeOuverture(bool normal, bool fatal = false);

} // namespace vora
