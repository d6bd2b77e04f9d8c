// Insert rate through the data layer (LIB_InitChamp per field, LIB_AjouterSQL per record) inside
// one transaction, against the raw library inserting the same rows (a prepared INSERT stepped
// per row into a data file of the same table, one transaction; aim: at most twice its time),
// and the engine's own loops: an INSERT statement per row, and its insert primitive given
// records packed beforehand. 100,000 and 1,000,000 rows an iteration.
#include "database/bases.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "runtime/msgbox.h"
#include "xql/sqlitedb.h"
#include "xql/xql.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr const char* kCreate = "CREATE TABLE AJOUT USING 'AJOUT.MKD' (K INTEGER(4), NOM CHARACTER(20), "
                                "MONTANT DECIMAL(6,2), JOUR DATE) WITH INDEX (K UNIQUE)";
// The same table for the raw loop, in a data file of its own.
constexpr const char* kCreateBrute = "CREATE TABLE BRUTE USING 'BRUTE.MKD' (K INTEGER(4), NOM CHARACTER(20), "
                                     "MONTANT DECIMAL(6,2), JOUR DATE) WITH INDEX (K UNIQUE)";

// One empty table in a database opened through the data layer (without the library's own
// requests). Keys keep growing from one run to the next, so no insert collides.
struct BaseAjout {
    QTemporaryDir dir;
    rt::ScriptedMsgBox boites;
    int prochaineCle = 0;
    int prochaineCleBrute = 0;
    QString dossier;

    BaseAjout()
    {
        qputenv("VORA_WINDOWS_DIR", dir.path().toUtf8());
        dossier = dir.path() + "/db/";
        xql::CreateDatabase(dossier);
        QString nom = "AJOUT", usager, motDePasse, emplacement = dossier, chemin = dossier, code, cheminLogiciel;
        xql::XQLLogin("", "", dossier, dossier, "", 0);
        executer(kCreate);
        executer(kCreateBrute);
        xql::XQLLogout();
        vora::LIB_OuvrirBD(nom, usager, motDePasse, emplacement, chemin, false, false, false, false, code,
                           cheminLogiciel);
    }

    static void executer(const QString& sql)
    {
        int16_t c = -1;
        xql::XQLCursor(c);
        int32_t len = static_cast<int32_t>(sql.size()) + 1;
        xql::XQLCompile(c, len, sql);
        xql::XQLFree(c);
    }
};

BaseAjout& base()
{
    static std::unique_ptr<BaseAjout> b = std::make_unique<BaseAjout>();
    return *b;
}

// Runs `inserer` (key in, status out) for state.range(0) new keys per iteration, each
// iteration in one transaction, and counts the rows refused (0: every row went in).
template <typename Inserer>
void mesurer(benchmark::State& state, Inserer inserer)
{
    BaseAjout& b = base();
    const auto lignes = static_cast<int>(state.range(0));
    int64_t refus = 0;
    for (auto _ : state) {
        vora::LIB_ExecSQL(QStringLiteral("START TRANSACTION"), true, false, false);
        for (int i = 0; i < lignes; ++i)
            refus += inserer(b.prochaineCle++) != 0;
        vora::LIB_ExecSQL(QStringLiteral("COMMIT WORK"), true, false, false);
    }
    state.SetItemsProcessed(state.iterations() * lignes);
    state.counters["refus"] = static_cast<double>(refus);
}

void BM_AjouterSQL(benchmark::State& state)
{
    base();
    int16_t req = vora::REQNULL;
    vora::LIB_InitAjoutSQL(req, QStringLiteral("AJOUT"));
    mesurer(state, [req](int k) {
        vora::LIB_InitChamp(req, QStringLiteral("K"), k);
        vora::LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("Client ") + QString::number(k));
        vora::LIB_InitChamp(req, QStringLiteral("MONTANT"), QStringLiteral("12.50"));
        vora::LIB_InitChamp(req, QStringLiteral("JOUR"), QStringLiteral("20261214"));
        return vora::LIB_AjouterSQL(req, QStringLiteral("AJOUT"), true);
    });
    vora::LIB_FinAjoutSQL(req);
}
BENCHMARK(BM_AjouterSQL)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The raw library: one prepared INSERT stepped per row into the data file of a table made by the
// engine alike (its columns and its unique index), one transaction an iteration.
void BM_InsertBrutSqlite(benchmark::State& state)
{
    BaseAjout& b = base();
    const auto lignes = static_cast<int>(state.range(0));
    int rc = 0;
    xql::DbHandle db = xql::openDb(b.dossier + "BRUTE.MKD", false, rc);
    int64_t refus = 0;
    for (auto _ : state) {
        xql::execSql(db.get(), "BEGIN");
        xql::StmtHandle ins = xql::prepare(db.get(), "INSERT INTO data VALUES (?, ?, ?, ?)", rc);
        for (int i = 0; i < lignes; ++i) {
            const int k = b.prochaineCleBrute++;
            const QByteArray nom = "Client " + QByteArray::number(k);
            sqlite3_bind_int(ins.get(), 1, k);
            sqlite3_bind_text(ins.get(), 2, nom.constData(), static_cast<int>(nom.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(ins.get(), 3, 12.5);
            sqlite3_bind_int(ins.get(), 4, 20261214);
            refus += sqlite3_step(ins.get()) != SQLITE_DONE;
            sqlite3_reset(ins.get());
        }
        xql::execSql(db.get(), "COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * lignes);
    state.counters["refus"] = static_cast<double>(refus);
}
BENCHMARK(BM_InsertBrutSqlite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertDuMoteur(benchmark::State& state)
{
    base();
    int16_t curseur = -1;
    xql::XQLCursor(curseur);
    mesurer(state, [curseur](int k) {
        const QString sql = QStringLiteral("INSERT INTO AJOUT VALUES (%1, 'Client %1', 12.50, '20261214')").arg(k);
        int32_t len = static_cast<int32_t>(sql.size()) + 1;
        return xql::XQLCompile(curseur, len, sql);
    });
    xql::XQLFree(curseur);
}
BENCHMARK(BM_InsertDuMoteur)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrimitiveDuMoteur(benchmark::State& state)
{
    base();
    // The record of the data layer's first insert, its key rewritten per row.
    int16_t req = vora::REQNULL;
    vora::LIB_InitAjoutSQL(req, QStringLiteral("AJOUT"));
    vora::LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("Client"));
    vora::LIB_InitChamp(req, QStringLiteral("MONTANT"), QStringLiteral("12.50"));
    vora::LIB_InitChamp(req, QStringLiteral("JOUR"), QStringLiteral("20261214"));
    const QByteArray tampon = vora::xLIB_Req(req).Tampon;
    const int16_t curseur = vora::xLIB_Req(req).NoCurseur;
    QByteArray enregistrement(2, '\0');
    qToLittleEndian<qint16>(static_cast<qint16>(tampon.size()), enregistrement.data());
    enregistrement += tampon;
    mesurer(state, [&enregistrement, curseur](int k) {
        qToLittleEndian<qint32>(k, enregistrement.data() + 2);
        int32_t n1 = 1, n2 = 1;
        return xql::xInsert(curseur, n1, QStringLiteral("AJOUT"), n2, enregistrement);
    });
    vora::LIB_FinAjoutSQL(req);
}
BENCHMARK(BM_PrimitiveDuMoteur)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
