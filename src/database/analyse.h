// SQL analysis and dialect conversion. Every SQL text reaches the data layer in the Pervasive
// dialect; the analysis cuts it into the request descriptor's parts, checks it (most checks
// only in development mode), expands an index name after ORDER BY into its field list,
// rewrites LEFT OUTER JOIN into the "(+)" form on Pervasive, and on SQL Server turns "@"
// parameters into "?" markers and converts the dialect.
//
// Messages go through LIB_Message, kind -1 (the "-1 as a Boolean" warning kind 6), each text
// followed by two line breaks and the SQL text. "Fatal" below means the message and then
// LIB_Fin.
//
// Text inside single-quoted literals is left alone by the dialect conversion and by the
// parameter search: only a literal that is exactly an empty date ('00/00/0000' ...) is
// converted. A parameter name runs from its "@" to the first character that cannot be part of
// a name (white space of any kind, ",", ")" ...), as xFinParametre says, and is matched whole.
// A request holds at most 21 "@" parameters and 10 LEFT OUTER JOINs; more are refused, never
// stored past the descriptor's end.
//
// On an engine that marks its parameters (SQL Server) the names of a SELECT's WHERE clause become
// markers at the analysis; another statement's names are left as written there and become
// markers where it runs (xLIB_MarquerParametresInstruction). A text that still holds an "@"
// outside its quoted texts (a name in the SET list, the select list, ORDER BY ...) is refused,
// never sent.
//
// Comments ("--" to the end of a line, "/* */") are white space: TexteMoteur is the text without
// them (each one a blank; one never closed stays, for the engine to refuse), and every step reads
// the code alone. A statement that sets a login's password (SET, GRANT) is taken as written.
#pragma once

#include "database/donnees.h"

#include <QString>
#include <cstdint>

namespace vora {

// Analyses a request text into `req`. 0: the request may be compiled; 1: refused (a message
// was shown). Refused always: ORDER BY ... DESC, a SELECT without FROM (but "@@version"),
// more than 21 parameters or 10 joins, an "@" left outside a SELECT's WHERE clause on an engine
// that marks its parameters. Refused in development mode: a leading blank or no
// blank, a command in lower case, the reserved words FOR and OFF in the FROM clause, an
// "ORDER BY" not written " ORDER BY ", " UNION SELECT ". Fatal: an unknown index name after
// ORDER BY (see xLIB_ConvertirNomDindexEnListeDeChamps).
int16_t xLIB_AnalyserRequete(const QString& texteSQL, Requete& req);

// Whether the analysed request's text may name "@" parameters: every command but SET, whose
// value the engine takes as written (a password may hold an "@"; the server's dialect never
// sends it).
bool xLIB_NommeDesParametres(const Requete& req);

// Whether the analysed statement's text reaches the engine as written, comments included: SET
// and GRANT, whose values (a password) may hold "--" or "/*".
bool xLIB_ValeurTelleQuelle(const Requete& req);

// A statement other than a SELECT, analysed, as it is run on an engine that marks its parameters:
// the "@" names of its WHERE clause become "?" markers of TexteMoteur, named in Parametres, and an
// "@" left anywhere else is refused (a message was shown). 0, or 1 when refused; nothing changes
// on the other engine, for a SELECT (marked by the analysis) and for SET.
int16_t xLIB_MarquerParametresInstruction(Requete& req);

// Converts TexteMoteur from the Pervasive dialect to SQL Server's (types of CREATE/ALTER
// TABLE, index options, BEGINS WITH, SELECT 0, transactions, Booleans, SUBSTR, empty dates).
// Returns 0.
int16_t xLIB_ConvertirRequeteSqlServer(Requete& req);

// Rewrites a Pervasive LEFT OUTER JOIN request into the "(+)" form: TexteMoteur, NomTable and
// ClauseWhere. 0, also when the FROM clause cannot be split (message "Syntaxe invalide",
// nothing changed); 1 when it holds more than 10 joins (message, nothing changed). In
// development mode a join condition with "(" or " OR " is fatal. A request without ORDER BY
// gets none.
int16_t xLIB_RequeteConvertirEnRequeteAvecJoin(Requete& req);

// Replaces the index name of ClauseOrderBy by the index's field list in `texte` (qualified on
// SQL Server when the request has several tables) and sets ClauseOrderBy to that list.
// Returns the new text. A name matches a whole 12-character slot of NomIndex. Fatal: no such
// index; in development mode a table part that the FROM clause does not name; on SQL Server
// an index of a table that is not the first of the FROM clause.
QString xLIB_ConvertirNomDindexEnListeDeChamps(QString& texte, Requete& req);

// Inserts `insertion` after "SELECT " (or "SELECT DISTINCT "), in both parts of a text
// holding "//ANSI_SQL".
QString xLIB_InsererApresSelect(const QString& requete, const QString& insertion);

// Adds `condition` to the WHERE clause (or makes one) before " ORDER BY ", in both parts of a
// text holding "//ANSI_SQL". Fatal when the query has no " ORDER BY ".
QString xLIB_AjouterUneConditionDansLaClauseWhere(const QString& requete, const QString& condition);

} // namespace vora
