// Writing records: the insert sequence (LIB_InitAjoutSQL, LIB_InitChamp per field,
// LIB_AjouterSQL once or more, LIB_FinAjoutSQL), the write request (LIB_OuvrirSqlEcriture, a
// read, then LIB_ModifierEnr on the record found or LIB_InitEnr and LIB_AjouterEnr for a new
// one), the update of the current record of any request (LIB_ModifierSQL) and the delete by
// condition (LIB_SupprimerENR).
//
// On the embedded engine the request's Tampon is handed whole to the engine's insert and
// update primitives, in the smallest of the three record buffers (1024, 4096, 25000) that
// holds it; a record longer than 25000 characters is refused with status 22 and not written.
//
// On SQL Server the request's recordset writes its row (apiado.h): an insert is tried once,
// and after it the next row starts with the values just written, as the record stays in
// place on the embedded engine.
//
// In development mode the routines check that the request was opened by the routine their
// protocol expects (OuvertePar), warn, and go on.
#pragma once

#include <QString>
#include "database/moteur.h"
#include "database/parametres.h"

#include <cstdint>

namespace vora {

// Opens "SELECT * FROM <table>" for writing into `noRequete` and empties its current record
// (every field its empty value); LIB_Champ may then read the record being built. The open's
// status, reported when it fails.
int16_t LIB_InitAjoutSQL(int16_t& noRequete, const QString& table);

// Inserts the current record into `table`, up to 20 tries: a duplicate key (5) with a
// counter field raises the counter by one and tries again; a busy status (78 to 89) waits
// 2 seconds (events running) and tries again; anything else stops. A success after more than
// five tries, or a negative status, is journaled. A failure is reported, except a duplicate
// key or a busy record (84) when `afficherErreur` is false. The record keeps its values, so a
// sequence may insert several records by setting some fields again.
int16_t LIB_AjouterSQL(int16_t noRequete, const QString& table, bool afficherErreur,
                       const QString& champCompteur = QString());

// Ends the insert sequence: closes the request and sets `noRequete` to -1.
void LIB_FinAjoutSQL(int16_t& noRequete);

// Writes the current record back (the record the request's cursor stands on), one try. A
// failure is reported with the key of "<table>_P" when `afficherErreur` holds. In development
// mode a table name holding a blank, "*" or "," is warned of; the write still runs.
int16_t LIB_ModifierSQL(int16_t noRequete, const QString& table, bool afficherErreur);

// Opens the write request "SELECT * FROM <table> WHERE <condition>", or, with an empty
// condition, the whole table ordered by "<table>_P". Its "@" parameters are applied as soon as
// LIB_SubstSQL gives them.
int16_t LIB_OuvrirSqlEcriture(int16_t& noRequete, const QString& table, const QString& condition,
                              bool afficherErreur);

// LIB_AjouterSQL and LIB_ModifierSQL on the write request's own table.
int16_t LIB_AjouterEnr(int16_t noRequete, bool afficherErreur = true, const QString& champCompteur = QString());
int16_t LIB_ModifierEnr(int16_t noRequete, bool afficherErreur = true);

// Empties the write request's current record before a new record is built.
void LIB_InitEnr(int16_t noRequete);

// Runs "DELETE FROM <table>[ WHERE <condition>]" with the statement routine's retries; an
// empty condition deletes every row. A reported failure ends the program.
int16_t LIB_SupprimerENR(const QString& table, const QString& condition, bool afficherErreur);

// The same delete with outside values bound: the condition names them with "@" ("CODE =
// @CODE"), `parametres` gives each name (without "@") its value, and no value becomes part of
// the statement. Tried again as LIB_SupprimerENR is; a reported failure ends the program.
int16_t xLIB_SupprimerEnrParametres(const QString& table, const QString& condition, const ParametresSQL& parametres,
                                    bool afficherErreur);

// Gives every field of the current record its empty value (a request that cannot be compiled
// is left alone).
void xLIB_InitTamponAjout(int16_t noRequete);

} // namespace vora
