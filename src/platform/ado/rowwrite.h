// The writes of a recordset's rows back to their table (Update's INSERT and UPDATE, prepared
// once a shape) and the hold of the current row's record (LockType Pessimistic), for the
// recordset that owns it.
//   A row is found again in its table by the table's key (its primary key, else its first
// unique index by name) when the select list holds it, else by its physical address (its place
// and the table it is in, carried as hidden last columns of the recordset's rows).
//   The hold: the row's record is held by its key (catalogue.h), taken where the table lets it,
// and read again once held. A hold another session has gives err::Unspecified with native
// error 1222; a table that lacks the record checks, which this login may not give it, gives
// err::NotAllowedInContext; the checks are given to a table that lacks them first.
//   Every call that can fail returns the error number it leaves (0 for success) and fills the
// Error given; the recordset reports it.
#pragma once

#include "ado/connection.h"
#include "ado/dialect.h"

#include <map>
#include <optional>

namespace ado {

class RowWriter {
public:
    using Row = std::vector<std::optional<QByteArray>>;

    // What the writer reads of the recordset it serves, and gives back to it.
    class Rows {
    public:
        // The text of a cell of the row at `position` (null data for SQL Null); false when
        // the row is not held or the cell is Null.
        virtual bool cell(qint64 position, int column, QByteArray& out) const = 0;
        // The row at `position` as the table now has it (read again, or written).
        virtual void remember(qint64 position, Row row) = 0;
        // A row of the table was written through the recordset.
        virtual void wrote() = 0;

    protected:
        ~Rows() = default;
    };

    // Where a column of the recordset comes from: its table's oid and its number there (0
    // when it is computed).
    struct Source {
        uint32_t table = 0;
        int tableColumn = 0;
    };

    // Why a record is held: a move onto the row, or its edit.
    enum class HoldFor { Move, Edit };

    explicit RowWriter(Rows& rows) : rows_(rows) {}
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // For a recordset opened on `query` over `conn`, whose rows carry their address from
    // `rowIdColumn` on (-1: they do not), with `visible` columns before it. Forgets the table,
    // the hold (without releasing it) and nothing else.
    void open(Connection* conn, const dialect::Query& query, std::vector<Source> columns, int visible,
              int rowIdColumn);
    // Releases the hold and lets go of the statements prepared on the server.
    void close();

    // Learns the table's oid, its columns' names and its key, once; err::NoSuchTable when the
    // table is not there.
    int32_t tableInfo(Error& e);
    // The column's name in its table once known; empty for a computed column (or one of
    // another table).
    const QByteArray& baseName(int column) const;
    // The select list holds the table's whole key.
    bool keyed() const { return !keyColumns_.empty(); }

    // The row at `position` read again from the table (by its address, else by its key when
    // `changedSince`: a change of the session may have given it another address); false when
    // it is not there.
    bool reread(qint64 position, bool changedSince, Row& out);

    // Holds the record of the row at `position`, and reads it again; `again` takes it afresh
    // while it is held (its key or version changed, a rollback). For a Move onto the row, a
    // hold the table refuses for a while though nobody holds the record (another session's
    // transaction changes the table, or keeps the table that lacks its checks from getting
    // them) is no failure: the row is read unheld, and its edit takes the hold or is refused.
    int32_t hold(qint64 position, bool again, HoldFor why, Error& e);
    void release();
    // The position of the row whose record is held, if any.
    std::optional<qint64> heldPosition() const
    {
        return hold_ ? std::optional<qint64>(hold_->position) : std::nullopt;
    }
    // Gives the table its record checks, when it lacks them (catalogue.h); for a Move, only
    // if nobody keeps the table now (a lock time-out otherwise), else after the session's lock wait.
    bool guardTable(Error& e, HoldFor why = HoldFor::Edit);

    // Writes the edit of the row at `position`, or a new row (`add`): `shape` is the mode
    // (true: an insert) followed by which columns are given, `values` their texts in order;
    // `changedSince`: the session changed rows since the recordset's snapshot. The row written
    // goes to `written`; err::RowNotFound when the row is not found.
    int32_t save(bool add, qint64 position, const std::vector<bool>& shape, ParamValues values, bool changedSince,
                 Row& written, Error& e);

private:
    struct Hold {
        qint64 position = 0;
        int32_t key = 0;
        QByteArray image;
        uint64_t writes = 0;
    };

    bool readRowWhere(const QByteArray& where, const ParamValues& values, Row& out);
    bool rowFinder(qint64 position, ParamValues& values, QByteArray& where) const;
    bool address(qint64 position, ParamValues& values) const;
    bool keyCondition(qint64 position, ParamValues& values, QByteArray& where) const;
    QByteArray quotedColumn(int column) const;
    QByteArray writeText(const std::vector<bool>& shape) const;
    QByteArray setList(const std::vector<bool>& shape) const;
    QByteArray heldWriteText(qint64 position, const std::vector<bool>& shape, ParamValues& values) const;
    QByteArray rowReference() const;
    QByteArray wholeRow() const;
    QByteArray selectListText() const;

    Rows& rows_;
    Connection* conn_ = nullptr;
    dialect::Query query_;
    std::vector<Source> sources_;
    std::vector<QByteArray> names_;
    int visible_ = 0;
    int rowIdColumn_ = -1;

    std::optional<Hold> hold_;
    uint32_t tableOid_ = 0;
    uint32_t rootOid_ = 0; // the root of its partition tree (itself when not partitioned), whose oid keys its records
    bool tableKnown_ = false;
    std::vector<int> keyColumns_; // the table's key as columns of the select list; empty when not all there

    // The writes by their text, prepared on the server, and their texts by the shape.
    std::map<QByteArray, Connection::Prepared> statements_;
    std::map<std::vector<bool>, QByteArray> writeTexts_;
};

} // namespace ado
