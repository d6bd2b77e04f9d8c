// Insert rate through the data layer (LIB_InitChamp per field, LIB_AjouterSQL per record) inside
// one transaction, against the engine's own loops over the same rows: an INSERT statement per
// row, and its insert primitive given records packed beforehand.
#include "database/bases.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "runtime/msgbox.h"
#include "winapi/codepage.h"
#include "xql/xql.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kLignes = 10000;
constexpr const char* kCreate = "CREATE TABLE AJOUT USING 'AJOUT.MKD' (K INTEGER(4), NOM CHARACTER(20), "
                                "MONTANT DECIMAL(6,2), JOUR DATE) WITH INDEX (K UNIQUE)";

// One empty table in a database opened through the data layer (without the library's own
// requests). Keys keep growing from one run to the next, so no insert collides.
struct BaseAjout {
    QTemporaryDir dir;
    rt::ScriptedMsgBox boites;
    int prochaineCle = 0;

    BaseAjout()
    {
        qputenv("VORA_WINDOWS_DIR", dir.path().toUtf8());
        const QString dossier = dir.path() + "/db/";
        xql::CreateDatabase(dossier);
        QString nom = "AJOUT", usager, motDePasse, emplacement = dossier, chemin = dossier, code, cheminLogiciel;
        xql::XQLLogin("", "", dossier, dossier, "", 0);
        executer(kCreate);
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

void transaction(const char* instruction)
{
    vora::LIB_ExecSQL(QString::fromLatin1(instruction), true, false, false);
}

void BM_AjouterSQL(benchmark::State& state)
{
    BaseAjout& b = base();
    int16_t req = vora::REQNULL;
    vora::LIB_InitAjoutSQL(req, QStringLiteral("AJOUT"));
    int64_t refus = 0;
    for (auto _ : state) {
        transaction("START TRANSACTION");
        for (int i = 0; i < kLignes; ++i) {
            const int k = b.prochaineCle++;
            vora::LIB_InitChamp(req, QStringLiteral("K"), k);
            vora::LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("Client ") + QString::number(k));
            vora::LIB_InitChamp(req, QStringLiteral("MONTANT"), QStringLiteral("12.50"));
            vora::LIB_InitChamp(req, QStringLiteral("JOUR"), QStringLiteral("20261214"));
            refus += vora::LIB_AjouterSQL(req, QStringLiteral("AJOUT"), true) != 0;
        }
        transaction("COMMIT WORK");
    }
    vora::LIB_FinAjoutSQL(req);
    state.SetItemsProcessed(state.iterations() * kLignes);
    state.counters["refus"] = static_cast<double>(refus);   // 0: every row went in
}
BENCHMARK(BM_AjouterSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InsertDuMoteur(benchmark::State& state)
{
    BaseAjout& b = base();
    int16_t curseur = -1;
    xql::XQLCursor(curseur);
    int64_t refus = 0;
    for (auto _ : state) {
        transaction("START TRANSACTION");
        for (int i = 0; i < kLignes; ++i) {
            const int k = b.prochaineCle++;
            const QString sql = QStringLiteral("INSERT INTO AJOUT VALUES (%1, 'Client %1', 12.50, '20261214')").arg(k);
            int32_t len = static_cast<int32_t>(sql.size()) + 1;
            refus += xql::XQLCompile(curseur, len, sql) != 0;
        }
        transaction("COMMIT WORK");
    }
    xql::XQLFree(curseur);
    state.SetItemsProcessed(state.iterations() * kLignes);
    state.counters["refus"] = static_cast<double>(refus);   // 0: every row went in
}
BENCHMARK(BM_InsertDuMoteur)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrimitiveDuMoteur(benchmark::State& state)
{
    BaseAjout& b = base();
    // The record of the data layer's first insert, its key rewritten per row.
    int16_t req = vora::REQNULL;
    vora::LIB_InitAjoutSQL(req, QStringLiteral("AJOUT"));
    vora::LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("Client"));
    vora::LIB_InitChamp(req, QStringLiteral("MONTANT"), QStringLiteral("12.50"));
    vora::LIB_InitChamp(req, QStringLiteral("JOUR"), QStringLiteral("20261214"));
    const QString tampon = vora::xLIB_Req(req).Tampon;
    const int16_t curseur = vora::xLIB_Req(req).NoCurseur;
    QByteArray enregistrement(2, '\0');
    qToLittleEndian<qint16>(static_cast<qint16>(tampon.size()), enregistrement.data());
    enregistrement += winapi::toWindows1252(tampon);
    int64_t refus = 0;
    for (auto _ : state) {
        transaction("START TRANSACTION");
        for (int i = 0; i < kLignes; ++i) {
            qToLittleEndian<qint32>(b.prochaineCle++, enregistrement.data() + 2);
            int32_t n1 = 1, n2 = 1;
            refus += xql::xInsert(curseur, n1, QStringLiteral("AJOUT"), n2, enregistrement) != 0;
        }
        transaction("COMMIT WORK");
    }
    vora::LIB_FinAjoutSQL(req);
    state.SetItemsProcessed(state.iterations() * kLignes);
    state.counters["refus"] = static_cast<double>(refus);   // 0: every row went in
}
BENCHMARK(BM_PrimitiveDuMoteur)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
