// Moving the cursor of an open request (LIB_LireSQL) and running statements that keep no
// cursor (LIB_ExecSQL), with the layer's retry rules for rows and tables another station is
// using.
//
// A busy row (84, 85) is tried again up to NbEssai times after the first try, with a short
// wait between tries so that the other station can finish; a read that needed more than
// five tries is journaled. Only UPDATE and DELETE statements are retried, waiting 2 seconds
// (with events running) after a lock status (78 to 89).
//
// On SQL Server a read moves the request's recordset (the lock value plays no part: the lock
// type comes from the open mode) and a statement runs once on the connection; an UPDATE,
// DELETE or ALTER outside a transaction of the library runs in a transaction of its own.
//
// What an open request sees of the program's own changes, alike on both engines: a read of
// the current record (SQL_COURANT, and operations 5 and 6) fetches it again as it now stands
// (9 when it is gone or there is none); SQL_PREMIER and SQL_DERNIER after a change made
// through another request or a statement show the changed and the new rows. Between those,
// SQL_SUIVANT and SQL_PRECEDENT may give a row as it was first read on SQL Server, whose
// request is a snapshot; other stations' changes show there once the request is reopened.
#pragma once

#include "database/parametres.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace vora {

constexpr int16_t SQL_COURANT = 0;
constexpr int16_t SQL_PREMIER = 1;
constexpr int16_t SQL_SUIVANT = 2;
constexpr int16_t SQL_PRECEDENT = 3;
constexpr int16_t SQL_DERNIER = 4;
constexpr int16_t SQL_UNLOCK = 7;
constexpr int16_t SQL_NOLOCK = 0;
constexpr int16_t SQL_LOCK = 1024;
constexpr int16_t SQL_MLOCK = 4096;

// Wait between two tries of a busy row, in milliseconds (rt::Sleep: a test's clock makes it
// pass at once).
constexpr int32_t kAttenteEssaiMs = 100;

// Reads with the operation (plus the lock value on the embedded engine). 0 a record read,
// 9 none, -1 a request whose compile failed (nothing shown), else the engine's status,
// reported when `afficherErreur` holds (never 9 or 43). Applies a pending substitution first
// and returns its failure.
int16_t LIB_LireSQL(int16_t noRequete, int16_t operation, int16_t typeLock = SQL_NOLOCK, bool afficherErreur = true);

// Runs a statement on a cursor of its own, once. A text that the analysis refuses is not sent:
// its status (1) comes back; nor is one that names an "@" parameter, which has no value
// (kStatutParametreSansValeur, reported as asked). `fin`: a reported failure ends the program.
// `reessayer`: retry a refused UPDATE or DELETE, 20 tries in all.
int16_t LIB_ExecSQL(const QString& texteSQL, bool afficherErreur, bool fin, bool reessayer);

// LIB_ExecSQL with the statement's "@" names bound to the values given (never written into it).
// A name the list does not give is refused before anything is sent (kStatutParametreSansValeur);
// a statement that names none runs once as written, whatever the list.
int16_t xLIB_ExecSQLParametres(const QString& texteSQL, const ParametresSQL& parametres, bool afficherErreur, bool fin,
                               bool reessayer);

} // namespace vora
