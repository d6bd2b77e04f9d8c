#include "xql/statements.h"

#include "xql/failure.h"
#include "xql/fieldtypes.h"
#include "xql/lockplace.h"
#include "xql/parser.h"
#include "xql/status.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace xql {
namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// A substituted value may come quoted, as it would stand in the statement's text.
QString unquote(const QString& v)
{
    const QString t = v.trimmed();
    if (t.size() >= 2 && t.startsWith('\'') && t.endsWith('\''))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return v;
}

bool isMaster(Session& s)
{
    if (!securityOn(s.db()))
        return true;
    int rc = 0;
    StmtHandle q = prepare(s.db(), "SELECT \"Xu$Flags\" FROM \"X$User\" WHERE \"Xu$Name\" = ? COLLATE NOCASE", rc);
    if (!q)
        return false;
    bindValue(q.get(), 1, Value::ofText(s.user()));
    return sqlite3_step(q.get()) == SQLITE_ROW && (sqlite3_column_int(q.get(), 0) & 1);
}

WriteStall& writeStall()
{
    static WriteStall stall;
    return stall;
}

std::function<void()>& busyRetry()
{
    static std::function<void()> retry;
    return retry;
}

// What a write meets between its write and its hold check.
int stalled(Session& session, const QString& table)
{
    const WriteStall& stall = writeStall();
    return stall ? stall(table, [&session, &table] { return session.locks().tableHeldByOther(table); }) : SQLITE_OK;
}

// A write that is a transaction of its own is made again, whole, while it meets another
// session's write of its file, until the busy wait has passed: SQLite answers such a meeting at
// once, without its busy wait, when the transaction has read the file (the rows it compares or
// checks) and would now write it, for the two could wait for each other. Undone, the attempt
// keeps no lock, so the other write ends, and the next one reads what it left. Within the
// caller's transaction the answer stays: what that transaction read may be out of date.
int16_t withinBusyWait(Session& session, const std::function<int16_t()>& write)
{
    if (session.inTransaction())
        return write();
    int16_t st = kOk;
    bool again = false;
    pollWithin(kBusyWaitMs, [&] {
        if (std::exchange(again, true) && busyRetry())
            busyRetry()();
        st = write();
        return st == kFileLocked && !session.inTransaction() ? EAGAIN : 0;
    });
    return st;
}

// Runs a planned INSERT, UPDATE or DELETE; rows locked by another session stop it with 84.
int16_t runWritePlan(Session& session, const WritePlan& plan, const Params& params)
{
    std::vector<TableInfo> tables = plan.sources;
    tables.push_back(plan.table);
    int16_t st = session.attach(tables);
    if (st != kOk)
        return st;
    sqlite3* db = session.db();
    const bool ownTransaction = sqlite3_get_autocommit(db);   // the savepoint is the whole transaction
    if (writeRefused(session, plan.table, false))
        return heldAnswer(session);
    if (execSql(db, "SAVEPOINT w") != SQLITE_OK)
        return statusOf(sqlite3_errcode(db));
    StmtHandle q, w;
    auto undo = [&](int16_t status) {
        q.reset();   // a statement left in progress would keep the savepoint, and the files, open
        w.reset();
        execSql(db, "ROLLBACK TO w");
        execSql(db, "RELEASE w");
        if (ownTransaction && !sqlite3_get_autocommit(db))
            execSql(db, "ROLLBACK");
        return status;
    };
    int rc = 0;
    if (!plan.affectedSql.isEmpty()) {
        q = prepare(db, plan.affectedSql, rc);
        if (!q)
            return undo(statusOf(rc));
        if ((st = bindSlots(q.get(), plan.bindings, params)) != kOk)
            return undo(st);
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW)
            if (session.locks().heldByOther(plan.table.id, sqlite3_column_int64(q.get(), 0)))
                return undo(kRecordLocked);
        if (rc != SQLITE_DONE)
            return undo(statusOf(rc));
        q.reset();
    }
    w = prepare(db, plan.sql, rc);
    if (!w)
        return undo(statusOf(rc));
    if ((st = bindSlots(w.get(), plan.bindings, params)) != kOk)
        return undo(st);
    rc = sqlite3_step(w.get());
    if (rc == SQLITE_DONE)
        rc = stalled(session, plan.table.name);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        return undo(statusOf(rc));
    w.reset();
    // Asked while this write keeps the file's write lock: a session that takes the hold after
    // this answer waits for this write's end before it reads the table (holdTable).
    if (writeRefused(session, plan.table, ownTransaction) || readRefused(session, plan.sources))
        return undo(heldAnswer(session));
    Session::wrote();
    rc = execSql(db, "RELEASE w");   // the commit when the savepoint is the whole transaction
    return rc == SQLITE_OK ? kOk : undo(statusOf(rc));
}

} // namespace

int16_t planOnFiles(Session& session, const std::function<int16_t(const TableLookup&)>& plan)
{
    std::vector<TableInfo> named;
    const int16_t st = plan([&](const QString& name, int16_t& status) -> std::optional<TableInfo> {
        std::optional<TableInfo> t = lookupTable(session.db(), name, status);
        if (t && (status = session.attach(*t)) != kOk)
            return std::nullopt;
        if (t)
            named.push_back(*t);
        return t;
    });
    if (st != kColumnNotFound)
        return st;
    for (const TableInfo& t : named)
        if (const int16_t checked = session.attachChecked(t); checked != kOk)
            return checked;
    return st;
}

QString paramKey(const QString& name)
{
    return name.trimmed().toUpper();
}

bool needsParams(const std::vector<Slot>& bindings, const Params& params)
{
    for (const Slot& s : bindings)
        if (s.isParam && !params.contains(paramKey(s.param)))
            return true;
    return false;
}

bool unreadableNumber(const std::vector<Slot>& bindings, const Params& params)
{
    for (const Slot& s : bindings) {
        if (!s.isParam || s.type < 0 || storageOf(s.type) == Storage::Text || s.type == tDate || s.type == tTime
            || s.type == tLogical || s.type == tBit)
            continue;
        const auto it = params.find(paramKey(s.param));
        if (it == params.end())
            continue;
        const QString value = unquote(*it);
        if (!value.trimmed().isEmpty() && coerceTo(s.type, Value::ofText(value)).kind == Value::Kind::Text)
            return true;
    }
    return false;
}

int16_t bindSlots(sqlite3_stmt* s, const std::vector<Slot>& bindings, const Params& params)
{
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Slot& one = bindings[i];
        Value v = one.value;
        if (one.isParam) {
            const auto it = params.find(paramKey(one.param));
            if (it == params.end())
                return kBadExpression;
            v = Value::ofText(unquote(*it));
            if (one.type >= 0) {
                v = coerceTo(one.type, v);
                if (storageOf(one.type) == Storage::Text)
                    v = Value::ofText(v.toText());
            }
            if (one.room > 0 && v.kind == Value::Kind::Text)
                v.s.truncate(one.room);
        }
        bindValue(s, static_cast<int>(i + 1), v);
    }
    return kOk;
}

QStringList indexFields(sqlite3* db, const QString& indexName)
{
    int rc = 0;
    StmtHandle s = prepare(db, "SELECT e.\"Xe$Name\" FROM \"xql$IndexName\" n JOIN \"X$Index\" i ON i.\"Xi$File\" = n.file "
                               "AND i.\"Xi$Number\" = n.number JOIN \"X$Field\" e ON e.\"Xe$Id\" = i.\"Xi$Field\" "
                               "WHERE n.name = ? COLLATE NOCASE ORDER BY i.\"Xi$Part\"", rc);
    QStringList out;
    if (!s)
        return out;
    bindValue(s.get(), 1, Value::ofText(indexName));
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        out << columnValue(s.get(), 0).s.trimmed();
    return out;
}

bool writeRefused(Session& session, const TableInfo& t, bool commitsNow, bool writeLockKept)
{
    return !t.dictionary
           && (session.locks().holdsTable(t.name) || session.locks().tableHeldByOther(t.name, writeLockKept)
               || (commitsNow && !session.stillAttached(t)));
}

bool readRefused(Session& session, const TableInfo& t)
{
    return !t.dictionary && (session.locks().tableReadHeldByOther(t.name) || !session.stillAttached(t));
}

bool readRefused(Session& session, const std::vector<TableInfo>& tables)
{
    return std::any_of(tables.begin(), tables.end(), [&](const TableInfo& t) { return readRefused(session, t); });
}

int16_t heldAnswer(Session& session)
{
    if (!session.locks().cutShort())
        return kRecordLocked;
    noteFailure(QDir(session.folder()).filePath(kLockFile), QStringLiteral("cut short: the holds cannot be read"));
    return kEngineFailure;
}

void setWriteStall(WriteStall stall)
{
    writeStall() = std::move(stall);
}

void setBusyRetry(std::function<void()> retry)
{
    busyRetry() = std::move(retry);
}

int16_t busyWhileHeld(Session& session, const QString& table, int16_t status)
{
    return status != kOk && status != kRecordLocked && session.locks().tableHeldByOther(table) ? heldAnswer(session) : status;
}

int16_t busyWhileHeld(Session& session, const QStringList& tables, int16_t status)
{
    for (const QString& table : tables)
        status = busyWhileHeld(session, table, status);
    return status;
}

int16_t planWrite(Session& session, const Statement& s, WritePlan& plan)
{
    sqlite3* db = session.db();
    int16_t st = planOnFiles(session, [&](const TableLookup& tables) {
        if (const auto* i = std::get_if<Insert>(&s))
            return planInsert(*i, tables, [db](const QString& n) { return indexFields(db, n); }, plan);
        if (const auto* u = std::get_if<Update>(&s))
            return planUpdate(*u, tables, plan);
        if (const auto* d = std::get_if<Delete>(&s))
            return planDelete(*d, tables, plan);
        return kOk;
    });
    if (st != kOk) {
        const QString table = std::visit(Overloaded{[](const Insert& i) { return i.table; }, [](const Update& u) { return u.table; },
                                                    [](const Delete& d) { return d.table; }, [](const auto&) { return QString(); }},
                                         s);
        return table.isEmpty() ? st : busyWhileHeld(session, table, st);
    }
    if (plan.table.dictionary && !plan.sql.isEmpty())
        return kAccessDenied;
    return kOk;
}

namespace {

int16_t runWrite(Session& session, const Statement& stmt, const Params& params)
{
    WritePlan plan;
    const int16_t st = planWrite(session, stmt, plan);
    return st != kOk ? st
                     : busyWhileHeld(session, plan.table.name,
                                     withinBusyWait(session, [&] { return runWritePlan(session, plan, params); }));
}

} // namespace

int16_t runStatement(Session& session, const Statement& stmt, const Params& params, bool writable)
{
    sqlite3* db = session.db();
    auto denied = [&] { return !writable || session.readOnlyLogin(); };
    return std::visit(Overloaded{
        [&](const Select&) -> int16_t { return kInvalidOperation; },
        [&](const Insert&) -> int16_t { return denied() ? kAccessDenied : runWrite(session, stmt, params); },
        [&](const Update&) -> int16_t { return denied() ? kAccessDenied : runWrite(session, stmt, params); },
        [&](const Delete&) -> int16_t { return denied() ? kAccessDenied : runWrite(session, stmt, params); },
        [&](const CreateTable& c) -> int16_t {
            if (denied() || !isMaster(session)) return kAccessDenied;
            return createTable(session, c);
        },
        [&](const AlterTable& a) -> int16_t {
            if (denied() || !isMaster(session)) return kAccessDenied;
            int16_t st = kOk;
            const auto t = lookupTable(db, a.name, st);
            if (!t) return st;
            session.detach(t->id);
            return alterLocation(session, *t, a.location);
        },
        [&](const DropTable& d) -> int16_t {
            if (denied() || !isMaster(session)) return kAccessDenied;
            int16_t st = kOk;
            const auto t = lookupTable(db, d.name, st);
            if (!t) return st;
            session.detach(t->id);
            return dropTable(session, *t, d.inDictionary);
        },
        [&](const CreateIndex& c) -> int16_t {
            if (denied() || !isMaster(session)) return kAccessDenied;
            int16_t st = kOk;
            const auto t = lookupTable(db, c.table, st);
            if (!t) return st;
            return createIndex(session, *t, c);
        },
        [&](const DropIndex& d) -> int16_t {
            if (denied() || !isMaster(session)) return kAccessDenied;
            QString table;
            return dropIndex(session, d, table);
        },
        [&](const SetOption& o) -> int16_t {
            if (o.option == "OPENMODE") {
                if (o.value != "NORMAL" && o.value != "READONLY" && o.value != "ACCELERATED" && o.value != "EXCLUSIVE")
                    return kBadSyntax;
                session.readOnly = o.value == "READONLY";
                return kOk;
            }
            if (o.option == "SECURITY") {
                if (!isMaster(session)) return kAccessDenied;
                return setSecurity(session, session.user(), o.value, o.valueIsNull);
            }
            return kOk;   // ISOLATION and the other session settings change nothing here
        },
        [&](const Transaction& t) -> int16_t {
            switch (t.kind) {
            case Transaction::Kind::Start: return session.begin();
            case Transaction::Kind::Commit: return session.commit();
            default: return session.rollback();
            }
        },
        [&](const GrantLogin& g) -> int16_t {
            if (!isMaster(session)) return kAccessDenied;
            return grantLogin(session, g);
        },
        [&](const RevokeLogin& r) -> int16_t {
            if (!isMaster(session)) return kAccessDenied;
            return revokeLogin(session, r.user);
        },
    }, stmt);
}

namespace {

int16_t writeRecordOnce(Session& session, const TableInfo& t, QByteArrayView record, qint64 rowid, bool attached,
                        const std::function<int16_t()>& unchanged)
{
    if (t.dictionary || session.readOnlyLogin())
        return kAccessDenied;
    const int16_t st = attached ? kOk : session.attach(t);
    if (st != kOk)
        return busyWhileHeld(session, t.name, st);
    // The table's hold is asked while the write keeps the file's write lock, as for statements:
    // once more after the write, undone by a savepoint when refused. A transaction that already
    // keeps that lock is asked before the write only, by the lock file's list, for no hold
    // taken since gets past the lock before the transaction ends: its rows need no more (they
    // are most of a batch's).
    const bool lockKept = session.keepsWriteLock(t);
    if ((rowid >= 0 && session.locks().heldByOther(t.id, rowid)) || writeRefused(session, t, false, lockKept))
        return heldAnswer(session);
    const bool commitsNow = !session.inTransaction();
    std::optional<Savepoint> held;
    if (!lockKept) {
        held.emplace(session.db(), "h", &session.writeSavepoint());
        if (!held->ok())
            return busyWhileHeld(session, t.name, statusOf(sqlite3_errcode(session.db())));
    }
    // Read within the write's transaction: the write that follows keeps it from other writers.
    if (unchanged) {
        if (const int16_t st = unchanged(); st != kOk)
            return st;
    }
    int rc = 0;
    sqlite3_stmt* s = session.writeStatement(t, rowid >= 0, rc, attached);
    if (!s)
        return busyWhileHeld(session, t.name, statusOf(rc));
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const bool variable = i + 1 == t.fields.size() && isVariableType(t.fields[i].type);
        const PlainStored plain = variable ? PlainStored() : plainStored(t.fields[i], record.constData(), static_cast<int>(record.size()));
        if (plain.kind == PlainStored::Kind::Text) {
            sqlite3_bind_text(s, static_cast<int>(i + 1), plain.text, plain.length, SQLITE_TRANSIENT);
            continue;
        }
        if (plain.kind == PlainStored::Kind::Real) {
            sqlite3_bind_double(s, static_cast<int>(i + 1), plain.real);
            continue;
        }
        if (plain.kind == PlainStored::Kind::Int) {
            sqlite3_bind_int64(s, static_cast<int>(i + 1), plain.integer);
            continue;
        }
        Value v = normalise(t.fields[i].type, unpackField(t.fields[i], record.constData(), static_cast<int>(record.size()), variable));
        if (t.fields[i].type == tChar) {   // kept without its padding, as SQL writes it; reads pad it again
            qsizetype n = v.s.size();
            while (n > 0 && v.s[n - 1] == ' ')
                --n;
            v.s.truncate(n);
        }
        bindValue(s, static_cast<int>(i + 1), v);
    }
    if (rowid >= 0)
        sqlite3_bind_int64(s, static_cast<int>(t.fields.size() + 1), rowid);
    rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE && held)
        rc = stalled(session, t.name);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        return busyWhileHeld(session, t.name, statusOf(rc));
    // The record went away since it was read: nothing was written.
    if (rowid >= 0 && sqlite3_changes(session.db()) == 0)
        return kNoCurrentRecord;
    if (held) {
        if (writeRefused(session, t, commitsNow))
            return heldAnswer(session);   // the savepoint undoes the write
        if ((rc = held->commit()) != SQLITE_OK)
            return busyWhileHeld(session, t.name, statusOf(rc));
    }
    Session::wrote();
    return kOk;
}

} // namespace

int16_t writeRecord(Session& session, const TableInfo& t, QByteArrayView record, qint64 rowid, bool attached,
                    const std::function<int16_t()>& unchanged)
{
    // A try made again looks at the table's file and the dictionary anew: time has passed.
    bool looked = attached;
    return withinBusyWait(session, [&] {
        return writeRecordOnce(session, t, record, rowid, std::exchange(looked, false), unchanged);
    });
}

} // namespace xql
