// Rebuild rate of a large table on the server engine: the upkeep's rebuild through RECTABLE
// (without a call-back the copy, the count, the drop, the rename and the key index in one
// transaction), against the data layer's INSERT ... SELECT of the same rows into an empty table
// (no index: a lower bound) and against raw libpq running that copy with its key index in one
// transaction (the like-for-like baseline); 100,000 and 1,000,000 rows an iteration. Rows per
// second are the items processed. The transfer program works on the embedded engine only. The
// rebuild runs one round untimed first: it opens the jobs' session (two logins cost some 100 ms
// on a busy machine; the upkeep keeps the session from one table to the next) and gives the
// table its new structure.
//   Measured on 8 shared cores (ms, 100,000 / 1,000,000 rows): at load 14 the rebuild 295 / 1674,
// raw libpq 265 / 1605 (1.1x / 1.04x), INSERT ... SELECT 244 / 1022; beside LOOPS=8 busy loops
// 275 / 2071 against 433 / 1782 (0.6x / 1.2x) and 312 / 1199. Warm rounds, median of five:
// 181 / 1620, where the copy on a second session, committed and counted there (its rows' first
// reading sets their hint bits), took 310 / 2025.
// Needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_dictionary_reconstruction_serveur
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
#include "core/contexte.h"
#include "database/lecture.h"
#include "database/versions.h"
#include "dictionary/reconstruction.h"

#include "baseserveur.h"
#include "echec.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

// The model's table of each size: a longer NOM and a new column.
QString modele(const QString& table)
{
    return QStringLiteral("INSERT INTO VORSYS01 VALUES ('BIG', '%1', '0001', '0000', '0000', 'CREATE TABLE %1 USING "
                          "''%1.MKD'' (K INTEGER(4), NOM CHARACTER(30), MONTANT DECIMAL(8,2), JOUR DATE, NOUVEAU "
                          "CHARACTER(4)); CREATE UNIQUE INDEX %1_P ON %1 (K)')")
        .arg(table);
}

QString table(int lignes)
{
    return lignes >= 1000000 ? QStringLiteral("BIGREB02") : QStringLiteral("BIGREB01");
}

struct BaseReconstructionServeur : bench::BaseServeur {
    BaseReconstructionServeur()
        : BaseServeur(QStringLiteral("RECSRV"), [](ado::Connection& directe) {
              bench::grandeTableServeur(directe, QStringLiteral("BIGREB01"), 100000);
              bench::grandeTableServeur(directe, QStringLiteral("BIGREB02"), 1000000);
              directe.Execute(QStringLiteral("DROP TABLE IF EXISTS RECTABLE"));
              directe.Execute(QStringLiteral("DROP TABLE IF EXISTS VORSYS01"));
              directe.Execute(QStringLiteral("CREATE TABLE VORSYS01 (LOGICIEL CHAR(3), NOMTABLEBD CHAR(8), VERMAJEUR CHAR(4), "
                                             "VERMINEUR CHAR(4), VERREVISION CHAR(4), REQUETE VARCHAR(400))"));
              directe.Execute(QStringLiteral("CREATE UNIQUE INDEX VORSYS01_P ON VORSYS01 "
                                             "(LOGICIEL, NOMTABLEBD, VERMAJEUR, VERMINEUR, VERREVISION)"));
              for (const QString& t : {QStringLiteral("BIGREB01"), QStringLiteral("BIGREB02")}) {
                  directe.Execute(modele(t));
                  directe.Execute(QStringLiteral("DROP TABLE IF EXISTS COPIE") + t);
                  directe.Execute(QStringLiteral("CREATE TABLE COPIE%1 (K INT, NOM CHARACTER(30), MONTANT DECIMAL(14,2), "
                                                 "JOUR DATETIME, NOUVEAU CHARACTER(4))")
                                      .arg(t));
              }
          })
    {
        if (erreur.isEmpty())
            vora::LIB_EcrireVersionBD(QStringLiteral("BIG"), 1, 0, 0);
    }
};

BaseReconstructionServeur& base()
{
    static int argc = 1;
    static char nom[] = "bench_dictionary_reconstruction_serveur";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication app(argc, argv);
    static std::unique_ptr<BaseReconstructionServeur> b = std::make_unique<BaseReconstructionServeur>();
    return *b;
}

void BM_ReconstruireServeur(benchmark::State& state)
{
    if (!base().prete(state))
        return;
    const auto lignes = static_cast<int>(state.range(0));
    vora::DefinitionModele d;
    const vora::OptionsModele o;
    const vora::ContexteReconstruction c;
    const auto reconstruire = [&] {
        vora::Reconstruction r(d, o, c);
        QString resultat;
        const int32_t statut = r.xReconstruireTable(table(lignes), resultat);
        return bench::arreteSurEchec(state, statut != 0, QStringLiteral("rebuild: %1 %2").arg(statut).arg(resultat));
    };
    // A round untimed, as the baselines run on a session already open: it opens the rebuild's
    // session, which the upkeep keeps from one table to the next, and gives the table its new
    // structure, so that every timed round does the same work.
    if (reconstruire())
        return;
    for (auto _ : state) {
        if (reconstruire())
            break;
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_ReconstruireServeur)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The data layer's own copy of the same rows into an empty table of the new structure.
void BM_InsertSelectServeur(benchmark::State& state)
{
    if (!base().prete(state))
        return;
    const auto lignes = static_cast<int>(state.range(0));
    const QString t = table(lignes);
    for (auto _ : state) {
        state.PauseTiming();
        base().directe.Execute(QStringLiteral("TRUNCATE COPIE") + t);
        state.ResumeTiming();
        const int32_t statut = vora::LIB_ExecSQL(QStringLiteral("INSERT INTO COPIE%1 ( K,NOM,MONTANT,JOUR ) SELECT "
                                                                "K,NOM,MONTANT,JOUR FROM %1 ORDER BY K")
                                                     .arg(t),
                                                 false, false, false);
        if (bench::arreteSurEchec(state, statut != 0, QStringLiteral("INSERT ... SELECT: %1").arg(statut)))
            break;
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_InsertSelectServeur)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Raw libpq: a new table filled in key order and given its key index, in one transaction. The
// copy of the iteration before is dropped untimed: a drop of a large table is no part of a copy.
void BM_CopieBruteLibpq(benchmark::State& state)
{
    if (!base().prete(state))
        return;
    const auto lignes = static_cast<int>(state.range(0));
    const QByteArray t = table(lignes).toLatin1();
    PGconn* c = base().directe.handle();
    const auto executer = [&](const QByteArray& sql) {
        std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql.constData()), &PQclear);
        return bench::arreteSurEchec(state, PQresultStatus(r.get()) != PGRES_COMMAND_OK,
                                     QString::fromUtf8(PQresultErrorMessage(r.get())));
    };
    for (auto _ : state) {
        state.PauseTiming();
        const bool arret = executer("DROP TABLE IF EXISTS brut");
        state.ResumeTiming();
        if (arret
            || executer("BEGIN; CREATE TABLE brut (K INT, NOM CHARACTER(30), MONTANT DECIMAL(14,2), JOUR TIMESTAMP, "
                        "NOUVEAU CHARACTER(4)); INSERT INTO brut (K, NOM, MONTANT, JOUR) SELECT K, NOM, MONTANT, JOUR FROM "
                        + t + " ORDER BY K; CREATE UNIQUE INDEX brut_p ON brut (K); COMMIT"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_CopieBruteLibpq)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
