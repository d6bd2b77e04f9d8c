// Reading a large table through the data layer (LIB_LireSQL, then LIB_Champ of every field) against
// the engine's own fetch loop over the same rows (aim: at most 1.5 times slower) and the raw
// SQLite loop reading the same columns, in one run, at two table sizes.
#include "core/contexte.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/msgbox.h"
#include "xql/sqlitedb.h"
#include "xql/xql.h"

#include <QCoreApplication>
#include "basexql.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using bench::GrandeBase;

constexpr int64_t kPetite = 100000;
constexpr int64_t kGrande = 1000000;

// Both tables are made before the first benchmark is timed, so that none of them reads a
// table just written while the others read it settled.
GrandeBase& base(int rows)
{
    static const std::map<int, std::unique_ptr<GrandeBase>> toutes = [] {
        std::map<int, std::unique_ptr<GrandeBase>> m;
        for (const int64_t n : {kPetite, kGrande})
            m[static_cast<int>(n)] = std::make_unique<GrandeBase>(static_cast<int>(n));
        return m;
    }();
    GrandeBase& b = *toutes.at(rows);
    vora::LIB_SelectBD(b.nom);
    return b;
}

void tailles(benchmark::internal::Benchmark* b)
{
    b->Arg(kPetite)->Arg(kGrande)->Unit(benchmark::kMillisecond)->Iterations(3);
}

// Times `lire` (one pass over the rows, answering the rows read) after one untimed pass:
// every side starts from the same warm caches, whichever of them runs first.
template <typename Lecture>
void chronometrer(benchmark::State& state, Lecture lire)
{
    lire();
    int64_t lignes = 0;
    for (auto _ : state)
        lignes += lire();
    state.counters["lignes"] = static_cast<double>(lignes);
}

void BM_LireSQLEtChamp(benchmark::State& state)
{
    base(static_cast<int>(state.range(0)));
    int16_t req = vora::REQNULL;
    vora::LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM BIG ORDER BY K"));
    chronometrer(state, [req] {
        int64_t lignes = 0;
        for (int16_t op = vora::SQL_PREMIER; vora::LIB_LireSQL(req, op) == 0; op = vora::SQL_SUIVANT) {
            for (int16_t champ = 0; champ < 4; ++champ)
                benchmark::DoNotOptimize(vora::LIB_Champ(req, champ));
            ++lignes;
        }
        return lignes;
    });
    vora::LIB_FermerSQL(req);
}
BENCHMARK(BM_LireSQLEtChamp)->Apply(tailles);

void BM_FetchDuMoteur(benchmark::State& state)
{
    base(static_cast<int>(state.range(0)));
    int16_t curseur = -1;
    xql::XQLCursor(curseur);
    const QString sql = QStringLiteral("SELECT * FROM BIG ORDER BY K");
    int32_t len = static_cast<int32_t>(sql.size()) + 1;
    xql::XQLCompile(curseur, len, sql);
    QByteArray tampon(2 + 25000, '\0');
    chronometrer(state, [curseur, &tampon] {
        int64_t lignes = 0;
        for (int16_t op = 1;; op = 2) {
            int32_t longueur = static_cast<int32_t>(tampon.size());
            int32_t nombre = 1;
            if (xql::XQLFetch(curseur, op, longueur, tampon, nombre, 0, 0) != 0)
                break;
            benchmark::DoNotOptimize(QByteArray(tampon.constData() + 6, 20));
            ++lignes;
        }
        return lignes;
    });
    xql::XQLFree(curseur);
}
BENCHMARK(BM_FetchDuMoteur)->Apply(tailles);

// The raw library: the same columns of the same rows, stepped in key order.
void BM_BoucleBruteSqlite(benchmark::State& state)
{
    const GrandeBase& b = base(static_cast<int>(state.range(0)));
    const xql::DbHandle db = bench::ouvrirBrutGrandeTable(b.dossierBase());
    chronometrer(state, [&db] { return bench::lireBrutGrandeTable(db.get()); });
}
BENCHMARK(BM_BoucleBruteSqlite)->Apply(tailles);

} // namespace
