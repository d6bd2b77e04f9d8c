// Error numbers and the error list of the ADO stand-in. Every operation of the layer returns the
// error number it leaves (0 for success), as the run-time error number of the original calls;
// server failures also fill the connection's Errors list, whose first entry carries the native
// number the data layer looks at (1222 for a lock that another session holds).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

struct pg_result;
struct pg_conn;

namespace ado {

// Error numbers the data layer tells apart; the COM-style ones are negative as 32-bit values.
namespace err {
constexpr int32_t InvalidUseOfNull = 94;
constexpr int32_t NoCurrentRecord = 3021;       // BOF or EOF, or no record to work on
constexpr int32_t ItemNotFound = 3265;          // no such field, parameter or property
constexpr int32_t NotAllowedInContext = 3219;   // e.g. Close while an edit is pending
constexpr int32_t NotSupported = 3251;          // e.g. changing a read-only recordset
constexpr int32_t ObjectClosed = 3704;          // the object is not open
constexpr int32_t ObjectOpen = 3705;            // Open on an object already open
constexpr int32_t ConnectionUnusable = 3709;    // no open connection behind the object
constexpr int32_t StillExecuting = 3711;        // the connection waits for a statement's answer
constexpr int32_t Unspecified = int32_t(0x80004005u);       // look at the native error
constexpr int32_t Unexpected = int32_t(0x8000FFFFu);        // cursor lost and not recovered
constexpr int32_t IntegrityViolation = int32_t(0x80040E2Fu); // duplicate key, null, reference
constexpr int32_t ErrorsInCommand = int32_t(0x80040E14u);    // the server refused the text
constexpr int32_t NoSuchTable = int32_t(0x80040E37u);
constexpr int32_t CannotConvert = int32_t(0x80040E07u);     // a value the column refuses
constexpr int32_t Timeout = int32_t(0x80040E31u);           // CommandTimeout reached
constexpr int32_t InDoubt = int32_t(0x8004D016u);           // a commit whose outcome is unknown
constexpr int32_t RowNotFound = int32_t(0x80040E38u);       // the row changed or went away
constexpr int32_t MultipleStep = int32_t(0x80040E21u);      // a field value could not be set
constexpr int32_t NoCommandText = int32_t(0x80040E0Cu);     // a statement without text
} // namespace err

// Native numbers given with err::Unspecified / err::IntegrityViolation.
namespace native {
constexpr int32_t LockTimeout = 1222;
constexpr int32_t Deadlock = 1205;
constexpr int32_t DuplicateKey = 2627;
constexpr int32_t NullRefused = 515;
constexpr int32_t ConstraintConflict = 547;
constexpr int32_t LoginFailed = 18456;
} // namespace native

struct Error {
    int32_t Number = 0;
    int32_t NativeError = 0;
    QString SQLState;
    QString Description;
};

// The connection's list of provider errors of the last failed server call.
class Errors {
public:
    int Count() const { return int(items_.size()); }
    // Null when i is out of range.
    const Error* Item(int i) const;
    void Clear() { items_.clear(); }
    void Add(const Error& e) { items_.push_back(e); }

private:
    std::vector<Error> items_;
};

// Our text for an error number raised by the layer itself (not by the server).
QString describe(int32_t number);

// An error of the layer itself with its text.
Error makeError(int32_t number, const QString& detail = {});

// The mapping of a failed server result: SQLSTATE to number and native number, the server's
// primary message as description. res may be null (connection lost): conn's message is used.
// A statement the server did not answer in time gives err::Timeout.
Error fromServer(const pg_result* res, const pg_conn* conn, bool timedOut = false);

// A commit the server did not answer in time, and about which it could not say afterwards
// whether it committed: it may have, or may yet. err::InDoubt, SQLSTATE 08007, naming the server.
Error inDoubt(const pg_conn* conn);

// The mapping table alone, for tests: SQLSTATE to (number, native).
struct Mapped {
    int32_t number;
    int32_t nativeError;
};
Mapped mapSqlState(const QString& sqlState);

} // namespace ado
