// The query grid's print and export between bounds, on each engine, at 10 k and 1 M rows: the
// print request opened with a bound on the key (all rows but the first and last ten), its
// rows read block by block into the page buffer, exported to a ";"-delimited file, or printed
// to a PDF through the page composition. In the same run, the raw libraries doing the same
// reading and writing: sqlite3 on the table's file and libpq's cursor on the server, each
// writing the same ";" lines. Counters: rows a second (items), the page buffer's rows
// ("lignesTenues": the same at both sizes), and the resident memory after the run ("rssMo":
// flat from 10 k to 1 M rows, since the request is read one block at a time).
// The hand-filled grid's export (bench_gridprint_export) is the figure to compare with.
// The server half needs a running server:
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_gridprint_requete
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
#include "database/bases.h"
#include "datagrid/datagrid.h"
#include "gridprint/compositionSql.h"
#include "gridprint/exportBrowserSql.h"
#include "gridprint/fichierexport.h"
#include "gridprint/requeteImpression.h"
#include "gridprint/sourceLignesSql.h"
#include "grids/clsBrowser.h"
#include "print/libimpri.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"

#include "applihorsecran.h"
#include "basesmoteurs.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <memory>

namespace {

using bench::Pervasive;
using bench::Serveur;

void appli()
{
    bench::appliHorsEcran("bench_gridprint_requete");
}

using Base = bench::BaseMoteur;

Base* base(benchmark::State& state)
{
    return bench::baseMoteur(state, QStringLiteral("IMP"), QStringLiteral("IMP10K01"));
}

double rssMo()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> champs = f.readAll().split(' ');
    return champs.size() > 1 ? champs[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

// The grid on the table by key, and its print request between the bounds.
struct Impression {
    rt::Form form{QStringLiteral("frmBench")};
    rt::DataGrid* grid = form.add<rt::DataGrid>(QStringLiteral("grdBig"));
    rt::VScrollBar* bar = form.add<rt::VScrollBar>(QStringLiteral("vsbBig"));
    vora::clsBrowser brs;
    vora::RequeteImpression requete;
    vora::SourceLignesSql source;
    vora::OptionsImpression options;

    Impression(const QString& table, int rows)
    {
        grid->move(0, 0, 9000, 4500);
        brs.Initialise(form, *grid, *bar, QStringLiteral("K"));
        brs.AjouterTri(QStringLiteral("K"), QStringLiteral("SELECT NOM, MONTANT, JOUR FROM %1 ORDER BY K").arg(table));
        brs.Affiche();
        requete.ouvrir(brs.NoRequete(), brs.Tri(0).Requete,
                       {{QStringLiteral("K"), vora::kBorneEntier, QStringLiteral("10"), QString::number(rows - 11), true}},
                       true, {});
        source.NoReqImpression = requete.numero();
        source.RequeteImpression = requete.texte();
        options.ListeColonnesImp = QStringLiteral("~1~~2~~3~");
        options.TitreImpression = QStringLiteral("Bench");
    }
};

void compter(benchmark::State& state, int64_t lignes)
{
    state.SetItemsProcessed(state.iterations() * lignes);
    state.counters["lignesTenues"] = vora::SourceLignesSql::kNbRangees;
    state.counters["rssMo"] = rssMo();
}

void ExportRequete(benchmark::State& state)
{
    appli();
    Base* b = base(state);
    if (!b)
        return;
    const int rows = int(state.range(1));
    const QString chemin = QDir::temp().filePath(QStringLiteral("bench_requete.txt"));
    for (auto _ : state) {
        Impression imp(b->table, rows);
        vora::SourceBrowserSql source(imp.brs, imp.source, imp.options);
        vora::OptionsExport o;
        o.delimiteur = u';';
        o.partiesRognees = false;
        std::unique_ptr<vora::FichierExport> fichier = vora::xOuvrirFichierExport(chemin);
        bool fin = false;
        if (!fichier || !vora::ExporterVersFichier(source, o, *fichier, fin))
            state.SkipWithError("export failed");
        fichier->Fermer();
    }
    compter(state, rows - 20);
    QFile::remove(chemin);
}
BENCHMARK(ExportRequete)
    ->ArgsProduct({{Pervasive, Serveur}, {10000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void ImprimerRequete(benchmark::State& state)
{
    appli();
    Base* b = base(state);
    if (!b)
        return;
    const int rows = int(state.range(1));
    const QString pdf = QDir::temp().filePath(QStringLiteral("bench_requete.pdf"));
    vora::xIMP_PauseEntrePages(0);
    for (auto _ : state) {
        Impression imp(b->table, rows);
        imp.options.Sortie = 1;
        vora::EtatImpressionGrille etat;
        vora::IMP_Initialise(false, false, 1, true, QVariant(), QVariant(), false, QString(), pdf, 0, false, 0, false, 0,
                             false, QString());
        vora::CompositionGrilleSql composition(imp.brs, imp.source, imp.options, etat);
        bool annuler = false;
        composition.ImprimerGrille(annuler);
        if (etat.PageEntamee)
            vora::IMP_NouvellePage();
        vora::IMP_FinDocument();
        vora::IMP_fin();
    }
    compter(state, rows - 20);
    state.counters["pdfMo"] = double(QFileInfo(pdf).size()) / (1024 * 1024);
    QFile::remove(pdf);
}
BENCHMARK(ImprimerRequete)
    ->ArgsProduct({{Pervasive, Serveur}, {10000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The raw libraries: the same rows read and written as ";" lines.
void BrutSqlite(benchmark::State& state)
{
    Base* b = base(state);
    if (!b)
        return;
    const int rows = int(state.range(1));
    const QString chemin = QDir::temp().filePath(QStringLiteral("bench_brut.txt"));
    for (auto _ : state) {
        int rc = 0;
        xql::DbHandle db = xql::openDb(QDir(b->xql->dossierBase()).filePath("BIG.MKD"), false, rc);
        xql::StmtHandle s =
            xql::prepare(db.get(), "SELECT NOM, MONTANT, JOUR FROM data WHERE K >= ? AND K <= ? ORDER BY K", rc);
        sqlite3_bind_int(s.get(), 1, 10);
        sqlite3_bind_int(s.get(), 2, rows - 11);
        std::FILE* f = std::fopen(chemin.toLocal8Bit().constData(), "wb");
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            std::fprintf(f, "\"%s\";%.2f;%lld;\r\n", reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)),
                         sqlite3_column_double(s.get(), 1), static_cast<long long>(sqlite3_column_int64(s.get(), 2)));
        std::fclose(f);
    }
    compter(state, rows - 20);
    QFile::remove(chemin);
}
BENCHMARK(BrutSqlite)->ArgsProduct({{Pervasive}, {10000, 1000000}})->Unit(benchmark::kMillisecond)->Iterations(1);

void BrutLibpq(benchmark::State& state)
{
    Base* b = base(state);
    if (!b)
        return;
    const int rows = int(state.range(1));
    const QString chemin = QDir::temp().filePath(QStringLiteral("bench_brut.txt"));
    PGconn* c = b->serveur->directe.handle();
    const auto exec = [c](const QByteArray& sql) { PQclear(PQexec(c, sql.constData())); };
    for (auto _ : state) {
        std::FILE* f = std::fopen(chemin.toLocal8Bit().constData(), "wb");
        exec("BEGIN");
        exec("DECLARE brut NO SCROLL CURSOR FOR SELECT NOM, MONTANT, JOUR FROM " + b->table.toUtf8()
             + " WHERE K >= 10 AND K <= " + QByteArray::number(rows - 11) + " ORDER BY K");
        for (;;) {
            std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, "FETCH 1000 FROM brut"), &PQclear);
            const int n = PQntuples(r.get());
            if (n == 0)
                break;
            for (int i = 0; i < n; ++i)
                std::fprintf(f, "\"%s\";%s;%s;\r\n", PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1),
                             PQgetvalue(r.get(), i, 2));
        }
        exec("CLOSE brut");
        exec("COMMIT");
        std::fclose(f);
    }
    compter(state, rows - 20);
    QFile::remove(chemin);
}
BENCHMARK(BrutLibpq)->ArgsProduct({{Serveur}, {10000, 1000000}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
