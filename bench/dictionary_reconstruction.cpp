// Rebuild rate of a large table on the embedded engine: the upkeep's rebuild through RECTABLE
// in process and through the transfer program VOREXSQL.EXE, against the engine's own
// INSERT ... SELECT of the same rows into an empty table and against raw SQLite copying the
// data file's rows into a new file; 100,000 and 1,000,000 rows an iteration. Rows per second
// are the items processed, on the wall clock (the transfer program works in its own process).
#include "core/contexte.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/versions.h"
#include "dictionary/reconstruction.h"
#include "runtime/app.h"

#include "basexql.h"
#include "echec.h"
#include "support/chemins.h"

#include <QCoreApplication>
#include <QFile>
#include <map>
#include <memory>

namespace {

// BIG at version 1.0.0 of its software, and the model that gives it a longer NOM and a new column.
struct BaseReconstruction : bench::GrandeBase {
    explicit BaseReconstruction(int lignes) : GrandeBase(lignes)
    {
        vora::ctx().CheminBD = dossierBase();
        for (const char* sql :
             {"CREATE TABLE VORSYS01 USING 'VORSYS01.MKD' (LOGICIEL CHARACTER(3), NOMTABLEBD CHARACTER(8), "
              "VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), VERREVISION CHARACTER(4), REQUETE CHARACTER(400)) "
              "WITH INDEX (LOGICIEL UNIQUE SEG, NOMTABLEBD UNIQUE SEG, VERMAJEUR UNIQUE SEG, VERMINEUR UNIQUE SEG, "
              "VERREVISION UNIQUE)",
              "INSERT INTO VORSYS01 VALUES ('BIG', 'BIG', '0001', '0000', '0000', 'CREATE TABLE BIG USING ''BIG.MKD'' "
              "(K INTEGER(4), NOM CHARACTER(30), MONTANT DECIMAL(6,2), JOUR DATE, NOUVEAU CHARACTER(4)); "
              "CREATE UNIQUE INDEX BIG_P ON BIG (K)')",
              "CREATE TABLE COPIE USING 'COPIE.MKD' (K INTEGER(4), NOM CHARACTER(30), MONTANT DECIMAL(6,2), JOUR DATE, "
              "NOUVEAU CHARACTER(4)) WITH INDEX (K UNIQUE)"})
            vora::LIB_ExecSQL(QString::fromLatin1(sql), false, false, false);
        vora::LIB_EcrireVersionBD(QStringLiteral("BIG"), 1, 0, 0);
        // The index dictionary is read at the opening.
        QString n = nom;
        vora::LIB_FermerBD(n);
        QString usager, motDePasse, emplacement = dossierBase(), chemin = dossierBase(), code, cheminLogiciel;
        vora::LIB_OuvrirBD(n, usager, motDePasse, emplacement, chemin, false, false, false, false, code, cheminLogiciel);
    }
};

QCoreApplication& application()
{
    static int argc = 1;
    static char nom[] = "bench_dictionary_reconstruction";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

BaseReconstruction& base(int lignes)
{
    application();
    static std::map<int, std::unique_ptr<BaseReconstruction>> bases;
    auto& b = bases[lignes];
    if (!b)
        b = std::make_unique<BaseReconstruction>(lignes);
    QString nom = b->nom;
    vora::LIB_SelectBD(nom);
    vora::ctx().CheminBD = b->dossierBase();
    rt::App().setPath(b->dir.path());
    return *b;
}

void reconstruire(benchmark::State& state, const QString& externe)
{
    const auto lignes = static_cast<int>(state.range(0));
    base(lignes);
    vora::DefinitionModele d;
    const vora::OptionsModele o;
    vora::ContexteReconstruction c;
    c.CheminTransfertExterne = externe;
    for (auto _ : state) {
        vora::Reconstruction r(d, o, c);
        QString resultat;
        const int32_t statut = r.xReconstruireTable(QStringLiteral("BIG"), resultat);
        if (bench::arreteSurEchec(state, statut != 0, QStringLiteral("rebuild: %1 %2").arg(statut).arg(resultat)))
            break;
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}

void BM_ReconstruireXql(benchmark::State& state)
{
    reconstruire(state, QString());
}
BENCHMARK(BM_ReconstruireXql)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ReconstruireXqlExterne(benchmark::State& state)
{
    reconstruire(state, test::chemin("VORA_VOREXSQL"));
}
BENCHMARK(BM_ReconstruireXqlExterne)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The engine's own copy of the same rows into an empty table of the new structure.
void BM_InsertSelectXql(benchmark::State& state)
{
    const auto lignes = static_cast<int>(state.range(0));
    base(lignes);
    for (auto _ : state) {
        state.PauseTiming();
        vora::LIB_ExecSQL(QStringLiteral("DELETE FROM COPIE"), false, false, false);
        state.ResumeTiming();
        const int32_t statut = vora::LIB_ExecSQL(QStringLiteral("INSERT INTO COPIE ( K,NOM,MONTANT,JOUR ) SELECT "
                                                                "K,NOM,MONTANT,JOUR FROM BIG ORDER BY K"),
                                                 false, false, false);
        if (bench::arreteSurEchec(state, statut != 0, QStringLiteral("INSERT ... SELECT: %1").arg(statut)))
            break;
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_InsertSelectXql)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Raw SQLite: the data file's rows copied in key order into a new file with its key index.
void BM_CopieBruteSqlite(benchmark::State& state)
{
    const auto lignes = static_cast<int>(state.range(0));
    const BaseReconstruction& b = base(lignes);
    const QString cible = b.dir.path() + QStringLiteral("/BRUT.DB");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(cible);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        int rc = sqlite3_open(cible.toUtf8().constData(), &db);
        const QByteArray source = (b.dossierBase() + QStringLiteral("BIG.MKD")).toUtf8();
        const QByteArray sql = "CREATE TABLE data (K INTEGER, NOM TEXT, MONTANT REAL, JOUR INTEGER, NOUVEAU TEXT); "
                               "ATTACH '" + source + "' AS src; BEGIN; "
                               "INSERT INTO data (K, NOM, MONTANT, JOUR) SELECT K, NOM, MONTANT, JOUR FROM src.data "
                               "ORDER BY K; CREATE UNIQUE INDEX k0 ON data (K); COMMIT; DETACH src";
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        const QString raison = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        if (bench::arreteSurEchec(state, rc != SQLITE_OK, raison))
            break;
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_CopieBruteSqlite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
