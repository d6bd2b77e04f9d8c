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

// The engine's busy wait: how long a statement waits for another session's lock on a file (and
// on the change lock) before it answers 85.
constexpr int kBusyWaitMs = 3000;

// Opens (or creates) a database file in rollback-journal mode with the busy wait.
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

// The opening and the release of one savepoint, prepared once and kept with their connection:
// a savepoint taken row after row would otherwise cost two parses a row.
struct KeptSavepoint {
    StmtHandle open, release;
};

// A savepoint that rolls back unless committed. When it is the whole transaction and its
// commit fails, the transaction is rolled back, so no lock is left behind. With `kept` (always
// the same name for it), its opening and its release run the statements kept there.
class Savepoint {
public:
    Savepoint(sqlite3* db, const char* name, KeptSavepoint* kept = nullptr);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    bool ok() const { return ok_; }
    // True when no transaction was open: the savepoint's release is the commit.
    bool ownsTransaction() const { return own_; }
    // Releases the savepoint; answers the SQLite result code (everything undone on failure).
    int commit();
    void undo();

private:
    sqlite3* db_;
    const char* name_;   // a literal
    KeptSavepoint* kept_;
    bool own_;
    bool ok_ = false, done_ = false;
};

} // namespace xql
