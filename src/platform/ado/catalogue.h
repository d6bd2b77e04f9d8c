// The objects the layer keeps in every database it connects to: the catalogue views SYSOBJECTS,
// SYSCOLUMNS, SYSINDEXES and SYSINDEXKEYS with the original engine's columns and type codes
// (XTYPE 56 int, 175 char, 58 smalldatetime, 61 datetime, 104 bit, 106 decimal, 35 text, 62 float),
// the record-lock check of UPDATE/DELETE (vora_row_free) and the boolean = integer operators
// that let "BIT = 1" comparisons run on boolean columns.
#pragma once

#include "ado/errors.h"

#include <QString>

#include <libpq-fe.h>

namespace ado::catalogue {

// Creates or upgrades the objects once per database (several sessions may race: the first one
// creates them under an advisory lock). Each statement may take `timeoutSeconds` (0: no
// limit). Returns 0 or the error number; err gets the details.
int32_t ensure(PGconn* conn, int32_t timeoutSeconds, Error& err);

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
