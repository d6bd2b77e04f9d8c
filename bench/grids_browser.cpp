// The query grid over a big table on each engine, at 10 k and 1 M rows: the first page (the
// query opened and a screen read), the last page (End: reading from the last record), a page
// down, and the bar's jump to the far end; in the same run, the anchor: Qt's QSqlQueryModel on
// a QTableView reaching its last row over the same rows. Goals: the last page within 50 ms
// at 1 M rows, every move flat in the table's size, and memory independent of it (the grid
// holds one screen: counter "lignesTenues"; the anchor holds every row: "lignesModele").
// The 20 ms pause that the grid's paging keys make is the run time's Sleep: a standing clock
// keeps it out of the figures.
// The server half needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_grids_browser
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
#include "database/bases.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowser.h"
#include "runtime/clock.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"

#include "applihorsecran.h"
#include "basesmoteurs.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using bench::Pervasive;
using bench::Serveur;

QApplication& appli()
{
    return bench::appliHorsEcran("bench_grids_browser");
}

using BaseGrille = bench::BaseMoteur;

// The server's tables: BIGSRV01 (1 M rows, shared with the data-layer benches) and BRS10K01.
BaseGrille* base(benchmark::State& state)
{
    return bench::baseMoteur(state, QStringLiteral("BRS"), QStringLiteral("BRS10K01"));
}

// A form with the grid and its bar, the query grid on the table by key.
struct Grille {
    rt::Form form{QStringLiteral("frmBench")};
    rt::DataGrid* grid = form.add<rt::DataGrid>(QStringLiteral("grdBig"));
    rt::VScrollBar* bar = form.add<rt::VScrollBar>(QStringLiteral("vsbBig"));
    vora::clsBrowser brs;

    explicit Grille(const QString& table)
    {
        grid->move(0, 0, 9000, 4500);
        brs.Initialise(form, *grid, *bar, QStringLiteral("K"));
        vora::relierEvenements(brs, *grid, *bar);
        brs.AjouterTri(QStringLiteral("K"), QStringLiteral("SELECT NOM, MONTANT FROM %1 ORDER BY K").arg(table));
    }
    void touche(int16_t code)
    {
        int16_t k = code;
        brs.KeyDown(k, 0);
        if (k != 0)
            grid->actOnKey(k, 0);
    }
};

// The grid's paging keys pause on the run time's clock: a standing one lets them return at once.
struct HorlogeArretee {
    std::shared_ptr<rt::Clock> ancienne = rt::setClock(std::make_shared<rt::FakeClock>(QDateTime::currentDateTime()));
    ~HorlogeArretee() { rt::setClock(ancienne); }
};

void compter(benchmark::State& state, const Grille& g)
{
    state.counters["lignesTenues"] = g.grid->loadedRows();
}

// A grid over the state's table with its first page shown (on the form shown with `montrer`),
// the clock standing; null without the table.
struct GrilleAffichee {
    HorlogeArretee horloge;
    Grille g;
    GrilleAffichee(const QString& table, bool montrer) : g(table)
    {
        if (montrer)
            g.form.show();
        g.brs.Affiche();
    }
};

std::unique_ptr<GrilleAffichee> grilleAffichee(benchmark::State& state, bool montrer = false)
{
    appli();
    BaseGrille* b = base(state);
    return b ? std::make_unique<GrilleAffichee>(b->table, montrer) : nullptr;
}

void BM_PremierePage(benchmark::State& state)
{
    appli();
    BaseGrille* b = base(state);
    if (!b)
        return;
    Grille g(b->table);
    for (auto _ : state)
        g.brs.Affiche(0, QString(), QString(), true);
    compter(state, g);
}

void BM_DernierePage(benchmark::State& state)
{
    const std::unique_ptr<GrilleAffichee> a = grilleAffichee(state);
    if (!a)
        return;
    for (auto _ : state) {
        a->g.touche(rt::vbKeyEnd);
        state.PauseTiming();
        a->g.touche(rt::vbKeyHome);
        state.ResumeTiming();
    }
    compter(state, a->g);
}

void BM_PageSuivante(benchmark::State& state)
{
    const std::unique_ptr<GrilleAffichee> a = grilleAffichee(state);
    if (!a)
        return;
    for (auto _ : state)
        a->g.touche(rt::vbKeyPageDown);
    compter(state, a->g);
}

void BM_BarreVersLaFin(benchmark::State& state)
{
    const std::unique_ptr<GrilleAffichee> a = grilleAffichee(state, true);
    if (!a)
        return;
    for (auto _ : state) {
        a->g.bar->setValue(1000);
        state.PauseTiming();
        a->g.bar->setValue(1);
        state.ResumeTiming();
    }
    compter(state, a->g);
}

// The anchor: Qt's own model and view over the same rows, scrolled to the last row.
void BM_QSqlQueryModelDerniereLigne(benchmark::State& state)
{
    appli();
    BaseGrille* b = base(state);
    if (!b)
        return;
    const QString connexion = QStringLiteral("ancre%1_%2").arg(state.range(0)).arg(state.range(1));
    QSqlDatabase db;
    if (b->xql) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connexion);
        db.setDatabaseName(QDir(b->xql->dossierBase()).filePath(QStringLiteral("BIG.MKD")));
    } else {
        auto f = bench::faitsPostgres();
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connexion);
        db.setHostName(f[QStringLiteral("PGHOST")]);
        db.setPort(f[QStringLiteral("PGPORT")].toInt());
        db.setUserName(f[QStringLiteral("PGUSER")]);
        db.setPassword(f[QStringLiteral("PGPASSWORD")]);
        db.setDatabaseName(f[QStringLiteral("PGDATABASE")]);
    }
    if (!db.open()) {
        state.SkipWithError("the anchor's database does not open");
        return;
    }
    const QString table = b->xql ? QStringLiteral("data") : b->table.toLower();
    int lignes = 0;
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(QStringLiteral("SELECT NOM, MONTANT FROM %1 ORDER BY K").arg(table), db);
        QTableView view;
        view.resize(600, 300);
        view.setModel(&model);
        while (model.canFetchMore())
            model.fetchMore();
        view.scrollToBottom();
        lignes = model.rowCount();
    }
    state.counters["lignesModele"] = lignes;
}

void tailles(benchmark::internal::Benchmark* b)
{
    for (int moteur : {Pervasive, Serveur})
        for (int rows : {10000, 1000000})
            b->Args({moteur, rows});
    b->ArgNames({"serveur", "lignes"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PremierePage)->Apply(tailles)->Iterations(5);
BENCHMARK(BM_DernierePage)->Apply(tailles)->Iterations(5);
BENCHMARK(BM_PageSuivante)->Apply(tailles)->Iterations(20);
BENCHMARK(BM_BarreVersLaFin)->Apply(tailles)->Iterations(5);
BENCHMARK(BM_QSqlQueryModelDerniereLigne)->Apply(tailles)->Iterations(1);

} // namespace
