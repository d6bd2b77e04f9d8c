// The session's lines of the server's log, between two marks.
#include "support/postgres/statementlog.h"

#include <QFile>
#include <memory>

namespace adotest {

namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Res = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Takes a result with or without rows as success and writes `error` only on failure. A null
// result, as from a lost connection, has the status of a fatal error and so fails too.
bool ran(PGconn* c, const QByteArray& sql, QString& error)
{
    const Res r(PQexec(c, sql.constData()), &PQclear);
    const ExecStatusType s = PQresultStatus(r.get());
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
        return true;
    error = QString::fromUtf8(sql) + QStringLiteral(": ") + QString::fromUtf8(PQerrorMessage(c));
    return false;
}

QByteArray quotedName(const QString& name)
{
    // Doubles inner quotes, so that a name such as a"b becomes "a""b" and stays one identifier.
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

} // namespace

Cluster Cluster::fromFacts(const std::function<QString(const char*)>& fact)
{
    // The values follow the order of Cluster's members. Without a root the log path stays empty,
    // which StatementLog's constructor refuses, rather than becoming "/server.log".
    return {fact("PGHOST"),         fact("PGPORT"),  fact("PGDATABASE"),
            fact("PGUSER"),         fact("VORA_PG_ADMIN"), fact("VORA_PG_ADMIN_PASSWORD"),
            fact("VORA_PG_ROOT").isEmpty() ? QString() : fact("VORA_PG_ROOT") + QStringLiteral("/server.log")};
}

// The session stays the caller's and must outlive this object, whose destructor still uses it.
// Each early return leaves ok_ false and the reason in error_.
StatementLog::StatementLog(PGconn* session, const Cluster& cluster, std::function<void()> settle)
    : session_(session), settle_(std::move(settle)), serverLog_(cluster.serverLog)
{
    if (!session || cluster.admin.isEmpty() || serverLog_.isEmpty()) {
        error_ = QStringLiteral("no session, or the cluster's facts are not known");
        return;
    }
    // Named variables, because `values` below points into their bytes until the connection call
    // returns.
    const QByteArray host = cluster.host.toUtf8(), port = cluster.port.toUtf8(), user = cluster.admin.toUtf8(),
                     password = cluster.adminPassword.toUtf8(), database = cluster.database.toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", "options", nullptr};
    const char* values[] = {host.constData(), port.constData(),     user.constData(),
                            password.constData(), database.constData(), "-c client_min_messages=warning",
                            nullptr};
    const Conn admin(PQconnectdbParams(keys, values, 0), &PQfinish);
    if (PQstatus(admin.get()) != CONNECTION_OK) {
        error_ = QString::fromUtf8(PQerrorMessage(admin.get()));
        return;
    }
    // A grant of the cluster's (kept with it): the login may then log its own statements.
    if (!ran(admin.get(), "GRANT SET ON PARAMETER log_statement TO " + quotedName(cluster.user), error_)
        || (settle_(), !ran(session_, "SET log_statement = 'all'", error_)))
        return;
    // The server process's number, by which during() picks this session's lines out of the shared
    // log.
    pid_ = PQbackendPID(session_);
    ok_ = pid_ > 0 && QFile::exists(serverLog_);
    if (!ok_)
        error_ = QStringLiteral("no server log at ") + serverLog_;
}

StatementLog::~StatementLog()
{
    QString ignored;
    // A broken session is left alone: its setting ended with it.
    if (ok_ && PQstatus(session_) == CONNECTION_OK)
        ran(session_, "RESET log_statement", ignored);
}

// The text goes into the literal unescaped, so it must hold no quote. As a statement of the
// session, the mark is logged like the others.
bool StatementLog::mark(const QByteArray& text)
{
    settle_();
    return ran(session_, "SELECT '" + text + "'", error_);
}

QStringList StatementLog::during(const std::function<void()>& work)
{
    if (!ok_)
        return {QStringLiteral("(no log: ") + error_ + u')'};
    // Taken before the first mark, so that only what the log gains from here on is read.
    const qint64 from = QFile(serverLog_).size();
    // A new number for each call keeps its marks apart from those of earlier calls on this object.
    const QByteArray n = QByteArray::number(++marks_);
    const QByteArray first = "vora statement mark " + n + " begins", last = "vora statement mark " + n + " ends";
    mark(first);
    work();
    mark(last);
    // The mark's line is written before its answer leaves the server: both are in the file now.
    QFile f(serverLog_);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(from))
        return {QStringLiteral("(the server log cannot be read)")};
    // For pid 4242 this is "[4242] LOG:  ", with two spaces. Other sessions' lines lack it, and so
    // do the further lines of a long statement, hence only first lines are returned.
    const QByteArray mine = "[" + QByteArray::number(pid_) + "] LOG:  ";
    QStringList statements;
    bool inside = false;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        const qsizetype at = line.indexOf(mine);
        if (at < 0)
            continue;
        // "[4242] LOG:  statement: SELECT 1" leaves "statement: SELECT 1".
        const QByteArray message = line.mid(at + mine.size());
        if (message.contains(first)) {
            inside = true;
            continue;
        }
        if (message.contains(last))
            break;
        // The server writes "statement: " for a simple query and "execute " for a prepared one;
        // its other messages are left out.
        if (inside && (message.startsWith("statement: ") || message.startsWith("execute ")))
            statements << QString::fromUtf8(message);
    }
    return statements;
}

} // namespace adotest
