// The SQL Server routines of the engine layer (xLIB_ApiADO_...): each forwards to the SQL
// Server driver (moteurado.h) of the current database: the login, a request's recordset
// (opened on a command when the request has parameters), moves, a pending added record,
// statements, the mapping of ADO column types onto the library's type codes, and the text of
// the last failed call. Field values go through the driver's lireValeur and ecrireValeur
// (valeursado.h holds their conversions).
//
// Every ADO call leaves an error number (0 for success); as in the original, the routines go
// on after an error and look at the one left at the end, which the status normalisation turns
// into a status (statuts.h).
//
// Differences from the original, each on purpose: values of the connection text are quoted
// when they hold ";" or quotes, so that a password cannot add keys to it; a statement outside
// a transaction that changes rows runs in a transaction of its own taken on the connection
// directly.
#pragma once

#include "database/donnees.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace vora {

// Logs in on the database position being opened (NbBD): a new SQL Server driver holds its
// connection, read committed, statements may run 300 seconds, then the four session
// statements (date order mdy, lock time-out 0, no implicit transactions, cursors kept across
// commits). 0, or 12 with DerniereErreurADO set and no connection kept.
int16_t xLIB_ApiADO_Login(const QString& texteConnexion);

// The current database's connection; null when it has none. The open mode is not used.
ado::Connection* xLIB_ApiADO_Connexion(int16_t modeOuverture = -1);

// Lock type of a request's recordset: 2 (pessimistic) for SQL_ECRITURE, else 3 (optimistic).
int16_t xLIB_ApiADO_TypeLock(int16_t modeOuverture);

// Opens (or reopens) the request's recordset on its TexteMoteur: a server, dynamic cursor with
// the lock type of its open mode, kept across commits and rollbacks; a request with @parameters
// gets a command whose parameters get first values of their type, and its recordset is only
// described until the substitution (or what needs its rows first) opens it. A failure shows
// "Erreur = <n> : <description>", two line breaks and TexteMoteur (kind 12); none for 3711
// (the connection waits for a statement's answer).
int16_t xLIB_ApiADO_OuvrirCurseur(int16_t noRequete);

// Moves the request's recordset by the read operation (1 first, 2 next, 3 previous, 4 last,
// 7 leave the record, releasing its lock; 0, 5 and 6 read the current record again). 0, 9 at either end, -2 when the cursor was lost,
// 3711 without moving while the connection waits for a statement's answer, else the normalised error. A first or last move that finds the cursor lost requeries and
// tries once more.
int16_t xLIB_ApiADO_Deplacer(int16_t noRequete, int16_t operation);

// Closes a recordset (cancelling a pending change that prevents it); the error number left,
// not normalised.
int32_t xLIB_ApiADO_FermerRecordset(ado::Recordset& recordset);

// Starts a new record on the request's recordset; with `copie` it takes valeurs[i] into field
// i. -1 when the request is not compiled or its compile failed; else the normalised status.
int16_t xLIB_ApiADO_AjouterModifier(int16_t noRequete, bool copie, QVariantList& valeurs);

// The values of every field of the request's current record, field i at index i.
void xLIB_ApiADO_LireValeurs(int16_t noRequete, QVariantList& valeurs);

// Writes the request's pending row (added or changed); EnrModifie becomes False whatever the
// outcome. The normalised status.
int16_t xLIB_ApiADO_Ecrire(int16_t noRequete);

// After an insert: a new row carrying the values just written, as the embedded engine's record
// stays in place.
int16_t xLIB_ApiADO_RecommencerAjout(int16_t noRequete);

// Inserts the request's added row; when it is written, the next row starts with its values.
// The status of the write.
int16_t xLIB_ApiADO_Inserer(int16_t noRequete);

// Starts a new row on the request's recordset unless it is adding one already.
int16_t xLIB_ApiADO_NouvelleLigne(int16_t noRequete);

// Runs a statement that returns no rows on the current database's connection.
int16_t xLIB_ApiADO_Exec(const QString& texte);

// Runs a statement in a transaction of its own: committed when it succeeds, rolled back when
// it fails. The status of the statement, else of the transaction's end.
int16_t xLIB_ApiADO_ExecTransaction(const QString& texte);

// The library type code (typeschamp.h) of an ADO column type and numeric scale: 1 for the
// integers, 4 double, 7 Boolean, 0 the character types, 5 numeric, 13 long text, a date-time
// 4 with scale 0 and 3 with scale 3; -1 for any other.
int16_t xLIB_TypeADOToTypeMKE(int32_t typeAdo, uint8_t echelle);

// The text of the last failed SQL Server call: "<description> (<number>)".
QString xLIB_DerniereErreurADO();

// The request's recordset; null when it has none.
ado::Recordset* xLIB_RecordsetAdo(int16_t noRequete);

} // namespace vora
