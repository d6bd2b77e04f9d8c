#pragma once
// Thin RAII owners of SQLite handles, and the mapping of SQLite results to engine statuses.
#include "xql/record.h"

#include <QString>
#include <memory>
#include <sqlite3.h>

namespace xql {

struct DbCloser { void operator()(sqlite3* db) const { sqlite3_close_v2(db); } };
struct StmtFinalizer { void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); } };
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Opens (or creates) a database file in rollback-journal mode with a busy wait.
DbHandle openDb(const QString& path, bool create, int& rc);

// Runs statements that return nothing; answers the SQLite result code.
int execSql(sqlite3* db, const QString& sql);

// Prepares a statement; null (and rc set) on failure.
StmtHandle prepare(sqlite3* db, const QString& sql, int& rc);

void bindValue(sqlite3_stmt* s, int index, const Value& v);
Value columnValue(sqlite3_stmt* s, int column);

// The engine status for an SQLite result code (0 for SQLITE_OK, SQLITE_ROW and SQLITE_DONE).
int16_t statusOf(int rc);

// Quotes an identifier for SQLite.
QString quoteId(const QString& name);

} // namespace xql
