#pragma once
// Runs the statements that return no rows (INSERT, UPDATE, DELETE, the DDL, SET, the
// transaction statements, GRANT and REVOKE) on a session, and binds the parameters of any
// statement from the substituted values.
#include "xql/ast.h"
#include "xql/session.h"
#include "xql/translate.h"

#include <QHash>
#include <functional>

namespace xql {

// Substituted values by variable key (paramKey).
using Params = QHash<QString, QString>;

// A variable's key in Params: its name without the white space around it, in capitals
// (names are case-blind). Both the substituted names and the statement's @variables go
// through it.
QString paramKey(const QString& name);

// Binds every parameter; a variable without a value gives 221.
int16_t bindSlots(sqlite3_stmt* s, const std::vector<Slot>& bindings, const Params& params);

// True when the statement needs values that have not been substituted yet.
bool needsParams(const std::vector<Slot>& bindings, const Params& params);

// True when a value substituted for a variable that meets a number column is not blank and
// cannot be read as a number ("aaaaa" for an INTEGER): the engine cannot evaluate it.
bool unreadableNumber(const std::vector<Slot>& bindings, const Params& params);

// Plans a statement with `plan`, given the lookup of the tables it names, which makes each
// one's data file reachable at once: a missing or damaged file answers (12, 30) before any
// column of it is looked for. A column not found (206) is answered so only once each file
// named has been read and found whole (it may have been damaged in place since attached).
int16_t planOnFiles(Session& session, const std::function<int16_t(const TableLookup&)>& plan);

// A write's or a read's failure while another session holds the table answers 84: the holder
// (a rebuild) may have the table's file renamed, replaced or missing for a moment, and the
// write or read is to be tried again once the table is whole. Other answers are left as they are.
int16_t busyWhileHeld(Session& session, const QString& table, int16_t status);
// The same for a statement that names several tables: 84 when another session holds any of them.
int16_t busyWhileHeld(Session& session, const QStringList& tables, int16_t status);

// A held table's rows stay as they were until the hold is over (locks.h): a write of them is
// refused when another session holds the table or left it unsettled, and when this session
// holds it (its holder only changes its definition). Asked before the write, and again once it
// is written, while it keeps the file's write lock: a write refused then is undone. A write that
// `commitsNow` (no open transaction, whose commit checks its files itself) is refused too when
// its data file was replaced under it: its rows would go with a file that is no longer the
// table's. `writeLockKept`: the session's transaction keeps that lock already (locks.h).
bool writeRefused(Session& session, const TableInfo& t, bool commitsNow, bool writeLockKept = false);
// A read that has just read the table's rows is refused when another session is exchanging
// the table's files (or left them unsettled), or when the file it read is no longer the
// table's: what it read may be a file that was never the table's whole.
bool readRefused(Session& session, const TableInfo& t);
bool readRefused(Session& session, const std::vector<TableInfo>& tables);
// The answer of a statement refused by a hold: 84, or 2103 (the failure's detail naming the lock
// file) when the lock file was found cut short and no hold can be read.
int16_t heldAnswer(Session& session);

// A seam for the tests: called by a write of a table's rows once it is written and before its
// hold is asked again, with the table's name and a look at whether another session holds it
// now; its answer (an SQLite result) is what the write meets there, SQLITE_OK for nothing.
// None unless a test sets one.
using WriteStall = std::function<int(const QString& table, const std::function<bool()>& heldByOther)>;
void setWriteStall(WriteStall stall);

// A seam for the tests: called each time a write that is its own transaction, having met another
// session's write of its file, is about to be made again within the busy wait. None unless a
// test sets one.
void setBusyRetry(std::function<void()> retry);

// Plans of one statement's writes; planned once at compile, run at compile or at exec.
int16_t planWrite(Session& session, const Statement& s, WritePlan& plan);

// Runs a statement that returns no rows; writes are refused (46) when `writable` is false
// (a read-only session, or a cursor compiled while the session was read-only).
int16_t runStatement(Session& session, const Statement& s, const Params& params, bool writable);

// Writes one binary record as a new row, or over the row `rowid` (8 when that row is gone).
// Outside a transaction a write that meets another session's write of the table's file waits
// for it, within the busy wait (85 after it); within one it may answer 85 at once, for what the
// transaction read may be out of date. Statements (runStatement) wait alike.
// `attached`: the caller has just looked the table up (Session::table), which made its data
// file reachable and checked the dictionary. `unchanged`, when given, is asked within the
// write, before it, under the same locks (nothing else can change the row in between): a
// status other than 0 is answered and nothing is written.
int16_t writeRecord(Session& session, const TableInfo& t, QByteArrayView record, qint64 rowid = -1,
                    bool attached = false, const std::function<int16_t()>& unchanged = {});

// The index names of the dictionary and the field names of one of them.
QStringList indexFields(sqlite3* db, const QString& indexName);

} // namespace xql
