// The ADO Connection over one libpq session.
//   Open reads the OLE DB connection text (see connstring.h), connects with password
//   authentication, sets DateStyle MDY and the isolation level, and makes sure the catalogue
//   views exist in the database (catalogue.h). The password is wiped from the layer's buffers
//   once the connection is made, and ConnectionString no longer shows it.
//   Execute runs one statement (no batches) after the dialect rewrite (dialect.h). The server
//   refuses to change a row whose record lock another session holds, whatever the statement
//   (native error 1222): its tables carry the checks (catalogue.h), given at Open to those that
//   lack them and, through this connection, to each table made (at once, or at the commit).
//   Inside a transaction every statement runs under a savepoint, so that a failed statement
//   leaves the transaction usable, as on the original engine; the caller's own savepoints
//   (SAVEPOINT, ROLLBACK TO, RELEASE) work as on the server. Whether a transaction is open is
//   what the server says after each statement: one the caller begins or ends by its own text
//   (BEGIN WORK, START TRANSACTION ..., ABORT, END ...) is the caller's, never committed or rolled
//   back by the connection.
//   The caller's COPY ... FROM STDIN is ended at once with err::ErrorsInCommand (the layer has no
//   rows to send; nothing is copied); COPY ... TO STDOUT runs, its rows read and dropped as
//   Execute drops any statement's rows.
//   Recordsets opened outside a transaction declare their cursors inside one that the
//   connection opens and holds while one of them has rows left to read, so that the server
//   copies no rows at Open: it copies their rows only when that transaction commits, which it
//   does before any statement that changes data (those take effect at once, as without a
//   transaction), when a recordset closes, and once no open recordset has rows left to read
//   (every row came in its first block). So a session at rest holds no table: a closed
//   recordset leaves nothing held, and small ones left open (the data layer's own) hold no
//   transaction; only a record lock (a session lock) stays. A BeginTrans at the default
//   isolation level while the transaction is held runs as a savepoint of it, so that a
//   rollback leaves the cursors declared before as they were.
//   Left out: asynchronous operations, events, Properties beyond those listed, nested
//   transactions (a second BeginTrans fails with 3219), Mode, Provider, CursorLocation.
//   Open's and Execute's options are accepted and ignored.
//   Every wait on the server is bounded by CommandTimeout on our side too (wait.h): a server
//   that stops answering gives err::Timeout after it, and when it does not answer the cancel
//   either the connection is cut: every later call fails at once with that time-out's error
//   (the caller opens a new one). TCP keepalives end a connection whose network path died while it was idle.
//   Inside a transaction, a statement the server finished before the cancel reached it answers as
//   done (its change stays in the transaction), never as timed out.
//   A change outside a transaction is committed by the server only at a Sync sent once the change
//   has answered, so one that times out never lands; a commit (that Sync, or CommitTrans) that
//   times out is settled with the server on a session of its own, which first ends the one that
//   did not answer and waits for it to be gone (outcome.h): the answer is 0 when the server says
//   it committed, err::Timeout when it says it did not, and err::InDoubt when it cannot say within
//   the command time-out (the commit may land, or have landed). The connection is cut either way.
//   That needs the transaction's id, asked with the change (or before the COMMIT): when the server
//   refuses the question, the change (or the transaction) is rolled back and the refusal is the
//   answer, never 0. A block that commits as it goes (DO, CALL) and fails outside a transaction
//   after it committed part of its work answers err::InDoubt, saying why it stopped and that what
//   it committed stays; one that kept nothing answers its failure (err::Timeout included).
//   Open refuses a server older than MinimumServerVersion (err::Unspecified, saying which it
//   needs): the layer uses what only those have.
//   While a statement waits for the server the program's events run (wait.h); anything those
//   events ask of the same connection (its statements, transactions, recordsets' moves) fails
//   at once with err::StillExecuting, leaving the waiting statement and the connection's
//   state as they were.
//   Every operation returns the error number it leaves (0 for success); server errors also
//   fill Errors(). A connection and its recordsets belong to one thread.
#pragma once

#include "ado/dialect.h"
#include "ado/errors.h"
#include "ado/pg.h"
#include "ado/pipeline.h"
#include "ado/types.h"
#include "ado/wait.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ado {

class Recordset;

using ParamValues = std::vector<std::optional<QByteArray>>;

// The oldest server the layer works with (PostgreSQL 14: the version number libpq gives).
constexpr int MinimumServerVersion = 140000;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& text) { connectionString_ = text; }
    // Seconds a statement may run (0: no limit), on the server and while we wait; default 30.
    int32_t CommandTimeout() const { return commandTimeout_; }
    int32_t setCommandTimeout(int32_t seconds);
    int32_t IsolationLevel() const { return isolationLevel_; }
    void setIsolationLevel(int32_t level) { isolationLevel_ = level; }

    // An empty text uses ConnectionString; a user or password given here wins over the text's.
    // Failure: err::Unspecified (native 18456 for a refused login), description from the server.
    int32_t Open(const QString& connectionText = {}, const QString& userId = {}, const QString& password = {},
                 int32_t options = OptionUnspecified);
    // Closes the open recordsets of the connection too. Rolls back an open transaction.
    int32_t Close();
    ObjectState State() const { return conn_ ? ObjectState::Open : ObjectState::Closed; }
    bool isOpen() const { return conn_ != nullptr; }
    // The session is gone: the server stopped or dropped it, the path to it broke, a time-out
    // cut it. Nothing on it can work until it is opened again. Between statements, what the
    // server sent meanwhile (its notice that it shuts down, the end of the stream) is read first.
    bool lost();
    // A statement of the connection waits for the server (its caller's events may be running).
    bool waiting() const { return waiting_; }

    // One statement; recordsAffected gets the rows an INSERT/UPDATE/DELETE touched.
    int32_t Execute(const QString& text, int32_t* recordsAffected = nullptr, int32_t options = ExecuteNoRecords);

    int32_t BeginTrans();
    int32_t CommitTrans();
    // Recordsets whose cursor the rollback destroyed declare it again on their next move.
    int32_t RollbackTrans();
    bool inTransaction() const { return inTransaction_; }
    // The connection holds a transaction of its own for its recordsets' cursors.
    bool holding() const { return held_; }

    Errors& errors() { return errors_; }
    const Errors& errors() const { return errors_; }
    // The last error any operation of this connection left (0 when none since Open).
    const Error& lastError() const { return lastError_; }

    // Version of this layer (the original reports the data-access library's version here).
    QString Version() const { return QStringLiteral("2.8"); }
    // The server's version number, e.g. 150018.
    int serverVersion() const;

    // --- for Recordset and Command ---
    // The libpq session; call settle() first, a block may be in flight.
    PGconn* handle() const { return conn_.get(); }
    // Runs one statement with text parameters (types left to the server); null on failure,
    // with the error recorded. Wrapped in a savepoint inside a transaction.
    // A statement run again and again (a recordset's INSERT or UPDATE) may be passed as
    // `prepared`: the server parses and plans it once, under the name given.
    using Prepared = pg::Prepared;
    pg::Result run(const QString& sql, const ParamValues& params = {}, Error* error = nullptr);
    pg::Result run(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared = nullptr);
    // A text rewritten for the server (dialect::rewrite) and a query's analysis
    // (dialect::analyseSelect), made once for the texts the session runs again and again (a
    // request of parameters opened for each read): both depend on the text alone.
    dialect::Statement rewritten(const QString& text);
    dialect::Query analysed(const QString& pgSql);
    // A read run again and again with other values (a recordset opened on a command): parsed
    // by the server once and kept under a name of the session's until the session ends (of more
    // than KeptStatements, the least recently used is let go). Parsed again, once, when the
    // server no longer has it (the session was reset) or when it no longer fits its tables (their
    // rows changed shape under a SELECT *). See kept.cpp.
    pg::Result runKept(const QByteArray& sql, const ParamValues& params, Error* error);
    // The server's description of a statement (its parameters' types, its rows' columns), in one
    // round trip, under a savepoint inside a transaction.
    pg::Result describe(const QByteArray& sql, Error* error);
    // A statement that changes data: outside a transaction, the held one is committed first
    // so that the statement takes effect at once, and the statement runs in a transaction of the
    // server's committed only once it has answered: a change the program gave up waiting for
    // never lands, or lands only where the server said it did (see the time-out above).
    pg::Result write(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared = nullptr);
    // The caller's own text, run as write() runs a change, whatever it does: it may begin or end
    // a transaction in any spelling, or be one the server runs only outside a transaction block.
    // Afterwards the connection's transaction is the one the server reports.
    pg::Result statement(const QByteArray& sql, const ParamValues& params, Error* error);
    // A FETCH or MOVE on a recordset's own cursor: inside the held transaction it runs without
    // a savepoint (one round trip); when it fails there, the held transaction is given up
    // and its cursors are declared again on their next move. `binary`: the rows come in the
    // server's binary format.
    pg::Result fetch(const QByteArray& sql, Error* error, bool binary = false);
    // A transaction for a cursor to be declared in: the caller's, else the held one (opened
    // now when needed). 0 or the error.
    int32_t holdForCursors();
    // The serial of the transaction a cursor declared now belongs to; 0 outside one.
    uint64_t cursorTransaction() const { return inTransaction_ ? transactionSerial_ : held_ ? heldSerial_ : 0; }
    // Ends the held transaction once no open recordset has rows left to read.
    void releaseIfIdle();
    // The held transaction failed: rolled back, and its cursors are declared again.
    void abandonHold();
    // Records an error of the layer itself (not the server's) as the last error.
    int32_t fail(const Error& e);
    int32_t failServer(const PGresult* res, Error* error);
    int32_t failServer(const pg::Answer& answer, Error* error);
    QByteArray nextCursorName();
    // Counts transactions started, so a recordset knows whether its cursor was declared in the
    // one that is open.
    uint64_t transactionSerial() const { return transactionSerial_; }
    // Counts the changes of rows this session made (statements, recordset writes, rollbacks,
    // changes refused), so that a recordset knows its snapshot may be out of date.
    uint64_t writeCount() const { return writeCount_; }
    void noteWrite() { ++writeCount_; }
    void attach(Recordset* rs);
    void detach(Recordset* rs);
    // Sends a statement whose result the recordset collects later (the next block of a forward
    // read, fetched while the caller works on the current one). Any other use of the
    // connection first hands the result over. False when it cannot be sent.
    bool sendAhead(Recordset* rs, const QByteArray& sql, bool binary = false);
    // The result of the statement sent ahead; null when it failed or did not come in time
    // (the error recorded).
    pg::Result collectAhead(Error* error);
    void settle();
    // The time-out or stop of the block the last settle() collected for another recordset.
    std::optional<Error> takeAheadTimedOut() { return std::exchange(aheadTimedOut_, std::nullopt); }

private:
    // True, with err::StillExecuting recorded (and given to `error`), while a statement of
    // the connection waits for the server.
    bool refused(Error* error = nullptr);
    // The session open, no statement waiting, and what was sent ahead handed over; else false
    // with the error recorded (and given to `error`).
    bool readyToSend(Error* error);
    // The connection was cut after a statement the server did not answer in time.
    bool cutByTimeout() const;
    pg::Result guarded(const std::function<pg::Answer()>& exec, Error* error, bool cheap = false);
    // One statement under the command time-out.
    pg::Answer exchange(const pg::Send& send);
    pg::Answer exchange(const char* sql);
    int32_t simple(const char* sql);
    int32_t endTransaction(bool commit);
    // What a statement is to the connection: a read (under a savepoint inside a transaction), a
    // change of the library's own, or the caller's text.
    enum class Road { Read, Change, Callers };
    // What the caller's text asks of the session beyond a statement, as its command says: a COPY
    // (rows to or from the program), a block that may commit as it goes (DO, CALL).
    enum class Shape { Plain, Copy, Block };
    static Shape shapeOf(const QByteArray& sql);
    pg::Result send(const QByteArray& sql, const ParamValues& params, Error* error, Prepared* prepared, Road road);
    pg::Answer exchangeStatement(const QByteArray& sql, const std::vector<const char*>& values, Prepared* prepared);
    pg::Answer pipelined(const QByteArray& sql, const std::vector<const char*>& values, bool& used, Prepared* prepared,
                         bool callers);
    pg::Answer alone(const QByteArray& sql, const std::vector<const char*>& values, bool& used, Prepared* prepared,
                     Shape shape);
    pg::Answer copy(const QByteArray& sql, const std::vector<const char*>& values);
    pg::Answer blockFailed(const PGresult* first, pg::Answer failure);
    void leaveFailedBlock();
    void followServer(const PGresult* answer);
    pg::Answer commitAnswered();
    // A commit whose answer did not come in time, as the server settles it (outcome.h), given the
    // transaction's id as the server gave it; the session is cut. Null when it committed: the
    // caller answers as it would have.
    std::optional<pg::Answer> settled(const PGresult* xid);
    int32_t commitHold();
    int32_t endNested(bool commit);
    // Gives the record-lock checks to the tables that lack them (catalogue.h).
    void notifyRollback(uint64_t serial);
    // The rewrites and analyses made (kept.cpp), the least recently used let go past KeptTexts.
    static constexpr size_t KeptTexts = 64;
    template <typename T>
    struct Made {
        T value;
        uint64_t used = 0;
    };
    template <typename T, typename Make>
    T madeOnce(std::map<QString, Made<T>>& made, const QString& key, Make make);
    std::map<QString, Made<dialect::Statement>> rewrites_;
    std::map<QString, Made<dialect::Query>> analyses_;
    // The statements kept parsed (kept.cpp): found by their text, made when missing; let go.
    static constexpr size_t KeptStatements = 64;
    struct Kept {
        Prepared prepared;
        uint64_t used = 0;
    };
    Prepared& keep(const QByteArray& sql);
    void letGo(const QByteArray& sql);
    // The trip of describe() (trips.cpp).
    pg::Answer described(const QByteArray& sql);

    pg::Conn conn_;
    QString connectionString_;
    int32_t commandTimeout_ = 30;
    int32_t isolationLevel_ = IsolationReadCommitted;
    bool inTransaction_ = false;
    bool held_ = false;     // the connection holds a transaction of its own on the server
    bool nested_ = false;   // the caller's transaction is a savepoint of the held one
    uint64_t heldSerial_ = 0;
    uint64_t transactionSerial_ = 0;
    uint64_t writeCount_ = 0;
    uint64_t cursorCounter_ = 0;
    Errors errors_;
    Error lastError_;
    std::vector<Recordset*> recordsets_;
    Recordset* ahead_ = nullptr; // the recordset whose statement is in flight
    std::optional<Error> aheadTimedOut_;
    bool waiting_ = false;       // a statement waits for the server's answer
    Error cutBy_;                // the time-out that cut the connection (Number 0: none)
    std::map<QByteArray, Kept> kept_;
    uint64_t keptUses_ = 0;
};

} // namespace ado
