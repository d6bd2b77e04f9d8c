// The objects the layer keeps in every database it connects to: the catalogue views SYSOBJECTS,
// SYSCOLUMNS, SYSINDEXES and SYSINDEXKEYS with the original engine's columns and type codes
// (XTYPE 56 int, 175 char, 58 smalldatetime, 61 datetime, 104 bit, 106 decimal, 35 text, 62 float),
// the record-lock checks and the boolean = integer operators that let "BIT = 1" comparisons run
// on boolean columns.
//   Record locks are kept by the server itself: every table has a row trigger (vora_row_guard)
// that refuses to update or delete a row whose record lock another session holds (vora_row_free,
// SQLSTATE 55P03), and a TRUNCATE trigger (vora_table_guard) that refuses while another session
// holds any row of the table, however the statement is written. The views have none.
#pragma once

#include "ado/errors.h"

#include <QString>

#include <libpq-fe.h>

namespace ado::catalogue {

// Creates or upgrades the objects once per database (several sessions may race: the first one
// creates them under an advisory lock), then gives the checks to every table that lacks them
// (guardTables). Run outside a transaction. Each statement may take `timeoutSeconds` (0: no
// limit). Returns 0 or the error number; err gets the details.
int32_t ensure(PGconn* conn, int32_t timeoutSeconds, Error& err);

// The statement that gives the record-lock checks to every table without them; a table another
// session holds, or that the login may not alter, is skipped (never waited for).
inline constexpr const char* GuardTablesSql = "SELECT vora_guard_tables()";

// The views this layer installs in a database (the catalogue views above, and x$user of the
// security statements), by name in any case: their rows have no address to lock or update a
// row by, so their recordsets are read-only from the start.
bool isView(const QString& name);

// Record-lock keys: the table's oid and the row's physical address "(block,offset)", folded
// into the two 32-bit keys of an advisory lock, exactly as vora_row_free folds them.
struct LockKey {
    int32_t table = 0;
    int32_t row = 0;
    bool operator==(const LockKey&) const = default;
};
LockKey lockKey(uint32_t tableOid, const QByteArray& ctid);

} // namespace ado::catalogue
