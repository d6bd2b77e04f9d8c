// Reading through the ADO stand-in compared with the raw libpq cursor loop (FETCH 1000) reading
// the same columns of the same rows, and MoveLast, on tables of 100,000 and 1,000,000 rows.
// Needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_ado_read
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
// The tables BENCH100K and BENCH1M are made once in the fixture's database.
#include "ado/connection.h"
#include "ado/recordset.h"

#include "serveurpg.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <map>
#include <memory>

namespace {

// The table of `rows` rows and the query reading it in key order.
QString tableOf(int64_t rows)
{
    return rows == 1000000 ? QStringLiteral("BENCH1M") : QStringLiteral("BENCH%1K").arg(rows / 1000);
}

QString queryOf(int64_t rows)
{
    return QStringLiteral("SELECT * FROM ") + tableOf(rows) + QStringLiteral(" ORDER BY K");
}

// Opens a connection and makes the table of state.range(0) rows once; false (with the reason in
// state) when impossible.
bool prepare(benchmark::State& state, ado::Connection& conn)
{
    const QString text = bench::texteConnexionAdo();
    if (text.isEmpty()) {
        state.SkipWithError("set VORA_POSTGRES_ENV to the facts file of a running fixture server");
        return false;
    }
    if (conn.Open(text) != 0) {
        state.SkipWithError(conn.lastError().Description.toUtf8().constData());
        return false;
    }
    bench::grandeTableServeur(conn, tableOf(state.range(0)), static_cast<int>(state.range(0)));
    return true;
}

void RecordsetForwardRead(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn))
        return;
    const int64_t Rows = state.range(0);
    const auto Lock = static_cast<ado::LockType>(state.range(1));
    const QString Query = queryOf(Rows);
    for (auto _ : state) {
        ado::Recordset rs;
        rs.setCursorType(ado::CursorType::Dynamic);
        rs.setLockType(Lock);
        rs.Open(Query, &conn);
        ado::Fields& f = rs.fields();
        qint64 n = 0;
        while (!rs.Eof()) {
            for (int i = 0; i < f.Count(); ++i)
                benchmark::DoNotOptimize(f.Item(i)->Value());
            ++n;
            rs.MoveNext();
        }
        if (n != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
// Read-only, as the data layer opens a request that only reads (its rows come without their
// address), and optimistic, as one it may write through.
BENCHMARK(RecordsetForwardRead)
    ->ArgNames({"rows", "lock"})
    ->ArgsProduct({{100000, 1000000}, {int64_t(ado::LockType::ReadOnly), int64_t(ado::LockType::Optimistic)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void LibpqCursorLoop(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn))
        return;
    const int64_t Rows = state.range(0);
    const QString Query = queryOf(Rows);
    PGconn* c = conn.handle();
    const auto exec = [c](const char* sql) { PQclear(PQexec(c, sql)); };
    for (auto _ : state) {
        exec("BEGIN");
        exec(("DECLARE plain NO SCROLL CURSOR FOR " + Query.toUtf8()).constData());
        qint64 n = 0;
        for (;;) {
            std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, "FETCH 1000 FROM plain"), &PQclear);
            const int rows = PQntuples(r.get());
            if (rows == 0)
                break;
            const int cols = PQnfields(r.get());
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j) {
                    benchmark::DoNotOptimize(PQgetvalue(r.get(), i, j));
                    benchmark::DoNotOptimize(PQgetlength(r.get(), i, j));
                }
            n += rows;
        }
        exec("CLOSE plain");
        exec("COMMIT");
        if (n != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(LibpqCursorLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Open (the server computes the held cursor) and MoveLast, measured apart.
void RecordsetOpen(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn))
        return;
    const QString Query = queryOf(state.range(0));
    for (auto _ : state) {
        ado::Recordset rs;
        rs.setLockType(ado::LockType::Optimistic);
        rs.Open(Query, &conn);
        state.PauseTiming();
        rs.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(RecordsetOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void RecordsetMoveLast(benchmark::State& state)
{
    ado::Connection conn;
    if (!prepare(state, conn))
        return;
    const int64_t Rows = state.range(0);
    const QString Query = queryOf(Rows);
    bool reached = true;
    for (auto _ : state) {
        state.PauseTiming();
        ado::Recordset rs;
        rs.setLockType(ado::LockType::Optimistic);
        rs.Open(Query, &conn);
        state.ResumeTiming();
        rs.MoveLast();
        benchmark::DoNotOptimize(rs.fields().Item(0)->Value());
        state.PauseTiming();
        reached = reached && rs.fields().Item(0)->Value().toInt() == Rows;
        rs.Close();
        state.ResumeTiming();
    }
    if (!reached)
        state.SkipWithError("MoveLast did not reach the last row");
}
BENCHMARK(RecordsetMoveLast)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
