// The Recordset's reading of its server cursor into the client window: block fetches, the
// read-ahead, the count of rows, and the tail read in key order past the cursor's end.
#include "ado/recordset.h"

namespace ado {

namespace {

// A block's values come all in one format: the value of every field read is decoded by it.
bool inBinary(const PGresult* r)
{
    return PQnfields(r) > 0 && PQfformat(r, 0) == 1;
}

// The server has no cursor of that name: the session was reset (DISCARD ALL, CLOSE ALL).
bool cursorGone(const Error& e)
{
    return e.SQLState == QLatin1String("34000");
}

} // namespace

int32_t Recordset::fetchBlock(qint64 start, bool forward)
{
    const int32_t rc = fetchBlockOnce(start, forward);
    if (rc == 0 || !cursorGone(lastError_) || !live_)
        return rc;
    // Declared again and moved to where the recordset stands, as after a rollback that took it.
    live_ = false;
    return fetchBlockOnce(start, forward);
}

int32_t Recordset::fetchBlockOnce(qint64 start, bool forward)
{
    int32_t rc = ensureLive();
    if (rc != 0)
        return rc;
    start = std::max<qint64>(1, start);
    conn_->settle();
    const std::optional<Error> othersAhead = conn_->takeAheadTimedOut();
    if (aheadTimedOut_) {
        const Error e = *aheadTimedOut_;
        aheadTimedOut_.reset();
        return fail(e);
    }
    // Another request's block, collected while this read waited for it, did not come or was
    // stopped by the user: this read is what waited, and what the user stopped.
    if (othersAhead)
        return fail(*othersAhead);
    pg::Result r;
    if (ahead_ && aheadStart_ == start) {
        r = std::move(ahead_);
    } else {
        ahead_.reset();
        Error e;
        if (serverPos_ != start - 1) {
            const QByteArray move = "MOVE ABSOLUTE " + QByteArray::number(start - 1) + " IN " + cursor_;
            if (!conn_->fetch(move, &e))
                return fail(e);
        }
        const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(cacheSize_) + " FROM " + cursor_;
        r = conn_->fetch(fetch, &e, binaryRows_);
        if (!r) {
            serverPos_ = -1; // unknown
            return fail(e);
        }
        serverPos_ = start - 1 + PQntuples(r.get());
    }
    const int rows = PQntuples(r.get());
    window_ = std::move(r);
    windowStart_ = start;
    windowRows_ = rows;
    windowReversed_ = false;
    windowBinary_ = inBinary(window_.get());
    if (rows < cacheSize_) {
        count_ = start - 1 + rows;
        serverPos_ = count_ + 1;
    } else if (forward) {
        fetchAhead();
    }
    return 0;
}

// Reading forward: ask for the next block now, so the server works while the caller reads.
void Recordset::fetchAhead()
{
    if (serverPos_ != windowStart_ - 1 + windowRows_ || (count_ >= 0 && serverPos_ >= count_))
        return;
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(cacheSize_) + " FROM " + cursor_;
    if (conn_->sendAhead(this, fetch, binaryRows_)) {
        aheadInFlight_ = true;
        aheadStart_ = serverPos_ + 1;
    }
}

std::optional<Error> Recordset::collectAhead()
{
    if (!aheadInFlight_)
        return std::nullopt;
    aheadInFlight_ = false;
    Error e;
    pg::Result last = conn_->collectAhead(&e);
    std::optional<Error> timedOut;
    if (e.Number == err::Timeout)
        timedOut = aheadTimedOut_ = e;
    if (pg::ok(last.get())) {
        serverPos_ = aheadStart_ - 1 + PQntuples(last.get());
        ahead_ = std::move(last);
    } else {
        serverPos_ = -1;
        ahead_.reset();
        conn_->abandonHold();   // a failed statement ended the held transaction
    }
    return timedOut;
}

int32_t Recordset::countRows()
{
    const int32_t rc = countRowsOnce();
    if (rc == 0 || !cursorGone(lastError_) || !live_)
        return rc;
    live_ = false;
    serverPos_ = -1;
    return countRowsOnce();
}

int32_t Recordset::countRowsOnce()
{
    if (count_ >= 0)
        return 0;
    int32_t rc = ensureLive();
    if (rc != 0)
        return rc;
    conn_->settle(); // a block fetched ahead moves the server's cursor
    ahead_.reset();
    Error e;
    qint64 from = serverPos_;
    if (from < 0) {
        if (!conn_->fetch("MOVE ABSOLUTE 0 IN " + cursor_, &e))
            return fail(e);
        from = 0;
    }
    pg::Result r = conn_->fetch("MOVE FORWARD ALL IN " + cursor_, &e);
    if (!r)
        return fail(e);
    count_ = from + QByteArray(PQcmdTuples(r.get())).toLongLong();
    serverPos_ = count_ + 1;
    if (tail_)
        tailToForward();
    return 0;
}

qint64 Recordset::RecordCount()
{
    if (count_ < 0 && precheck() == 0 && countRows() != 0)
        return -1;
    return count_;
}

bool Recordset::enterTail()
{
    // Rows held by their position from the first row could not be placed from the end.
    if (reversed_.isEmpty() || !overlay_.empty() || pos_ == AddedRow)
        return false;
    conn_->settle();
    // Rows equal in the order come in no set order, nor the same one turned round.
    if (!orderedByAddress_ && !orderByAddress())
        return false;
    if (!tailLive_) {
        Error e;
        const QByteArray name = conn_->nextCursorName();
        if (!declareCursor(name, reversed_, e))
            return false;
        tailCursor_ = name;
        tailLive_ = true;
        tailDeclaredIn_ = conn_->cursorTransaction();
        tailDeclaredInCallers_ = conn_->inTransaction();
        tailServerPos_ = 0;
    }
    tail_ = true;
    ahead_.reset();
    window_.reset();
    windowRows_ = 0;
    windowReversed_ = false;
    pos_ = FromEnd + 1;
    return true;
}

bool Recordset::orderByAddress()
{
    // The layer's views have no row address; a user's view refuses the declare below.
    if (catalogue::isView(query_.table))
        return false;
    const QByteArray text = dialect::orderedByAddress(QString::fromUtf8(declared_), query_).toUtf8();
    if (text.isEmpty())
        return false;
    // Declared first, so that the cursor in hand stays (and the rows are counted on it) when the
    // server refuses.
    Error e;
    const QByteArray name = conn_->nextCursorName();
    if (!declareCursor(name, text, e))
        return false;
    // What the old cursor gave so far goes with it: the caller goes to the end.
    ahead_.reset();
    window_.reset();
    windowRows_ = 0;
    if (live_) {
        Error ignored;
        conn_->run("CLOSE " + cursor_, {}, &ignored);
    }
    cursor_ = name;
    live_ = true;
    declaredIn_ = conn_->cursorTransaction();
    declaredInCallers_ = conn_->inTransaction();
    serverPos_ = 0;
    declared_ = text;
    reversed_ = dialect::reversedOrder(QString::fromUtf8(declared_)).toUtf8();
    orderedByAddress_ = true;
    return true;
}

int32_t Recordset::leaveTail()
{
    if (!tail_)
        return 0;
    if (!overlay_.empty() || pos_ == AddedRow)
        return countRows();
    tail_ = false;
    window_.reset();
    windowStart_ = 1;
    windowRows_ = 0;
    windowReversed_ = false;
    pos_ = 0;
    return 0;
}

void Recordset::tailToForward()
{
    const qint64 shift = count_ - FromEnd;
    tail_ = false;
    windowStart_ += shift;
    if (pos_ >= 1)
        pos_ += shift;
    if (posBeforeAdd_ >= 1)
        posBeforeAdd_ += shift;
    std::map<qint64, Changed> moved;
    for (auto& [position, changed] : overlay_)
        moved.emplace(position + shift, std::move(changed));
    overlay_ = std::move(moved);
}

int32_t Recordset::fetchTail(qint64 start)
{
    const int32_t rc = fetchTailOnce(start);
    if (rc == 0 || !cursorGone(lastError_) || !tailLive_)
        return rc;
    tailLive_ = false;
    return fetchTailOnce(start);
}

int32_t Recordset::fetchTailOnce(qint64 start)
{
    conn_->settle();
    Error e;
    if (!tailLive_) {
        // Gone with a rolled-back transaction: declared again.
        tailCursor_ = conn_->nextCursorName();
        if (!declareCursor(tailCursor_, reversed_, e))
            return failNumber(err::Unexpected, e.Description);
        tailLive_ = true;
        tailDeclaredIn_ = conn_->cursorTransaction();
        tailDeclaredInCallers_ = conn_->inTransaction();
        tailServerPos_ = 0;
    }
    const qint64 end = std::min(start + cacheSize_ - 1, FromEnd);
    const qint64 before = FromEnd - end; // rows of the reversed order before the block
    if (tailServerPos_ != before
        && !conn_->fetch("MOVE ABSOLUTE " + QByteArray::number(before) + " IN " + tailCursor_, &e)) {
        tailServerPos_ = -1;
        return fail(e);
    }
    const qint64 wanted = end - start + 1;
    pg::Result r = conn_->fetch("FETCH FORWARD " + QByteArray::number(wanted) + " FROM " + tailCursor_, &e);
    if (!r) {
        tailServerPos_ = -1;
        return fail(e);
    }
    const int rows = PQntuples(r.get());
    tailServerPos_ = before + rows;
    window_ = std::move(r);
    windowRows_ = rows;
    windowStart_ = end - rows + 1;
    windowReversed_ = true;
    windowBinary_ = inBinary(window_.get());
    if (rows < wanted) {
        // The first row is in this block: now the rows are counted.
        count_ = FromEnd - windowStart_ + 1;
        tailToForward();
    }
    return 0;
}

} // namespace ado
