// Reading 1,000,000 rows of a SQL Server database through the data layer (LIB_LireSQL and
// LIB_Champ per row) against a plain libpq cursor loop (FETCH 1000) over the same rows, in one
// run (aim: at most 1.5 times slower), the opening alone (part of the read), and the read of
// the last row (aim: under 50 ms).
// Needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_database_lecture_serveur
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
// The table BIGSRV01 is made once in the fixture's database.
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"

#include "baseserveur.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <map>
#include <memory>

namespace {

constexpr int kLignes = 1000000;
const QString kRequete = QStringLiteral("SELECT * FROM BIGSRV01 ORDER BY K");

// The fixture's database with the table, opened through the data layer (without the library's
// own requests).
struct GrandeBaseServeur : bench::BaseServeur {
    GrandeBaseServeur()
        : BaseServeur(QStringLiteral("BIGSRV"), [](ado::Connection& directe) {
              bench::grandeTableServeur(directe, QStringLiteral("BIGSRV01"), kLignes);
          })
    {
    }
};

GrandeBaseServeur& base()
{
    static std::unique_ptr<GrandeBaseServeur> b = std::make_unique<GrandeBaseServeur>();
    return *b;
}

bool basePrete(benchmark::State& state)
{
    return base().prete(state);
}

// Every row read, once per iteration.
void verifierLignes(benchmark::State& state, int64_t lignes)
{
    if (lignes != state.iterations() * kLignes)
        state.SkipWithError("wrong row count");
    state.SetItemsProcessed(lignes);
}

void BM_LireSQLEtChampServeur(benchmark::State& state)
{
    if (!basePrete(state))
        return;
    int64_t lignes = 0;
    for (auto _ : state) {
        // Read only: a request opened for writing locks each row it reads.
        int16_t req = vora::REQNULL;
        vora::LIB_OuvrirSQL(req, kRequete, true, vora::SQL_LECTURE);
        for (int16_t op = vora::SQL_PREMIER; vora::LIB_LireSQL(req, op) == 0; op = vora::SQL_SUIVANT) {
            benchmark::DoNotOptimize(vora::LIB_Champ(req, 1));
            ++lignes;
        }
        vora::LIB_FermerSQL(req);
    }
    verifierLignes(state, lignes);
}
BENCHMARK(BM_LireSQLEtChampServeur)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BouclePlaineLibpq(benchmark::State& state)
{
    if (!basePrete(state))
        return;
    PGconn* c = base().directe.handle();
    const auto executer = [c](const QString& sql) { PQclear(PQexec(c, sql.toUtf8().constData())); };
    int64_t lignes = 0;
    for (auto _ : state) {
        executer(QStringLiteral("BEGIN"));
        executer(QStringLiteral("DECLARE plain NO SCROLL CURSOR FOR ") + kRequete);
        for (;;) {
            std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, "FETCH 1000 FROM plain"), &PQclear);
            const int n = PQntuples(r.get());
            if (n == 0)
                break;
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(r.get(), i, 1), PQgetlength(r.get(), i, 1)));
            lignes += n;
        }
        executer(QStringLiteral("CLOSE plain"));
        executer(QStringLiteral("COMMIT"));
    }
    verifierLignes(state, lignes);
}
BENCHMARK(BM_BouclePlaineLibpq)->Unit(benchmark::kMillisecond)->Iterations(3);

// The opening alone: the server computes the whole result for the held cursor there.
void BM_OuvrirServeur(benchmark::State& state)
{
    if (!basePrete(state))
        return;
    for (auto _ : state) {
        int16_t req = vora::REQNULL;
        vora::LIB_OuvrirSQL(req, kRequete, true, vora::SQL_LECTURE);
        state.PauseTiming();
        vora::LIB_FermerSQL(req);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OuvrirServeur)->Unit(benchmark::kMillisecond)->Iterations(5);

// The last row of a request just opened (the open itself is not measured).
void BM_DernierServeur(benchmark::State& state)
{
    if (!basePrete(state))
        return;
    bool atteint = true;
    for (auto _ : state) {
        state.PauseTiming();
        int16_t req = vora::REQNULL;
        vora::LIB_OuvrirSQL(req, kRequete, true, vora::SQL_LECTURE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(vora::LIB_LireSQL(req, vora::SQL_DERNIER));
        state.PauseTiming();
        atteint = atteint && vora::LIB_Champ(req, 0) == QString::number(kLignes);
        vora::LIB_FermerSQL(req);
        state.ResumeTiming();
    }
    if (!atteint)
        state.SkipWithError("the last row was not reached");
}
BENCHMARK(BM_DernierServeur)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
