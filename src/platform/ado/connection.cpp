// The ADO Connection over libpq: opening, statements, transactions and the error list.
#include "ado/connection.h"

#include "ado/catalogue.h"
#include "ado/clientmessage.h"
#include "ado/connstring.h"
#include "ado/dialect.h"
#include "ado/language.h"
#include "ado/recordset.h"
#include "sqltext/scanner.h"

#include <QScopedValueRollback>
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

Error rolledBackError()
{
    return makeError(err::Unspecified, inLanguage("la transaction a été annulée", "the transaction was rolled back"));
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

bool Connection::cutByTimeout() const
{
    return cutBy_.Number != 0 && conn_ && PQstatus(conn_.get()) == CONNECTION_BAD;
}

int32_t Connection::failServer(const PGresult* res, Error* error)
{
    // On a connection a time-out cut, every later call fails for that reason: the server
    // that did not answer, rather than libpq's "no connection to the server", which would
    // send the user looking for a network fault.
    const Error e = cutByTimeout() ? cutBy_ : fromServer(res, conn_.get());
    errors_.Clear();
    errors_.Add(e);
    if (error)
        *error = e;
    return fail(e);
}

int32_t Connection::failServer(const pg::Answer& answer, Error* error)
{
    if (answer.outcome != pg::Outcome::TimedOut)
        return failServer(answer.result.get(), error);
    const Error e = fromServer(nullptr, conn_.get(), true);
    // The server answered not even the cancel: the connection was cut.
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_BAD && cutBy_.Number == 0)
        cutBy_ = e;
    errors_.Clear();
    errors_.Add(e);
    if (error)
        *error = e;
    return fail(e);
}

bool Connection::refused(Error* error)
{
    if (!waiting_)
        return false;
    fail(makeError(err::StillExecuting));
    if (error)
        *error = lastError_;
    return true;
}

pg::Answer Connection::exchange(const pg::Send& send)
{
    const QScopedValueRollback waiting(waiting_, true);
    return pg::exchange(conn_.get(), send, pg::Deadline::seconds(commandTimeout_));
}

pg::Answer Connection::exchange(const char* sql)
{
    const QScopedValueRollback waiting(waiting_, true);
    return pg::exchange(conn_.get(), sql, pg::Deadline::seconds(commandTimeout_));
}

int32_t Connection::simple(const char* sql)
{
    if (refused())
        return lastError_.Number;
    settle();
    const pg::Answer a = exchange(sql);
    if (!pg::ok(a.result.get()))
        return failServer(a, nullptr);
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
    cutBy_ = Error();
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
        Error e;
        e.Number = err::Unspecified;
        e.Description = conn ? clientMessage(conn.get()) : inLanguage("mémoire insuffisante", "out of memory");
        if (e.Description.contains(QLatin1String("authentication failed")))
            e.NativeError = native::LoginFailed;
        errors_.Add(e);
        return fail(e);
    }
    // Every wait is ours from here on, under the command time-out (wait.h).
    PQsetnonblocking(conn.get(), 1);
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
        const QScopedValueRollback waiting(waiting_, true);
        rc = catalogue::ensure(conn_.get(), commandTimeout_, e);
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
    if (refused())
        return lastError_.Number;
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
    if (refused())
        return lastError_.Number;
    settle();
    // Recordsets detach themselves while closing.
    const auto open = recordsets_;
    for (Recordset* rs : open) {
        rs->CancelUpdate();
        rs->Close();
    }
    if (inTransaction_ || held_)
        simple("ROLLBACK");
    inTransaction_ = false;
    held_ = false;
    nested_ = false;
    conn_.reset();
    return 0;
}

bool Connection::lost()
{
    if (!conn_)
        return false;
    if (!waiting_ && PQstatus(conn_.get()) != CONNECTION_BAD)
        PQconsumeInput(conn_.get());
    return PQstatus(conn_.get()) == CONNECTION_BAD;
}

int Connection::serverVersion() const
{
    return conn_ ? PQserverVersion(conn_.get()) : 0;
}

pg::Result Connection::guarded(const std::function<pg::Answer()>& exec, Error* error, bool cheap)
{
    if (!conn_) {
        fail(makeError(err::ConnectionUnusable));
        if (error)
            *error = lastError_;
        return {};
    }
    if (refused(error))
        return {};
    settle();
    // A failed statement would abort the whole transaction here; a savepoint keeps it usable.
    const bool guard = inTransaction_ || (held_ && !cheap);
    if (guard && simple("SAVEPOINT vora_statement") != 0) {
        if (error)
            *error = lastError_;
        return {};
    }
    pg::Answer a = exec();
    if (!pg::ok(a.result.get())) {
        failServer(a, error);
        if (guard)
            exchange("ROLLBACK TO SAVEPOINT vora_statement");
        else if (held_)
            abandonHold();
        return {};
    }
    if (guard)
        exchange("RELEASE SAVEPOINT vora_statement");
    return std::move(a.result);
}

// The statement between its savepoint and the savepoint's release, sent together in one
// round trip (libpq's pipeline mode). Null when the pipeline cannot be used; else the
// statement's result, the savepoint rolled back when it failed. `own`: after a BEGIN instead,
// the transaction left open once the statement succeeded, rolled back otherwise.
pg::Answer Connection::pipelined(const QByteArray& sql, const std::vector<const char*>& values, bool& used,
                                 Prepared* prepared, bool own)
{
    const char* const undo = own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT vora_statement";
    PGconn* c = conn_.get();
    const QScopedValueRollback waiting(waiting_, true);
    used = PQenterPipelineMode(c) == 1;
    if (!used)
        return {};
    const auto send = [c](const char* text, const std::vector<const char*>* v) {
        return PQsendQueryParams(c, text, v ? int(v->size()) : 0, nullptr, v && !v->empty() ? v->data() : nullptr,
                                 nullptr, nullptr, 0)
            == 1;
    };
    const bool prepare = prepared && !prepared->ready;
    const auto sendStatement = [&] {
        if (!prepared)
            return send(sql.constData(), &values);
        return (!prepare || PQsendPrepare(c, prepared->name.constData(), sql.constData(), 0, nullptr) == 1)
            && PQsendQueryPrepared(c, prepared->name.constData(), int(values.size()),
                                   values.empty() ? nullptr : values.data(), nullptr, nullptr, 0)
            == 1;
    };
    const bool sent = send(own ? "BEGIN" : "SAVEPOINT vora_statement", nullptr) && sendStatement()
        && (own || send("RELEASE SAVEPOINT vora_statement", nullptr)) && PQpipelineSync(c) == 1;
    // One result (then a null) per query, then the sync's.
    const int queries = (prepare ? 4 : 3) - (own ? 1 : 0);
    const int statement = prepare ? 2 : 1;
    pg::Result results[4];
    const pg::Deadline deadline = pg::Deadline::seconds(commandTimeout_);
    bool timedOut = false;
    const auto next = [&]() -> PGresult* {
        timedOut = timedOut || !pg::awaitResult(c, deadline);
        return timedOut ? nullptr : PQgetResult(c);
    };
    for (int q = 0; q < queries && sent; ++q) {
        while (PGresult* r = next()) {
            if (!results[q])
                results[q].reset(r);
            else
                PQclear(r);
        }
    }
    while (PGresult* r = next()) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
    if (timedOut)
        pg::cancel(c);
    PQexitPipelineMode(c);
    if (timedOut) {
        exchange(undo);
        return {{}, pg::Outcome::TimedOut};
    }
    if (!sent || !pg::ok(results[0].get())) {
        pg::Result failed = sent ? std::move(results[0]) : pg::Result(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR));
        if (own)
            exchange(undo);
        return {std::move(failed)};
    }
    if (prepare && !pg::ok(results[1].get())) {
        exchange(undo);
        return {std::move(results[1])};
    }
    if (prepare)
        prepared->ready = true;
    if (!pg::ok(results[statement].get()))
        exchange(undo);
    return {std::move(results[statement])};
}

pg::Result Connection::run(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared)
{
    if (refused(error))
        return {};
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->constData() : nullptr);
    if (inTransaction_ && conn_) {
        settle();
        bool used = false;
        pg::Answer a = pipelined(sql, values, used, prepared);
        if (used) {
            if (!pg::ok(a.result.get())) {
                failServer(a, error);
                return {};
            }
            return std::move(a.result);
        }
    }
    const char* const* given = values.empty() ? nullptr : values.data();
    return guarded(
        [&]() -> pg::Answer {
            if (!prepared) {
                return exchange([&](PGconn* c) {
                    return PQsendQueryParams(c, sql.constData(), int(values.size()), nullptr, given, nullptr, nullptr, 0);
                });
            }
            if (!prepared->ready) {
                pg::Answer made = exchange([&](PGconn* c) {
                    return PQsendPrepare(c, prepared->name.constData(), sql.constData(), 0, nullptr);
                });
                if (!pg::ok(made.result.get()))
                    return made;
                prepared->ready = true;
            }
            return exchange([&](PGconn* c) {
                return PQsendQueryPrepared(c, prepared->name.constData(), int(values.size()), given, nullptr, nullptr, 0);
            });
        },
        error);
}

pg::Result Connection::run(const QString& sql, const ParamValues& params, Error* error)
{
    return run(sql.toUtf8(), params, error);
}

pg::Result Connection::write(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared)
{
    if (refused(error))
        return {};
    if (held_ && !inTransaction_ && commitHold() != 0) {
        if (error)
            *error = lastError_;
        return {};
    }
    return inTransaction_ || !conn_ || !inOwnTransaction(sql) ? run(sql, params, error, prepared)
                                                              : runOwn(sql, params, error, prepared);
}

// Whether a statement may run inside a transaction of our own: not one that begins, ends or
// prepares a transaction itself (inside ours a PREPARE TRANSACTION would prepare it), nor one
// that the server runs only outside a transaction block or that commits as it goes.
bool Connection::inOwnTransaction(const QByteArray& sql)
{
    static const QStringList own = {
        QStringLiteral("BEGIN"),   QStringLiteral("START"),   QStringLiteral("COMMIT"),  QStringLiteral("END"),
        QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),  QStringLiteral("PREPARE"), QStringLiteral("SAVEPOINT"),
        QStringLiteral("RELEASE"), QStringLiteral("VACUUM"),  QStringLiteral("CALL"),    QStringLiteral("REINDEX"),
        QStringLiteral("CLUSTER"), QStringLiteral("CHECKPOINT")};
    const QString code = sqltext::withoutComments(QString::fromUtf8(sql)).trimmed();
    qsizetype n = 0;
    while (n < code.size() && code.at(n).isLetter())
        ++n;
    const QString first = code.left(n).toUpper();
    if (own.contains(first))
        return false;
    const bool create = first == QLatin1String("CREATE");
    return !create
           || (!code.contains(QLatin1String("CONCURRENTLY"), Qt::CaseInsensitive)
               && !code.mid(n).trimmed().startsWith(QLatin1String("DATABASE"), Qt::CaseInsensitive));
}

// A change the program gave up waiting for (a server that stopped answering, its connection cut)
// must not land once the server wakes and reads it: the statement runs after a BEGIN, and the
// COMMIT goes only once the statement has answered. Where the pipeline cannot be used, the
// statement runs on its own.
pg::Result Connection::runOwn(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared)
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->constData() : nullptr);
    settle();
    bool used = false;
    pg::Answer a = pipelined(sql, values, used, prepared, true);
    if (!used)
        return run(sql, params, error, prepared);
    if (!pg::ok(a.result.get())) {
        failServer(a, error);
        return {};
    }
    const pg::Answer commit = exchange("COMMIT");
    PGresult* c = commit.result.get();
    if (!pg::ok(c) || QByteArray(PQcmdStatus(c)) == "ROLLBACK") {
        if (pg::ok(c))
            fail(rolledBackError());
        else
            failServer(commit, nullptr);
        if (error)
            *error = lastError_;
        return {};
    }
    return std::move(a.result);
}

pg::Result Connection::fetch(const QByteArray& sql, Error* error, bool binary)
{
    return guarded(
        [&] {
            return exchange([&](PGconn* c) {
                return binary ? PQsendQueryParams(c, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1)
                              : PQsendQuery(c, sql.constData());
            });
        },
        error, true);
}

int32_t Connection::holdForCursors()
{
    if (!conn_)
        return fail(makeError(err::ConnectionUnusable));
    if (refused())
        return lastError_.Number;
    if (inTransaction_ || held_)
        return 0;
    // At the level BeginTrans takes by default, so that it can carry on in it.
    const int32_t rc = simple("BEGIN ISOLATION LEVEL READ COMMITTED");
    if (rc == 0) {
        held_ = true;
        heldSerial_ = ++transactionSerial_;
    }
    return rc;
}

int32_t Connection::commitHold()
{
    if (!held_)
        return 0;
    if (refused())
        return lastError_.Number;
    settle();
    held_ = false;
    // WITH HOLD cursors keep the rows they have left from here on.
    const pg::Answer a = exchange("COMMIT");
    PGresult* r = a.result.get();
    if (!pg::ok(r) || QByteArray(PQcmdStatus(r)) == "ROLLBACK") {
        notifyRollback(heldSerial_);
        return pg::ok(r) ? fail(rolledBackError()) : failServer(a, nullptr);
    }
    return 0;
}

void Connection::releaseIfIdle()
{
    if (held_ && !inTransaction_
        && std::none_of(recordsets_.begin(), recordsets_.end(), [](const Recordset* rs) { return rs->hasRowsToRead(); }))
        commitHold();
}

void Connection::abandonHold()
{
    if (!held_ || inTransaction_ || waiting_)
        return;
    held_ = false;
    exchange("ROLLBACK");
    notifyRollback(heldSerial_);
}

void Connection::notifyRollback(uint64_t serial)
{
    const auto open = recordsets_;
    for (Recordset* rs : open)
        rs->onRollback(serial);
}

pg::Result Connection::describe(const QByteArray& sql, Error* error)
{
    return guarded(
        [&]() -> pg::Answer {
            pg::Answer prepared =
                exchange([&](PGconn* c) { return PQsendPrepare(c, "", sql.constData(), 0, nullptr); });
            if (!pg::ok(prepared.result.get()))
                return prepared;
            return exchange([](PGconn* c) { return PQsendDescribePrepared(c, ""); });
        },
        error);
}

int32_t Connection::Execute(const QString& text, int32_t* recordsAffected, int32_t)
{
    if (recordsAffected)
        *recordsAffected = 0;
    if (!conn_)
        return fail(makeError(err::ConnectionUnusable));
    if (refused())
        return lastError_.Number;
    const dialect::Statement st = dialect::rewrite(text);
    switch (st.kind) {
    case dialect::Kind::Begin: return BeginTrans();
    case dialect::Kind::Commit: return CommitTrans();
    case dialect::Kind::Rollback: return RollbackTrans();
    case dialect::Kind::Nothing: return 0;
    case dialect::Kind::Refused: return fail(makeError(err::ErrorsInCommand, st.sql));
    case dialect::Kind::Sql: break;
    }
    pg::Result r = write(st.sql.toUtf8(), {}, nullptr);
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
    if (refused())
        return lastError_.Number;
    if (inTransaction_)
        return fail(makeError(err::NotAllowedInContext,
                                    inLanguage("une transaction est déjà ouverte", "a transaction is already open")));
    if (held_ && isolationLevel_ == IsolationReadCommitted) {
        // The held transaction runs at this level and has changed nothing: the caller's runs
        // inside it, and the open cursors go on without their rows being copied.
        const int32_t rc = simple("SAVEPOINT vora_transaction");
        if (rc == 0) {
            nested_ = true;
            inTransaction_ = true;
            ++transactionSerial_;
        }
        return rc;
    }
    if (int32_t rc = commitHold(); rc != 0)
        return rc;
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
    if (refused())
        return lastError_.Number;
    if (!inTransaction_)
        return fail(makeError(err::NotAllowedInContext,
                                    inLanguage("aucune transaction n'est ouverte", "no transaction is open")));
    settle();
    if (nested_)
        return endNested(commit);
    const pg::Answer a = exchange(commit ? "COMMIT" : "ROLLBACK");
    PGresult* r = a.result.get();
    inTransaction_ = false;
    // A commit of a failed transaction is answered ROLLBACK: it did not commit.
    const bool rolledBack = !commit || !pg::ok(r) || QByteArray(PQcmdStatus(r)) == "ROLLBACK";
    if (rolledBack) {
        noteWrite();
        notifyRollback(transactionSerial_);
    }
    if (!pg::ok(r))
        return failServer(a, nullptr);
    if (commit && rolledBack)
        return fail(rolledBackError());
    return 0;
}

// Ends the caller's transaction run as a savepoint of the held one: a commit ends both (the
// open cursors keep their rows), a rollback only the savepoint.
int32_t Connection::endNested(bool commit)
{
    nested_ = false;
    inTransaction_ = false;
    if (!commit) {
        const pg::Answer undo = exchange("ROLLBACK TO SAVEPOINT vora_transaction");
        exchange("RELEASE SAVEPOINT vora_transaction");
        noteWrite();
        notifyRollback(transactionSerial_);
        if (!pg::ok(undo.result.get())) {
            const int32_t rc = failServer(undo, nullptr);
            abandonHold();
            return rc;
        }
        releaseIfIdle();
        return 0;
    }
    const pg::Answer release = exchange("RELEASE SAVEPOINT vora_transaction");
    held_ = false;
    const pg::Answer a = exchange("COMMIT");
    PGresult* r = a.result.get();
    if (pg::ok(release.result.get()) && pg::ok(r) && QByteArray(PQcmdStatus(r)) != "ROLLBACK")
        return 0;
    noteWrite();
    notifyRollback(transactionSerial_);
    notifyRollback(heldSerial_);
    if (!pg::ok(release.result.get()))
        return failServer(release, nullptr);
    if (!pg::ok(r))
        return failServer(a, nullptr);
    return fail(rolledBackError());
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

bool Connection::sendAhead(Recordset* rs, const QByteArray& sql, bool binary)
{
    if (!conn_ || inTransaction_ || waiting_)
        return false;
    settle();
    if (!PQsendQueryParams(conn_.get(), sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, binary ? 1 : 0))
        return false;
    // On its way now; what a full socket keeps back goes when the result is collected.
    PQflush(conn_.get());
    ahead_ = rs;
    return true;
}

pg::Result Connection::collectAhead(Error* error)
{
    const QScopedValueRollback waiting(waiting_, true);
    pg::Answer a = pg::collect(conn_.get(), pg::Deadline::seconds(commandTimeout_));
    if (!pg::ok(a.result.get())) {
        failServer(a, error);
        return {};
    }
    return std::move(a.result);
}

void Connection::settle()
{
    // From inside a wait: the statement sent ahead is collected by the one who waits.
    if (waiting_)
        return;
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
    // A closed recordset leaves nothing held: its table's lock ends with the held transaction,
    // the other cursors keeping their rows.
    if (held_ && !inTransaction_)
        commitHold();
}

} // namespace ado
