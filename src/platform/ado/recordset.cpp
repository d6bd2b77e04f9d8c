// The Recordset over a server cursor: declaring, block fetches into the client window, moves,
// record locks and changes written back by row address.
#include "ado/recordset.h"

#include "ado/binary.h"
#include "ado/catalogue.h"
#include "ado/command.h"
#include "ado/language.h"

namespace ado {

namespace {

// A block's values come all in one format: the value of every field read is decoded by it.
bool inBinary(const PGresult* r)
{
    return PQnfields(r) > 0 && PQfformat(r, 0) == 1;
}

} // namespace

Recordset::~Recordset()
{
    if (open_) {
        CancelUpdate();
        Close();
    }
}

int32_t Recordset::fail(const Error& e)
{
    lastError_ = e;
    if (conn_ && e.Number != 0)
        conn_->fail(e);
    return e.Number;
}

int32_t Recordset::failNumber(int32_t number, const QString& detail)
{
    return fail(makeError(number, detail));
}

int32_t Recordset::failPrecheck() const
{
    if (!open_) {
        lastError_ = makeError(err::ObjectClosed);
        return err::ObjectClosed;
    }
    lastError_ = makeError(err::ConnectionUnusable);
    return err::ConnectionUnusable;
}

int32_t Recordset::setProperty(const QString& name, const QVariant& value)
{
    if (name.compare(QLatin1String("Preserve on Commit"), Qt::CaseInsensitive) == 0)
        preserveOnCommit_ = value.toBool();
    else if (name.compare(QLatin1String("Preserve on Abort"), Qt::CaseInsensitive) == 0)
        preserveOnAbort_ = value.toBool();
    else
        return failNumber(err::ItemNotFound, name);
    return 0;
}

int32_t Recordset::property(const QString& name, QVariant& value) const
{
    if (name.compare(QLatin1String("Preserve on Commit"), Qt::CaseInsensitive) == 0)
        value = preserveOnCommit_;
    else if (name.compare(QLatin1String("Preserve on Abort"), Qt::CaseInsensitive) == 0)
        value = preserveOnAbort_;
    else {
        lastError_ = makeError(err::ItemNotFound, name);
        return err::ItemNotFound;
    }
    return 0;
}

// --- opening -----------------------------------------------------------------------------

int32_t Recordset::Open(const QString& source, Connection* conn)
{
    if (conn)
        conn_ = conn;
    if (open_)
        return failNumber(err::ObjectOpen);
    if (!conn_ || !conn_->isOpen())
        return failNumber(err::ConnectionUnusable);
    const dialect::Statement st = dialect::rewrite(source);
    if (st.kind == dialect::Kind::Refused)
        return failNumber(err::ErrorsInCommand, st.sql);
    if (st.kind != dialect::Kind::Sql)
        return failNumber(err::NotAllowedInContext, inLanguage("ce n'est pas une requête", "not a query"));
    if (st.parameters > 0)
        return failNumber(err::ErrorsInCommand, inLanguage("des marqueurs sans valeurs : ouvrez-la par une commande",
                                             "markers without values: open it through a command"));
    return openWith(st.sql, {});
}

int32_t Recordset::Open(Command& command)
{
    if (open_)
        return failNumber(err::ObjectOpen);
    if (command.ActiveConnection())
        conn_ = command.ActiveConnection();
    if (!conn_ || !conn_->isOpen())
        return failNumber(err::ConnectionUnusable);
    QString sql;
    ParamValues values;
    const int32_t rc = command.prepare(sql, values);
    if (rc != 0)
        return fail(command.lastError());
    return openWith(sql, values);
}

int32_t Recordset::openWith(const QString& pgSql, const ParamValues& params)
{
    sql_ = pgSql;
    params_ = params;
    query_ = dialect::analyseSelect(pgSql);
    hasRowId_ = query_.updatable && lockType_ != LockType::ReadOnly && !catalogue::isView(query_.table);
    declared_ = (hasRowId_ ? dialect::withRowId(pgSql, query_) : pgSql).toUtf8();
    cursor_ = conn_->nextCursorName();
    tableKnown_ = false;
    overlay_.clear();
    added_.clear();
    edit_ = EditMode::None;
    lock_.reset();
    tail_ = false;
    tailLive_ = false;
    orderedByAddress_ = false;
    windowReversed_ = false;
    binaryRows_ = false;
    int32_t rc = declare();
    if (rc != 0 && hasRowId_ && lastError_.SQLState == QLatin1String("42703")) {
        // A view of the user's has no row address either: its recordset is read-only.
        hasRowId_ = false;
        declared_ = pgSql.toUtf8();
        rc = declare();
    }
    if (rc != 0) {
        conn_->releaseIfIdle();
        return rc;
    }
    reversed_ = dialect::reversedOrder(QString::fromUtf8(declared_)).toUtf8();
    count_ = -1;
    rc = fetchBlock(1, true);
    if (rc != 0) {
        Error ignored;
        if (live_)
            conn_->run("CLOSE " + cursor_, {}, &ignored);
        live_ = false;
        conn_->releaseIfIdle();
        return rc;
    }

    // Describe the columns from the first block.
    const PGresult* r = window_.get();
    const int n = PQnfields(r);
    columns_.clear();
    fields_.items_.clear();
    // The row's address ends the row: its place, then its table.
    rowIdColumn_ = hasRowId_ ? n - 2 : -1;
    const int visible = hasRowId_ ? n - 2 : n;
    const bool itemsMatch = int(query_.items.size()) == visible
        && std::none_of(query_.items.begin(), query_.items.end(),
                        [](const QString& i) { return i == QLatin1String("*") || i.endsWith(QLatin1String(".*")); });
    for (int c = 0; c < n; ++c) {
        Column col;
        col.typeOid = PQftype(r, c);
        col.table = PQftable(r, c);
        col.tableColumn = PQftablecol(r, c);
        const bool fromTable = col.table != InvalidOid;
        col.unsizedText = !fromTable && isUnsizedText(col.typeOid, PQfmod(r, c));
        col.read = binary::reader(col.typeOid);
        col.text = binary::isText(col.typeOid);
        columns_.push_back(col);
        if (c >= visible)
            continue;
        QString name = QString::fromUtf8(PQfname(r, c)).toUpper();
        if (name == QLatin1String("?COLUMN?") || (!fromTable && itemsMatch && dialect::isUnnamedItem(query_.items[c])))
            name.clear();
        fields_.items_.push_back(Field(this, c, name, shapeOf(col.typeOid, PQfmod(r, c), fromTable)));
    }
    sizeComputedTexts(visible);
    // The first block came as text; the next ones come in binary when every column can.
    binaryRows_ = std::all_of(columns_.begin(), columns_.end(),
                              [](const Column& c) { return binary::readable(c.typeOid); });
    pending_.assign(size_t(visible), std::nullopt);
    seenWrites_ = conn_->writeCount();
    open_ = true;
    pos_ = windowRows_ > 0 ? 1 : 0;
    conn_->attach(this);
    // Every row came in the first block: its cursor needs no transaction held for it.
    conn_->releaseIfIdle();
    return 0;
}

int32_t Recordset::declare()
{
    Error e;
    if (!declareCursor(cursor_, declared_, e))
        return fail(e);
    live_ = true;
    declaredIn_ = conn_->cursorTransaction();
    serverPos_ = 0;
    return 0;
}

bool Recordset::declareCursor(const QByteArray& name, const QByteArray& text, Error& e)
{
    // No statement: the server would be sent a DECLARE that ends with FOR.
    if (text.trimmed().isEmpty()) {
        e = makeError(err::NoCommandText);
        return false;
    }
    // Inside a transaction the server copies no rows at the DECLARE; WITH HOLD keeps what is
    // left of them when that transaction commits.
    if (conn_->holdForCursors() != 0) {
        e = conn_->lastError();
        return false;
    }
    return bool(conn_->run("DECLARE " + name + " SCROLL CURSOR WITH HOLD FOR " + text, params_, &e));
}

int32_t Recordset::ensureLive()
{
    if (live_)
        return 0;
    // The cursor went with a rolled-back transaction: declare it again; the window is dropped
    // so the rows are read again at the position the recordset kept.
    window_.reset();
    windowRows_ = 0;
    if (declare() != 0)
        return failNumber(err::Unexpected, lastError_.Description);
    return 0;
}

int32_t Recordset::fetchBlock(qint64 start, bool forward)
{
    int32_t rc = ensureLive();
    if (rc != 0)
        return rc;
    start = std::max<qint64>(1, start);
    conn_->settle();
    if (aheadTimedOut_) {
        const Error e = *aheadTimedOut_;
        aheadTimedOut_.reset();
        return fail(e);
    }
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

void Recordset::collectAhead()
{
    if (!aheadInFlight_)
        return;
    aheadInFlight_ = false;
    Error e;
    pg::Result last = conn_->collectAhead(&e);
    if (e.Number == err::Timeout)
        aheadTimedOut_ = e;
    if (pg::ok(last.get())) {
        serverPos_ = aheadStart_ - 1 + PQntuples(last.get());
        ahead_ = std::move(last);
    } else {
        serverPos_ = -1;
        ahead_.reset();
        conn_->abandonHold();   // a failed statement ended the held transaction
    }
}

int32_t Recordset::countRows()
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
    conn_->settle();
    Error e;
    if (!tailLive_) {
        // Gone with a rolled-back transaction: declared again.
        tailCursor_ = conn_->nextCursorName();
        if (!declareCursor(tailCursor_, reversed_, e))
            return failNumber(err::Unexpected, e.Description);
        tailLive_ = true;
        tailDeclaredIn_ = conn_->cursorTransaction();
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

// --- rows --------------------------------------------------------------------------------

bool Recordset::isRow(qint64 position) const
{
    if (position == AddedRow)
        return !added_.empty();
    const qint64 last = lastPosition();
    return position >= 1 && (last < 0 || position <= last);
}

bool Recordset::cell(qint64 position, int column, QByteArray& out) const
{
    const Row* row = nullptr;
    if (position == AddedRow) {
        row = &added_;
    } else if (auto it = overlay_.find(position); it != overlay_.end()) {
        row = &it->second.row;
    }
    if (row) {
        const auto& v = (*row)[size_t(column)];
        out = v ? *v : QByteArray();
        return v.has_value();
    }
    const int r = windowRow(position);
    if (r < 0 || PQgetisnull(window_.get(), r, column)) {
        out = QByteArray();
        return false;
    }
    const char* data = PQgetvalue(window_.get(), r, column);
    const int length = PQgetlength(window_.get(), r, column);
    out = windowBinary_ ? binary::toText(columns_[size_t(column)].typeOid, data, length)
                                                : QByteArray::fromRawData(data, length);
    return true;
}

Recordset::Row Recordset::rowFrom(const PGresult* r, int row) const
{
    Row out;
    const int n = PQnfields(r);
    out.reserve(size_t(n));
    for (int c = 0; c < n; ++c) {
        if (PQgetisnull(r, row, c))
            out.emplace_back(std::nullopt);
        else
            out.emplace_back(QByteArray(PQgetvalue(r, row, c), PQgetlength(r, row, c)));
    }
    return out;
}

QByteArray Recordset::selectListText() const
{
    return query_.items.join(QStringLiteral(", ")).toUtf8();
}

// --- moves -------------------------------------------------------------------------------

int32_t Recordset::go(qint64 target)
{
    // Make the target row present in the window, or learn that it does not exist.
    const qint64 last = lastPosition();
    if (target >= 1 && (last < 0 || target <= last) && !overlay_.count(target)
        && (windowRows_ == 0 || target < windowStart_ || target >= windowStart_ + windowRows_)) {
        const bool backward = target < windowStart_ && (windowRows_ > 0 || !tail_);
        int32_t rc = 0;
        if (tail_) {
            const bool wasTail = tail_;
            rc = fetchTail(backward ? target - cacheSize_ + 1 : std::min(target, FromEnd - cacheSize_ + 1));
            if (rc == 0 && wasTail && !tail_)
                target += count_ - FromEnd; // counted on the way: positions from the first row now
        } else {
            rc = backward ? fetchBlock(target - cacheSize_ + 1, false) : fetchBlock(target, true);
        }
        if (rc != 0)
            return rc;
    }
    qint64 next = target;
    const qint64 end = lastPosition();
    if (target < 1)
        next = 0;
    else if (end >= 0 && target > end)
        next = end + 1;

    if (lockType_ == LockType::Pessimistic && hasRowId_) {
        if (isRow(next)) {
            const int32_t rc = lockRow(next, false, HoldFor::Move);
            if (rc != 0)
                return rc;
        } else {
            releaseLock();
        }
    }
    if (pos_ == AddedRow && next != AddedRow)
        added_.clear();
    pos_ = next;
    return 0;
}

int32_t Recordset::ensureTableInfo()
{
    if (tableKnown_)
        return 0;
    Error e;
    pg::Result r = conn_->run(QByteArray(catalogue::TableSql), {query_.table.toUtf8()}, &e);
    if (!r)
        return fail(e);
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0))
        return failNumber(err::NoSuchTable, query_.table);
    tableOid_ = QByteArray(PQgetvalue(r.get(), 0, 0)).toUInt();
    // The columns' names in the table, whatever the select list calls them.
    pg::Result names = conn_->run(QByteArray("SELECT attnum, attname FROM pg_attribute WHERE attrelid = $1::oid "
                                             "AND attnum > 0 AND NOT attisdropped"),
                                  {QByteArray::number(tableOid_)}, &e);
    if (!names)
        return fail(e);
    std::map<int, QByteArray> byNumber;
    for (int i = 0; i < PQntuples(names.get()); ++i)
        byNumber[QByteArray(PQgetvalue(names.get(), i, 0)).toInt()] = PQgetvalue(names.get(), i, 1);
    for (Column& col : columns_)
        if (col.table == tableOid_ && col.tableColumn > 0 && byNumber.count(col.tableColumn))
            col.baseName = byNumber[col.tableColumn];
    // The key that finds a row again once its address has changed.
    keyColumns_.clear();
    pg::Result key = conn_->run(QByteArray(catalogue::KeyColumnsSql), {QByteArray::number(tableOid_)}, &e);
    if (key && PQntuples(key.get()) == 1 && !PQgetisnull(key.get(), 0, 0)) {
        for (const QByteArray& part : QByteArray(PQgetvalue(key.get(), 0, 0)).split(' ')) {
            const int attnum = part.toInt();
            const int visible = int(fields_.items_.size());
            int found = -1;
            for (int c = 0; c < visible && found < 0; ++c)
                if (columns_[size_t(c)].table == tableOid_ && columns_[size_t(c)].tableColumn == attnum)
                    found = c;
            if (found < 0 || attnum <= 0) {
                keyColumns_.clear();
                break;
            }
            keyColumns_.push_back(found);
        }
    }
    tableKnown_ = true;
    return 0;
}

bool Recordset::readRowWhere(const QByteArray& where, const ParamValues& values, Row& out)
{
    Error e;
    pg::Result r = conn_->run("SELECT " + selectListText() + ", " + dialect::RowAddress + " FROM "
                                  + dialect::tableReference(query_).toUtf8() + " WHERE " + where,
                              values, &e);
    if (!r || PQntuples(r.get()) != 1)
        return false;
    out = rowFrom(r.get(), 0);
    return true;
}

namespace {

// The condition on a row's address, its place as $marker and its table as $marker + 1: a place
// holds only in the table the row was read from, a partition for a partitioned table's row
// (each partition has its own places), and a table made again under the same name (a rebuild)
// gives it to another row, which is never written instead.
QByteArray addressCondition(qsizetype marker)
{
    return "ctid = $" + QByteArray::number(marker) + "::tid AND tableoid = $" + QByteArray::number(marker + 1) + "::oid";
}

} // namespace

bool Recordset::address(qint64 position, ParamValues& values) const
{
    QByteArray place;
    QByteArray table;
    const bool known = hasRowId_ && cell(position, rowIdColumn_, place) && cell(position, rowIdColumn_ + 1, table);
    values.push_back(QByteArray(place.constData(), place.size()));
    values.push_back(QByteArray(table.constData(), table.size()));
    return known;
}

bool Recordset::reread(qint64 position, Row& out)
{
    if (hasRowId_) {
        ParamValues values;
        if (!address(position, values))
            return false;
        if (readRowWhere(addressCondition(1), values, out))
            return true;
        // Changed within the session since the snapshot: the key finds it again.
        if (conn_->writeCount() == seenWrites_)
            return false;
    }
    QByteArray where;
    ParamValues values;
    return ensureTableInfo() == 0 && keyCondition(position, values, where) && readRowWhere(where, values, out);
}

QByteArray Recordset::quotedColumn(int column) const
{
    QByteArray quoted = columns_[size_t(column)].baseName;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

bool Recordset::keyCondition(qint64 position, ParamValues& values, QByteArray& where) const
{
    if (keyColumns_.empty())
        return false;
    ParamValues found;
    QByteArray condition;
    for (const int c : keyColumns_) {
        QByteArray v;
        if (!cell(position, c, v))
            return false;
        found.push_back(QByteArray(v.constData(), v.size()));
        condition += (condition.isEmpty() ? "" : " AND ") + quotedColumn(c) + " = $"
            + QByteArray::number(qsizetype(values.size() + found.size()));
    }
    values.insert(values.end(), found.begin(), found.end());
    where = condition;
    return true;
}

bool Recordset::rowFinder(qint64 position, ParamValues& values, QByteArray& where) const
{
    // By its key in the table it was read from (its partition, for a partitioned table's row).
    ParamValues given = values;
    QByteArray table;
    if (!hasRowId_ || !cell(position, rowIdColumn_ + 1, table))
        table = QByteArray::number(tableOid_);
    given.push_back(QByteArray(table.constData(), table.size()));
    QByteArray byKey;
    if (keyCondition(position, given, byKey)) {
        where = "tableoid = $" + QByteArray::number(qsizetype(values.size() + 1)) + "::oid AND " + byKey;
        values = std::move(given);
        return true;
    }
    // A table without a key (or a row read without it): its address, as read last.
    given.resize(values.size());
    if (!address(position, given))
        return false;
    where = addressCondition(qsizetype(values.size() + 1));
    values = std::move(given);
    return true;
}

int32_t Recordset::Resync()
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (edit_ != EditMode::None)
        return failNumber(err::NotAllowedInContext, inLanguage("une modification est en cours", "an edit is pending"));
    if (!isRow(pos_) || (pos_ != AddedRow && !live_ && !window_ && !overlay_.count(pos_)))
        return failNumber(err::NoCurrentRecord);
    // Without the row's address only the table's key, when the select list holds it, finds
    // the row again; with neither, the snapshot's row stands.
    if (!hasRowId_ && (!query_.updatable || catalogue::isView(query_.table) || ensureTableInfo() != 0
                       || keyColumns_.empty()))
        return 0;
    Row row;
    if (!reread(pos_, row))
        return failNumber(err::RowNotFound);
    if (pos_ == AddedRow)
        added_ = std::move(row);
    else
        remember(pos_, std::move(row));
    return 0;
}

int32_t Recordset::refreshIfStale()
{
    // A cursor lost in a rollback is declared again by the move itself.
    if (conn_->writeCount() == seenWrites_ || edit_ != EditMode::None || !live_)
        return 0;
    return Requery();
}

void Recordset::ownWrite()
{
    // What this recordset writes it shows already: only others' writes make it stale.
    const bool current = conn_->writeCount() == seenWrites_;
    conn_->noteWrite();
    if (current)
        seenWrites_ = conn_->writeCount();
}

void Recordset::sizeComputedTexts(int visible)
{
    // A literal or computed text has no declared length: its longest value in the first block
    // (or the literal's own) sizes it.
    for (int c = 0; c < visible; ++c) {
        Field& f = fields_.items_[size_t(c)];
        const Column& col = columns_[size_t(c)];
        if (!col.unsizedText)
            continue;
        int size = 1;
        if (c < int(query_.items.size()))
            size = std::max(size, dialect::literalLength(query_.items[size_t(c)]));
        for (int r = 0; r < windowRows_; ++r)
            if (!PQgetisnull(window_.get(), r, c))
                size = std::max(size, int(QString::fromUtf8(PQgetvalue(window_.get(), r, c),
                                                            PQgetlength(window_.get(), r, c)).size()));
        f.shape_.definedSize = size;
    }
}

int32_t Recordset::lockRow(qint64 position, bool again, HoldFor why)
{
    if (lock_ && lock_->position == position && !again)
        return 0;
    if (int32_t rc = ensureTableInfo(); rc != 0)
        return rc;
    ParamValues values;
    QByteArray where;
    if (!rowFinder(position, values, where))
        return 0;
    const QByteArray from = dialect::tableReference(query_).toUtf8();
    const QByteArray holdText = catalogue::holdSql(rowReference(), from, where);
    Error e;
    pg::Result r = conn_->run(holdText, values, &e);
    bool kept = false; // the checks wait for another session that keeps the table
    if (!r && e.SQLState == QLatin1String(catalogue::UnguardedState)) {
        // The first record held in the table, or its checks were taken away: given now, and
        // the hold tried again. Giving them waits for whoever keeps the table: a move tries
        // at once only (it comes back at every move), an edit waits as for any lock.
        if (guardTable(e, why))
            r = conn_->run(holdText, values, &e);
        else
            kept = e.NativeError == native::LockTimeout;
    }
    const auto locked = [this] {
        Error held;
        held.Number = err::Unspecified;
        held.NativeError = native::LockTimeout;
        held.SQLState = QStringLiteral("55P03");
        held.Description = inLanguage("L'enregistrement est verrouillé par un autre utilisateur",
                                      "The record is locked by another user");
        conn_->errors().Clear();
        conn_->errors().Add(held);
        return fail(held);
    };
    if (!r && (kept || e.SQLState == QLatin1String(catalogue::TableChangingState))) {
        // Nobody holds the record, but it cannot be held for now (another session's transaction
        // changes or keeps the table): a move reads it unheld, an edit is refused as for a held
        // record.
        if (why == HoldFor::Edit)
            return locked();
        releaseLock();
        conn_->errors().Clear();
        return 0;
    }
    if (!r) {
        if (e.SQLState != QLatin1String("42501"))
            return fail(e);
        // The table lacks the checks that keep a held record, and this login may not give them.
        Error refused = makeError(err::NotAllowedInContext,
                                  inLanguage("les enregistrements de la table %1 ne peuvent pas être verrouillés : "
                                             "cet usager ne peut pas lui donner le contrôle qui les garde (son "
                                             "propriétaire le peut)",
                                             "records of table %1 cannot be locked: this login may not give it the "
                                             "check that keeps them (its owner may)")
                                      .arg(query_.table));
        refused.SQLState = e.SQLState;
        return fail(refused);
    }
    if (PQntuples(r.get()) != 1) {
        // The row is gone: there is nothing to hold (a record held stays so until it is left).
        if (!again)
            releaseLock();
        return 0;
    }
    if (PQgetisnull(r.get(), 0, 0))
        return locked();
    const QByteArray key(PQgetvalue(r.get(), 0, 0));
    releaseLock();
    lock_ = Hold{position, key, {}, conn_->writeCount()};
    // The snapshot may be older than the hold: read the row as it stands now, and all of it.
    pg::Result fresh = conn_->run("SELECT " + selectListText() + ", " + dialect::RowAddress + ", " + wholeRow() + " FROM "
                                      + from + " WHERE " + where,
                                  values, &e);
    if (fresh && PQntuples(fresh.get()) == 1) {
        Row row = rowFrom(fresh.get(), 0);
        lock_->image = row.back().value_or(QByteArray());
        row.pop_back();
        if (position != AddedRow)
            remember(position, std::move(row));
    }
    return 0;
}

bool Recordset::guardTable(Error& e, HoldFor why)
{
    // A change of the table: the library's own reading transaction ends first.
    if (why == HoldFor::Move)
        return bool(conn_->write(catalogue::guardAtOnceSql(tableOid_), {}, &e));
    return bool(conn_->write(QByteArray(catalogue::GuardSql), {QByteArray::number(tableOid_)}, &e));
}

void Recordset::releaseLock()
{
    if (!lock_)
        return;
    Error ignored;
    // The server marks a session whose statement moved a held row's key; a change undone since
    // the hold (a rollback, a refusal) takes the mark with it but not the locks.
    const bool mayHaveMoved = conn_->writeCount() != lock_->writes;
    conn_->run(QByteArray(mayHaveMoved ? catalogue::ReleaseMovedSql : catalogue::ReleaseSql), {lock_->key}, &ignored);
    lock_.reset();
}

int32_t Recordset::MoveFirst()
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (int32_t rc = saveEdit(); rc != 0)
        return rc;
    if (int32_t rc = refreshIfStale(); rc != 0)
        return rc;
    if (int32_t rc = leaveTail(); rc != 0)
        return rc;
    return go(1);
}

int32_t Recordset::MoveLast()
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (int32_t rc = saveEdit(); rc != 0)
        return rc;
    if (int32_t rc = refreshIfStale(); rc != 0)
        return rc;
    if (count_ < 0 && !tail_ && !enterTail()) {
        if (int32_t rc = countRows(); rc != 0)
            return rc;
    }
    const qint64 last = lastPosition();
    return go(last == 0 ? 0 : last);
}

int32_t Recordset::MoveNext()
{
    return step(+1);
}

int32_t Recordset::MovePrevious()
{
    return step(-1);
}

int32_t Recordset::step(int delta)
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    // A read going through the window: nothing to save, fetch, lock or forget on the way.
    if (edit_ == EditMode::None && pos_ >= 1 && lockType_ != LockType::Pessimistic && overlay_.empty()
        && windowRow(pos_ + delta) >= 0) {
        pos_ += delta;
        return 0;
    }
    if (pos_ != AddedRow && edit_ != EditMode::Add && (delta > 0 ? Eof() : Bof()))
        return failNumber(err::NoCurrentRecord);
    if (int32_t rc = saveEdit(); rc != 0)
        return rc;
    if (pos_ == AddedRow) {
        // The row just added stands after the others.
        if (int32_t rc = countRows(); rc != 0)
            return rc;
        return go(delta > 0 ? count_ + 1 : count_);
    }
    return go(pos_ + delta);
}

bool Recordset::Bof() const
{
    if (!open_ || pos_ == AddedRow || edit_ == EditMode::Add)
        return false;
    return pos_ == 0 || count_ == 0;
}

bool Recordset::Eof() const
{
    if (!open_ || pos_ == AddedRow || edit_ == EditMode::Add)
        return false;
    const qint64 last = lastPosition();
    return count_ == 0 || (last >= 0 && pos_ > last);
}

// --- changes -----------------------------------------------------------------------------

int32_t Recordset::saveEdit()
{
    return edit_ == EditMode::None ? 0 : Update();
}

int32_t Recordset::AddNew()
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (!hasRowId_)
        return failNumber(err::NotSupported);
    if (int32_t rc = saveEdit(); rc != 0)
        return rc;
    posBeforeAdd_ = pos_;
    pending_.assign(pending_.size(), std::nullopt);
    edit_ = EditMode::Add;
    return 0;
}

int32_t Recordset::CancelUpdate()
{
    if (!open_)
        return 0;
    if (edit_ == EditMode::Add)
        pos_ = posBeforeAdd_;
    edit_ = EditMode::None;
    pending_.assign(pending_.size(), std::nullopt);
    return 0;
}

int32_t Recordset::Update()
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (edit_ == EditMode::None)
        return 0;
    if (int32_t rc = ensureTableInfo(); rc != 0)
        return rc;

    ParamValues values;
    std::vector<bool> shape{edit_ == EditMode::Add};   // the mode, then the columns given
    shape.reserve(pending_.size() + 1);
    for (size_t i = 0; i < pending_.size(); ++i) {
        shape.push_back(pending_[i].has_value());
        if (!pending_[i])
            continue;
        if (columns_[i].baseName.isEmpty())
            return failNumber(err::MultipleStep, fields_.items_[i].Name());
        Pending& p = *pending_[i];
        if (!p.encoded) {
            bool ok = true;
            p.text = encodeValue(columns_[i].typeOid, p.value, ok);
            if (!ok)
                return failNumber(err::MultipleStep, fields_.items_[i].Name());
            p.encoded = true;
        }
        values.push_back(p.text);
    }
    const size_t given = values.size();
    if (edit_ != EditMode::Add) {
        if (!isRow(pos_) || pos_ == AddedRow)
            return failNumber(err::NoCurrentRecord);
        if (lockType_ == LockType::Pessimistic) {
            if (int32_t rc = lockRow(pos_); rc != 0)
                return rc;
        }
        if (values.empty()) {
            edit_ = EditMode::None;
            return 0;
        }
    }
    const bool held = edit_ == EditMode::InProgress && lock_ && lock_->position == pos_;
    QByteArray sql;
    if (held) {
        sql = heldWriteText(shape, values);
    } else {
        if (edit_ != EditMode::Add)
            address(pos_, values);
        // The text depends only on the mode and the columns given: made once for each.
        QByteArray& text = writeTexts_[shape];
        if (text.isEmpty())
            text = writeText(shape);
        sql = text;
    }
    // The same statement comes back row after row (each AddNew): prepared once.
    Connection::Prepared& prepared = statements_[sql];
    if (prepared.name.isEmpty())
        prepared.name = conn_->nextCursorName();
    Error e;
    pg::Result r = conn_->write(sql, values, &e, &prepared);
    if (!r)
        return fail(e);
    if (PQntuples(r.get()) != 1 && held && conn_->writeCount() != seenWrites_) {
        // Changed since it was held by another statement of this session (no other session
        // may change it): the hold reads it again, and the update goes on the row as it now is.
        if (int32_t rc = lockRow(pos_, true); rc != 0)
            return rc;
        values.resize(given);
        sql = heldWriteText(shape, values);
        r = conn_->run(sql, values, &e);
        if (!r)
            return fail(e);
    } else if (PQntuples(r.get()) != 1 && edit_ == EditMode::InProgress && !held) {
        // The row may have moved through another change of this session: find it by its key.
        Row found;
        if (reread(pos_, found)) {
            remember(pos_, std::move(found));
            values.resize(values.size() - 2);
            address(pos_, values);
            r = conn_->run(sql, values, &e);
            if (!r)
                return fail(e);
        }
    }
    if (PQntuples(r.get()) != 1)
        return failNumber(err::RowNotFound);
    ownWrite();
    Row row = rowFrom(r.get(), 0);
    if (edit_ == EditMode::Add) {
        releaseLock();
        added_ = std::move(row);
        pos_ = AddedRow;
    } else {
        if (held) {
            lock_->image = row.back().value_or(QByteArray());
            row.pop_back();
        }
        remember(pos_, std::move(row));
        // A new key is another record: held in its turn, and the former one let go.
        const bool newKey = std::any_of(keyColumns_.begin(), keyColumns_.end(),
                                        [&](int c) { return shape[size_t(c) + 1]; });
        if (held && newKey) {
            if (int32_t rc = lockRow(pos_, true); rc != 0)
                return rc;
        }
    }
    edit_ = EditMode::None;
    pending_.assign(pending_.size(), std::nullopt);
    return 0;
}

// --- fields ------------------------------------------------------------------------------

bool Recordset::plainCell(int column, const char*& data, int& length) const
{
    // A row of the window as the server sent it: the path of every field of a plain read, kept
    // apart from the others so that it stays short.
    if (!open_ || !conn_ || !conn_->isOpen() || edit_ != EditMode::None || !overlay_.empty())
        return false;
    const int row = windowRow(pos_);
    if (row < 0)
        return false;
    const PGresult* r = window_.get();
    data = PQgetvalue(r, row, column);
    length = PQgetlength(r, row, column);
    if (length == 0 && PQgetisnull(r, row, column))
        data = nullptr;
    return true;
}

QVariant Recordset::fieldValue(int column, int32_t& rc) const
{
    const char* data = nullptr;
    int length = 0;
    if (!plainCell(column, data, length))
        return otherValue(column, rc);
    rc = 0;
    if (!data)
        return {};
    const Column& col = columns_[size_t(column)];
    return windowBinary_ ? col.read(col.typeOid, data, length, texts_) : decodeValue(col.typeOid, data, length, texts_);
}

bool Recordset::fieldText(int column, QString& out) const
{
    const char* data = nullptr;
    int length = 0;
    if (!columns_[size_t(column)].text || !plainCell(column, data, length))
        return false;
    // The same bytes in both formats, read as decodeValue and the binary reader read them.
    out = data ? utf8Text(data, length, texts_) : QString();
    return true;
}

QVariant Recordset::otherValue(int column, int32_t& rc) const
{
    if ((rc = precheck()) != 0)
        return {};
    if (edit_ != EditMode::None && pending_[size_t(column)])
        return pending_[size_t(column)]->value;
    if (edit_ == EditMode::Add)
        return {};
    if (!isRow(pos_)) {
        lastError_ = makeError(err::NoCurrentRecord);
        rc = err::NoCurrentRecord;
        return {};
    }
    if (!live_ && !window_ && pos_ != AddedRow && !overlay_.count(pos_)) {
        lastError_ = makeError(err::Unexpected);
        rc = err::Unexpected;
        return {};
    }
    QByteArray text;
    if (!cell(pos_, column, text))
        return {};
    return decodeValue(columns_[size_t(column)].typeOid, text.constData(), int(text.size()), texts_);
}

QByteArray Recordset::setList(const std::vector<bool>& shape) const
{
    QByteArray sets;
    int markers = 0;
    for (size_t i = 0; i + 1 < shape.size(); ++i) {
        if (shape[i + 1])
            sets += (sets.isEmpty() ? "" : ", ") + quotedColumn(int(i)) + " = $" + QByteArray::number(++markers);
    }
    return sets;
}

QByteArray Recordset::writeText(const std::vector<bool>& shape) const
{
    const QByteArray table = dialect::tableReference(query_).toUtf8();
    const QByteArray returning = " RETURNING " + selectListText() + ", " + dialect::RowAddress;
    const auto markers = int(std::count(shape.begin() + 1, shape.end(), true));
    if (!shape.front()) {
        return "UPDATE " + table + " SET " + setList(shape) + " WHERE " + addressCondition(markers + 1) + returning;
    }
    if (markers == 0)
        return "INSERT INTO " + table + " DEFAULT VALUES" + returning;
    QByteArray columns;
    QByteArray list;
    int n = 0;
    for (size_t i = 0; i + 1 < shape.size(); ++i) {
        if (!shape[i + 1])
            continue;
        columns += (columns.isEmpty() ? "" : ", ") + quotedColumn(int(i));
        list += (list.isEmpty() ? "$" : ", $") + QByteArray::number(++n);
    }
    return "INSERT INTO " + table + " (" + columns + ") VALUES (" + list + ")" + returning;
}

QByteArray Recordset::rowReference() const
{
    return (query_.alias.isEmpty() ? query_.table : query_.alias).toUtf8();
}

QByteArray Recordset::wholeRow() const
{
    return "to_jsonb(" + rowReference() + ".*)::text";
}

QByteArray Recordset::heldWriteText(const std::vector<bool>& shape, ParamValues& values) const
{
    QByteArray where;
    rowFinder(pos_, values, where);
    if (!lock_->image.isEmpty()) {
        values.push_back(lock_->image);
        where += " AND to_jsonb(" + rowReference() + ".*) = $" + QByteArray::number(qsizetype(values.size())) + "::jsonb";
    }
    return "UPDATE " + dialect::tableReference(query_).toUtf8() + " SET " + setList(shape) + " WHERE " + where
        + " RETURNING " + selectListText() + ", " + dialect::RowAddress + ", " + wholeRow();
}

int32_t Recordset::setFieldValue(int column, const QVariant& value)
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (!hasRowId_)
        return failNumber(err::NotSupported);
    if (int32_t rc = ensureTableInfo(); rc != 0)
        return rc;
    if (columns_[size_t(column)].baseName.isEmpty())
        return failNumber(err::NotSupported);
    if (edit_ == EditMode::None && !isRow(pos_))
        return failNumber(err::NoCurrentRecord);
    // Only a boolean can be refused: it is encoded now, which tells; any other value when the
    // edit is written (the data layer gives most fields twice for each row it adds).
    Pending pending{value, false, {}};
    if (columns_[size_t(column)].typeOid == oid::Bool) {
        bool ok = true;
        pending.text = encodeValue(oid::Bool, value, ok);
        if (!ok)
            return failNumber(err::MultipleStep, fields_.items_[size_t(column)].Name());
        pending.encoded = true;
    }
    if (edit_ == EditMode::None)
        edit_ = EditMode::InProgress;
    pending_[size_t(column)] = std::move(pending);
    return 0;
}

// --- closing -----------------------------------------------------------------------------

int32_t Recordset::Close()
{
    if (!open_)
        return failNumber(err::ObjectClosed);
    if (edit_ != EditMode::None)
        return failNumber(err::NotAllowedInContext, inLanguage("une modification est en cours", "an edit is pending"));
    if (conn_ && conn_->isOpen()) {
        if (aheadInFlight_)
            conn_->settle();
        ahead_.reset();
        releaseLock();
        Error ignored;
        if (live_)
            conn_->run("CLOSE " + cursor_, {}, &ignored);
        if (tailLive_)
            conn_->run("CLOSE " + tailCursor_, {}, &ignored);
        for (const auto& [sql, prepared] : statements_)
            if (prepared.ready)
                conn_->run("DEALLOCATE " + prepared.name, {}, &ignored);
    }
    statements_.clear();
    writeTexts_.clear();
    if (conn_)
        conn_->detach(this);
    open_ = false;
    live_ = false;
    tailLive_ = false;
    tail_ = false;
    windowReversed_ = false;
    window_.reset();
    windowRows_ = 0;
    overlay_.clear();
    added_.clear();
    lock_.reset();
    pos_ = 0;
    count_ = -1;
    return 0;
}

int32_t Recordset::Requery()
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (edit_ != EditMode::None)
        return failNumber(err::NotAllowedInContext, inLanguage("une modification est en cours", "an edit is pending"));
    const QString sql = sql_;
    const ParamValues params = params_;
    Close();
    return openWith(sql, params);
}

void Recordset::remember(qint64 position, Row row)
{
    overlay_[position] = Changed{std::move(row), conn_->inTransaction() ? conn_->transactionSerial() : 0};
}

void Recordset::onRollback(uint64_t serial)
{
    if (!open_)
        return;
    // What this recordset wrote or read inside the transaction is undone with it.
    for (auto it = overlay_.begin(); it != overlay_.end();)
        it = it->second.serial == serial ? overlay_.erase(it) : std::next(it);
    if (pos_ == AddedRow && edit_ == EditMode::None)
        added_.clear();
    if (live_ && declaredIn_ != 0 && declaredIn_ == serial) {
        // The cursor went with the transaction, and its rows may have too: the next move
        // declares it again.
        live_ = false;
        serverPos_ = -1;
        window_.reset();
        windowRows_ = 0;
        ahead_.reset();
    }
    if (tailLive_ && tailDeclaredIn_ != 0 && tailDeclaredIn_ == serial) {
        tailLive_ = false;
        tailServerPos_ = -1;
        if (windowReversed_) {
            window_.reset();
            windowRows_ = 0;
        }
    }
    // Checks given inside the transaction went with it: the record held gets them again, and
    // is held afresh (an update undone gives the row back its former values and key).
    if (lock_) {
        Error ignored;
        guardTable(ignored);
        if (isRow(lock_->position))
            lockRow(lock_->position, true);
    }
}

// --- Field / Fields ------------------------------------------------------------------------

QVariant Field::Value() const
{
    int32_t ignored = 0;
    return rs_->fieldValue(column_, ignored);
}

int32_t Field::getValue(QVariant& out) const
{
    int32_t rc = 0;
    out = rs_->fieldValue(column_, rc);
    return rc;
}

bool Field::textValue(QString& out) const
{
    return rs_->fieldText(column_, out);
}

int32_t Field::setValue(const QVariant& value)
{
    return rs_->setFieldValue(column_, value);
}

Field* Fields::Item(const QString& name)
{
    const QString wanted = name.trimmed();
    for (Field& f : items_)
        if (!f.name_.isEmpty() && f.name_.compare(wanted, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const Field* Fields::Item(const QString& name) const
{
    return const_cast<Fields*>(this)->Item(name);
}

int32_t Fields::find(const QVariant& key, Field*& out)
{
    const int type = key.typeId();
    const bool numeric = type == QMetaType::Int || type == QMetaType::Short || type == QMetaType::LongLong
        || type == QMetaType::UInt || type == QMetaType::Long || type == QMetaType::Double;
    out = numeric ? Item(key.toInt()) : Item(key.toString());
    return out ? 0 : err::ItemNotFound;
}

} // namespace ado
