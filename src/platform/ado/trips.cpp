// How a statement travels to the server and back: inside a transaction between its savepoint and
// the savepoint's release, outside one with the question for its transaction's id and the commit
// once it has answered, a COPY on its own, a commit whose answer may not come (connection.h).
#include "ado/connection.h"

#include "ado/dialect.h"
#include "ado/outcome.h"
#include "ado/pipeline.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace ado {

namespace {

// The answer to pg_current_xact_id_if_assigned(); empty when the transaction has none.
QByteArray transactionId(const PGresult* r)
{
    return pg::ok(r) && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0) ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
}

bool failedInBlock(PGconn* c)
{
    return PQtransactionStatus(c) == PQTRANS_INERROR;
}

// After a missed deadline: the server is asked to cancel, and what the trip's queries answer
// within the cancel's grace is read, as their outcome. False, the session cut, when they do not
// answer.
bool answeredOnCancel(pg::Trip& trip, PGconn* c)
{
    std::future<void> cancelled = pg::requestCancel(c);
    const pg::Deadline grace(pg::cancelGrace(c));
    if (!(trip.collect(grace) && trip.awaitSync(grace))) {
        pg::cut(c);
        return false;
    }
    // A cancel that came too late must not reach the session's next statement.
    if (cancelled.valid())
        cancelled.wait_for(std::chrono::milliseconds(grace.pollMs()));
    return true;
}

} // namespace

// The session is cut either way; what is asked of it later fails as the server that did not
// answer, whatever the server said of this commit.
std::optional<pg::Answer> Connection::settled(const PGresult* xid)
{
    const pg::Settled s = pg::settleCommit(conn_.get(), transactionId(xid), std::chrono::seconds(commandTimeout_));
    if (cutBy_.Number == 0)
        cutBy_ = fromServer(nullptr, conn_.get(), true);
    switch (s) {
    case pg::Settled::Committed: return std::nullopt;
    case pg::Settled::NotCommitted: return pg::Answer{{}, pg::Outcome::TimedOut};
    case pg::Settled::Unknown: break;
    }
    return pg::Answer{{}, pg::Outcome::InDoubt};
}

// Inside a transaction: the statement between its savepoint and the savepoint's release, sent
// together in one round trip. Null when the pipeline cannot be used; else the statement's
// result, the savepoint rolled back when it failed. `callers`: the caller's own text, which
// may end the transaction or the savepoint itself (COMMIT, ROLLBACK ... AND CHAIN, RELEASE or
// ROLLBACK TO of an older savepoint): a second savepoint taken after it and released with the
// first one lets the transaction that follows go on whatever it did. A savepoint the caller
// sets would go with the release of the first one: the server having said that the text sets
// one, it is set again on its own, where the caller's next statements find it.
pg::Answer Connection::pipelined(const QByteArray& sql, const std::vector<const char*>& values, bool& used,
                                 Prepared* prepared, bool callers)
{
    PGconn* c = conn_.get();
    const QScopedValueRollback waiting(waiting_, true);
    pg::Result answer;
    bool timedOut = false;
    {
        pg::Trip trip(c);
        used = trip.entered();
        if (!used)
            return {};
        const pg::Deadline deadline = pg::Deadline::seconds(commandTimeout_);
        trip.query("SAVEPOINT vora_statement");
        const int statement = trip.statement(sql, values, prepared);
        if (callers)
            trip.query("SAVEPOINT vora_guard");
        trip.query("RELEASE SAVEPOINT vora_statement");
        trip.sync();
        timedOut = trip.sent() && !(trip.collect(deadline) && trip.awaitSync(deadline));
        if (timedOut && answeredOnCancel(trip, c)) {
            // The statement ended before the cancel reached it: what it did stays in the
            // transaction, and the caller is told so rather than that it timed out.
            timedOut = !pg::ok(trip.result(statement));
        }
        if (!trip.sent() || !pg::ok(trip.result(0)))
            answer = trip.sent() ? trip.take(0) : pg::Result(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR));
        else if (trip.prepareAt() >= 0 && !pg::ok(trip.result(trip.prepareAt())))
            answer = trip.take(trip.prepareAt());
        else
            answer = trip.take(statement);
        // Made on the session even when the statement failed; a cut session keeps nothing.
        if (trip.prepareAt() >= 0 && PQstatus(c) == CONNECTION_OK && pg::ok(trip.result(trip.prepareAt())))
            prepared->ready = true;
    }
    if (failedInBlock(c)) {
        exchange(pg::ok(answer.get()) ? "ROLLBACK TO SAVEPOINT vora_guard; RELEASE SAVEPOINT vora_guard"
                                      : "ROLLBACK TO SAVEPOINT vora_statement; RELEASE SAVEPOINT vora_statement");
    }
    if (timedOut)
        return {{}, pg::Outcome::TimedOut};
    if (callers && pg::ok(answer.get()) && QByteArray(PQcmdStatus(answer.get())) == "SAVEPOINT")
        return exchangeStatement(sql, values, nullptr);
    return {std::move(answer)};
}

// A statement parsed as the unnamed one and described, in one trip: inside a transaction (the
// caller's or the held one) between a savepoint and its release, so that a text the server
// refuses leaves the transaction usable. The first query that failed is the answer.
pg::Answer Connection::described(const QByteArray& sql)
{
    PGconn* c = conn_.get();
    const bool guard = inTransaction_ || held_;
    const QScopedValueRollback waiting(waiting_, true);
    pg::Result answer;
    bool timedOut = false;
    {
        pg::Trip trip(c);
        if (!trip.entered())
            return {pg::Result(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR))};
        const pg::Deadline deadline = pg::Deadline::seconds(commandTimeout_);
        const int savepoint = guard ? trip.query("SAVEPOINT vora_statement") : -1;
        const int parse = trip.prepare({}, sql);
        const int description = trip.describe({});
        if (guard)
            trip.query("RELEASE SAVEPOINT vora_statement");
        trip.sync();
        timedOut = trip.sent() && !(trip.collect(deadline) && trip.awaitSync(deadline));
        if (timedOut && answeredOnCancel(trip, c))
            timedOut = !pg::ok(trip.result(description));
        if (!trip.sent())
            answer = pg::Result(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR));
        for (const int q : {savepoint, parse, description}) {
            if (!answer && q >= 0 && !pg::ok(trip.result(q)))
                answer = trip.take(q);
        }
        if (!answer)
            answer = trip.take(description);
    }
    if (failedInBlock(c))
        exchange("ROLLBACK TO SAVEPOINT vora_statement; RELEASE SAVEPOINT vora_statement");
    if (timedOut)
        return {{}, pg::Outcome::TimedOut};
    return {std::move(answer)};
}

// A COPY goes on its own, outside the pipeline, where the Sync that libpq sends after its end is
// counted: inside the caller's transaction under a savepoint, as any statement; outside one in a
// transaction of its own, committed once it has answered, as alone() commits a change.
pg::Answer Connection::copy(const QByteArray& sql, const std::vector<const char*>& values)
{
    const bool own = !inTransaction_;
    pg::Answer begun = exchange(own ? "BEGIN" : "SAVEPOINT vora_statement");
    if (!pg::ok(begun.result.get()))
        return begun;
    pg::Answer a = exchangeStatement(sql, values, nullptr);
    if (own && pg::ok(a.result.get())) {
        pg::Answer commit = commitAnswered();
        leaveFailedBlock();
        return pg::ok(commit.result.get()) && QByteArray(PQcmdStatus(commit.result.get())) == "COMMIT" ? std::move(a)
                                                                                                      : std::move(commit);
    }
    if (PQstatus(conn_.get()) == CONNECTION_OK)
        exchange(own ? "ROLLBACK"
                 : pg::ok(a.result.get()) ? "RELEASE SAVEPOINT vora_statement"
                                          : "ROLLBACK TO SAVEPOINT vora_statement; RELEASE SAVEPOINT vora_statement");
    return a;
}

// Outside a transaction: the statement, and a question for the id of the transaction it runs
// in, go without a Sync. The server runs them in a transaction of its own that it commits only
// at the Sync, sent once the statement has answered; a statement that runs only outside a
// transaction block runs there too, committed at once, as the server decides. So a change the
// program gave up waiting for (a server that stopped answering) is never committed: the
// connection is cut before any Sync. When the question fails (its function refused, a cancel
// landing on it), the server rolls the change back at the Sync, and the question's failure is
// the answer. When the Sync itself is not answered, the server is asked on a session of its own
// what became of the transaction (outcome.h), and the answer says so. A block that commits as it
// goes (DO, CALL) commits first the transaction it began in, whose id is asked before it runs:
// when the block fails, whether that transaction committed tells whether it kept part of its
// work (blockFailed).
pg::Answer Connection::alone(const QByteArray& sql, const std::vector<const char*>& values, bool& used,
                             Prepared* prepared, Shape shape)
{
    PGconn* c = conn_.get();
    const QScopedValueRollback waiting(waiting_, true);
    std::optional<pg::Trip> trip(std::in_place, c);
    used = trip->entered();
    if (!used)
        return {};
    pg::Deadline deadline = pg::Deadline::seconds(commandTimeout_);
    const int first = shape == Shape::Block ? trip->query("SELECT pg_current_xact_id()") : -1;
    const int statement = trip->statement(sql, values, prepared);
    const int xid = trip->query("SELECT pg_current_xact_id_if_assigned()");
    trip->flush();
    if (!trip->sent())
        return {pg::Result(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR))};
    std::future<void> cancelled;
    // A cancel that came too late must not reach the session's next statement.
    const auto delivered = qScopeGuard([&] {
        if (cancelled.valid())
            cancelled.wait_for(pg::CancelGrace);
    });
    // What a failure answers: for a block, what it kept, asked once the trip is over.
    const auto failed = [&](pg::Answer a) {
        if (first < 0)
            return a;
        const pg::Result began = trip->take(first);
        trip.reset();
        if (cancelled.valid())
            cancelled.wait_for(pg::CancelGrace);
        return blockFailed(began.get(), std::move(a));
    };
    if (!trip->collect(deadline)) {
        // Asked to stop, the server either ends the statement (it failed: nothing to commit) or
        // had just finished it; a server that answers neither is cut off before any Sync.
        cancelled = pg::requestCancel(c);
        deadline = pg::Deadline(pg::CancelGrace);
        if (!trip->collect(deadline)) {
            pg::cut(c);
            return failed({{}, pg::Outcome::TimedOut});
        }
        if (!pg::ok(trip->result(statement)) || !pg::ok(trip->result(xid))) {
            trip->sync();
            if (!trip->awaitSync(deadline))
                pg::cut(c);
            return failed({{}, pg::Outcome::TimedOut});
        }
    }
    const bool prepare = trip->prepareAt() >= 0;
    if (prepare && pg::ok(trip->result(trip->prepareAt())))
        prepared->ready = true;
    // The first query that failed is the answer: the server undoes the others at the Sync.
    for (const int q : {first, trip->prepareAt(), statement, xid}) {
        if (q < 0 || pg::ok(trip->result(q)))
            continue;
        trip->sync();
        if (!trip->awaitSync(pg::Deadline::seconds(commandTimeout_)))
            pg::cut(c);
        return failed({trip->take(q)});
    }
    // The commit has a time of its own, as a COMMIT would.
    pg::Result failure;
    trip->sync();
    if (!trip->awaitSync(pg::Deadline::seconds(commandTimeout_), &failure)) {
        // Of a block, only its last transaction's commit was in question.
        if (std::optional<pg::Answer> a = settled(trip->result(xid)))
            return a->outcome == pg::Outcome::TimedOut ? failed(std::move(*a)) : std::move(*a);
    }
    if (failure)
        return failed({std::move(failure)});
    return {trip->take(statement)};
}

// A block that commits as it goes failed outside a transaction (`failure`): it kept part of its
// work when the transaction it began in (`first`: that transaction's id as the server gave it)
// committed. The session is asked when it is still there; a cut one is settled on a session of
// its own (outcome.h), which ends it. A refused question for the id ran nothing.
pg::Answer Connection::blockFailed(const PGresult* first, pg::Answer failure)
{
    PGconn* c = conn_.get();
    const QByteArray id = transactionId(first);
    if (first && !pg::ok(first))
        return failure;
    if (id.isEmpty())
        return PQstatus(c) == CONNECTION_OK ? std::move(failure) : pg::Answer{{}, pg::Outcome::InDoubt};
    pg::Settled s = pg::Settled::Unknown;
    if (PQstatus(c) == CONNECTION_OK) {
        const char* values[] = {id.constData()};
        const pg::Answer status = pg::exchange(
            c,
            [&](PGconn* conn) {
                return PQsendQueryParams(conn, "SELECT pg_xact_status($1::xid8)", 1, nullptr, values, nullptr,
                                         nullptr, 0);
            },
            pg::Deadline::seconds(commandTimeout_));
        const PGresult* r = status.result.get();
        const QByteArray word = pg::ok(r) && PQntuples(r) == 1 ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
        s = word == "committed" ? pg::Settled::Committed : word == "aborted" ? pg::Settled::NotCommitted : s;
    } else {
        s = pg::settleCommit(c, id, std::chrono::seconds(commandTimeout_));
    }
    switch (s) {
    case pg::Settled::Committed: return {std::move(failure.result), pg::Outcome::PartKept};
    case pg::Settled::NotCommitted: return failure;
    case pg::Settled::Unknown: break;
    }
    return {{}, pg::Outcome::InDoubt};
}

// The COMMIT goes only once the server has given the transaction's id: a COMMIT sent without it
// could land unseen. When the id does not come in time, no COMMIT has left and the cut session's
// transaction can only abort. When the COMMIT is not answered in time, the server is asked on a
// session of its own what became of the transaction (outcome.h): committed, not committed, or,
// when it cannot say in time, in doubt.
pg::Answer Connection::commitAnswered()
{
    PGconn* c = conn_.get();
    const QScopedValueRollback waiting(waiting_, true);
    pg::Trip trip(c);
    if (!trip.entered())
        return pg::exchange(c, "COMMIT", pg::Deadline::seconds(commandTimeout_));
    const int xid = trip.query("SELECT pg_current_xact_id_if_assigned()");
    trip.flush();
    if (!trip.sent())
        return {pg::Result(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR))};
    const pg::Deadline deadline = pg::Deadline::seconds(commandTimeout_);
    if (!trip.collect(deadline)) {
        pg::cut(c);
        return {{}, pg::Outcome::TimedOut};
    }
    if (!pg::ok(trip.result(xid))) {
        // The question failed (its function refused): the transaction can only roll back, and
        // the question's failure is the answer.
        pg::Result refusal = trip.take(xid);
        trip.sync();
        if (!trip.awaitSync(deadline)) {
            pg::cut(c);
            return {{}, pg::Outcome::TimedOut};
        }
        return {std::move(refusal)};
    }
    const int commit = trip.query("COMMIT");
    trip.sync();
    if (!trip.sent())
        return {pg::Result(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR))};
    if (trip.collect(deadline) && trip.awaitSync(deadline))
        return {trip.take(commit)};
    if (std::optional<pg::Answer> a = settled(trip.result(xid)))
        return std::move(*a);
    return {pg::Result(PQmakeEmptyPGresult(c, PGRES_COMMAND_OK))};
}

// One statement on its own (no pipeline), prepared first when asked and not yet done.
pg::Answer Connection::exchangeStatement(const QByteArray& sql, const std::vector<const char*>& values,
                                         Prepared* prepared)
{
    const char* const* given = values.empty() ? nullptr : values.data();
    if (!prepared) {
        return exchange([&](PGconn* c) {
            return PQsendQueryParams(c, sql.constData(), int(values.size()), nullptr, given, nullptr, nullptr, 0);
        });
    }
    if (!prepared->ready) {
        pg::Answer made =
            exchange([&](PGconn* c) { return PQsendPrepare(c, prepared->name.constData(), sql.constData(), 0, nullptr); });
        if (!pg::ok(made.result.get()))
            return made;
        prepared->ready = true;
    }
    return exchange([&](PGconn* c) {
        return PQsendQueryPrepared(c, prepared->name.constData(), int(values.size()), given, nullptr, nullptr, 0);
    });
}

// A commit that could not go (its question refused) leaves the server's transaction failed, and
// open: it is rolled back, so that the session is at rest as the connection says.
void Connection::leaveFailedBlock()
{
    if (conn_ && failedInBlock(conn_.get()))
        exchange("ROLLBACK");
}

Connection::Shape Connection::shapeOf(const QByteArray& sql)
{
    const QString command = dialect::command(QString::fromUtf8(sql));
    if (command == QLatin1String("COPY"))
        return Shape::Copy;
    if (command == QLatin1String("DO") || command == QLatin1String("CALL"))
        return Shape::Block;
    return Shape::Plain;
}

} // namespace ado
