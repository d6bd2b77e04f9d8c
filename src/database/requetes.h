// The request table's life cycle: opening a SQL text into the first free position of the
// current database (analysis, compile on its own cursor, describe), closing, reopening,
// questions about a request and the query grid's counters.
//
// A position is free until LIB_OuvrirSQL takes it and free again after LIB_FermerSQL or a
// failed open. A full table (200 open requests) and a request the layer cannot hold (a
// 202nd field, two variable-length fields) end the program after the error report.
//
// On SQL Server the compile opens the request's recordset and the describe step reads its
// fields; a request of parameters is only described then (its rows are read by its substitution,
// on the values given); a request of more than 201 columns is refused there with
// kStatutTropDeChamps after a report (the embedded engine ends the program on it).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vora {

// Status of a describe that met a variable-length field outside SELECT *; also the engine's
// normal end of the field list.
constexpr int16_t kStatutChampVariable = 804;
// Status of a SQL Server request with more columns than a request holds.
constexpr int16_t kStatutTropDeChamps = 10001;

// Opens `texteSQL` into the first free position; `noRequete` receives its number (-1 on
// failure, the position then freed). The open mode counts only on a database read-only by
// default; there it defaults to SQL_ECRITURE for a text beginning with "SELECT * FROM " and
// SQL_LECTURE otherwise, elsewhere it is always -1. A text holding "//ANSI_SQL" keeps the
// part before the marker (the report program on SQL Server keeps the part after it).
int16_t LIB_OuvrirSQL(int16_t& noRequete, const QString& texteSQL, bool afficherErreur = true,
                      std::optional<int16_t> modeOuverture = std::nullopt);

// Closes the request whose number `noRequete` holds, then sets it to -1; -1 does nothing.
void LIB_FermerSQL(int16_t& noRequete);

// Closes the request (keeping its descending flag) and opens `texteSQL` in SQL_LECTURE.
int16_t LIB_ReouvrirSQL(int16_t& noRequete, const QString& texteSQL, bool afficherErreur);

// The request's values by key (NBCHAMPS, REQUETE, REQUETEBASE, INCLUCOUNT, BRSNBENR,
// BRSPOSIENR, BRSDECROISSANT, BRSVIDE, in any case) and a field's (NOM, TYPE, LONGUEUR,
// LONGAFFICHE, ALIGNEMENT, LONGNOM, DECPOS) given by name or number. A request whose compile
// failed answers empty values. Another key shows "<key> : Invalide" (kind 14, titled
// "LIB_InfoReq"). The field-description keys come with the field descriptions.
QVariant LIB_InfoReq(int16_t noRequete, const QString& cle, const QVariant& champ = QVariant());

// Sets BRSVIDE, BRSDECROISSANT, BRSPOSIENR or BRSNBENR (keys compared exactly).
void LIB_ModifierInfoReq(int16_t& noRequete, const QString& cle, const QVariant& valeur);

// The query grid starts over: position and count 0, the descending flag as given.
void LIB_InitBrowser(int16_t noRequete, bool decroissant = false);

// The request's cursor. Request -1 is a caller's fault: message, dump and LIB_Fin.
int16_t xLIB_NoCurseur(int16_t noRequete);

// Analyses, compiles and describes the request; reports a failed compile when the request
// shows its errors, and traces.
int16_t xLIB_OuvrirSQL(int16_t noRequete);

// Compiles the request's TexteMoteur on a new cursor and describes it; a failure frees the
// cursor. `texteErreur` is emptied.
int16_t xLIB_CompilerRequete(int16_t noRequete, QString& texteErreur);

// Fills the request's field descriptors from the engine (see the header note). On SQL Server
// a column without a name takes the item of the same position of the select list.
int16_t xLIB_DefiniSQL(int16_t noRequete);

// Compiles a position that holds no compiled request; true when its compile succeeded.
bool xLIB_VerifierCompilation(int16_t noRequete);

// The items of the select list of `texteSQL` (commas inside quotes or parentheses do not
// split), trimmed, into `liste` (its size is the room, emptied first); 0 without
// "SELECT ... FROM ".
int16_t xLIB_ListeSelect(QStringList& liste, const QString& texteSQL);

// Turns control characters of the request's Tampon into blanks (all of them with
// NettoyageControleComplet, else only when the record holds a NUL).
void xLIB_NettoyerTampon(int16_t noRequete);

// A name of an aggregate column (COUNT(*), SUM(X) ...): shown 20 wide.
bool xLIB_EstAgregat(const QString& nom);

} // namespace vora
