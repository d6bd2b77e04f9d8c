// The statements the server runs for one session, as the server's own log tells them: the session
// sets log_statement = all for itself (its login is let do so once, by the cluster's
// administrator), and its lines are read from the cluster's log between two marks it sends. A
// statement is what the server logs as one: a simple query's text (which may hold several, as
// "ROLLBACK TO SAVEPOINT s; RELEASE SAVEPOINT s"), or an execution of a parsed statement; a
// parse or describe alone is none.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <libpq-fe.h>

namespace adotest {

// Where the fixture's cluster is and who administers it (the facts its start wrote).
struct Cluster {
    QString host, port, database;
    QString user;                     // the fixture's login, whose sessions are counted
    QString admin, adminPassword;     // the cluster's superuser
    QString serverLog;                // the server's log file
    // From the fixture's facts (VORA_POSTGRES_ENV); empty values when they are not known.
    static Cluster fromFacts(const std::function<QString(const char*)>& fact);
};

class StatementLog {
public:
    // Sets log_statement for `session` alone (a session of `cluster.user`); ok() tells whether it
    // could. `settle` runs before each mark: what the session's owner has in flight (a block read
    // ahead) is collected by its owner first, never taken by the mark.
    StatementLog(PGconn* session, const Cluster& cluster, std::function<void()> settle = [] {});
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    bool ok() const { return ok_; }
    // Why not, when not ok().
    QString error() const { return error_; }
    // The statements the session ran while `work` ran, in order: their first line, as logged.
    QStringList during(const std::function<void()>& work);

private:
    bool mark(const QByteArray& text);

    PGconn* session_;
    std::function<void()> settle_;
    QString serverLog_;
    int pid_ = 0;
    int marks_ = 0;
    bool ok_ = false;
    QString error_;
};

} // namespace adotest
