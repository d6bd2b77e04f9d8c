// A pipeline trip: libpq's pipeline calls, and the results read one query after the other.
#include "ado/pipeline.h"

namespace ado::pg {

namespace {

// Runs queries through libpq's pipeline mode and matches each answer to the query that caused it.
// Queuing a query, a parse or a description reserves one slot in results_, and the answers come
// back in the same order, so collect() only has to move collected_ along the slots. The first
// refusal by libpq turns sent_ false for the rest of the trip, and nothing more is queued after
// it. The order of calls is: queue, flush() or sync(), collect(), then awaitSync() if a Sync was
// sent, since awaitSync() drops the query results that it meets.
bool isCopy(ExecStatusType status)
{
    return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}

} // namespace

// PQenterPipelineMode gives 0, and changes nothing, on a connection that is not idle; entered_
// keeps that answer for the caller and for the destructor.
Trip::Trip(PGconn* c) : c_(c), entered_(PQenterPipelineMode(c) == 1) {}

Trip::~Trip()
{
    // Only a mode that was entered is left. libpq refuses to leave it while results are still to
    // be read, so they have to be read before the trip is destroyed.
    if (entered_)
        PQexitPipelineMode(c_);
}

int Trip::add()
{
    // The slot starts as a null result and stays so until collect() reads an answer for it, so
    // result() gives null for a query that has none yet.
    results_.emplace_back();
    return int(results_.size()) - 1;
}

int Trip::query(const char* sql, const std::vector<const char*>& values)
{
    // Once sent_ is false the && keeps libpq from being called again, but the slot is still added,
    // so the index returned is valid in either case. The null types leave the server to infer each
    // parameter's type, and the final 0 asks for the rows as text.
    sent_ = sent_
        && PQsendQueryParams(c_, sql, int(values.size()), nullptr, values.empty() ? nullptr : values.data(), nullptr,
                             nullptr, 0)
            == 1;
    return add();
}

int Trip::statement(const QByteArray& sql, const std::vector<const char*>& values, Prepared* prepared)
{
    if (!prepared)
        return query(sql.constData(), values);
    // The parse takes a slot of its own ahead of the execution: on a new trip it is 0, kept in
    // prepareAt_, and the method returns 1. `ready` is only read here, so the caller has to set it
    // once the parse has succeeded; until then another call queues the parse again.
    if (!prepared->ready)
        prepareAt_ = prepare(prepared->name, sql);
    sent_ = sent_
        && PQsendQueryPrepared(c_, prepared->name.constData(), int(values.size()),
                               values.empty() ? nullptr : values.data(), nullptr, nullptr, 0)
            == 1;
    return add();
}

int Trip::prepare(const QByteArray& name, const QByteArray& sql)
{
    // No parameter types are given: the server infers them from the statement's text.
    sent_ = sent_ && PQsendPrepare(c_, name.constData(), sql.constData(), 0, nullptr) == 1;
    return add();
}

int Trip::describe(const QByteArray& name)
{
    sent_ = sent_ && PQsendDescribePrepared(c_, name.constData()) == 1;
    return add();
}

void Trip::flush()
{
    // PQflush gives 0 when all is sent, 1 when a non-blocking connection could not take everything
    // yet and -1 on failure. So 1 counts as success here, and the remainder has to go out while
    // the results are awaited.
    sent_ = sent_ && PQsendFlushRequest(c_) == 1 && PQflush(c_) >= 0;
}

void Trip::sync()
{
    // Outside an explicit transaction block this is the point of commit, so whatever should
    // prevent the commit has to be decided before this call.
    sent_ = sent_ && PQpipelineSync(c_) == 1;
}

bool Trip::collect(const Deadline& deadline)
{
    // Each query's results end with a null; its first result is the one kept, but for a copy's,
    // which the copy's own result replaces once the copy has ended.
    while (collected_ < int(results_.size())) {
        // One turn reads one result. A query that fails, and those the server skips after it,
        // still end with a null of their own, so the slots stay in step with the queries.
        for (;;) {
            // collected_ and the slots already filled are left as they are on a time-out. With
            // three queries and the first one read, the next call resumes at slot 1.
            if (!awaitResult(c_, deadline))
                return false;
            Result r(PQgetResult(c_));
            if (!r)
                break;
            // Read before the move below, which would leave r empty.
            const ExecStatusType status = PQresultStatus(r.get());
            Result& kept = results_[size_t(collected_)];
            // A later result of the same query is freed with r at the end of the turn, unless the
            // one kept only announced a copy.
            if (!kept || isCopy(PQresultStatus(kept.get())))
                kept = std::move(r);
            bool refused = false;
            // A copy has to be ended before the loop goes on, because the null that closes the
            // query does not come while the copy is open.
            if (isCopy(status) && !endCopy(c_, status, deadline, refused))
                return false;
        }
        ++collected_;
    }
    return true;
}

// A true answer means that there is nothing more to wait for, which covers a lost connection as
// well as the Sync's answer: the caller has to look at the connection's status to tell them apart.
bool Trip::awaitSync(const Deadline& deadline, Result* failure)
{
    for (;;) {
        // Tested at each turn: on a dead connection PQgetResult goes on giving null, which the
        // loop skips, so it would not end by itself.
        if (PQstatus(c_) == CONNECTION_BAD)
            return true;
        if (!awaitResult(c_, deadline))
            return false;
        Result r(PQgetResult(c_));
        // In pipeline mode a null only closes one query's results; the Sync's answer may still
        // follow it.
        if (!r)
            continue;
        if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC)
            return true;
        // Only the first error is kept, and a result already in `failure` when the method is
        // called is not replaced. Queries skipped after an error have a status of their own and
        // are not taken for the failure.
        if (failure && !*failure && PQresultStatus(r.get()) == PGRES_FATAL_ERROR)
            *failure = std::move(r);
    }
}

} // namespace ado::pg
