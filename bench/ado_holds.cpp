// What keeping held records costs, beside plain libpq. Plain UPDATEs sent through libpq, one
// statement over every row and one row a statement (autocommit), on a table of 10,000 and
// 100,000 rows that is:
//   0 in a database the library never reached,
//   1 in the library's database, no record of it ever held,
//   2 carrying the record checks (a record was held there once), none held now,
//   3 while another session holds one of its records;
// the statement over every row on a table keyed by an integer (held exactly) and on one keyed by a
// timestamptz (held through its type's own hash). Each on the table vacuumed, with the server's
// CPU time an iteration (serveur_ms) where the server runs here.
// And the data layer's insert of a row outside a transaction (LIB_AjouterSQL), beside the raw
// libpq insert in autocommit, 1,000 and 10,000 rows an iteration.
// Needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_ado_holds
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
#include "ado/recordset.h"
#include "database/champs.h"
#include "database/ecriture.h"

#include "baseserveur.h"
#include "serveurpg.h"

#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <memory>

namespace {

using Session = std::unique_ptr<PGconn, decltype(&PQfinish)>;

Session ouvrir(const QString& base)
{
    auto f = bench::faitsPostgres();
    const QByteArray host = f[QStringLiteral("PGHOST")].toUtf8(), port = f[QStringLiteral("PGPORT")].toUtf8(),
                     user = f[QStringLiteral("PGUSER")].toUtf8(), pw = f[QStringLiteral("PGPASSWORD")].toUtf8(),
                     db = base.toUtf8();
    const char* keys[] = {"host", "port", "user", "password", "dbname", "options", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), pw.constData(), db.constData(),
                            "-c client_min_messages=warning", nullptr};
    return Session(PQconnectdbParams(keys, values, 0), &PQfinish);
}

void executer(PGconn* c, const QString& sql)
{
    PQclear(PQexec(c, sql.toUtf8().constData()));
}

// Runs `travail` once an iteration on a table as the previous iteration left it, vacuumed
// (outside the time measured): without it each UPDATE would meet a table that the previous ones
// and the server's own vacuum, whenever it comes, have grown or shrunk. Counts the server's CPU
// time an iteration too.
template <typename Travail>
void mesurer(benchmark::State& state, PGconn* c, const QString& table, Travail travail)
{
    double serveur = 0;
    bool connu = true;
    for (auto _ : state) {
        state.PauseTiming();
        executer(c, QStringLiteral("VACUUM ") + table);
        const double avant = bench::cpuServeur(c);
        state.ResumeTiming();
        travail();
        state.PauseTiming();
        const double apres = bench::cpuServeur(c);
        connu = connu && avant >= 0 && apres >= 0;
        serveur += apres - avant;
        state.ResumeTiming();
    }
    if (connu)
        state.counters["serveur_ms"] = benchmark::Counter(serveur, benchmark::Counter::kAvgIterations);
}

// The table of a place, a size and a key kind (0 integer, 1 timestamptz).
QString table(int64_t lieu, int64_t lignes, int64_t cle = 0)
{
    static const char* const noms[] = {"UPDNUE", "UPDLIB", "UPDGARDEE", "UPDTENUE"};
    return QStringLiteral("%1_%2%3")
        .arg(QLatin1String(noms[lieu]))
        .arg(lignes)
        .arg(QLatin1String(cle == 0 ? "" : "_T"));
}

// The key of row g (SQL over g), its type, and the first row's, which is held.
const char* const typesCle[] = {"INT", "TIMESTAMPTZ"};
const char* const valeursCle[] = {"g", "timestamptz '2000-01-01 00:00:00+00' + g * interval '1 second'"};
const char* const premieresCles[] = {"0", "'2000-01-01 00:00:00+00'"};

// The library's database opened through the data layer, a bare database beside it, and a
// session of a program holding a record of each UPDTENUE table.
struct Bases : bench::BaseServeur {
    Session nue{nullptr, &PQfinish};
    Session bibliotheque{nullptr, &PQfinish};
    ado::Connection programme;
    std::vector<std::unique_ptr<ado::Recordset>> tenues;
    int prochaineCle = 0;

    Bases()
        : BaseServeur(QStringLiteral("TENUES"), [](ado::Connection& directe) {
              directe.Execute(QStringLiteral("DROP TABLE IF EXISTS AJOUTHORS"));
              directe.Execute(QStringLiteral("DROP TABLE IF EXISTS AJOUTHORSBRUT"));
              directe.Execute(QStringLiteral("CREATE TABLE AJOUTHORS (K INT, NOM CHARACTER(20), MONTANT DECIMAL(14,2))"));
              directe.Execute(QStringLiteral("CREATE UNIQUE INDEX AJOUTHORS_P ON AJOUTHORS (K)"));
              directe.Execute(QStringLiteral("CREATE TABLE AJOUTHORSBRUT (K INT, NOM CHARACTER(20), MONTANT DECIMAL(14,2))"));
              directe.Execute(QStringLiteral("CREATE UNIQUE INDEX AJOUTHORSBRUT_P ON AJOUTHORSBRUT (K)"));
          })
    {
        if (!erreur.isEmpty())
            return;
        auto f = bench::faitsPostgres();
        const QString nom = f[QStringLiteral("PGDATABASE")];
        bibliotheque = ouvrir(nom);
        executer(bibliotheque.get(), QStringLiteral("CREATE DATABASE %1_nue").arg(nom));
        nue = ouvrir(nom + QStringLiteral("_nue"));
        if (PQstatus(nue.get()) != CONNECTION_OK || PQstatus(bibliotheque.get()) != CONNECTION_OK) {
            erreur = QStringLiteral("no bare database beside the fixture's");
            return;
        }
        programme.Open(QStringLiteral("Initial Catalog=%1;user id=%2;password=%3;Data Source=%4:%5;")
                           .arg(nom, f[QStringLiteral("PGUSER")], f[QStringLiteral("PGPASSWORD")],
                                f[QStringLiteral("PGHOST")], f[QStringLiteral("PGPORT")]));
        for (const int64_t lignes : {10000, 100000}) {
            for (int64_t cle = 0; cle < 2; ++cle) {
                for (int64_t lieu = 0; lieu < 4; ++lieu) {
                    PGconn* c = lieu == 0 ? nue.get() : bibliotheque.get();
                    const QString t = table(lieu, lignes, cle);
                    executer(c, QStringLiteral("DROP TABLE IF EXISTS ") + t);
                    executer(c, QStringLiteral("CREATE TABLE %1 (K %2 PRIMARY KEY, V INT)")
                                    .arg(t, QLatin1String(typesCle[cle])));
                    executer(c, QStringLiteral("INSERT INTO %1 SELECT %2, 0 FROM generate_series(0, %3) g")
                                    .arg(t, QLatin1String(valeursCle[cle]))
                                    .arg(lignes - 1));
                    executer(c, QStringLiteral("VACUUM ANALYZE ") + t);
                    if (lieu < 2)
                        continue;
                    // A record held: the table gets its checks; in UPDTENUE it stays held.
                    auto rs = std::make_unique<ado::Recordset>();
                    rs->setLockType(ado::LockType::Pessimistic);
                    rs->Open(QStringLiteral("SELECT * FROM %1 WHERE K = %2").arg(t, QLatin1String(premieresCles[cle])),
                             &programme);
                    rs->MoveFirst();
                    if (lieu == 3)
                        tenues.push_back(std::move(rs));
                }
            }
        }
    }
};

Bases& bases()
{
    static std::unique_ptr<Bases> b = std::make_unique<Bases>();
    return *b;
}

PGconn* sessionDe(int64_t lieu)
{
    return lieu == 0 ? bases().nue.get() : bases().bibliotheque.get();
}

// One UPDATE of every row but the one held.
void BM_UpdateToutesLesLignes(benchmark::State& state)
{
    if (!bases().prete(state))
        return;
    PGconn* c = sessionDe(state.range(0));
    const QString t = table(state.range(0), state.range(1), state.range(2));
    const QByteArray sql =
        QStringLiteral("UPDATE %1 SET V = V + 1 WHERE K > %2").arg(t, QLatin1String(premieresCles[state.range(2)])).toUtf8();
    int64_t refus = 0;
    mesurer(state, c, t, [&] {
        std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql.constData()), &PQclear);
        refus += PQresultStatus(r.get()) != PGRES_COMMAND_OK;
    });
    state.SetItemsProcessed(state.iterations() * (state.range(1) - 1));
    state.counters["refus"] = static_cast<double>(refus);
}
// The server process may run on a slower processor for a while (a shared machine's): with
// --benchmark_repetitions, the least time of the repetitions compares the places best.
BENCHMARK(BM_UpdateToutesLesLignes)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000}, {0, 1}})
    ->ArgNames({"lieu", "lignes", "cle"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// 1,000 UPDATEs of one row each, in autocommit, by a prepared statement.
void BM_UpdateUneLigne(benchmark::State& state)
{
    if (!bases().prete(state))
        return;
    PGconn* c = sessionDe(state.range(0));
    const QByteArray nom = "upd" + QByteArray::number(state.range(0)) + '_' + QByteArray::number(state.range(1));
    const QString t = table(state.range(0), state.range(1));
    const QByteArray sql = QStringLiteral("UPDATE %1 SET V = V + 1 WHERE K = $1").arg(t).toUtf8();
    PQclear(PQprepare(c, nom.constData(), sql.constData(), 0, nullptr));
    int64_t refus = 0;
    int64_t cle = 1;
    mesurer(state, c, t, [&] {
        for (int i = 0; i < 1000; ++i) {
            const QByteArray k = QByteArray::number(cle);
            cle = cle % (state.range(1) - 1) + 1;
            const char* valeurs[1] = {k.constData()};
            std::unique_ptr<PGresult, decltype(&PQclear)> r(
                PQexecPrepared(c, nom.constData(), 1, valeurs, nullptr, nullptr, 0), &PQclear);
            refus += PQresultStatus(r.get()) != PGRES_COMMAND_OK;
        }
    });
    PQclear(PQexec(c, ("DEALLOCATE " + nom).constData()));
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["refus"] = static_cast<double>(refus);
}
BENCHMARK(BM_UpdateUneLigne)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000}})
    ->ArgNames({"lieu", "lignes"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The data layer's insert outside a transaction: each row its own.
void BM_AjouterHorsTransaction(benchmark::State& state)
{
    if (!bases().prete(state))
        return;
    Bases& b = bases();
    const auto lignes = static_cast<int>(state.range(0));
    int64_t refus = 0;
    for (auto _ : state) {
        int16_t req = vora::REQNULL;
        vora::LIB_InitAjoutSQL(req, QStringLiteral("AJOUTHORS"));
        for (int i = 0; i < lignes; ++i) {
            const int k = b.prochaineCle++;
            vora::LIB_InitChamp(req, QStringLiteral("K"), k);
            vora::LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("Client ") + QString::number(k));
            vora::LIB_InitChamp(req, QStringLiteral("MONTANT"), QStringLiteral("12.50"));
            refus += vora::LIB_AjouterSQL(req, QStringLiteral("AJOUTHORS"), true) != 0;
        }
        vora::LIB_FinAjoutSQL(req);
    }
    state.SetItemsProcessed(state.iterations() * lignes);
    state.counters["refus"] = static_cast<double>(refus);
}
BENCHMARK(BM_AjouterHorsTransaction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The raw libpq insert of the same rows, in autocommit.
void BM_InsertBrutAutocommit(benchmark::State& state)
{
    if (!bases().prete(state))
        return;
    PGconn* c = bases().bibliotheque.get();
    const auto lignes = static_cast<int>(state.range(0));
    static int prochaine = 0;
    PQclear(PQprepare(c, "brut", "INSERT INTO AJOUTHORSBRUT VALUES ($1, $2, $3)", 0, nullptr));
    int64_t refus = 0;
    for (auto _ : state) {
        for (int i = 0; i < lignes; ++i) {
            const QByteArray cle = QByteArray::number(prochaine++);
            const QByteArray nom = "Client " + cle;
            const char* valeurs[3] = {cle.constData(), nom.constData(), "12.50"};
            std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexecPrepared(c, "brut", 3, valeurs, nullptr, nullptr, 0),
                                                            &PQclear);
            refus += PQresultStatus(r.get()) != PGRES_COMMAND_OK;
        }
    }
    PQclear(PQexec(c, "DEALLOCATE brut"));
    state.SetItemsProcessed(state.iterations() * lignes);
    state.counters["refus"] = static_cast<double>(refus);
}
BENCHMARK(BM_InsertBrutAutocommit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
