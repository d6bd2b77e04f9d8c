// The writes of a recordset's rows back to their table (Update's INSERT and UPDATE, prepared
// once a shape) and the hold of the current row's record (LockType Pessimistic), for the
// recordset that owns it.
//   A row is found again in its table by the table's key (its primary key, else its first
// unique index by name) when the select list holds it, else by its physical address (its place
// and the table it is in); both, and the row's version, are hidden last columns of the
// recordset's rows.
//   A save writes over the row only while it is the version its user read: the server compares
// the version the row carries (xmin, the transaction that wrote it) with the one read, at the
// moment of the save. Whoever changed the row since (another program, with or without the
// hold, or the program's own statement), the save changes nothing and answers err::RowNotFound;
// the row read again saves. A row read inside the program's transaction still open, which may
// change it again under the same version, must also still stand where it was read; any other
// row keeps its version when VACUUM FULL or CLUSTER moves it, and is found by its key. A row read
// without the table's key is found by its place, which such a rewrite may give to another row of
// the same version (written by the same statement): its place counts only in the file of the
// table it was read from (a rewrite makes a new one), and a held one is also compared whole, as
// the move that held it read it. Once the table is rewritten, a row of a table without a key read
// with all its columns is found again as it was read (that version, every column as read: two
// such rows are the same record), and saves; any other row read by its place is refused, held
// or not, and never written elsewhere.
//   The hold: the row's record is held by its key (catalogue.h), taken where the table lets it.
// It is a notice to other programs, never what a save relies on. A hold another session has
// gives err::Unspecified with native error 1222; a table that lacks the record checks, which
// this login may not give it, gives err::NotAllowedInContext; the checks are given to a table
// that lacks them first.
//   A statement prepared earlier that the server no longer has (the session was reset: DISCARD
// ALL) is prepared again.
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
        // The row at `position` was read inside the program's own transaction, still open.
        virtual bool readInTransaction(qint64 position) const = 0;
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

    // Why a record is held: a move onto the row (read again once held), or its save (the row
    // stays as its user read it).
    enum class HoldFor { Move, Save };

    explicit RowWriter(Rows& rows) : rows_(rows) {}
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // For a recordset opened on `query` over `conn`, whose rows carry their address and version
    // from `rowIdColumn` on (-1: they do not), with `visible` columns before it. Forgets the
    // table and the hold (without releasing it).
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

    // The row at `position` read again from the table, by its key (else its address); false
    // when it is not there.
    bool reread(qint64 position, Row& out);

    // Holds the record of the row at `position`; `again` takes it afresh while it is held (its
    // key changed, a rollback), and reads the row again. A Move reads the row again once held;
    // for it, a hold the table refuses for a while though nobody holds the record (another
    // session's transaction changes the table, or keeps the table that lacks its checks from
    // getting them) is no failure: the row is read unheld. A Save waits for the table's checks
    // as for any lock, and is refused as for a held record when it cannot hold it.
    int32_t hold(qint64 position, bool again, HoldFor why, Error& e);
    void release();
    // The position of the row whose record is held, if any.
    std::optional<qint64> heldPosition() const
    {
        return hold_ ? std::optional<qint64>(hold_->position) : std::nullopt;
    }
    // Gives the table its record checks, when it lacks them (catalogue.h); for a Move, only
    // if nobody keeps the table now (a lock time-out otherwise), else after the session's lock wait.
    bool guardTable(Error& e, HoldFor why = HoldFor::Save);

    // Writes the edit of the row at `position`, or a new row (`add`): `shape` is the mode
    // (true: an insert) followed by which columns are given, `values` their texts in order. The
    // row written goes to `written`; err::RowNotFound when the row is no longer the version
    // read (or is gone).
    int32_t save(bool add, qint64 position, const std::vector<bool>& shape, ParamValues values, Row& written,
                 Error& e);

private:
    struct Hold {
        qint64 position = 0;
        QByteArray key;      // the hold as the server answered it (catalogue::holdSql)
        uint64_t writes = 0; // the connection's writeCount() when taken
        QByteArray image;    // a row found by its address: all of it as the move that held it read it
    };

    // The row `where` finds, with all of it as its last cell when `whole`.
    bool readRowWhere(const QByteArray& where, const ParamValues& values, Row& out, bool whole = false);
    // The condition that finds the row at `position` in the table, its values appended to
    // `values`: the table it was read from, then its key (`byKey`), or its address; false when
    // neither is known.
    bool rowFinder(qint64 position, ParamValues& values, QByteArray& where, bool* byKey = nullptr) const;
    bool address(qint64 position, ParamValues& values) const;
    // The condition that finds the row at `position` of a table without a key again once the
    // table was rewritten in a new file (never before): its version read and every column as
    // read; false unless the select list holds the whole row. Its values appended.
    bool imageFinder(qint64 position, ParamValues& values, QByteArray& where) const;
    bool keyCondition(qint64 position, ParamValues& values, QByteArray& where) const;
    // The condition that the row is still the version read at `position`, its values appended.
    bool versionCondition(qint64 position, bool byKey, ParamValues& values, QByteArray& where) const;
    // A statement prepared once by its text, prepared again when the server no longer has it.
    pg::Result written(const QByteArray& sql, const ParamValues& values, Error& e);
    QByteArray quotedColumn(int column) const;
    QByteArray insertText(const std::vector<bool>& shape) const;
    QByteArray setList(const std::vector<bool>& shape) const;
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
    bool tableKnown_ = false;
    std::vector<int> keyColumns_; // the table's key as columns of the select list; empty when not all there
    // Every column of the table as a column of the select list, with its type; empty when not all there.
    std::vector<std::pair<int, QByteArray>> imageColumns_;

    // The writes by their text, prepared on the server, and the insert texts by their shape.
    std::map<QByteArray, Connection::Prepared> statements_;
    std::map<std::vector<bool>, QByteArray> insertTexts_;
};

} // namespace ado
