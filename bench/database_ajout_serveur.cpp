// Insert rate into a SQL Server database through the data layer (LIB_InitChamp per field,
// LIB_AjouterSQL per record, one transaction) against the raw libpq loop inserting the same rows
// (one prepared INSERT executed per row, one transaction; aim: at most twice its time), at
// 100,000 and 1,000,000 rows an iteration.
// Needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_database_ajout_serveur
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/transactions.h"

#include "baseserveur.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

constexpr const char* kColonnes = "(K INT, NOM CHARACTER(20), MONTANT DECIMAL(14,2), JOUR DATETIME)";

// The fixture's database with two empty tables alike, AJOUTSRV for the data layer and
// AJOUTBRUT for the raw loop, opened through the data layer. Keys keep growing from one run to
// the next, so no insert collides.
struct BaseAjoutServeur : bench::BaseServeur {
    int prochaineCle = 0;
    int prochaineCleBrute = 0;

    BaseAjoutServeur()
        : BaseServeur(QStringLiteral("AJOUTSRV"), [](ado::Connection& directe) {
              for (const QString table : {QStringLiteral("AJOUTSRV"), QStringLiteral("AJOUTBRUT")}) {
                  directe.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
                  directe.Execute(QStringLiteral("CREATE TABLE ") + table + QString::fromLatin1(kColonnes));
                  directe.Execute(QStringLiteral("CREATE UNIQUE INDEX %1_P ON %1 (K)").arg(table));
              }
          })
    {
    }
};

BaseAjoutServeur& base()
{
    static std::unique_ptr<BaseAjoutServeur> b = std::make_unique<BaseAjoutServeur>();
    return *b;
}

bool basePrete(benchmark::State& state)
{
    return base().prete(state);
}

void transaction(const char* type)
{
    QString t = QString::fromLatin1(type);
    vora::LIB_TransactionBD(t);
}

void BM_AjouterSQLServeur(benchmark::State& state)
{
    if (!basePrete(state))
        return;
    BaseAjoutServeur& b = base();
    const auto lignes = static_cast<int>(state.range(0));
    int64_t refus = 0;
    for (auto _ : state) {
        transaction(vora::TRS_DEBUT);
        int16_t req = vora::REQNULL;
        vora::LIB_InitAjoutSQL(req, QStringLiteral("AJOUTSRV"));
        for (int i = 0; i < lignes; ++i) {
            const int k = b.prochaineCle++;
            vora::LIB_InitChamp(req, QStringLiteral("K"), k);
            vora::LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("Client ") + QString::number(k));
            vora::LIB_InitChamp(req, QStringLiteral("MONTANT"), QStringLiteral("12.50"));
            vora::LIB_InitChamp(req, QStringLiteral("JOUR"), QStringLiteral("20261214"));
            refus += vora::LIB_AjouterSQL(req, QStringLiteral("AJOUTSRV"), true) != 0;
        }
        vora::LIB_FinAjoutSQL(req);
        transaction(vora::TRS_ECRIRE);
    }
    state.SetItemsProcessed(state.iterations() * lignes);
    state.counters["refus"] = static_cast<double>(refus);
}
BENCHMARK(BM_AjouterSQLServeur)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InsertBrutLibpq(benchmark::State& state)
{
    if (!basePrete(state))
        return;
    BaseAjoutServeur& b = base();
    const auto lignes = static_cast<int>(state.range(0));
    PGconn* c = b.directe.handle();
    int64_t refus = 0;
    for (auto _ : state) {
        PQclear(PQexec(c, "BEGIN"));
        PQclear(PQprepare(c, "brut", "INSERT INTO AJOUTBRUT VALUES ($1, $2, $3, $4)", 0, nullptr));
        for (int i = 0; i < lignes; ++i) {
            const int k = b.prochaineCleBrute++;
            const QByteArray cle = QByteArray::number(k);
            const QByteArray nom = "Client " + cle;
            const char* valeurs[4] = {cle.constData(), nom.constData(), "12.50", "2026-12-14"};
            std::unique_ptr<PGresult, decltype(&PQclear)> r(
                PQexecPrepared(c, "brut", 4, valeurs, nullptr, nullptr, 0), &PQclear);
            refus += PQresultStatus(r.get()) != PGRES_COMMAND_OK;
        }
        PQclear(PQexec(c, "DEALLOCATE brut"));
        PQclear(PQexec(c, "COMMIT"));
    }
    state.SetItemsProcessed(state.iterations() * lignes);
    state.counters["refus"] = static_cast<double>(refus);
}
BENCHMARK(BM_InsertBrutLibpq)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
