// The objects the layer keeps in every database it connects to: the catalogue views SYSOBJECTS,
// SYSCOLUMNS, SYSINDEXES and SYSINDEXKEYS with the original engine's columns and type codes
// (XTYPE 56 int, 175 char, 58 smalldatetime, 61 datetime, 104 bit, 106 decimal, 35 text, 62 float),
// the boolean = integer operators that let "BIT = 1" comparisons run on boolean columns, and in
// a schema of its own (none: a name no login can have, recordchecks.h) the functions of the
// record locks.
//   A record lock is held by what the row is: its key (primary key, else first unique index by
// name) as its types compare it, whatever a session's settings (TimeZone, extra_float_digits,
// IntervalStyle, bytea_output), with the oid of its table, as a session advisory lock of the
// one-key form: a one-column integer key exactly, any other through its types' own 64-bit
// hashes (equal keys, 1.0 and 1.00, -0 and 0, are one record). A holder also takes the table's
// hold key shared. The server itself keeps a held row: a table gets, when the library makes it
// or a record of it is first held, a row trigger (vora_row_guard) fired after each row's update
// or delete that refuses, undoing the statement, to change a row whose record another session
// holds (SQLSTATE 55P03); a statement trigger (vora_table_guard) that refuses a TRUNCATE while
// another session holds a record of the table; and row triggers (vora_key_guard, and on a
// partitioned table vora_key_leaves and vora_key_arrives for a row that moves to another
// partition) fired when a statement changes a row's key in a session that holds records, which
// keep a row this session holds held under its new key too, linked to the former (released
// together). While nobody else holds a record of the table, the row trigger's condition takes
// the table's hold key alone at the first row, for the transaction, and a change costs that and
// nothing more. While someone does, it tries the record of each of the transaction's first few
// rows itself, then reads the table's held keys once and compares each further row's key with
// them, with no function call a row; a hold waits for no writer but is refused while another
// session's transaction has read the held keys to check its changes. Tables where the
// library made nothing and no record was ever held carry nothing, and the checks leave no lock
// behind them. A table checked by an older catalogue keeps working, and is given the current
// checks at the first login where it is free at once.
//   A partitioned table's records are its tree's root's, by the root's key: the same record
// whether held or changed through the root, a partition or a partition's partition. The row
// checks go on the root (the server clones them onto each partition) and the statement check on
// every table of the tree; a partition's TRUNCATE is refused while another session holds any
// record of the tree, and so is an UPDATE or DELETE through a partition detached since (which
// lost the clones) until it has checks of its own. A table that inherits from another has
// records of its own, by its own key: a read of its parent that lands on its rows holds them.
#pragma once

#include "ado/errors.h"

#include <QString>

#include <libpq-fe.h>

namespace ado::catalogue {

// Creates or upgrades the objects once per database (several sessions may race: the first one
// creates them under an advisory lock). Run outside a transaction. Each statement may take
// `timeoutSeconds` (0: no limit). Returns 0 or the error number; err gets the details. Where the
// objects are current, or of a newer version that still serves this one, it changes nothing,
// whatever the login may do; where they are older and the login may not bring them up to date
// (another login's, or no right to create in the database), the error (SQLSTATE 42501) names the
// login and the database and says who may. Refused, saying why, and writing nothing: objects of
// a newer version that no longer serves this one, a schema none the library did not make (its
// mark), or one where another role than its owner may create. The records programs of the
// previous version hold stay held across the upgrade, and those programs keep working.
int32_t ensure(PGconn* conn, int32_t timeoutSeconds, Error& err);

// The views this layer installs in a database (the catalogue views above, and x$user of the
// security statements), by name in any case: their rows have no address to lock or update a
// row by, so their recordsets are read-only from the start.
bool isView(const QString& name);

// The table's key columns (attribute numbers separated by spaces; null without a key) for
// the table's oid as $1.
inline constexpr const char* KeyColumnsSql = "SELECT pg_catalog.array_to_string(none.key_columns($1::oid), ' ')";
// The oid of the table named $1 (as a statement names it).
inline constexpr const char* TableSql = "SELECT pg_catalog.to_regclass($1::text)::oid";

// The statement that holds the record of the one row `where` finds in `from`: its one value is
// the hold (a text ReleaseSql takes), null when another session holds the record; no row when
// the row is gone. A record of a partitioned table is its tree's root's, whether read through the
// root or through a partition. rowReference is the table's name or alias in `from`. It fails
// with UnguardedState, holding nothing, while the table lacks its checks (GuardSql gives them).
QByteArray holdSql(const QByteArray& rowReference, const QByteArray& from, const QByteArray& where);
inline constexpr const char* UnguardedState = "VR001";
// The state of a hold refused while another session's transaction changes the table (or a
// rewrite keeps it), though nobody holds the record.
inline constexpr const char* TableChangingState = "VR002";

// Gives the table of oid $1, and the tables that inherit from it, their checks (a change of the
// tables, which no open statement of the session may be reading); fails with SQLSTATE 42501 when
// the login may not (not their owner).
inline constexpr const char* GuardSql = "SELECT none.guard($1::oid)";
// The same for a caller that must not wait: the shortest lock wait the server knows, whatever
// the session's, so that it fails at once (SQLSTATE 55P03) while another session keeps the
// table (an open transaction that wrote it, a LOCK TABLE).
QByteArray guardAtOnceSql(uint32_t tableOid);

// Releases one hold: $1 the hold as holdSql answered it. Where a statement of the session has
// given a held row another key since it began, the keys that row was given go too (the server
// knows: the key check marks the session).
inline constexpr const char* ReleaseSql =
    "SELECT CASE WHEN pg_catalog.current_setting('vora.moved', true) = 'on' THEN none.release($1::text)::text "
    "ELSE (pg_catalog.pg_advisory_unlock(pg_catalog.split_part($1::text, ' ', 2)::bigint), "
    "pg_catalog.pg_advisory_unlock_shared(pg_catalog.split_part($1::text, ' ', 1)::integer, 0))::text END";
// The same, following the keys whatever the mark: for a hold after which the session's changes
// were undone (a rollback, a refused change), which undoes the mark but not the keys' locks.
inline constexpr const char* ReleaseMovedSql = "SELECT none.release($1::text)";

// Within a rewrite's open transaction: the function (of the table's name) that waits, for the
// session's lock time-out, until no other session holds a record of the table, and from its
// call on lets none be held until the transaction ends.
inline constexpr const char* KeepTableCall = "none.keep_table";

// For the session that made `table` (its owner): gives it the checks that keep its held records
// now, so that a first record held in it later need change nothing of the table (which would
// wait for every program that keeps the table meanwhile).
QByteArray guardTableSql(const QString& table);

} // namespace ado::catalogue
