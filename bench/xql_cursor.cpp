// The engine's cursors on large tables: a full forward read through XQLFetch against a raw
// SQLite loop reading the same columns, at two table sizes; the same read of the rows between
// two bounds on the key, given in the statement's text or substituted, against the raw loop
// running the same WHERE (a read whose cost per row grew with the cursor's position shows here
// as a lower rate at 1 M rows than at 100 k); first, last and a move back from the last row at
// two table sizes; a row looked up by a statement of its own, and the check of the dictionary's
// file that each statement makes; the heap an open cursor holds.
#include "xql/dictionary.h"
#include "xql/sqlitedb.h"
#include "xql/xql.h"

#include "grandetable.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

constexpr const char* kCreate = "CREATE TABLE BIG USING 'BIG.MKD' (K INTEGER(4), NOM CHARACTER(20), MONTANT DECIMAL(6,2), "
                                "JOUR DATE(4)) WITH INDEX (K UNIQUE)";

// A database per table size, built once: the engine makes the table, SQLite fills its file.
struct BigDatabase {
    QTemporaryDir dir;
    QString folder;
    int16_t session = -1;

    explicit BigDatabase(int rows)
    {
        folder = dir.path() + "/db";
        xql::CreateDatabase(folder);
        xql::XQLLogin("", "", folder, folder, "", 0);
        xql::xGetSessionID(session);
        int16_t c = -1;
        xql::XQLCursor(c);
        int32_t len = 0;
        xql::XQLCompile(c, len, kCreate);
        xql::XQLFree(c);
        bench::remplirGrandeTable(folder, rows);
    }
};

BigDatabase& database(int rows)
{
    static std::map<int, std::unique_ptr<BigDatabase>> all;
    auto& d = all[rows];
    if (!d)
        d = std::make_unique<BigDatabase>(rows);
    xql::xPutSessionID(d->session);
    return *d;
}

struct Cursor {
    int16_t id = -1;
    explicit Cursor(const QString& sql)
    {
        xql::XQLCursor(id);
        int32_t len = static_cast<int32_t>(sql.size()) + 1;
        xql::XQLCompile(id, len, sql);
    }
    ~Cursor() { xql::XQLFree(id); }
    int16_t fetch(int16_t option, QByteArray& buffer)
    {
        int32_t len = static_cast<int32_t>(buffer.size()), count = 1;
        return xql::XQLFetch(id, option, len, buffer, count, 0, 0);
    }
};

void BM_ForwardReadThroughFetch(benchmark::State& state)
{
    database(static_cast<int>(state.range(0)));
    QByteArray buffer(25002, '\0');
    int64_t rows = 0;
    for (auto _ : state) {
        Cursor c("SELECT * FROM BIG ORDER BY K");
        for (int16_t st = c.fetch(1, buffer); st == 0; st = c.fetch(2, buffer))
            ++rows;
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ForwardReadThroughFetch)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The raw library doing the same work: the same columns of the same rows stepped in key order,
// each read once, nothing packed. The floor the engine is held to (at most twice this).
void BM_ForwardReadRawSqlite(benchmark::State& state)
{
    const BigDatabase& d = database(static_cast<int>(state.range(0)));
    const xql::DbHandle db = bench::ouvrirBrutGrandeTable(d.folder);
    int64_t rows = 0;
    for (auto _ : state)
        rows += bench::lireBrutGrandeTable(db.get());
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_ForwardReadRawSqlite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every row but the first and last ten, as the query grid's print request reads them.
constexpr int kBas = 10;
int haut(int rows)
{
    return rows - 11;
}

// Arguments: the table's rows, and 1 when the bounds are substituted rather than written out.
void BM_ForwardReadBetweenThroughFetch(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool lies = state.range(1) != 0;
    database(rows);
    QByteArray buffer(25002, '\0');
    int64_t read = 0;
    for (auto _ : state) {
        Cursor c(lies ? QStringLiteral("SELECT * FROM BIG WHERE K >= @BAS AND K <= @HAUT ORDER BY K")
                      : QString("SELECT * FROM BIG WHERE K >= %1 AND K <= %2 ORDER BY K").arg(kBas).arg(haut(rows)));
        if (lies) {
            const QString names = QStringLiteral("BAS") + QChar(0) + "HAUT" + QChar(0);
            const QString values = QString::number(kBas) + QChar(0) + QString::number(haut(rows)) + QChar(0);
            xql::XQLSubst(c.id, 2, static_cast<int16_t>(names.size()), names, static_cast<int16_t>(values.size()), values);
            xql::XQLExec(c.id);
        }
        for (int16_t st = c.fetch(1, buffer); st == 0; st = c.fetch(2, buffer))
            ++read;
    }
    state.SetItemsProcessed(read);
}
BENCHMARK(BM_ForwardReadBetweenThroughFetch)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ForwardReadBetweenRawSqlite(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const BigDatabase& d = database(rows);
    const xql::DbHandle db = bench::ouvrirBrutGrandeTable(d.folder);
    int64_t read = 0;
    for (auto _ : state)
        read += bench::lireBrutGrandeTableEntre(db.get(), kBas, haut(rows), state.range(1) != 0);
    state.SetItemsProcessed(read);
}
BENCHMARK(BM_ForwardReadBetweenRawSqlite)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_First(benchmark::State& state)
{
    database(static_cast<int>(state.range(0)));
    Cursor c("SELECT * FROM BIG ORDER BY K");
    QByteArray buffer(25002, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(c.fetch(1, buffer));
}
BENCHMARK(BM_First)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_Last(benchmark::State& state)
{
    database(static_cast<int>(state.range(0)));
    Cursor c("SELECT * FROM BIG ORDER BY K");
    QByteArray buffer(25002, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(c.fetch(4, buffer));
}
BENCHMARK(BM_Last)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_LastThenBack50(benchmark::State& state)
{
    database(static_cast<int>(state.range(0)));
    Cursor k("SELECT * FROM BIG ORDER BY K");
    QByteArray buffer(25002, '\0');
    for (auto _ : state) {
        k.fetch(4, buffer);
        for (int i = 0; i < 50; ++i)
            k.fetch(3, buffer);
    }
}
BENCHMARK(BM_LastThenBack50)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// One row looked up by its key, one statement each time, outside a transaction: what a
// statement costs beyond its read (the parse, the plan, the checks of its files), against the
// raw library preparing, stepping and finishing the same SELECT.
void BM_LookupStatement(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    database(rows);
    QByteArray buffer(25002, '\0');
    int found = 0, k = 0;
    for (auto _ : state) {
        Cursor c(QString("SELECT * FROM BIG WHERE K = %1 ORDER BY K").arg(k));
        found += c.fetch(1, buffer) == 0;
        k = (k + 7919) % rows;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = found;
}
BENCHMARK(BM_LookupStatement)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_LookupStatementRawSqlite(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const BigDatabase& d = database(rows);
    const xql::DbHandle db = bench::ouvrirBrutGrandeTable(d.folder);
    int found = 0, k = 0, rc = 0;
    for (auto _ : state) {
        const QString sql = QString("SELECT K, NOM, MONTANT, JOUR FROM data WHERE K = %1 ORDER BY K").arg(k);
        const xql::StmtHandle s = xql::prepare(db.get(), sql, rc);
        found += sqlite3_step(s.get()) == SQLITE_ROW;
        k = (k + 7919) % rows;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = found;
}
BENCHMARK(BM_LookupStatementRawSqlite)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// What the check that the dictionary's name still stands for the file open adds to each
// statement (a statement and its first read make it twice), at the same two sizes.
void BM_DictionaryStillNamedRawSqlite(benchmark::State& state)
{
    const BigDatabase& d = database(static_cast<int>(state.range(0)));
    int rc = 0;
    const xql::DbHandle db = xql::openDb(d.folder + "/FILE.DDF", false, rc);
    int moved = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved));
    state.counters["moved"] = moved;
}
BENCHMARK(BM_DictionaryStillNamedRawSqlite)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Heap held by an open cursor on the whole table after it has moved both ways.
void BM_CursorMemory(benchmark::State& state)
{
    database(static_cast<int>(state.range(0)));
    QByteArray buffer(25002, '\0');
    double held = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto c = std::make_unique<Cursor>("SELECT * FROM BIG ORDER BY K");
        c->fetch(1, buffer);
        for (int i = 0; i < 5000; ++i)
            c->fetch(2, buffer);
        c->fetch(4, buffer);
        for (int i = 0; i < 500; ++i)
            c->fetch(3, buffer);
        held = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
    }
    state.counters["held_bytes"] = held;
}
BENCHMARK(BM_CursorMemory)->Arg(1000000)->Iterations(1);

} // namespace
