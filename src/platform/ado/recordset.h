// The ADO Recordset as a server cursor: DECLARE ... SCROLL CURSOR WITH HOLD on the rewritten
// SELECT, fetched CacheSize rows at a time into a window on the client, so that moves inside the
// window cost nothing and MoveLast costs one MOVE and one FETCH. The blocks after the first
// come in the server's binary format when every column's type has a reader (see binary.h).
//   The cursor is a snapshot taken at Open (and Requery); changes made through this recordset
//   show in it; other sessions' changes show after Requery. Once this session has changed rows
//   through anything else (a statement, another recordset, a rollback), MoveFirst and MoveLast
//   requery first, so that the changed and new rows show; Resync reads the current row again.
//   A row whose address changed within the session since the snapshot is found again by the
//   table's key (its primary key, else its first unique index by name) for Resync and Update.
//   Changes (Field::setValue, AddNew, Update, CancelUpdate) need a SELECT over one table without
//   DISTINCT, grouping or aggregates, opened with a lock type other than read-only; rows are
//   found again by their physical address, carried as a hidden last column. A row another
//   session changed since the snapshot gives err::RowNotFound on Update.
//   LockType Pessimistic: the current row's record is held (catalogue.h: by the row's key, so
//   that no statement, VACUUM FULL or CLUSTER moving the row loses it), taken when the recordset
//   moves onto it (or before Update; Open leaves the first row current without it) and released
//   when it moves off (to BOF/EOF included) or closes. The row is read again once held, and its
//   Update finds it by its key (its address when the select list lacks it) as it was then read
//   (all its columns), so that it never writes over another session's change. A row whose record another session
//   holds gives err::Unspecified with native error 1222, and the recordset stays where it was;
//   a table that lacks the record checks, which this login may not give it, gives
//   err::NotAllowedInContext. While another session's transaction changes the table, or keeps
//   the table that lacks its checks from getting them, a move reads its row unheld (without
//   waiting) and Update is refused as for a held record.
//   A cursor destroyed by a rollback of the transaction that declared it is declared again
//   and repositioned on the next move; when that fails the move gives err::Unexpected.
//   MoveLast, while the number of rows is not known, reads the last rows through the query in
//   reversed order (a cursor of its own, an index probe where an index gives the order), so it
//   costs the same whatever the table's size; positions are then unknown (AbsolutePosition -1)
//   until RecordCount counts the rows or a move back reaches the first row. A query without an
//   ORDER BY that can be turned round (see dialect::reversedOrder) is counted instead. The
//   reversed cursor is a snapshot taken at that MoveLast. So that rows equal in the sort order
//   come back the same way turned round as forward, that MoveLast first declares the cursor again
//   with the row's address ending the order (the order the recordset keeps from then on, until
//   Requery); a query that reads other than one table's rows (a join, a view) is counted.
//   Moving off a record with a pending edit saves it first, as the original does.
//   Left out: Bookmark, Filter, Sort, Find, Seek, AbsolutePage, batch updates, Delete, Resync,
//   client cursors (CursorLocation is kept but the cursor is always on the server), events.
//   Every operation returns the error number it leaves (0 for success).
#pragma once

#include "ado/binary.h"
#include "ado/catalogue.h"
#include "ado/connection.h"
#include "ado/dialect.h"
#include "ado/field.h"

#include <map>
#include <optional>

namespace ado {

class Command;

class Recordset {
public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    Connection* ActiveConnection() const { return conn_; }
    void setActiveConnection(Connection* conn) { conn_ = conn; }
    CursorLocation cursorLocation() const { return location_; }
    void setCursorLocation(CursorLocation l) { location_ = l; }
    CursorType cursorType() const { return cursorType_; }
    void setCursorType(CursorType t) { cursorType_ = t; }
    LockType lockType() const { return lockType_; }
    void setLockType(LockType t) { lockType_ = t; }
    // Rows fetched per round trip (default 1000).
    int CacheSize() const { return cacheSize_; }
    void setCacheSize(int rows) { cacheSize_ = rows < 1 ? 1 : rows; }

    // Provider properties: "Preserve on Commit" and "Preserve on Abort" (cursors survive both
    // here whatever they hold); any other name gives err::ItemNotFound.
    int32_t setProperty(const QString& name, const QVariant& value);
    int32_t property(const QString& name, QVariant& value) const;

    // Opens on a SQL Server SELECT text (no "?" markers) or on a command with its parameters.
    // Positions on the first record (BOF and EOF both true when there is none). A text that
    // holds no statement gives err::NoCommandText without reaching the server.
    int32_t Open(const QString& source, Connection* conn = nullptr);
    int32_t Open(Command& command);
    // err::NotAllowedInContext while an edit is pending (CancelUpdate first).
    int32_t Close();
    // Executes the query again and positions on the first record.
    int32_t Requery();
    ObjectState State() const { return open_ ? ObjectState::Open : ObjectState::Closed; }

    int32_t MoveFirst();
    int32_t MoveNext();     // err::NoCurrentRecord when already at EOF
    int32_t MovePrevious(); // err::NoCurrentRecord when already at BOF
    int32_t MoveLast();
    // BOF and EOF (EOF is a C macro, hence the spelling).
    bool Bof() const;
    bool Eof() const;
    // Rows of the query, counted on the server the first time when no move has reached the end
    // (-1 when that fails).
    qint64 RecordCount();
    // The current row's number from 1; -1 while only its place from the end is known.
    qint64 AbsolutePosition() const { return tail_ ? -1 : pos_; }

    // Reads the current record again as it stands in the table; err::RowNotFound when it is
    // gone, err::NoCurrentRecord at BOF or EOF. Rows without their address (read-only) are
    // found by the table's key when the select list holds it; else the row read stands.
    int32_t Resync();

    int32_t AddNew();
    int32_t Update();
    int32_t CancelUpdate();
    EditMode editMode() const { return edit_; }

    Fields& fields() { return fields_; }
    const Fields& fields() const { return fields_; }

    const Error& lastError() const { return lastError_; }

    // --- for Connection: rows of the query not read yet, for which its cursor needs the
    // transaction it was declared in (once that commits, the server copies them all).
    bool hasRowsToRead() const { return open_ && count_ < 0; }
    // --- for Connection: the transaction with this serial was rolled back.
    void onRollback(uint64_t serial);
    // --- for Connection: takes the result of the block fetched ahead.
    void collectAhead();

private:
    friend class Field;
    using Row = std::vector<std::optional<QByteArray>>;
    struct Column {
        uint32_t typeOid = 0;
        uint32_t table = 0;   // the table it comes from, when a plain column
        int tableColumn = 0;  // its number in that table
        QByteArray baseName;  // its name there, once the table is known
        bool unsizedText = false; // a computed text of no declared length
        bool text = false;        // its values are their text (binary::isText)
        binary::Reader read = nullptr; // its values in binary format
    };
    static constexpr qint64 AddedRow = -1;
    // The last row's position while the rows are counted back from the end.
    static constexpr qint64 FromEnd = qint64(1) << 60;

    int32_t openWith(const QString& pgSql, const ParamValues& params);
    int32_t declare();
    // Every cursor of the recordset is declared here: false, with the error, for an empty
    // statement (never sent) or when the server refuses.
    bool declareCursor(const QByteArray& name, const QByteArray& text, Error& e);
    // Rows from start on into the window; reading forward also asks for the block after it.
    int32_t fetchBlock(qint64 start, bool forward);
    void fetchAhead();
    int32_t countRows();
    // The end reached through the reversed order; false when the query cannot be turned round
    // (the rows are counted then).
    bool enterTail();
    // Declares the cursor again on its order ended by the row's address; false, the cursor
    // unchanged, when the query reads no table's rows by address.
    bool orderByAddress();
    // Back to positions from the first row: counted when rows held by position need it.
    int32_t leaveTail();
    // Positions from the first row, now that the count is known.
    void tailToForward();
    int32_t fetchTail(qint64 start);
    // The last row's position: the count, FromEnd while counting back from the end, -1 unknown.
    qint64 lastPosition() const { return count_ >= 0 ? count_ : tail_ ? FromEnd : -1; }
    int32_t ensureLive();
    // One row forward (+1) or back (-1), saving a pending edit first.
    int32_t step(int delta);
    int32_t go(qint64 target);
    // Holds the record of the row at `position`, and reads it again; `again` takes it afresh
    // while it is held (its key or version changed, a rollback). For a `move` onto the row, a
    // hold the table refuses for a while though nobody holds the record (another session's
    // transaction changes the table, or keeps the table that lacks its checks from getting
    // them) is no failure: the row is read unheld, and its edit takes the hold or is refused.
    enum class HoldFor { Move, Edit };
    int32_t lockRow(qint64 position, bool again = false, HoldFor why = HoldFor::Edit);
    void releaseLock();
    // Gives the table its record checks, when it lacks them (catalogue.h); for a move, only
    // if nobody keeps the table now (a lock time-out otherwise), else after the session's lock wait.
    bool guardTable(Error& e, HoldFor why = HoldFor::Edit);
    // The condition that finds the row at `position` in the table, its values appended to
    // `values`: the table it was read from, then its key (or its address); false when neither
    // is known.
    bool rowFinder(qint64 position, ParamValues& values, QByteArray& where) const;
    // Appends the address of the row at `position` to `values`, its place then its table
    // (empty when not known); false when it is not known.
    bool address(qint64 position, ParamValues& values) const;
    // The condition on the table's key for the row at `position` (markers numbered on from
    // `values`); false when the select list lacks part of the key or one of its values is null.
    bool keyCondition(qint64 position, ParamValues& values, QByteArray& where) const;
    QByteArray quotedColumn(int column) const;
    int32_t ensureTableInfo();
    int32_t saveEdit();
    // Requeries when this session changed rows since the snapshot.
    int32_t refreshIfStale();
    // The row at `position` read again from the table (by address, else by key); false when
    // it is not there.
    bool reread(qint64 position, Row& out);
    bool readRowWhere(const QByteArray& where, const ParamValues& values, Row& out);
    void ownWrite();
    void sizeComputedTexts(int visible);
    int32_t fail(const Error& e);
    int32_t failNumber(int32_t number, const QString& detail = {});
    int32_t precheck() const
    {
        if (open_ && conn_ && conn_->isOpen())
            return 0;
        return failPrecheck();
    }
    int32_t failPrecheck() const;

    bool isRow(qint64 position) const;
    // The text of a cell of a row held in the window, the overlay or the added row; null data
    // for SQL Null.
    // The row of the fetched window holding `position`, -1 when the window does not hold it.
    int windowRow(qint64 position) const
    {
        // One comparison: windowRows_ is 0 without a window, and a position before it wraps round.
        const qint64 offset = position - windowStart_;
        if (quint64(offset) >= quint64(windowRows_))
            return -1;
        return int(windowReversed_ ? windowRows_ - 1 - offset : offset);
    }
    bool cell(qint64 position, int column, QByteArray& out) const;
    Row rowFrom(const PGresult* r, int row) const;
    QByteArray selectListText() const;

    // The cell of the current row as the server sent it, where a plain read takes it (no edit,
    // no row changed or added): its bytes, null data for SQL Null. False in every other case.
    Q_ALWAYS_INLINE bool plainCell(int column, const char*& data, int& length) const;
    // The value made in place (no QVariant moved about: this runs for every field read); rc
    // gets the error number, 0 when none. Inlined into the Field's two readers: a call less a field.
    Q_ALWAYS_INLINE QVariant fieldValue(int column, int32_t& rc) const;
    // Field::textValue.
    bool fieldText(int column, QString& out) const;
    // Every other case: an edit, a row changed or added, no current row.
    Q_DECL_COLD_FUNCTION QVariant otherValue(int column, int32_t& rc) const;
    int32_t setFieldValue(int column, const QVariant& value);

    Connection* conn_ = nullptr;
    CursorLocation location_ = CursorLocation::Server;
    CursorType cursorType_ = CursorType::ForwardOnly;
    LockType lockType_ = LockType::ReadOnly;
    int cacheSize_ = 1000;
    bool preserveOnCommit_ = false;
    bool preserveOnAbort_ = false;

    bool open_ = false;
    QString sql_;          // the PostgreSQL SELECT as given
    QByteArray declared_;  // what the cursor runs (with the row address when changes are allowed)
    ParamValues params_;
    dialect::Query query_;
    bool hasRowId_ = false;
    bool binaryRows_ = false; // blocks after the first are fetched in binary format
    int rowIdColumn_ = -1;
    std::vector<Column> columns_;
    Fields fields_;

    QByteArray cursor_;
    bool live_ = false;
    uint64_t declaredIn_ = 0; // transaction serial, 0 outside a transaction
    qint64 serverPos_ = 0;    // where the server cursor stands

    qint64 pos_ = 0; // 0 BOF, 1..count rows, count+1 EOF, AddedRow for a row just inserted
    qint64 count_ = -1;
    pg::Result window_;
    qint64 windowStart_ = 1;
    int windowRows_ = 0;
    bool windowReversed_ = false; // its rows came through the reversed order, last first
    bool windowBinary_ = false;   // its values are in the server's binary format
    mutable TextArena texts_;     // where the texts of the fields read are written
    // The reversed order (empty: none), its cursor, and whether positions count back from the end.
    bool orderedByAddress_ = false; // the row's address ends the order of both cursors
    QByteArray reversed_;
    QByteArray tailCursor_;
    bool tailLive_ = false;
    uint64_t tailDeclaredIn_ = 0;
    qint64 tailServerPos_ = 0;
    bool tail_ = false;
    bool aheadInFlight_ = false;
    pg::Result ahead_;        // the next block, fetched while the current one is read
    qint64 aheadStart_ = -1;
    std::optional<Error> aheadTimedOut_; // the block fetched ahead did not come in time
    // Rows as this recordset changed or re-read them, with the transaction they belong to
    // (0: outside one), so that a rollback takes back exactly its own.
    struct Changed {
        Row row;
        uint64_t serial = 0;
    };
    std::map<qint64, Changed> overlay_;
    void remember(qint64 position, Row row);
    Row added_;

    // The writes of Update by their text, prepared on the server, and their texts by the mode
    // (true: an insert) followed by which columns are given.
    std::map<QByteArray, Connection::Prepared> statements_;
    std::map<std::vector<bool>, QByteArray> writeTexts_;
    QByteArray writeText(const std::vector<bool>& shape) const;
    QByteArray setList(const std::vector<bool>& shape) const;
    // The update of the held row: found as it was read once held; its values appended to `values`.
    QByteArray heldWriteText(const std::vector<bool>& shape, ParamValues& values) const;
    // The table's name or alias in the statements, and its whole row as text.
    QByteArray rowReference() const;
    QByteArray wholeRow() const;

    EditMode edit_ = EditMode::None;
    // A value given to a field, with its text for the server once encoded.
    struct Pending {
        QVariant value;
        bool encoded = false;
        std::optional<QByteArray> text;
    };
    std::vector<std::optional<Pending>> pending_;
    qint64 posBeforeAdd_ = 0;

    // The record held: its row, the hold as the server answered it (catalogue::holdSql), and the
    // whole row as last read (to_jsonb), which its update requires; the connection's writeCount()
    // when it was taken (a change of the session's own since may have given the row another key,
    // held too: catalogue.h).
    struct Hold {
        qint64 position = 0;
        QByteArray key;
        QByteArray image;
        uint64_t writes = 0;
    };
    std::optional<Hold> lock_;
    uint32_t tableOid_ = 0;
    bool tableKnown_ = false;
    std::vector<int> keyColumns_; // the table's key as columns of the select list; empty when not all there
    uint64_t seenWrites_ = 0;     // the connection's writeCount() the snapshot reflects

    mutable Error lastError_;
};

} // namespace ado
