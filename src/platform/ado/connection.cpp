// The ADO Connection over libpq: opening, statements, transactions and the error list.
#include "ado/connection.h"

#include "ado/catalogue.h"
#include "ado/connstring.h"
#include "ado/dialect.h"
#include "ado/recordset.h"

#include <algorithm>

namespace ado {

namespace {

void wipe(QByteArray& b)
{
    b.fill('\0');
    b.clear();
}

void wipe(QString& s)
{
    s.fill(QChar(0));
    s.clear();
}

} // namespace

Connection::~Connection()
{
    Close();
}

int32_t Connection::fail(const Error& e)
{
    lastError_ = e;
    return e.Number;
}

int32_t Connection::failServer(const PGresult* res, Error* error)
{
    const Error e = fromServer(res, conn_.get());
    errors_.Clear();
    errors_.Add(e);
    if (error)
        *error = e;
    return fail(e);
}

int32_t Connection::simple(const char* sql)
{
    settle();
    pg::Result r(PQexec(conn_.get(), sql));
    if (!pg::ok(r.get()))
        return failServer(r.get(), nullptr);
    return 0;
}

int32_t Connection::Open(const QString& connectionText, const QString& userId, const QString& password, int32_t)
{
    if (conn_)
        return fail(makeError(err::ObjectOpen));
    QString source = connectionText.isEmpty() ? connectionString_ : connectionText;
    ConnectionText ct = parseConnectionText(source);
    if (!userId.isEmpty())
        ct.user = userId;
    if (!password.isEmpty())
        ct.password = password;
    auto params = libpqParameters(ct);
    wipe(ct.password);
    connectionString_ = withoutPassword(source);
    wipe(source);

    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [k, v] : params) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg::Conn conn(PQconnectdbParams(keys.data(), values.data(), 0));
    for (auto& kv : params)
        wipe(kv.second);

    errors_.Clear();
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
        Error e;
        e.Number = err::Unspecified;
        e.Description = conn ? QString::fromUtf8(PQerrorMessage(conn.get())).trimmed() : QStringLiteral("out of memory");
        if (e.Description.contains(QLatin1String("authentication failed")))
            e.NativeError = native::LoginFailed;
        errors_.Add(e);
        return fail(e);
    }
    conn_ = std::move(conn);
    const char* isolation = isolationLevel_ == IsolationSerializable ? "SERIALIZABLE"
        : isolationLevel_ == IsolationRepeatableRead                 ? "REPEATABLE READ"
                                                                     : "READ COMMITTED";
    const QByteArray setup = QByteArray("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL ") + isolation;
    int32_t rc = simple("SET DateStyle = 'ISO, MDY'");
    if (rc == 0)
        rc = simple(setup.constData());
    if (rc == 0)
        rc = setCommandTimeout(commandTimeout_);
    if (rc == 0) {
        Error e;
        rc = catalogue::ensure(conn_.get(), e);
        if (rc != 0) {
            errors_.Add(e);
            fail(e);
        }
    }
    if (rc != 0)
        conn_.reset();
    return rc;
}

int32_t Connection::setCommandTimeout(int32_t seconds)
{
    commandTimeout_ = std::max(0, seconds);
    if (!conn_)
        return 0;
    const QByteArray sql = "SET statement_timeout = " + QByteArray::number(qint64(commandTimeout_) * 1000);
    return simple(sql.constData());
}

int32_t Connection::Close()
{
    if (!conn_)
        return 0;
    settle();
    // Recordsets detach themselves while closing.
    const auto open = recordsets_;
    for (Recordset* rs : open) {
        rs->CancelUpdate();
        rs->Close();
    }
    if (inTransaction_)
        simple("ROLLBACK");
    inTransaction_ = false;
    conn_.reset();
    return 0;
}

int Connection::serverVersion() const
{
    return conn_ ? PQserverVersion(conn_.get()) : 0;
}

pg::Result Connection::guarded(const std::function<PGresult*()>& exec, Error* error)
{
    if (!conn_) {
        fail(makeError(err::ConnectionUnusable));
        if (error)
            *error = lastError_;
        return {};
    }
    settle();
    // A failed statement would abort the whole transaction here; a savepoint keeps it usable.
    const bool guard = inTransaction_;
    if (guard && simple("SAVEPOINT vora_statement") != 0) {
        if (error)
            *error = lastError_;
        return {};
    }
    pg::Result r(exec());
    if (!pg::ok(r.get())) {
        failServer(r.get(), error);
        if (guard) {
            pg::Result undo(PQexec(conn_.get(), "ROLLBACK TO SAVEPOINT vora_statement"));
        }
        return {};
    }
    if (guard) {
        pg::Result release(PQexec(conn_.get(), "RELEASE SAVEPOINT vora_statement"));
    }
    return r;
}

pg::Result Connection::run(const QByteArray& sql, const ParamValues& params, Error* error)
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->constData() : nullptr);
    return guarded(
        [&] {
            return PQexecParams(conn_.get(), sql.constData(), int(values.size()), nullptr,
                                values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
        },
        error);
}

pg::Result Connection::run(const QString& sql, const ParamValues& params, Error* error)
{
    return run(sql.toUtf8(), params, error);
}

pg::Result Connection::describe(const QByteArray& sql, Error* error)
{
    return guarded(
        [&]() -> PGresult* {
            pg::Result prepared(PQprepare(conn_.get(), "", sql.constData(), 0, nullptr));
            if (!pg::ok(prepared.get()))
                return prepared.release();
            return PQdescribePrepared(conn_.get(), "");
        },
        error);
}

int32_t Connection::Execute(const QString& text, int32_t* recordsAffected, int32_t)
{
    if (recordsAffected)
        *recordsAffected = 0;
    if (!conn_)
        return fail(makeError(err::ConnectionUnusable));
    const dialect::Statement st = dialect::rewrite(text);
    switch (st.kind) {
    case dialect::Kind::Begin: return BeginTrans();
    case dialect::Kind::Commit: return CommitTrans();
    case dialect::Kind::Rollback: return RollbackTrans();
    case dialect::Kind::Nothing: return 0;
    case dialect::Kind::Sql: break;
    }
    pg::Result r = run(dialect::guardRowLocks(st.sql));
    if (!r)
        return lastError_.Number;
    const int affected = QByteArray(PQcmdTuples(r.get())).toInt();
    if (affected > 0)
        noteWrite();
    if (recordsAffected)
        *recordsAffected = affected;
    return 0;
}

int32_t Connection::BeginTrans()
{
    if (!conn_)
        return fail(makeError(err::ConnectionUnusable));
    if (inTransaction_)
        return fail(makeError(err::NotAllowedInContext, QStringLiteral("a transaction is already open")));
    const char* begin = isolationLevel_ == IsolationSerializable ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
        : isolationLevel_ == IsolationRepeatableRead                 ? "BEGIN ISOLATION LEVEL REPEATABLE READ"
                                                                     : "BEGIN ISOLATION LEVEL READ COMMITTED";
    const int32_t rc = simple(begin);
    if (rc == 0) {
        inTransaction_ = true;
        ++transactionSerial_;
    }
    return rc;
}

int32_t Connection::endTransaction(bool commit)
{
    if (!conn_)
        return fail(makeError(err::ConnectionUnusable));
    if (!inTransaction_)
        return fail(makeError(err::NotAllowedInContext, QStringLiteral("no transaction is open")));
    settle();
    pg::Result r(PQexec(conn_.get(), commit ? "COMMIT" : "ROLLBACK"));
    inTransaction_ = false;
    // A commit of a failed transaction is answered ROLLBACK: it did not commit.
    const bool rolledBack = !commit || QByteArray(PQcmdStatus(r.get())) == "ROLLBACK" || !pg::ok(r.get());
    if (rolledBack) {
        noteWrite();
        const auto open = recordsets_;
        for (Recordset* rs : open)
            rs->onRollback(transactionSerial_);
    }
    if (!pg::ok(r.get()))
        return failServer(r.get(), nullptr);
    if (commit && rolledBack)
        return fail(makeError(err::Unspecified, QStringLiteral("the transaction was rolled back")));
    return 0;
}

int32_t Connection::CommitTrans()
{
    return endTransaction(true);
}

int32_t Connection::RollbackTrans()
{
    return endTransaction(false);
}

QByteArray Connection::nextCursorName()
{
    return "vora_c" + QByteArray::number(qulonglong(++cursorCounter_));
}

void Connection::attach(Recordset* rs)
{
    if (std::find(recordsets_.begin(), recordsets_.end(), rs) == recordsets_.end())
        recordsets_.push_back(rs);
}

bool Connection::sendAhead(Recordset* rs, const QByteArray& sql)
{
    if (!conn_ || inTransaction_)
        return false;
    settle();
    if (!PQsendQueryParams(conn_.get(), sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        return false;
    ahead_ = rs;
    return true;
}

void Connection::settle()
{
    if (Recordset* rs = ahead_) {
        ahead_ = nullptr;
        rs->collectAhead();
    }
}

void Connection::detach(Recordset* rs)
{
    if (ahead_ == rs)
        settle();
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}

} // namespace ado
