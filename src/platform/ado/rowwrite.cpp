// A recordset's rows written back to their table, and the hold of the current row's record.
#include "ado/rowwrite.h"

#include "ado/catalogue.h"
#include "ado/language.h"

namespace ado {

namespace {

RowWriter::Row rowFrom(const PGresult* r, int row)
{
    RowWriter::Row out;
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

// The condition on a row's address, its place as $marker, its table as $marker + 1 and that
// table's file as $marker + 2: a place holds only in the table the row was read from, a
// partition for a partitioned table's row (each partition has its own places), and only in the
// file it was read from: a table made again under the same name (a rebuild) or rewritten in a
// new file (VACUUM FULL, CLUSTER) gives it to another row, maybe of the same version, which is
// never written instead.
QByteArray addressCondition(qsizetype marker)
{
    return "ctid = $" + QByteArray::number(marker) + "::tid AND tableoid = $" + QByteArray::number(marker + 1)
        + "::oid AND pg_catalog.pg_relation_filenode(tableoid) IS NOT DISTINCT FROM $" + QByteArray::number(marker + 2)
        + "::oid";
}

} // namespace

void RowWriter::open(Connection* conn, const dialect::Query& query, std::vector<Source> columns, int visible,
                     int rowIdColumn)
{
    conn_ = conn;
    query_ = query;
    sources_ = std::move(columns);
    names_.assign(sources_.size(), QByteArray());
    visible_ = visible;
    rowIdColumn_ = rowIdColumn;
    tableKnown_ = false;
    hold_.reset();
}

void RowWriter::close()
{
    if (conn_ && conn_->isOpen()) {
        release();
        Error ignored;
        for (const auto& [sql, prepared] : statements_)
            if (prepared.ready)
                conn_->run("DEALLOCATE " + prepared.name, {}, &ignored);
    }
    statements_.clear();
    insertTexts_.clear();
    hold_.reset();
}

const QByteArray& RowWriter::baseName(int column) const
{
    return names_[size_t(column)];
}

QByteArray RowWriter::selectListText() const
{
    return query_.items.join(QStringLiteral(", ")).toUtf8();
}

int32_t RowWriter::tableInfo(Error& e)
{
    if (tableKnown_)
        return 0;
    pg::Result r = conn_->run(QByteArray(catalogue::TableSql), {query_.table.toUtf8()}, &e);
    if (!r)
        return e.Number;
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0)) {
        e = makeError(err::NoSuchTable, query_.table);
        return e.Number;
    }
    tableOid_ = QByteArray(PQgetvalue(r.get(), 0, 0)).toUInt();
    // The columns' names in the table, whatever the select list calls them, and their types.
    pg::Result names = conn_->run(QByteArray("SELECT attnum, attname, pg_catalog.format_type(atttypid, atttypmod) "
                                             "FROM pg_attribute WHERE attrelid = $1::oid "
                                             "AND attnum > 0 AND NOT attisdropped"),
                                  {QByteArray::number(tableOid_)}, &e);
    if (!names)
        return e.Number;
    std::map<int, QByteArray> byNumber;
    std::map<int, QByteArray> typeByNumber;
    for (int i = 0; i < PQntuples(names.get()); ++i) {
        const int attnum = QByteArray(PQgetvalue(names.get(), i, 0)).toInt();
        byNumber[attnum] = PQgetvalue(names.get(), i, 1);
        typeByNumber[attnum] = PQgetvalue(names.get(), i, 2);
    }
    for (size_t c = 0; c < sources_.size(); ++c) {
        const Source& s = sources_[c];
        if (s.table == tableOid_ && s.tableColumn > 0 && byNumber.count(s.tableColumn))
            names_[c] = byNumber[s.tableColumn];
    }
    // The whole row, when the select list holds every column of the table.
    imageColumns_.clear();
    for (const auto& [attnum, type] : typeByNumber) {
        int found = -1;
        for (int c = 0; c < visible_ && found < 0; ++c)
            if (sources_[size_t(c)].table == tableOid_ && sources_[size_t(c)].tableColumn == attnum)
                found = c;
        if (found < 0) {
            imageColumns_.clear();
            break;
        }
        imageColumns_.push_back({found, type});
    }
    // The key that finds a row again once its address has changed.
    keyColumns_.clear();
    pg::Result key = conn_->run(QByteArray(catalogue::KeyColumnsSql), {QByteArray::number(tableOid_)}, &e);
    if (key && PQntuples(key.get()) == 1 && !PQgetisnull(key.get(), 0, 0)) {
        for (const QByteArray& part : QByteArray(PQgetvalue(key.get(), 0, 0)).split(' ')) {
            const int attnum = part.toInt();
            int found = -1;
            for (int c = 0; c < visible_ && found < 0; ++c)
                if (sources_[size_t(c)].table == tableOid_ && sources_[size_t(c)].tableColumn == attnum)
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

bool RowWriter::readRowWhere(const QByteArray& where, const ParamValues& values, Row& out, bool whole)
{
    Error e;
    pg::Result r = conn_->run("SELECT " + selectListText() + ", " + dialect::RowAddress + (whole ? ", " + wholeRow() : "")
                                  + " FROM " + dialect::tableReference(query_).toUtf8() + " WHERE " + where,
                              values, &e);
    if (!r || PQntuples(r.get()) != 1)
        return false;
    out = rowFrom(r.get(), 0);
    return true;
}

bool RowWriter::address(qint64 position, ParamValues& values) const
{
    QByteArray place;
    QByteArray table;
    QByteArray file;
    const bool known = rowIdColumn_ >= 0 && rows_.cell(position, rowIdColumn_, place)
        && rows_.cell(position, rowIdColumn_ + 1, table);
    // A table with no file of its own (a foreign table) has none to compare.
    const bool inFile = known && rows_.cell(position, rowIdColumn_ + 3, file);
    values.push_back(QByteArray(place.constData(), place.size()));
    values.push_back(QByteArray(table.constData(), table.size()));
    values.push_back(inFile ? std::optional<QByteArray>(QByteArray(file.constData(), file.size())) : std::nullopt);
    return known;
}

bool RowWriter::imageFinder(qint64 position, ParamValues& values, QByteArray& where) const
{
    if (imageColumns_.empty() || !keyColumns_.empty() || rowIdColumn_ < 0)
        return false;
    QByteArray table;
    QByteArray version;
    QByteArray file;
    if (!rows_.cell(position, rowIdColumn_ + 1, table) || !rows_.cell(position, rowIdColumn_ + 2, version))
        return false;
    const bool inFile = rows_.cell(position, rowIdColumn_ + 3, file);
    ParamValues given = values;
    const auto marker = [&given](std::optional<QByteArray> v) {
        given.push_back(std::move(v));
        return "$" + QByteArray::number(qsizetype(given.size()));
    };
    const QByteArray t = marker(QByteArray(table.constData(), table.size()));
    const QByteArray x = marker(QByteArray(version.constData(), version.size()));
    const QByteArray f = marker(inFile ? std::optional<QByteArray>(QByteArray(file.constData(), file.size()))
                                       : std::nullopt);
    // Each column as the server writes it, on both sides: no type needs an equality of its own.
    QByteArray same;
    for (const auto& [column, type] : imageColumns_) {
        QByteArray v;
        const bool set = rows_.cell(position, column, v);
        const QByteArray m = marker(set ? std::optional<QByteArray>(QByteArray(v.constData(), v.size())) : std::nullopt);
        same += " AND vora_image." + quotedColumn(column) + "::text IS NOT DISTINCT FROM CAST(" + m + " AS " + type
            + ")::text";
    }
    // Only once the table's file is another: until then the row's place names it.
    where = "tableoid = " + t + "::oid AND xmin = " + x + "::xid AND pg_catalog.pg_relation_filenode(" + t
        + "::oid) IS DISTINCT FROM " + f + "::oid AND ctid = (SELECT vora_image.ctid FROM " + query_.table.toUtf8()
        + " AS vora_image WHERE vora_image.tableoid = " + t + "::oid AND vora_image.xmin = " + x + "::xid" + same
        + " LIMIT 1)";
    values = std::move(given);
    return true;
}

bool RowWriter::reread(qint64 position, Row& out)
{
    Error ignored;
    if (tableInfo(ignored) != 0)
        return false;
    ParamValues values;
    QByteArray where;
    // Rows read without their address are found by the key alone, in whichever table of a
    // partition tree they are.
    bool byKey = false;
    const bool found =
        rowIdColumn_ >= 0 ? rowFinder(position, values, where, &byKey) : keyCondition(position, values, where);
    if (found && readRowWhere(where, values, out))
        return true;
    // Its table rewritten since, a row found by its address is found again as it was read.
    ParamValues image;
    QByteArray again;
    return found && !byKey && imageFinder(position, image, again) && readRowWhere(again, image, out);
}

QByteArray RowWriter::quotedColumn(int column) const
{
    QByteArray quoted = names_[size_t(column)];
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

bool RowWriter::keyCondition(qint64 position, ParamValues& values, QByteArray& where) const
{
    if (keyColumns_.empty())
        return false;
    ParamValues found;
    QByteArray condition;
    for (const int c : keyColumns_) {
        QByteArray v;
        if (!rows_.cell(position, c, v))
            return false;
        found.push_back(QByteArray(v.constData(), v.size()));
        condition += (condition.isEmpty() ? "" : " AND ") + quotedColumn(c) + " = $"
            + QByteArray::number(qsizetype(values.size() + found.size()));
    }
    values.insert(values.end(), found.begin(), found.end());
    where = condition;
    return true;
}

bool RowWriter::rowFinder(qint64 position, ParamValues& values, QByteArray& where, bool* byKey) const
{
    // By its key in the table it was read from (its partition, for a partitioned table's row).
    ParamValues given = values;
    QByteArray table;
    if (rowIdColumn_ < 0 || !rows_.cell(position, rowIdColumn_ + 1, table))
        table = QByteArray::number(tableOid_);
    given.push_back(QByteArray(table.constData(), table.size()));
    QByteArray keyed;
    if (keyCondition(position, given, keyed)) {
        where = "tableoid = $" + QByteArray::number(qsizetype(values.size() + 1)) + "::oid AND " + keyed;
        values = std::move(given);
        if (byKey)
            *byKey = true;
        return true;
    }
    // A table without a key (or a row read without it): its address, as read last.
    given.resize(values.size());
    if (!address(position, given))
        return false;
    where = addressCondition(qsizetype(values.size() + 1));
    values = std::move(given);
    if (byKey)
        *byKey = false;
    return true;
}

bool RowWriter::versionCondition(qint64 position, bool byKey, ParamValues& values, QByteArray& where) const
{
    QByteArray version;
    if (rowIdColumn_ < 0 || !rows_.cell(position, rowIdColumn_ + 2, version))
        return false;
    values.push_back(QByteArray(version.constData(), version.size()));
    where = rowReference() + ".xmin = $" + QByteArray::number(qsizetype(values.size())) + "::xid";
    // A rewrite of the table (VACUUM FULL, CLUSTER) may give a row's place to another row of the
    // same version (one statement wrote both): a row found by its place is also all of it, as
    // the move that held it read it.
    if (!byKey && hold_ && hold_->position == position && !hold_->image.isEmpty()) {
        values.push_back(hold_->image);
        where += " AND to_jsonb(" + rowReference() + ".*) = $" + QByteArray::number(qsizetype(values.size())) + "::jsonb";
    }
    // The program's own transaction writes a row again under the version it gave it, in another
    // place; only VACUUM FULL and CLUSTER, which it keeps out, move a row without writing it.
    if (byKey && rows_.readInTransaction(position)) {
        QByteArray place;
        if (!rows_.cell(position, rowIdColumn_, place))
            return false;
        values.push_back(QByteArray(place.constData(), place.size()));
        where += " AND " + rowReference() + ".ctid = $" + QByteArray::number(qsizetype(values.size())) + "::tid";
    }
    return true;
}

int32_t RowWriter::hold(qint64 position, bool again, HoldFor why, Error& e)
{
    if (hold_ && hold_->position == position && !again)
        return 0;
    if (int32_t rc = tableInfo(e); rc != 0)
        return rc;
    ParamValues values;
    QByteArray where;
    bool byKey = false;
    if (!rowFinder(position, values, where, &byKey))
        return 0;
    const QByteArray from = dialect::tableReference(query_).toUtf8();
    const QByteArray holdText = catalogue::holdSql(rowReference(), from, where);
    pg::Result r = conn_->run(holdText, values, &e);
    bool kept = false; // the checks wait for another session that keeps the table
    if (!r && e.SQLState == QLatin1String(catalogue::UnguardedState)) {
        // The first record held in the table, or its checks were taken away: given now, and
        // the hold tried again. Giving them waits for whoever keeps the table: a move tries
        // at once only (it comes back at every move), a save waits as for any lock.
        if (guardTable(e, why))
            r = conn_->run(holdText, values, &e);
        else
            kept = e.NativeError == native::LockTimeout;
    }
    const auto locked = [this, &e] {
        Error held;
        held.Number = err::Unspecified;
        held.NativeError = native::LockTimeout;
        held.SQLState = QStringLiteral("55P03");
        held.Description = inLanguage("L'enregistrement est verrouillé par un autre utilisateur",
                                      "The record is locked by another user");
        conn_->errors().Clear();
        conn_->errors().Add(held);
        e = held;
        return e.Number;
    };
    if (!r && (kept || e.SQLState == QLatin1String(catalogue::TableChangingState))) {
        // Nobody holds the record, but it cannot be held for now (another session's transaction
        // changes or keeps the table): a move reads it unheld, a save is refused as for a held
        // record.
        if (why == HoldFor::Save)
            return locked();
        release();
        conn_->errors().Clear();
        e = Error();
        return 0;
    }
    if (!r) {
        if (e.SQLState != QLatin1String("42501"))
            return e.Number;
        // The table lacks the checks that keep a held record, and this login may not give them.
        Error refused = makeError(err::NotAllowedInContext,
                                  inLanguage("les enregistrements de la table %1 ne peuvent pas être verrouillés : "
                                             "cet usager ne peut pas lui donner le contrôle qui les garde (son "
                                             "propriétaire le peut)",
                                             "records of table %1 cannot be locked: this login may not give it the "
                                             "check that keeps them (its owner may)")
                                      .arg(query_.table));
        refused.SQLState = e.SQLState;
        e = refused;
        return e.Number;
    }
    if (PQntuples(r.get()) != 1) {
        // The row is gone: there is nothing to hold (a record held stays so until it is left).
        if (!again)
            release();
        return 0;
    }
    if (PQgetisnull(r.get(), 0, 0))
        return locked();
    const QByteArray key(PQgetvalue(r.get(), 0, 0));
    release();
    hold_ = Hold{position, key, conn_->writeCount(), {}};
    e = Error();
    // A save goes on the row as its user read it: the server tells whether it still is.
    if (why == HoldFor::Save && !again)
        return 0;
    // The snapshot may be older than the hold: the row as it stands now, and all of it when it
    // is found by its address.
    Row fresh;
    if (readRowWhere(where, values, fresh, !byKey)) {
        if (!byKey) {
            hold_->image = fresh.back().value_or(QByteArray());
            fresh.pop_back();
        }
        rows_.remember(position, std::move(fresh));
    }
    return 0;
}

bool RowWriter::guardTable(Error& e, HoldFor why)
{
    // A change of the table: the library's own reading transaction ends first.
    if (why == HoldFor::Move)
        return bool(conn_->write(catalogue::guardAtOnceSql(tableOid_), {}, &e));
    return bool(conn_->write(QByteArray(catalogue::GuardSql), {QByteArray::number(tableOid_)}, &e));
}

void RowWriter::release()
{
    if (!hold_)
        return;
    Error ignored;
    // The server marks a session whose statement moved a held row's key; a change undone since
    // the hold (a rollback, a refusal) takes the mark with it but not the locks.
    const bool mayHaveMoved = conn_->writeCount() != hold_->writes;
    conn_->run(QByteArray(mayHaveMoved ? catalogue::ReleaseMovedSql : catalogue::ReleaseSql), {hold_->key}, &ignored);
    hold_.reset();
}

pg::Result RowWriter::written(const QByteArray& sql, const ParamValues& values, Error& e)
{
    // The same statement comes back row after row (each AddNew): prepared once.
    Connection::Prepared& prepared = statements_[sql];
    if (prepared.name.isEmpty())
        prepared.name = conn_->nextCursorName();
    const bool wasReady = prepared.ready;
    pg::Result r = conn_->write(sql, values, &e, &prepared);
    // The session was reset since (DISCARD ALL): the server no longer has the statement, and
    // ran nothing.
    if (!r && wasReady && e.SQLState == QLatin1String("26000")) {
        prepared.ready = false;
        r = conn_->write(sql, values, &e, &prepared);
    }
    return r;
}

int32_t RowWriter::save(bool add, qint64 position, const std::vector<bool>& shape, ParamValues values, Row& written,
                        Error& e)
{
    const QByteArray returning = " RETURNING " + selectListText() + ", " + dialect::RowAddress;
    QByteArray sql;
    bool whole = false; // the row comes back all of it too, for the hold
    bool rewritten = false; // found by its address: a rewrite of its table may have moved it
    const size_t givenValues = values.size();
    if (add) {
        // The text depends only on the columns given: made once for each shape.
        QByteArray& text = insertTexts_[shape];
        if (text.isEmpty())
            text = insertText(shape) + returning;
        sql = text;
    } else {
        QByteArray where;
        QByteArray version;
        bool byKey = false;
        if (!rowFinder(position, values, where, &byKey) || !versionCondition(position, byKey, values, version)) {
            e = makeError(err::RowNotFound);
            return e.Number;
        }
        whole = !byKey && hold_ && hold_->position == position;
        rewritten = !byKey;
        sql = "UPDATE " + dialect::tableReference(query_).toUtf8() + " SET " + setList(shape) + " WHERE " + where
            + " AND " + version + returning + (whole ? ", " + wholeRow() : "");
    }
    pg::Result r = this->written(sql, values, e);
    if (!r)
        return e.Number;
    if (PQntuples(r.get()) != 1 && !add && rewritten) {
        // Not at its address: if the table was rewritten since, the row is found again as read.
        ParamValues image(values.begin(), values.begin() + givenValues);
        QByteArray where;
        if (imageFinder(position, image, where)) {
            QByteArray version;
            versionCondition(position, false, image, version);
            r = this->written("UPDATE " + dialect::tableReference(query_).toUtf8() + " SET " + setList(shape)
                                  + " WHERE " + where + " AND " + version + returning
                                  + (whole ? ", " + wholeRow() : ""),
                              image, e);
            if (!r)
                return e.Number;
        }
    }
    if (PQntuples(r.get()) != 1) {
        // Changed since it was read (or gone), by whomever: nothing was written.
        e = makeError(err::RowNotFound, inLanguage("elle a changé depuis sa lecture, lisez-la de nouveau",
                                                   "it changed since it was read, read it again"));
        return e.Number;
    }
    rows_.wrote();
    written = rowFrom(r.get(), 0);
    if (add) {
        release();
        return 0;
    }
    if (whole) {
        hold_->image = written.back().value_or(QByteArray());
        written.pop_back();
    }
    rows_.remember(position, written);
    // A new key is another record: held in its turn, and the former one let go.
    const bool held = hold_ && hold_->position == position;
    const bool newKey =
        std::any_of(keyColumns_.begin(), keyColumns_.end(), [&](int c) { return shape[size_t(c) + 1]; });
    if (held && newKey)
        return hold(position, true, HoldFor::Save, e);
    return 0;
}

QByteArray RowWriter::setList(const std::vector<bool>& shape) const
{
    QByteArray sets;
    int markers = 0;
    for (size_t i = 0; i + 1 < shape.size(); ++i) {
        if (shape[i + 1])
            sets += (sets.isEmpty() ? "" : ", ") + quotedColumn(int(i)) + " = $" + QByteArray::number(++markers);
    }
    return sets;
}

QByteArray RowWriter::insertText(const std::vector<bool>& shape) const
{
    const QByteArray table = dialect::tableReference(query_).toUtf8();
    if (std::none_of(shape.begin() + 1, shape.end(), [](bool given) { return given; }))
        return "INSERT INTO " + table + " DEFAULT VALUES";
    QByteArray columns;
    QByteArray list;
    int n = 0;
    for (size_t i = 0; i + 1 < shape.size(); ++i) {
        if (!shape[i + 1])
            continue;
        columns += (columns.isEmpty() ? "" : ", ") + quotedColumn(int(i));
        list += (list.isEmpty() ? "$" : ", $") + QByteArray::number(++n);
    }
    return "INSERT INTO " + table + " (" + columns + ") VALUES (" + list + ")";
}

QByteArray RowWriter::rowReference() const
{
    return (query_.alias.isEmpty() ? query_.table : query_.alias).toUtf8();
}

QByteArray RowWriter::wholeRow() const
{
    return "to_jsonb(" + rowReference() + ".*)::text";
}

} // namespace ado
