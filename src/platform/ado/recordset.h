// The ADO Recordset over the rewritten SELECT. Open reads the query's first rows, CacheSize and
// one more, as one statement: when they are all there are (a row read by its key, a short list),
// they are the recordset's rows, in the window on the client, and nothing else reaches the server
// (no transaction, cursor or savepoint of its own; none to close). Else the rows come through a
// server cursor declared at that Open (DECLARE ... SCROLL CURSOR WITH HOLD), all of them from the
// first one, fetched CacheSize rows at a time into the window, so that moves inside the window
// cost nothing and MoveLast costs one MOVE and one FETCH; the blocks after the first come in the
// server's binary format when every column's type has a reader (see binary.h). A recordset opened
// on a command runs the statement the session keeps parsed by its text (Connection::runKept):
// opened again with other values, it is run again, never parsed again.
//   The rows are a snapshot taken at Open (and Requery): the statement's, or the cursor's, never
// a mix of the two. Changes made through this recordset
//   show in it; other sessions' changes show after Requery. Once this session has changed rows
//   through anything else (a statement, another recordset, a rollback), MoveFirst and MoveLast
//   requery first, so that the changed and new rows show; Resync reads the current row again.
//   A row is found again in its table by the table's key (its primary key, else its first
//   unique index by name) when the select list holds it, else by its address.
//   Changes (Field::setValue, AddNew, Update, CancelUpdate) need a SELECT over one table without
//   DISTINCT, grouping or aggregates, opened with a lock type other than read-only; rows carry
//   their address and the version the server keeps with them, as hidden last columns
//   (rowwrite.h). Update writes over a row only while it is the version read: one changed since
//   by anybody (another session, or this one's own statement) gives err::RowNotFound, the edit
//   kept pending (CancelUpdate, then Resync reads the row again for a new try).
//   LockType Pessimistic: the current row's record is held (catalogue.h: by the row's key, so
//   that no statement, VACUUM FULL or CLUSTER moving the row loses it), taken when the recordset
//   moves onto it (or before Update; Open leaves the first row current without it) and released
//   when it moves off (to BOF/EOF included) or closes. The row is read again once a move holds
//   it. The hold keeps other sessions from changing the row meanwhile; it is a notice, and Update
//   checks the version whether or not it was kept. A row whose record another session holds gives
//   err::Unspecified with native error 1222, and the recordset stays where it was; a table that
//   lacks the record checks, which this login may not give it, gives err::NotAllowedInContext.
//   While another session's transaction changes the table, or keeps the table that lacks its
//   checks from getting them, a move reads its row unheld (without waiting) and Update is
//   refused as for a held record.
//   A cursor destroyed by a rollback of the transaction that declared it is declared again
//   and repositioned on the next move; when that fails the move gives err::Unexpected. Rows read
//   at once inside the caller's transaction are read again so, after its rollback.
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
#include "ado/rowwrite.h"

#include <map>
#include <optional>

namespace ado {

class Command;

class Recordset : private RowWriter::Rows {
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
    // Not of ADO: the fields of the rows the command gives (names, types, sizes, as Open gives
    // them; a computed text is sized by its literal alone), from the server's description of its
    // statement, without running it. The recordset stays closed.
    int32_t Describe(Command& command);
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

    // Reads the current record again as it stands in the table, found by the table's key when
    // the select list holds it, else by its address; err::RowNotFound when it is gone,
    // err::NoCurrentRecord at BOF or EOF. A read-only row without the key stands as read.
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
    // The block fetched ahead taken in; the error when it did not come in time (or was stopped).
    std::optional<Error> collectAhead();

private:
    friend class Field;
    using Row = RowWriter::Row;
    using HoldFor = RowWriter::HoldFor;
    struct Column {
        uint32_t typeOid = 0;
        uint32_t table = 0;   // the table it comes from, when a plain column
        int tableColumn = 0;  // its number in that table
        bool unsizedText = false; // a computed text of no declared length
        bool text = false;        // its values are their text (binary::isText)
        binary::Reader read = nullptr; // its values in binary format
    };
    static constexpr qint64 AddedRow = -1;
    // The last row's position while the rows are counted back from the end.
    static constexpr qint64 FromEnd = qint64(1) << 60;

    // The command's connection taken and its statement made, or the failure recorded.
    int32_t takeCommand(Command& command, QString& sql, ParamValues& values);
    // `kept`: run the statement the session keeps parsed (a command's).
    int32_t openWith(const QString& pgSql, const ParamValues& params, bool kept);
    // The query's analysis, made once for a text.
    void analyse(const QString& pgSql);
    // The first rows: all of them at once when they fit a block, else through the cursor.
    int32_t readFirst();
    // Fields and columns as a result (or a statement's description) gives them.
    void describeColumns(const PGresult* r);
    int32_t declare();
    // Every cursor of the recordset is declared here: false, with the error, for an empty
    // statement (never sent) or when the server refuses.
    bool declareCursor(const QByteArray& name, const QByteArray& text, Error& e);
    // Rows from start on into the window; reading forward also asks for the block after it.
    // A cursor the server no longer has (the session was reset) is declared again, once.
    int32_t fetchBlock(qint64 start, bool forward);
    int32_t fetchBlockOnce(qint64 start, bool forward);
    void fetchAhead();
    int32_t countRows();
    int32_t countRowsOnce();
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
    int32_t fetchTailOnce(qint64 start);
    // The last row's position: the count, FromEnd while counting back from the end, -1 unknown.
    qint64 lastPosition() const { return count_ >= 0 ? count_ : tail_ ? FromEnd : -1; }
    int32_t ensureLive();
    // One row forward (+1) or back (-1), saving a pending edit first.
    int32_t step(int delta);
    int32_t go(qint64 target);
    // Holds the record of the row at `position` (RowWriter::hold), the error reported.
    int32_t lockRow(qint64 position, bool again = false, HoldFor why = HoldFor::Save);
    int32_t ensureTableInfo();
    int32_t saveEdit();
    // Requeries when this session changed rows since the snapshot.
    int32_t refreshIfStale();
    // RowWriter::Rows: what the writer reads of the rows, and gives back. A cell's text is
    // that of a row held in the window, the overlay or the added row; null data for SQL Null.
    bool cell(qint64 position, int column, QByteArray& out) const override;
    void remember(qint64 position, Row row) override;
    bool readInTransaction(qint64 position) const override;
    void wrote() override { ownWrite(); }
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
    // The row of the fetched window holding `position`, -1 when the window does not hold it.
    int windowRow(qint64 position) const
    {
        // One comparison: windowRows_ is 0 without a window, and a position before it wraps round.
        const qint64 offset = position - windowStart_;
        if (quint64(offset) >= quint64(windowRows_))
            return -1;
        return int(windowReversed_ ? windowRows_ - 1 - offset : offset);
    }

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
    bool kept_ = false;    // opened on a command: its statement is kept parsed
    QString sql_;          // the PostgreSQL SELECT as given
    QString analysed_;     // the text query_ is the analysis of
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
    bool complete_ = false;   // every row came at once, in the window: no cursor
    // The transaction the cursor was declared in (its serial, 0 outside one), or the caller's
    // that the rows read at once were read in.
    uint64_t declaredIn_ = 0;
    bool declaredInCallers_ = false; // inside the caller's transaction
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
    bool tailDeclaredInCallers_ = false;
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
    Row added_;

    // The writes of the rows and the hold of the current row's record.
    RowWriter writer_{*this};

    EditMode edit_ = EditMode::None;
    // A value given to a field, with its text for the server once encoded.
    struct Pending {
        QVariant value;
        bool encoded = false;
        std::optional<QByteArray> text;
    };
    std::vector<std::optional<Pending>> pending_;
    qint64 posBeforeAdd_ = 0;

    uint64_t seenWrites_ = 0;     // the connection's writeCount() the snapshot reflects

    mutable Error lastError_;
};

} // namespace ado
