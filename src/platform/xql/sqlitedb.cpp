/*
 * Opens SQLite connections, prepares statements, moves values between Value and SQLite, turns
 * result codes into engine statuses and runs savepoints. A connection from openDb reports extended
 * result codes, which statusOf needs to tell a duplicate key from other constraint failures. A
 * Savepoint starts in its constructor and ends once, by commit or undo; its destructor calls undo,
 * which does nothing after either.
 */
#include "xql/sqlitedb.h"

#include "xql/status.h"

namespace xql {

DbHandle openDb(const QString& path, bool create, int& rc)
{
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    // Owned before the check because SQLite can hand back a handle even when opening fails, and it
    // must still be closed.
    DbHandle db(raw);
    if (rc != SQLITE_OK)
        return DbHandle();
    sqlite3_busy_timeout(raw, kBusyWaitMs);
    sqlite3_extended_result_codes(raw, 1);
    execSql(raw, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA case_sensitive_like=ON"));
    return db;
}

int execSql(sqlite3* db, const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

StmtHandle prepare(sqlite3* db, const QString& sql, int& rc)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, nullptr);
    return StmtHandle(rc == SQLITE_OK ? raw : (sqlite3_finalize(raw), nullptr));
}

void bindValue(sqlite3_stmt* s, int index, const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Int: sqlite3_bind_int64(s, index, v.i); break;
    case Value::Kind::Real: sqlite3_bind_double(s, index, v.r); break;
    case Value::Kind::Text: {
        const QByteArray t = v.s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is gone when this case ends,
        // before the statement is stepped.
        sqlite3_bind_text(s, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_null(s, index);
    }
}

Value columnValue(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: return Value::ofInt(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: return Value::ofReal(sqlite3_column_double(s, column));
    case SQLITE_NULL: return Value();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return Value::ofText(QString::fromUtf8(text, sqlite3_column_bytes(s, column)));
    }
    }
}

int16_t statusOf(int rc)
{
    // Tested before the mask below strips the detail: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 &
    // 0xFF is 19, plain SQLITE_CONSTRAINT, which would answer kBadExpression.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return kDuplicateKey;
    switch (rc & 0xFF) {
    case SQLITE_OK: case SQLITE_ROW: case SQLITE_DONE: return kOk;
    case SQLITE_CONSTRAINT: return kBadExpression;
    case SQLITE_BUSY: case SQLITE_LOCKED: return kFileLocked;
    case SQLITE_CANTOPEN: return kFileNotFound;
    case SQLITE_NOTADB: case SQLITE_CORRUPT: return kNotEngineFile;
    case SQLITE_READONLY: case SQLITE_PERM: case SQLITE_AUTH: return kAccessDenied;
    case SQLITE_ERROR: return kBadExpression;
    default: return kEngineFailure;
    }
}

// Doubles embedded quotes, so a"b becomes "a""b".
QString quoteId(const QString& name)
{
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

namespace {

// Runs "<verb> <name>", through `kept` when given (prepared there on first use); the SQLite
// result code.
int runKept(sqlite3* db, StmtHandle* kept, const char* verb, const char* name)
{
    const auto sql = [&] { return QString::fromLatin1(verb) + u' ' + QString::fromLatin1(name); };
    if (!kept)
        return execSql(db, sql());
    int rc = SQLITE_OK;
    // A failed prepare leaves the kept handle null, so the next call tries again.
    if (!*kept && !(*kept = prepare(db, sql(), rc)))
        return rc;
    rc = sqlite3_step(kept->get());
    sqlite3_reset(kept->get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

// own_ must be read before the SAVEPOINT runs, because a savepoint opened outside a transaction
// itself turns autocommit off.
Savepoint::Savepoint(sqlite3* db, const char* name, KeptSavepoint* kept)
    : db_(db), name_(name), kept_(kept), own_(sqlite3_get_autocommit(db))
{
    ok_ = runKept(db_, kept_ ? &kept_->open : nullptr, "SAVEPOINT", name_) == SQLITE_OK;
}

Savepoint::~Savepoint()
{
    undo();
}

int Savepoint::commit()
{
    if (!ok_ || done_)
        return SQLITE_ERROR;
    const int rc = runKept(db_, kept_ ? &kept_->release : nullptr, "RELEASE", name_);
    if (rc != SQLITE_OK) {
        undo();
        return rc;
    }
    done_ = true;
    return rc;
}

void Savepoint::undo()
{
    if (!ok_ || done_)
        return;
    done_ = true;
    execSql(db_, "ROLLBACK TO " + QString::fromLatin1(name_));
    // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so it must be released
    // too.
    execSql(db_, "RELEASE " + QString::fromLatin1(name_));
    // If that release did not end a transaction this savepoint began, a full ROLLBACK does.
    if (own_ && !sqlite3_get_autocommit(db_))
        execSql(db_, "ROLLBACK");
}

} // namespace xql
