// The Recordset over a server cursor: declaring, moves, and the edits that the row writer
// (rowwrite.h) writes back and holds; its reading of the cursor is recordsetfetch.cpp's.
#include "ado/recordset.h"

#include "ado/binary.h"
#include "ado/catalogue.h"
#include "ado/command.h"
#include "ado/language.h"

namespace ado {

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
    return openWith(st.sql, {}, false);
}

int32_t Recordset::takeCommand(Command& command, QString& sql, ParamValues& values)
{
    if (open_)
        return failNumber(err::ObjectOpen);
    if (command.ActiveConnection())
        conn_ = command.ActiveConnection();
    if (!conn_ || !conn_->isOpen())
        return failNumber(err::ConnectionUnusable);
    if (command.prepare(sql, values) != 0)
        return fail(command.lastError());
    return 0;
}

int32_t Recordset::Open(Command& command)
{
    QString sql;
    ParamValues values;
    if (const int32_t rc = takeCommand(command, sql, values); rc != 0)
        return rc;
    return openWith(sql, values, true);
}

int32_t Recordset::Describe(Command& command)
{
    QString sql;
    ParamValues values;
    if (const int32_t rc = takeCommand(command, sql, values); rc != 0)
        return rc;
    if (!command.columns() && command.parameters().Refresh() != 0)
        return fail(command.lastError());
    analyse(sql);
    hasRowId_ = false;
    window_.reset();
    windowRows_ = 0;
    describeColumns(command.columns());
    return 0;
}

void Recordset::analyse(const QString& pgSql)
{
    // A command opened again and again has the same text each time.
    if (analysed_.isNull() || analysed_ != pgSql) {
        query_ = conn_ ? conn_->analysed(pgSql) : dialect::analyseSelect(pgSql);
        analysed_ = pgSql;
    }
}

int32_t Recordset::openWith(const QString& pgSql, const ParamValues& params, bool kept)
{
    sql_ = pgSql;
    params_ = params;
    kept_ = kept;
    analyse(pgSql);
    hasRowId_ = query_.updatable && lockType_ != LockType::ReadOnly && !catalogue::isView(query_.table);
    declared_ = (hasRowId_ ? dialect::withRowId(pgSql, query_) : pgSql).toUtf8();
    cursor_ = conn_->nextCursorName();
    overlay_.clear();
    added_.clear();
    edit_ = EditMode::None;
    writer_.open(conn_, query_, {}, 0, -1);
    tail_ = false;
    tailLive_ = false;
    orderedByAddress_ = false;
    windowReversed_ = false;
    binaryRows_ = false;
    int32_t rc = readFirst();
    if (rc != 0 && hasRowId_ && lastError_.SQLState == QLatin1String("42703")) {
        // A view of the user's has no row address either: its recordset is read-only.
        hasRowId_ = false;
        declared_ = pgSql.toUtf8();
        rc = readFirst();
    }
    if (rc != 0) {
        Error ignored;
        if (live_)
            conn_->run("CLOSE " + cursor_, {}, &ignored);
        live_ = false;
        complete_ = false;
        window_.reset();
        windowRows_ = 0;
        conn_->releaseIfIdle();
        return rc;
    }
    describeColumns(window_.get());
    std::vector<RowWriter::Source> sources;
    sources.reserve(columns_.size());
    for (const Column& col : columns_)
        sources.push_back({col.table, col.tableColumn});
    writer_.open(conn_, query_, std::move(sources), int(fields_.items_.size()), rowIdColumn_);
    // The first block came as text; the next ones come in binary when every column can.
    binaryRows_ = std::all_of(columns_.begin(), columns_.end(),
                              [](const Column& c) { return binary::readable(c.typeOid); });
    pending_.assign(fields_.items_.size(), std::nullopt);
    seenWrites_ = conn_->writeCount();
    open_ = true;
    pos_ = windowRows_ > 0 ? 1 : 0;
    conn_->attach(this);
    // Every row came in the first block: its cursor needs no transaction held for it.
    conn_->releaseIfIdle();
    return 0;
}

int32_t Recordset::readFirst()
{
    live_ = false;
    complete_ = false;
    count_ = -1;
    window_.reset();
    windowStart_ = 1;
    windowRows_ = 0;
    // No statement: the server would be sent a query over nothing.
    if (declared_.trimmed().isEmpty())
        return failNumber(err::NoCommandText);
    Error e;
    const QByteArray first = dialect::firstRows(declared_, cacheSize_ + 1, query_);
    pg::Result r = kept_ ? conn_->runKept(first, params_, &e) : conn_->run(first, params_, &e);
    if (!r)
        return fail(e);
    const int rows = PQntuples(r.get());
    if (rows <= cacheSize_) {
        window_ = std::move(r);
        windowRows_ = rows;
        windowBinary_ = false;
        count_ = rows;
        complete_ = true;
        serverPos_ = 0;
        // Read inside the caller's transaction the rows may be its own writes: they are read
        // again after its rollback.
        declaredInCallers_ = conn_->inTransaction();
        declaredIn_ = declaredInCallers_ ? conn_->transactionSerial() : 0;
        return 0;
    }
    // More rows than a block: every one of them comes through the cursor declared now, from the
    // first, so that all are of its snapshot (a later statement may give rows equal in the order
    // in another order, or see other sessions' changes).
    r.reset();
    if (int32_t rc = declare(); rc != 0)
        return rc;
    reversed_ = dialect::reversedOrder(QString::fromUtf8(declared_)).toUtf8();
    return fetchBlock(1, true);
}

void Recordset::describeColumns(const PGresult* r)
{
    const int n = PQnfields(r);
    columns_.clear();
    fields_.items_.clear();
    // The row's address ends the row: its place, its table, then its version.
    rowIdColumn_ = hasRowId_ ? n - dialect::RowAddressColumns : -1;
    const int visible = hasRowId_ ? n - dialect::RowAddressColumns : n;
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
}

int32_t Recordset::declare()
{
    Error e;
    if (!declareCursor(cursor_, declared_, e))
        return fail(e);
    live_ = true;
    declaredIn_ = conn_->cursorTransaction();
    declaredInCallers_ = conn_->inTransaction();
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
            writer_.release();
        }
    }
    if (pos_ == AddedRow && next != AddedRow)
        added_.clear();
    pos_ = next;
    return 0;
}

int32_t Recordset::ensureTableInfo()
{
    Error e;
    return writer_.tableInfo(e) != 0 ? fail(e) : 0;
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
                       || !writer_.keyed()))
        return 0;
    Row row;
    if (!writer_.reread(pos_, row))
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
    if (conn_->writeCount() == seenWrites_ || edit_ != EditMode::None || (!live_ && !complete_))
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
    Error e;
    return writer_.hold(position, again, why, e) != 0 ? fail(e) : 0;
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
        if (writer_.baseName(int(i)).isEmpty())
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
    Row written;
    Error e;
    if (writer_.save(edit_ == EditMode::Add, pos_, shape, std::move(values), written, e) != 0)
        return fail(e);
    if (edit_ == EditMode::Add) {
        added_ = std::move(written);
        pos_ = AddedRow;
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

int32_t Recordset::setFieldValue(int column, const QVariant& value)
{
    if (int32_t rc = precheck(); rc != 0)
        return rc;
    if (!hasRowId_)
        return failNumber(err::NotSupported);
    if (int32_t rc = ensureTableInfo(); rc != 0)
        return rc;
    if (writer_.baseName(column).isEmpty())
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
        Error ignored;
        if (live_)
            conn_->run("CLOSE " + cursor_, {}, &ignored);
        if (tailLive_)
            conn_->run("CLOSE " + tailCursor_, {}, &ignored);
    }
    writer_.close();
    if (conn_)
        conn_->detach(this);
    open_ = false;
    live_ = false;
    complete_ = false;
    tailLive_ = false;
    tail_ = false;
    windowReversed_ = false;
    window_.reset();
    windowRows_ = 0;
    overlay_.clear();
    added_.clear();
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
    return openWith(sql, params, kept_);
}

bool Recordset::readInTransaction(qint64 position) const
{
    // Only the transaction still open may write the row again under the version it gave it.
    if (!conn_->inTransaction())
        return false;
    const uint64_t open = conn_->transactionSerial();
    if (position == AddedRow)
        return true;
    if (auto it = overlay_.find(position); it != overlay_.end())
        return it->second.serial == open;
    // A row of the window is as its cursor's snapshot had it.
    return windowReversed_ ? tailDeclaredInCallers_ && tailDeclaredIn_ == open
                           : declaredInCallers_ && declaredIn_ == open;
}

void Recordset::remember(qint64 position, Row row)
{
    if (position == AddedRow)
        return;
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
    if ((live_ || complete_) && declaredIn_ != 0 && declaredIn_ == serial) {
        // The cursor went with the transaction, and its rows may have too (or the rows read at
        // once were its own writes): the next move reads them again, through a cursor.
        live_ = false;
        complete_ = false;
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
    if (const std::optional<qint64> held = writer_.heldPosition()) {
        Error ignored;
        writer_.guardTable(ignored);
        if (isRow(*held))
            lockRow(*held, true);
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
