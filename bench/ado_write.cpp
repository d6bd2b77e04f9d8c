// One-row INSERTs outside a transaction through the ADO stand-in (Connection::Execute, each
// committed by the server once it has answered) compared with plain libpq INSERTs in autocommit
// on the same server, 1,000 and 10,000 rows; and as many transactions of one INSERT each
// (BeginTrans, Execute, CommitTrans: the commit leaves once the server gave the transaction's id)
// compared with libpq's BEGIN, INSERT, COMMIT; and the save of each row of a table walked by a
// pessimistic recordset (held as it moves, saved only while it is the version read) compared
// with libpq's UPDATE of each row by its key and version in autocommit, 1,000 and 10,000 rows,
// with the server's CPU time an iteration (server_ms) where the server runs here.
// Needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_ado_write
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
#include "ado/connection.h"
#include "ado/recordset.h"

#include "serveurpg.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

// A fresh table `table` on a connection opened for the run; false (the reason in state) when impossible.
bool prepare(benchmark::State& state, ado::Connection& conn, const QString& table)
{
    const QString text = bench::texteConnexionAdo();
    if (text.isEmpty()) {
        state.SkipWithError("set VORA_POSTGRES_ENV to the facts file of a running fixture server");
        return false;
    }
    if (conn.Open(text) != 0 || conn.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table) != 0
        || conn.Execute(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (K INT PRIMARY KEY, NOM VARCHAR(20))"))
            != 0) {
        state.SkipWithError(conn.lastError().Description.toUtf8().constData());
        return false;
    }
    return true;
}

void AdoInsertOutsideATransaction(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn, QStringLiteral("ECRITADO")))
        return;
    int k = 0;
    int64_t refused = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i, ++k)
            refused += conn.Execute(QStringLiteral("INSERT INTO ECRITADO VALUES (%1, 'client %1')").arg(k)) != 0;
    }
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(AdoInsertOutsideATransaction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void LibpqInsertAutocommit(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn, QStringLiteral("ECRITBRUT")))
        return;
    PGconn* c = conn.handle();
    PQsetnonblocking(c, 0);
    int k = 0;
    int64_t refused = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i, ++k) {
            const QByteArray sql = QStringLiteral("INSERT INTO ECRITBRUT VALUES (%1, 'client %1')").arg(k).toUtf8();
            PGresult* r = PQexecParams(c, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            refused += PQresultStatus(r) != PGRES_COMMAND_OK;
            PQclear(r);
        }
    }
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(LibpqInsertAutocommit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void AdoCommittedTransactions(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn, QStringLiteral("TRANSADO")))
        return;
    int k = 0;
    int64_t refused = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i, ++k) {
            refused += conn.BeginTrans() != 0;
            refused += conn.Execute(QStringLiteral("INSERT INTO TRANSADO VALUES (%1, 'client %1')").arg(k)) != 0;
            refused += conn.CommitTrans() != 0;
        }
    }
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(AdoCommittedTransactions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void LibpqCommittedTransactions(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn, QStringLiteral("TRANSBRUT")))
        return;
    PGconn* c = conn.handle();
    PQsetnonblocking(c, 0);
    int k = 0;
    int64_t refused = 0;
    const auto run = [c](const QByteArray& sql) {
        PGresult* r = PQexec(c, sql.constData());
        const bool failed = PQresultStatus(r) != PGRES_COMMAND_OK;
        PQclear(r);
        return failed;
    };
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i, ++k) {
            refused += run("BEGIN");
            refused += run(QStringLiteral("INSERT INTO TRANSBRUT VALUES (%1, 'client %1')").arg(k).toUtf8());
            refused += run("COMMIT");
        }
    }
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(LibpqCommittedTransactions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Counts the server's CPU time of each iteration of `state` on session c, as `server_ms`.
class ServerTime {
public:
    explicit ServerTime(PGconn* c) : c_(c) {}
    void before() { start_ = bench::cpuServeur(c_); }
    void after()
    {
        const double end = bench::cpuServeur(c_);
        known_ = known_ && start_ >= 0 && end >= 0;
        total_ += end - start_;
    }
    void report(benchmark::State& state) const
    {
        if (known_)
            state.counters["server_ms"] = benchmark::Counter(total_, benchmark::Counter::kAvgIterations);
    }

private:
    PGconn* c_;
    double start_ = 0;
    double total_ = 0;
    bool known_ = true;
};

// A table of `rows` rows (K, NOM) for the saves.
bool fill(benchmark::State& state, ado::Connection& conn, const QString& table)
{
    if (!prepare(state, conn, table))
        return false;
    if (conn.Execute(QStringLiteral("INSERT INTO %1 SELECT g, 'client ' || g FROM generate_series(1, %2) g")
                         .arg(table)
                         .arg(state.range(0)))
        != 0) {
        state.SkipWithError(conn.lastError().Description.toUtf8().constData());
        return false;
    }
    return true;
}

void AdoHeldSaveOfEachRow(benchmark::State& state)
{
    ado::Connection conn;
    if (!fill(state, conn, QStringLiteral("SAUVEADO")))
        return;
    int64_t refused = 0;
    int round = 0;
    ServerTime server(conn.handle());
    for (auto _ : state) {
        server.before();
        ado::Recordset rs;
        rs.setCursorType(ado::CursorType::Dynamic);
        rs.setLockType(ado::LockType::Pessimistic);
        refused += rs.Open(QStringLiteral("SELECT * FROM SAUVEADO ORDER BY K"), &conn) != 0;
        ++round;
        for (int32_t rc = rs.MoveFirst(); rc == 0 && !rs.Eof(); rc = rs.MoveNext()) {
            refused += rs.fields().Item(1)->setValue(QStringLiteral("tour %1").arg(round)) != 0;
            refused += rs.Update() != 0;
        }
        rs.Close();
        server.after();
    }
    server.report(state);
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(AdoHeldSaveOfEachRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void LibpqVersionedUpdateOfEachRow(benchmark::State& state)
{
    ado::Connection conn;
    if (!fill(state, conn, QStringLiteral("SAUVEBRUT")))
        return;
    PGconn* c = conn.handle();
    PQsetnonblocking(c, 0);
    PQclear(PQprepare(c, "sauve", "UPDATE SAUVEBRUT SET NOM = $1 WHERE K = $2 AND xmin = $3::xid", 0, nullptr));
    int64_t refused = 0;
    int round = 0;
    ServerTime server(c);
    for (auto _ : state) {
        server.before();
        ++round;
        // The rows and their versions as read, then each one saved by its key and version.
        PGresult* rows = PQexec(c, "SELECT K, xmin FROM SAUVEBRUT ORDER BY K");
        const QByteArray name = QStringLiteral("tour %1").arg(round).toUtf8();
        for (int i = 0; i < PQntuples(rows); ++i) {
            const char* values[] = {name.constData(), PQgetvalue(rows, i, 0), PQgetvalue(rows, i, 1)};
            PGresult* r = PQexecPrepared(c, "sauve", 3, values, nullptr, nullptr, 0);
            refused += PQresultStatus(r) != PGRES_COMMAND_OK || QByteArray(PQcmdTuples(r)) != "1";
            PQclear(r);
        }
        PQclear(rows);
        server.after();
    }
    server.report(state);
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(LibpqVersionedUpdateOfEachRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
