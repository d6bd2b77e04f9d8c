// The objects the layer keeps in every database it connects to: the catalogue views SYSOBJECTS,
// SYSCOLUMNS, SYSINDEXES and SYSINDEXKEYS with the original engine's columns and type codes
// (XTYPE 56 int, 175 char, 58 smalldatetime, 61 datetime, 104 bit, 106 decimal, 35 text, 62 float),
// the boolean = integer operators that let "BIT = 1" comparisons run on boolean columns, and in
// a schema of its own (vora) the functions of the record locks.
//   A record lock is held by what the row is: its key (primary key, else first unique index by
// name) hashed, with the table's oid, as a session advisory lock; a holder also takes the
// table's hold key shared. The server itself keeps a held row: a table gets, when the library
// makes it or a record of it is first held, a row trigger (vora_row_guard) fired after each
// row's update or delete that refuses, undoing the statement, to change a row whose record
// another session holds (SQLSTATE 55P03); a TRUNCATE trigger (vora_table_guard) that refuses
// while another session holds a record of the table; and a row trigger (vora_key_guard) fired
// when an update changes a row's key in a session that holds records, which keeps a row this
// session holds held under its new key too, linked to the former (released together). The row
// trigger's condition takes the table's hold key alone, for the transaction: while nobody else
// holds a record of the table, a change costs that try and nothing more. Tables where the
// library made nothing and no record was ever held carry nothing, and the checks leave no lock
// behind them. A table checked by an older catalogue (before each row's change) keeps working,
// and is given the current checks at the first login where it is free at once.
//   A partitioned table's records are its tree's root's, by the root's key: the same record
// whether held or changed through the root, a partition or a partition's partition. The
// checks go on the root (the server clones the row triggers onto each partition) and the
// TRUNCATE trigger on every table of the tree; a partition's TRUNCATE is refused while
// another session holds any record of the tree.
#pragma once

#include "ado/errors.h"

#include <QString>

#include <libpq-fe.h>

namespace ado::catalogue {

// Creates or upgrades the objects once per database (several sessions may race: the first one
// creates them under an advisory lock). Run outside a transaction. Each statement may take
// `timeoutSeconds` (0: no limit). Returns 0 or the error number; err gets the details.
int32_t ensure(PGconn* conn, int32_t timeoutSeconds, Error& err);

// The views this layer installs in a database (the catalogue views above, and x$user of the
// security statements), by name in any case: their rows have no address to lock or update a
// row by, so their recordsets are read-only from the start.
bool isView(const QString& name);

// The table's key columns (attribute numbers separated by spaces; null without a key) for
// the table's oid as $1.
inline constexpr const char* KeyColumnsSql = "SELECT array_to_string(vora.key_columns($1::oid), ' ')";

// The statement that holds the record of the one row `where` finds in `from`: its one value is
// the row's key, null when another session holds it; no row when the row is gone. A record
// of a partitioned table is its tree's root's, whether read through the root or through a
// partition. rowReference is the table's name or alias in `from`. It fails with
// UnguardedState, holding nothing, while the table lacks its checks (GuardSql gives them).
QByteArray holdSql(const QByteArray& rowReference, const QByteArray& from, const QByteArray& where);
inline constexpr const char* UnguardedState = "VR001";
// The state of a hold refused while another session's transaction changes the table (or a
// rewrite keeps it), though nobody holds the record.
inline constexpr const char* TableChangingState = "VR002";

// Gives the table of oid $1 its checks (a change of the table, which no open statement of the
// session may be reading); fails with SQLSTATE 42501 when the login may not (not its owner).
inline constexpr const char* GuardSql = "SELECT vora.guard($1::oid)";
// The same for a caller that must not wait: the shortest lock wait the server knows, whatever
// the session's, so that it fails at once (SQLSTATE 55P03) while another session keeps the
// table (an open transaction that wrote it, a LOCK TABLE).
QByteArray guardAtOnceSql(uint32_t tableOid);

// Releases one hold: $1 the folded oid of the table (of its partition tree's root), $2 the
// row's key (its table's hold key is the row key 0).
// Where a statement of the session has given a held row another key since it began, the keys
// that row was given go too (the server knows: the key check marks the session).
inline constexpr const char* ReleaseSql =
    "SELECT CASE WHEN pg_catalog.current_setting('vora.moved', true) = 'on' "
    "THEN vora.release($1::integer, $2::integer)::text "
    "ELSE (pg_advisory_unlock($1::integer, $2::integer), pg_advisory_unlock_shared($1::integer, 0))::text END";
// The same, following the keys whatever the mark: for a hold after which the session's changes
// were undone (a rollback, a refused change), which undoes the mark but not the keys' locks.
inline constexpr const char* ReleaseMovedSql = "SELECT vora.release($1::integer, $2::integer)";

// The table's oid as the first key of its records' locks.
int32_t fold(uint32_t tableOid);

// Within a rewrite's open transaction: the function (of the table's name) that waits, for the
// session's lock time-out, until no other session holds a record of the table, and from its
// call on lets none be held until the transaction ends.
inline constexpr const char* KeepTableCall = "vora.keep_table";

// For the session that made `table` (its owner): gives it the checks that keep its held records
// now, so that a first record held in it later need change nothing of the table (which would
// wait for every program that keeps the table meanwhile).
QByteArray guardTableSql(const QString& table);

} // namespace ado::catalogue
