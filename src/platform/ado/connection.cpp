// The ADO Connection over libpq: opening, statements, transactions and the error list.
#include "ado/connection.h"

#include "ado/catalogue.h"
#include "ado/clientmessage.h"
#include "ado/connstring.h"
#include "ado/dialect.h"
#include "ado/language.h"
#include "ado/pipeline.h"
#include "ado/recordset.h"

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
    if (answer.outcome == pg::Outcome::Answered)
        return failServer(answer.result.get(), error);
    if (answer.outcome == pg::Outcome::CopyRefused || answer.outcome == pg::Outcome::PartKept) {
        Error e = makeError(err::ErrorsInCommand,
                            inLanguage("COPY ... FROM STDIN attend des lignes du programme, que cette connexion "
                                       "n'envoie pas : rien n'a été copié",
                                       "COPY ... FROM STDIN waits for rows from the program, which this connection "
                                       "does not send: nothing was copied"));
        e.SQLState = QStringLiteral("0A000");
        if (answer.outcome == pg::Outcome::PartKept) {
            // Why the block stopped, as the server or the wait said it.
            const Error cause = answer.result ? fromServer(answer.result.get(), conn_.get())
                                              : fromServer(nullptr, conn_.get(), true);
            e = makeError(err::InDoubt,
                          inLanguage("le bloc s'est arrêté (%1) après avoir validé une partie de son travail, "
                                     "qui reste",
                                     "the block stopped (%1) after it had committed part of its work, which stays")
                              .arg(cause.Description));
            e.SQLState = cause.SQLState;
        }
        if (conn_ && PQstatus(conn_.get()) == CONNECTION_BAD && cutBy_.Number == 0)
            cutBy_ = fromServer(nullptr, conn_.get(), true);
        errors_.Clear();
        errors_.Add(e);
        if (error)
            *error = e;
        return fail(e);
    }
    const Error timedOut = fromServer(nullptr, conn_.get(), true);
    // The server answered not even the cancel, or a commit was left in doubt: the connection
    // was cut, and what is asked of it later fails because the server did not answer.
    if (conn_ && PQstatus(conn_.get()) == CONNECTION_BAD && cutBy_.Number == 0)
        cutBy_ = timedOut;
    const Error e = answer.outcome == pg::Outcome::InDoubt ? inDoubt(conn_.get()) : timedOut;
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
    if (PQserverVersion(conn.get()) < MinimumServerVersion) {
        const char* version = PQparameterStatus(conn.get(), "server_version");
        Error e;
        e.Number = err::Unspecified;
        e.Description = inLanguage("Le serveur %1:%2 est PostgreSQL %3 : la bibliothèque demande PostgreSQL %4 "
                                   "ou plus récent",
                                   "The server %1:%2 runs PostgreSQL %3: the library needs PostgreSQL %4 or later")
                            .arg(QString::fromUtf8(PQhost(conn.get())), QString::fromUtf8(PQport(conn.get())),
                                 QString::fromUtf8(version ? version : "?").section(u' ', 0, 0))
                            .arg(MinimumServerVersion / 10000);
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
    kept_.clear(); // they were the session's
    return 0;
}

bool Connection::lost()
{
    if (!conn_)
        return false;
    // A read takes what has come: the server's last words (that it shuts down) first, the end of
    // the stream behind them at the next.
    for (int read = 0; read < 2 && !waiting_ && PQstatus(conn_.get()) != CONNECTION_BAD; ++read)
        PQconsumeInput(conn_.get());
    return PQstatus(conn_.get()) == CONNECTION_BAD;
}

int Connection::serverVersion() const
{
    return conn_ ? PQserverVersion(conn_.get()) : 0;
}

bool Connection::readyToSend(Error* error)
{
    if (!conn_) {
        fail(makeError(err::ConnectionUnusable));
        if (error)
            *error = lastError_;
        return false;
    }
    if (refused(error))
        return false;
    settle();
    return true;
}

pg::Result Connection::guarded(const std::function<pg::Answer()>& exec, Error* error, bool cheap)
{
    if (!readyToSend(error))
        return {};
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

namespace {

std::vector<const char*> valuesOf(const ParamValues& params)
{
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->constData() : nullptr);
    return values;
}

} // namespace

pg::Result Connection::run(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared)
{
    return send(sql, params, error, prepared, Road::Read);
}

pg::Result Connection::run(const QString& sql, const ParamValues& params, Error* error)
{
    return run(sql.toUtf8(), params, error);
}

pg::Result Connection::write(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared)
{
    return send(sql, params, error, prepared, Road::Change);
}

pg::Result Connection::statement(const QByteArray& sql, const ParamValues& params, Error* error)
{
    return send(sql, params, error, nullptr, Road::Callers);
}

pg::Result Connection::send(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared,
                            Road road)
{
    if (refused(error))
        return {};
    const bool changes = road != Road::Read;
    // Outside the caller's transaction a change takes effect at once: the held one is committed first.
    if (changes && held_ && !inTransaction_ && commitHold() != 0) {
        if (error)
            *error = lastError_;
        return {};
    }
    const std::vector<const char*> values = valuesOf(params);
    const Shape shape = road == Road::Callers ? shapeOf(sql) : Shape::Plain;
    pg::Result r;
    bool used = false;
    // In the held transaction too a read goes between its savepoint and the release in one trip.
    if ((inTransaction_ || held_ || changes) && conn_) {
        settle();
        pg::Answer a = shape == Shape::Copy ? (used = true, copy(sql, values))
            : inTransaction_ || held_       ? pipelined(sql, values, used, prepared, road == Road::Callers)
                                            : alone(sql, values, used, prepared, shape);
        if (used && !pg::ok(a.result.get()))
            failServer(a, error);
        else if (used)
            r = std::move(a.result);
    }
    if (!used)
        r = guarded([&] { return exchangeStatement(sql, values, prepared); }, error);
    if (road == Road::Callers)
        followServer(r.get());
    // A change refused may have got as far as giving a held row another key before it was
    // undone: the locks that keep it are not undone with it (catalogue.h).
    if (changes && !r)
        noteWrite();
    return r;
}

// What the caller's statement did to the transaction, as the server reports it after the
// statement: one begun, or the one that was open ended (committed only when the server answered
// the statement COMMIT; the cursors of a transaction rolled back are declared again).
void Connection::followServer(const PGresult* answer)
{
    if (!conn_ || waiting_)
        return;
    const PGTransactionStatusType status = PQtransactionStatus(conn_.get());
    if (status != PQTRANS_IDLE && status != PQTRANS_INTRANS && status != PQTRANS_INERROR)
        return;
    const bool open = status != PQTRANS_IDLE;
    // Rolled back to one of its savepoints, the transaction goes on without what followed it: the
    // cursors declared since are gone, and the rows read may have changed back.
    if (open && inTransaction_ && answer && QByteArray(PQcmdStatus(const_cast<PGresult*>(answer))) == "ROLLBACK") {
        noteWrite();
        notifyRollback(transactionSerial_);
    }
    if (open && !inTransaction_ && !held_) {
        inTransaction_ = true;
        ++transactionSerial_;
        return;
    }
    if (open || (!inTransaction_ && !held_))
        return;
    const bool committed = answer && QByteArray(PQcmdStatus(const_cast<PGresult*>(answer))) == "COMMIT";
    const bool hadHeld = held_;
    inTransaction_ = false;
    nested_ = false;
    held_ = false;
    if (committed)
        return;
    noteWrite();
    notifyRollback(transactionSerial_);
    if (hadHeld)
        notifyRollback(heldSerial_);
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
    pg::Result r = statement(st.sql.toUtf8(), {}, nullptr);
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
    const pg::Answer a = commit ? commitAnswered() : exchange("ROLLBACK");
    PGresult* r = a.result.get();
    inTransaction_ = false;
    leaveFailedBlock();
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
    const pg::Answer a = commitAnswered();
    leaveFailedBlock();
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
    aheadTimedOut_.reset();
    if (Recordset* rs = ahead_) {
        ahead_ = nullptr;
        aheadTimedOut_ = rs->collectAhead();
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
