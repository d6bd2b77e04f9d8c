/*
 * Compiles one SQL statement and, for a query, walks its rows in both directions, handing out each
 * as a packed record. Compiling chooses between three ways to read: seeking on from the current
 * row's keys, walking a list of rowids when SQLite would have to sort, and keeping all rows in
 * memory when the plan is not seekable. Reads that go to the data file first call attachTables,
 * which follows the dictionary and prepares the seek statements again on a new connection. Locks
 * and record updates work on a single row, found again by its rowid.
 */
#include "xql/cursor.h"

#include "xql/fieldtypes.h"
#include "xql/status.h"

#include <algorithm>
#include <cstring>

namespace xql {
namespace {

constexpr size_t kMaxWindow = 4096;      // rows read ahead at most
constexpr int kMaxWindowBytes = 1 << 20;  // and at most this many record bytes

// Packs a result value; a text longer than its column is cut, a number that does not fit
// leaves the field zero.
void packLenient(const Field& f, const Value& v, QByteArray& rec, bool variable)
{
    if (packField(f, v, rec, variable))
        return;
    if (storageOf(f.type) == Storage::Text) {
        // A column of size 20 has room for 20 characters as tChar, 18 as tLVar and 19 as any other
        // text type. The lower bound of 0 matters because left() with a negative count would
        // return the whole text.
        const int room = f.type == tChar ? f.size : f.type == tLVar ? f.size - 2 : f.size - 1;
        packField(f, Value::ofText(v.toText().left(std::max(0, room))), rec, variable);
    }
}

// Rows a scan passed over without returning them. SQLite counts the steps of full scans (an
// indexed search is not counted): the first row of a scan is reached without a step.
int rejectedEstimate(int fullScanSteps, int returned)
{
    // A full scan of 99 steps has visited 100 rows; if 10 were returned, 90 were passed over.
    // Without full-scan steps the estimate is 0.
    return fullScanSteps > 0 ? std::max(0, fullScanSteps + 1 - returned) : 0;
}

// True when SQLite would sort the rows itself (no index gives the order).
bool sortsWholeTable(sqlite3* db, const QString& sql)
{
    int rc = 0;
    StmtHandle s = prepare(db, "EXPLAIN QUERY PLAN " + sql, rc);
    if (!s)
        return false;
    // Column 3 of a query plan row is its description, where SQLite names the temporary B-tree it
    // would sort with.
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        if (columnValue(s.get(), 3).toText().contains(QLatin1String("TEMP B-TREE")))
            return true;
    return false;
}

// The bound a read resumes from. Given as very likely to reject rows, so that SQLite starts
// its index range there rather than at a bound of the same key in the statement's own WHERE
// (between equal estimates it takes the first it finds), which would pass over every row read
// so far at each resume.
QString resumeBound(const QString& condition)
{
    return "likelihood(" + condition + ", 0.0001)";
}

} // namespace

void Cursor::Window::clear()
{
    bytes.clear();
    ends.clear();
    rowids.clear();
    keys.clear();
    next = 0;
}

// Builds the row in record_, whose buffer serves every row, so a caller copies the bytes out
// before the next call. The direct packers are tried first; a value they do not take, or of
// another SQLite type, goes through packLenient.
void Cursor::packRow(sqlite3_stmt* s)
{
    const SelectPlan& p = plan_;
    // With a variable last column the record starts out only as long as the part before that
    // column.
    const qsizetype length = p.variableLast ? p.columns.back().field.offset : p.recordLength;
    record_.resize(length);
    std::memset(record_.data(), 0, static_cast<size_t>(length));
    for (size_t i = 0; i < packers_.size(); ++i) {
        const FieldPacker& f = packers_[i];
        const int c = static_cast<int>(i);
        // Fetched again for each column, because packLenient works on the array itself and may
        // move its storage.
        char* rec = record_.data();
        bool done = false;
        // Plain integers, reals and ASCII texts go straight from SQLite into the record. The
        // column's value is read through one handle (the statement and its connection belong
        // to this thread, so the unprotected value is safe to read here).
        sqlite3_value* v = sqlite3_column_value(s, c);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: done = f.packInt(sqlite3_value_int64(v), rec); break;
        case SQLITE_FLOAT: done = f.packReal(sqlite3_value_double(v), rec); break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            done = f.packText(text, sqlite3_value_bytes(v), rec);
            break;
        }
        default: break;
        }
        if (!done)
            packLenient(f.field(), columnValue(s, c), record_, p.variableLast && i + 1 == packers_.size());
    }
}

// The locks are kept by the session, so they would outlast the cursor if it did not give them
// back.
Cursor::~Cursor()
{
    releaseLocks();
}

// Puts the cursor before its first row and forgets what was read, while the prepared statements,
// the parameters and the record locks stay. That makes it enough for running a query again or with
// new parameters.
void Cursor::reset()
{
    place_ = Place::BeforeFirst;
    ahead_.clear();
    window_ = 1;
    materialised_ = false;
    rows_.clear();
    idsLoaded_ = false;
    ids_.clear();
    idPos_ = -1;
    index_ = -1;
    rejected_ = 0;
}

// A prepared statement belongs to one connection, so these must go before the seeks are prepared
// on another.
void Cursor::dropSeeks()
{
    forward_.clear();
    backward_.clear();
    first_.reset();
    last_.reset();
    byRowid_.reset();
    idsQuery_.reset();
}

int16_t Cursor::compile(const QString& sql)
{
    // Has to come before plan_ is replaced, since the locks are given back under the id of the old
    // plan's first table.
    releaseLocks();
    reset();
    statement_.reset();
    dropSeeks();
    sortedIds_ = false;
    plan_ = SelectPlan();
    packers_.clear();
    pendingRun_ = false;
    int16_t st = kOk;
    statement_ = parseStatement(sql, st);
    if (!statement_)
        return st;
    if ((st = session_.followDictionary()) != kOk) {
        statement_.reset();
        return st;
    }
    seenConnections_ = session_.connections();
    writable_ = !session_.readOnly;
    isSelect_ = returnsRows(*statement_);
    if (isSelect_) {
        sqlite3* db = session_.db();
        st = planOnFiles(session_, [&](const TableLookup& tables) {
            return planSelect(std::get<Select>(*statement_), tables, [db](const QString& n) { return indexFields(db, n); },
                              plan_);
        });
        for (const OutColumn& col : plan_.columns)
            packers_.emplace_back(col.field);
        if (st == kOk)
            st = session_.attach(plan_.tables);
        seenAttachments_ = session_.attachments();
        if (st == kOk && plan_.seekable)
            st = prepareSeek();
        // Missing parameters do not fail the compile of a query; fetch refuses to move until
        // substitute has supplied them.
        paramsMissing_ = needsParams(plan_.bindings, params_);
        if (st != kOk) {
            // tablesRead needs the parsed statement, so the answer is worked out before the
            // statement is dropped. After that, fetch and execute answer kBadCursor.
            st = busyWhileHeld(session_, tablesRead(), st);
            statement_.reset();
        }
        return st;
    }
    WritePlan plan;
    st = planWrite(session_, *statement_, plan);
    if (st != kOk)
        return st;
    // A writing statement runs as part of its compile unless parameters are missing; then it is
    // kept and waits for execute.
    if (needsParams(plan.bindings, params_)) {
        pendingRun_ = true;
        return kOk;
    }
    return runStatement(session_, *statement_, params_, writable_);
}

int16_t Cursor::describe(int position, OutColumn& column) const
{
    // Positions count from 1, so position 1 answers columns[0].
    if (!statement_ || !isSelect_ || position < 1 || position > static_cast<int>(plan_.columns.size()))
        return kBadColumnPosition;
    column = plan_.columns[position - 1];
    return kOk;
}

int16_t Cursor::substitute(const QStringList& names, const QStringList& values)
{
    if (names.size() != values.size())
        return kBadExpression;
    Params given;
    for (qsizetype i = 0; i < names.size(); ++i)
        given.insert(paramKey(names[i]), values[i]);
    // A value the column cannot take is refused here, not read as "no such row".
    if (unreadableNumber(plan_.bindings, given))
        return kBadExpression;
    // The new set replaces the old one whole and is not merged with it. The refusals above come
    // earlier, so they leave the old parameters and the position as they were.
    params_ = std::move(given);
    paramsMissing_ = needsParams(plan_.bindings, params_);
    reset();
    return kOk;
}

int16_t Cursor::execute()
{
    if (!statement_)
        return kBadCursor;
    // A query is only rewound here, and its rows are read by fetch. Any other statement runs again
    // at each call.
    if (isSelect_) {
        reset();
        return kOk;
    }
    pendingRun_ = false;
    if (const int16_t st = session_.followDictionary(); st != kOk)
        return st;
    // Writing is allowed when the session was writable at the compile or is writable now.
    return runStatement(session_, *statement_, params_, writable_ || !session_.readOnly);
}

// Prepares the statements that let a read start at either end or go on from a known row without an
// open SQLite cursor between fetches. Each selects the record's columns, then the order keys, then
// the rowid, which readRow and seekRows rely on.
int16_t Cursor::prepareSeek()
{
    const QStringList& keys = plan_.keys;
    const int n = static_cast<int>(keys.size());
    // Slots after the statement's own parameters belong to the seek: with 2 parameters and 2 keys,
    // the keys are ?3 and ?4 and the rowid is ?5. bindAll uses the same numbering.
    const int base = static_cast<int>(plan_.bindings.size());
    const QString head = "SELECT " + plan_.selectList + (keys.isEmpty() ? "" : ", " + keys.join(", ")) + ", t0.rowid FROM "
                         + plan_.from;
    auto orderFrom = [&](int from, bool desc) {
        QStringList parts;
        for (int j = from; j < n; ++j)
            parts << keys[j] + (desc ? " DESC" : "");
        // The rowid comes last to give rows with equal keys a fixed order, without which a resumed
        // read could skip or repeat some of them.
        parts << QString("t0.rowid") + (desc ? " DESC" : "");
        return " ORDER BY " + parts.join(", ");
    };
    auto where = [&](const QStringList& extra) {
        QStringList all = extra;
        if (!plan_.where.isEmpty())
            all.prepend(plan_.where);
        return all.isEmpty() ? QString() : " WHERE " + all.join(" AND ");
    };
    int rc = 0;
    first_ = prepare(session_.db(), head + where({}) + orderFrom(0, false), rc);
    if (first_)
        last_ = prepare(session_.db(), head + where({}) + orderFrom(0, true), rc);
    // Leaves out the query's own WHERE, so a row already read is found again even when a change
    // has put it outside the selection.
    if (last_)
        byRowid_ = prepare(session_.db(), head + " WHERE t0.rowid = ?" + QString::number(base + n + 1), rc);
    // When no index gives the order, each resumed read would sort again, so only the list of
    // rowids is prepared and forward_ and backward_ stay empty. fetchById still needs byRowid_,
    // which is why that one is prepared before this test.
    if (rc == SQLITE_OK && sortsWholeTable(session_.db(), head + where({}) + orderFrom(0, false))) {
        sortedIds_ = true;
        idsQuery_ = prepare(session_.db(), "SELECT t0.rowid FROM " + plan_.from + where({}) + orderFrom(0, false), rc);
        return statusOf(rc);
    }
    // One statement per count of keys held equal. After a row with keys a=1, b=2 and rowid 7,
    // level 2 reads a=1, b=2, rowid > 7; level 1 reads a=1, b > 2; level 0 reads a > 1. Run from
    // the highest level down, they give the following rows in order, each as one index range.
    for (int level = 0; level <= n && rc == SQLITE_OK; ++level) {
        for (const bool fwd : {true, false}) {
            QStringList conds;
            for (int j = 0; j < level; ++j)
                conds << keys[j] + " = ?" + QString::number(base + 1 + j);
            const QString key = level < n ? keys[level] : QStringLiteral("t0.rowid");
            conds << resumeBound(key + (fwd ? " > ?" : " < ?") + QString::number(base + 1 + level));
            StmtHandle s = prepare(session_.db(), head + where(conds) + orderFrom(level, !fwd), rc);
            if (!s)
                break;
            (fwd ? forward_ : backward_).push_back(std::move(s));
        }
    }
    return statusOf(rc);
}

int16_t Cursor::bindAll(sqlite3_stmt* s, const std::vector<Value>* keys, int keyCount, qint64 rowid) const
{
    sqlite3_reset(s);
    const int16_t st = bindSlots(s, plan_.bindings, params_);
    if (st != kOk)
        return st;
    // A statement of a lower level has no slot for the later keys or the rowid. SQLite refuses
    // those binds, and the result is passed over because that statement does not use the values. A
    // rowid of -1 binds none.
    const int base = static_cast<int>(plan_.bindings.size());
    if (keys)
        for (int j = 0; j < keyCount; ++j)
            bindValue(s, base + 1 + j, (*keys)[j]);
    if (rowid >= 0)
        sqlite3_bind_int64(s, base + 1 + keyCount, rowid);
    return kOk;
}

Cursor::Row Cursor::readRow(sqlite3_stmt* s)
{
    Row r;
    packRow(s);
    r.record = QByteArray(record_.constData(), record_.size());
    const int m = static_cast<int>(plan_.columns.size());
    const int n = static_cast<int>(plan_.keys.size());
    r.keys.reserve(n);
    for (int j = 0; j < n; ++j)
        r.keys.push_back(columnValue(s, m + j));
    // With 3 columns and 2 keys, the keys stand at 3 and 4 and the rowid at 5.
    r.rowid = sqlite3_column_int64(s, m + n);
    return r;
}

// Reads up to `max` rows into the empty window ahead_, from the start or the end, or on from
// the row `from` (which the reads may not change).
int16_t Cursor::seekRows(bool forward, const Row* from, size_t max)
{
    Q_ASSERT(ahead_.size() == 0);
    const int m = static_cast<int>(plan_.columns.size());
    const int n = static_cast<int>(plan_.keys.size());
    Window& out = ahead_;
    int scanned = 0;
    auto drain = [&](sqlite3_stmt* s) -> int16_t {
        int rc = SQLITE_OK;
        // The limits are tested before the step, so no row is stepped to and then lost. The last
        // row taken may carry the window past its byte limit.
        while (out.size() < max && out.bytes.size() < size_t(kMaxWindowBytes) && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            packRow(s);
            out.bytes.append(record_.constData(), static_cast<size_t>(record_.size()));
            out.ends.push_back(out.bytes.size());
            for (int j = 0; j < n; ++j)
                out.keys.push_back(columnValue(s, m + j));
            out.rowids.push_back(sqlite3_column_int64(s, m + n));
        }
        // The final 1 sets SQLite's counter back to zero, so the next use of this statement counts
        // only its own scan.
        scanned += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        sqlite3_reset(s);
        // SQLITE_ROW here means that the window filled up, and SQLITE_OK that it was already full
        // before the first step; neither is an error.
        return rc == SQLITE_ROW || rc == SQLITE_DONE || rc == SQLITE_OK ? kOk : statusOf(rc);
    };
    int16_t st = kOk;
    if (!from) {
        sqlite3_stmt* s = (forward ? first_ : last_).get();
        if ((st = bindAll(s, nullptr, n, -1)) != kOk || (st = drain(s)) != kOk)
            return st;
    } else {
        // Goes from the rows that share all keys with `from` to those that differ in the first
        // key. Once the byte limit is reached, the remaining levels add nothing, as drain tests it
        // before stepping.
        for (int level = n; level >= 0 && out.size() < max; --level) {
            sqlite3_stmt* s = (forward ? forward_ : backward_)[level].get();
            if ((st = bindAll(s, &from->keys, n, from->rowid)) != kOk || (st = drain(s)) != kOk)
                return st;
        }
    }
    rejected_ = rejectedEstimate(scanned, static_cast<int>(out.size()));
    return kOk;
}

int16_t Cursor::rereadCurrent(Row& row)
{
    sqlite3_stmt* s = byRowid_.get();
    int16_t st = bindAll(s, nullptr, static_cast<int>(plan_.keys.size()), row.rowid);
    if (st != kOk)
        return st;
    const int rc = sqlite3_step(s);
    Row read;
    // Copied out before the reset, after which the statement's column values are gone. The
    // caller's row is replaced only when the read has succeeded.
    if (rc == SQLITE_ROW)
        read = readRow(s);
    sqlite3_reset(s);
    // Asked after the read, so that even a row that was found is discarded when the read is
    // refused.
    if (readRefused(session_, plan_.tables))
        return heldAnswer(session_);
    if (rc == SQLITE_ROW)
        row = std::move(read);
    return rc == SQLITE_ROW ? kOk : rc == SQLITE_DONE ? kEndOfData : statusOf(rc);
}

int16_t Cursor::fetch(int option, const QByteArray*& record)
{
    if (!statement_ || !isSelect_)
        return kBadCursor;
    // The option carries the lock kind as bits on top of the operation, so the two are separated
    // before the operation is compared.
    const int lock = option & (kLockSingle | kLockMultiple);
    const int op = option & ~(kLockSingle | kLockMultiple);
    if (op == kReleaseLocks)
        return releaseLocks();
    if (op == kCurrent || op == kCurrentAlso5 || op == kCurrentAlso6)
        return fetchCurrent(lock, record);
    if (op < kFirst || op > kLast)
        return kInvalidOperation;
    if (paramsMissing_)
        return kBadExpression;
    if (!plan_.seekable)
        return fetchMaterialised(op, record);
    return sortedIds_ ? fetchById(op, lock, record) : fetchSeek(op, lock, record);
}

// Takes the window's next row.
void Cursor::takeAhead(Row& row)
{
    // `ends` holds where each row's bytes stop: with ends 40 and 75, row 1 starts at 40 and is 35
    // bytes long. The keys lie in one flat array, n to a row. The window must still have a row to
    // give.
    const size_t i = ahead_.next++;
    const size_t begin = i == 0 ? 0 : ahead_.ends[i - 1];
    const size_t length = ahead_.ends[i] - begin;
    row.record.resize(static_cast<qsizetype>(length));
    std::memcpy(row.record.data(), ahead_.bytes.data() + begin, length);
    const size_t n = plan_.keys.size();
    row.keys.assign(ahead_.keys.begin() + static_cast<qsizetype>(i * n), ahead_.keys.begin() + static_cast<qsizetype>((i + 1) * n));
    row.rowid = ahead_.rowids[i];
}

int16_t Cursor::fetchCurrent(int lock, const QByteArray*& record)
{
    if (!plan_.seekable) {
        // Materialised rows are handed out as they were read; only seekable plans read the current
        // row again.
        if (!materialised_ || index_ < 0 || index_ >= static_cast<qint64>(rows_.size()))
            return kEndOfData;
        record = &rows_[static_cast<size_t>(index_)];
        return kOk;
    }
    if (place_ != Place::On)
        return kEndOfData;
    // The record as it stands now: another cursor of the program may have changed it.
    int16_t st = attachTables();
    if (st == kOk)
        st = lock ? lockRow(current_, lock) : rereadCurrent(current_);
    if (st != kOk)
        return st;
    record = &current_.record;
    return kOk;
}

int16_t Cursor::fetchSeek(int op, int lock, const QByteArray*& record)
{
    rejected_ = 0;   // counted again only when this read goes to the data file
    // Rows read ahead may be out of date after a write, so they are dropped and read again from
    // the current row.
    if (Session::writeCount() != seenWrites_) {
        ahead_.clear();
        seenWrites_ = Session::writeCount();
    }
    const bool forward = op == kFirst || op == kNext;
    const Row* from = nullptr;
    if (op == kNext || op == kPrevious) {
        // Only a further step the same way ends here. From AfterLast, kPrevious leaves `from` null
        // and so starts at the last row; kNext from BeforeFirst likewise starts at the first.
        if (place_ == (forward ? Place::AfterLast : Place::BeforeFirst))
            return kEndOfData;
        if (place_ == Place::On)
            from = &current_;
    }
    const bool continuing = from && aheadForward_ == forward;
    // Doubles at each continuing fetch, not at each read. kFirst reads 1 row; the first kNext
    // reads 2, the second is served from them, and the third reads 8. A change of direction goes
    // back to 1, so a few scattered fetches read little in vain.
    window_ = continuing ? std::min(window_ * 2, kMaxWindow) : 1;
    // A used-up window is cleared as well, because takeAhead only moves `next` on and seekRows
    // fills from row 0. A locking read drops rows read ahead and takes just one from the file.
    if (!continuing || lock || ahead_.empty())
        ahead_.clear();
    if (ahead_.empty()) {
        int16_t st = attachTables();   // notices a data file replaced since the last read
        if (st == kOk)
            st = seekRows(forward, from, lock ? 1 : window_);
        // Runs after a successful read too, since the rows may still have to be refused. On
        // failure the position stays, so the same fetch can be tried again.
        st = readAnswer(st);
        if (st != kOk) {
            ahead_.clear();
            return st;
        }
        aheadForward_ = forward;
        if (ahead_.empty()) {
            place_ = forward ? Place::AfterLast : Place::BeforeFirst;
            return kEndOfData;
        }
    }
    if (lock) {
        // Taken into a row of its own, so that current_ stays in place when the lock is refused.
        Row row;
        takeAhead(row);
        const int16_t st = lockRow(row, lock);
        if (st != kOk)
            return st;
        current_ = std::move(row);
    } else {
        takeAhead(current_);   // the row `from` pointed at is not needed any more
    }
    aheadForward_ = forward;
    place_ = Place::On;
    record = &current_.record;
    return kOk;
}

int16_t Cursor::lockRow(Row& row, int lock)
{
    const int16_t file = plan_.tables.front().id;
    const bool had = locked_.count(row.rowid) > 0;
    // The new lock is taken before any other is let go, so a refusal leaves the cursor's earlier
    // locks untouched.
    const int16_t st = session_.locks().lock(file, row.rowid);
    if (st != kOk)
        return st;
    if (had)
        session_.locks().unlock(file, row.rowid);   // keep one count per cursor and record
    if (lock == kLockSingle) {
        for (const qint64 r : locked_)
            if (r != row.rowid)
                session_.locks().unlock(file, r);
        locked_.clear();
    }
    // Noted before the row is read again, so that releaseLocks gives the lock back even if that
    // read fails. For a single lock it also restores the entry that the clear above removed.
    locked_.insert(row.rowid);
    return rereadCurrent(row);   // the record as it is now that it is ours
}

// Runs the sorted query once for its rowids alone; the records are then read one by one as the
// cursor reaches them.
int16_t Cursor::loadIds()
{
    const int16_t ast = attachTables();
    if (ast != kOk)
        return ast;
    sqlite3_stmt* s = idsQuery_.get();
    sqlite3_reset(s);
    const int16_t st = bindSlots(s, plan_.bindings, params_);
    if (st != kOk)
        return st;
    ids_.clear();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        ids_.push_back(sqlite3_column_int64(s, 0));
    rejected_ = rejectedEstimate(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1), static_cast<int>(ids_.size()));
    sqlite3_reset(s);
    if (rc != SQLITE_DONE || readRefused(session_, plan_.tables)) {
        ids_.clear();
        return readAnswer(statusOf(rc));
    }
    idsLoaded_ = true;
    idPos_ = -1;
    return kOk;
}

int16_t Cursor::fetchById(int op, int lock, const QByteArray*& record)
{
    rejected_ = 0;
    // kFirst and kLast read the list anew, so rows added since appear. The other moves keep the
    // list's order even if a row's keys have changed meanwhile.
    if (!idsLoaded_ || op == kFirst || op == kLast) {
        const int16_t st = loadIds();
        if (st != kOk)
            return st;
    } else {
        const int16_t st = attachTables();
        if (st != kOk)
            return st;
    }
    const auto n = static_cast<qint64>(ids_.size());
    const int step = op == kFirst || op == kNext ? 1 : -1;
    // Starts one place outside the list, and the first step brings it in: with 5 rowids, kLast
    // starts at 5 and steps to 4.
    qint64 pos = op == kFirst ? -1 : op == kLast ? n : idPos_;
    for (;;) {
        pos += step;
        if (pos < 0 || pos >= n) {
            // Held to one place past either end, so repeated kNext calls at the end do not drift
            // and a single kPrevious returns to the last row.
            idPos_ = pos < 0 ? -1 : n;
            place_ = pos < 0 ? Place::BeforeFirst : Place::AfterLast;
            return kEndOfData;
        }
        Row row;
        row.rowid = ids_[static_cast<size_t>(pos)];
        int16_t st = rereadCurrent(row);
        if (st == kEndOfData)
            continue;   // deleted since the list was read
        if (st == kOk && lock)
            st = lockRow(row, lock);
        if (st != kOk)
            return st;   // the position stays where it was
        idPos_ = pos;
        current_ = std::move(row);
        place_ = Place::On;
        record = &current_.record;
        return kOk;
    }
}

// Turns a read's status into the answer for the caller. An expression error from a statement whose
// tables are no longer defined as planned is answered as kRecordLocked, since the query itself was
// accepted earlier.
int16_t Cursor::readAnswer(int16_t status)
{
    if (readRefused(session_, plan_.tables))
        return heldAnswer(session_);
    return status == kBadExpression && !stillPlanned() ? kRecordLocked : status;
}

bool Cursor::stillPlanned()
{
    return std::all_of(plan_.tables.begin(), plan_.tables.end(), [this](const TableInfo& t) { return session_.stillDefined(t); });
}

// Takes the names from the parsed statement rather than the plan, since a compile that failed in
// planning may have no tables there.
QStringList Cursor::tablesRead() const
{
    QStringList names;
    if (statement_ && isSelect_)
        for (const TableRef& t : std::get<Select>(*statement_).from)
            names << t.name;
    return names;
}

// Brings the session's dictionary and attached files up to date before a read. When the attachment
// count is unchanged, the plan and statements are taken to hold and nothing more is checked.
int16_t Cursor::attachTables()
{
    int16_t st = session_.followDictionary();
    if (st == kOk)
        st = busyWhileHeld(session_, tablesRead(), session_.attach(plan_.tables));
    if (st != kOk || session_.attachments() == seenAttachments_)
        return st;
    if (!stillPlanned())
        return heldAnswer(session_);
    // Noted only after the tables have passed the check, so a plan found out of date is checked
    // again at the next read.
    seenAttachments_ = session_.attachments();
    if (session_.connections() == seenConnections_)
        return kOk;
    // The session reopened its dictionary: the statements are prepared again on its connection.
    seenConnections_ = session_.connections();
    dropSeeks();
    return plan_.seekable ? prepareSeek() : kOk;
}

int16_t Cursor::materialise()
{
    const int16_t ast = attachTables();
    if (ast != kOk)
        return ast;
    int rc = 0;
    StmtHandle s = prepare(session_.db(), plan_.sql, rc);
    if (!s)
        return statusOf(rc);
    const int16_t st = bindSlots(s.get(), plan_.bindings, params_);
    if (st != kOk)
        return st;
    rows_.clear();
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        packRow(s.get());
        rows_.emplace_back(record_.constData(), record_.size());
    }
    // A result cut short is dropped whole, so the cursor never walks part of the rows as if they
    // were all.
    if (rc != SQLITE_DONE || readRefused(session_, plan_.tables)) {
        rows_.clear();
        return readAnswer(statusOf(rc));
    }
    rejected_ = rejectedEstimate(sqlite3_stmt_status(s.get(), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0),
                                 static_cast<int>(rows_.size()));
    materialised_ = true;
    index_ = -1;
    return kOk;
}

int16_t Cursor::fetchMaterialised(int op, const QByteArray*& record)
{
    rejected_ = 0;
    // kFirst and kLast run the query again, while the other moves walk the rows in memory.
    if (!materialised_ || op == kFirst || op == kLast) {
        const int16_t st = materialise();
        if (st != kOk)
            return st;
    }
    const auto size = static_cast<qint64>(rows_.size());
    switch (op) {
    case kFirst: index_ = 0; break;
    case kLast: index_ = size - 1; break;
    case kNext: index_ = std::min(index_ + 1, size); break;
    default: index_ = std::max<qint64>(index_ - 1, -1); break;
    }
    if (index_ < 0 || index_ >= size) {
        // Parks the index one place outside the rows: with 3 rows, running off the end leaves 3,
        // and kPrevious then gives row 2. An empty result ends here for all four moves.
        index_ = op == kLast || op == kPrevious ? -1 : size;
        return kEndOfData;
    }
    record = &rows_[static_cast<size_t>(index_)];
    return kOk;
}

int16_t Cursor::releaseLocks()
{
    // One unlock for each rowid is enough, because lockRow keeps a single count per record.
    if (!plan_.tables.empty())
        for (const qint64 r : locked_)
            session_.locks().unlock(plan_.tables.front().id, r);
    locked_.clear();
    return kOk;
}

int16_t Cursor::insertRecord(const QString& table, QByteArrayView record)
{
    if (!writable_)
        return kAccessDenied;
    int16_t st = session_.followDictionary();
    if (st != kOk)
        return st;
    const auto t = session_.table(table, st);
    if (!t)
        return busyWhileHeld(session_, table, st);
    // A new record has no rowid yet, so -1 is passed; updateRecord passes the current row's
    // instead.
    return writeRecord(session_, *t, record, -1, true);
}

int16_t Cursor::updateRecord(QByteArrayView record)
{
    if (!statement_ || !isSelect_)
        return kBadCursor;
    if (!writable_)
        return kAccessDenied;
    if (!plan_.seekable || place_ != Place::On)
        return kNoCurrentRecord;
    // A record laid out by a plan that is no longer the table's is not written; nor one whose
    // row is no longer as this cursor read it last (another program's or statement's change
    // since): the caller reads it again and makes its change anew.
    const auto asRead = [this]() -> int16_t {
        // Read into a separate row so that current_ keeps what the caller last saw. The comparison
        // covers the bytes of this cursor's columns, so a change in a column it did not select is
        // no conflict.
        Row now;
        now.rowid = current_.rowid;
        const int16_t read = rereadCurrent(now);
        if (read == kEndOfData)
            return kNoCurrentRecord;
        if (read != kOk)
            return read;
        return now.record == current_.record ? kOk : kConflict;
    };
    int16_t st = attachTables();
    if (st == kOk)
        st = writeRecord(session_, plan_.tables.front(), record, current_.rowid, false, asRead);
    if (st != kOk)
        return st;
    // Refreshes current_ with the row as stored, so that the next update is compared with it. The
    // record is already written by then, so the outcome of this read does not change the answer.
    rereadCurrent(current_);
    return kOk;
}

} // namespace xql
