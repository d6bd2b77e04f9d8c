// Saves of one record by 1, 2, 4 and 8 programs at once, on both engines: each program adds 1
// to the record until it has landed its share, through the data layer as a user's program does
// (LIB_OuvrirSQL for writing, LIB_LireSQL without the record lock, LIB_ModifierSQL; read again
// after a refusal), against the raw library doing the same increments in the same program
// (sqlite3 on a data file of the same table, libpq on a table alike: the value read, then an
// UPDATE that lands only while the value is still the one read). Timed from the moment every
// program is ready to the last one's end; counted: landed saves a second, the refusals as
// changed since read (80), the answers 84 and 85 (none expected on a quiet machine, but on the
// server, whose sessions give up at once on a row another one keeps locked: 84), and of those the
// ones answered before the engine's busy wait ("early"; on the server, 84 only).
// The embedded engine alone:
//   build/bench/bench_database_sauvegardes
// Both engines (the server's cases skip without a running server):
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_database_sauvegardes
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
//
// Each program is this one started again with "--programme": it opens the database, says
// "pret <status>", waits for a line, saves, and answers "<landed> <80> <84> <85> <early> <other>".
#include "database/bases.h"
#include "database/champs.h"
#include "database/donnees.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/msgbox.h"
#include "xql/sqlitedb.h"
#include "xql/xql.h"

#include "serveurpg.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParProgramme = 20;   // the saves each program lands

enum Moteur { Pervasive = 0, Serveur = 1 };
enum Voie { Couche = 0, Brute = 1 };

// The counts one program answers; `tot`: the 84 and 85 answered before the engine's busy wait.
struct Comptes {
    int64_t poses = 0, conflits = 0, occupe84 = 0, occupe85 = 0, tot = 0, autres = 0;
    Comptes& operator+=(const Comptes& c)
    {
        poses += c.poses;
        conflits += c.conflits;
        occupe84 += c.occupe84;
        occupe85 += c.occupe85;
        tot += c.tot;
        autres += c.autres;
        return *this;
    }
};

// Counts one try's answer (0 landed, 80 changed since read, 84, 85, anything else), which took
// `ms`.
void compter(Comptes& c, int statut, qint64 ms)
{
    if (statut == 0)
        ++c.poses;
    else if (statut == 80)
        ++c.conflits;
    else if (statut == 84 || statut == 85) {
        ++(statut == 84 ? c.occupe84 : c.occupe85);
        c.tot += ms < xql::kBusyWaitMs;
    } else
        ++c.autres;
}

// ---- The programs -------------------------------------------------------------------------

// Tries `essai` until `fois` tries landed (a bound of a thousand tries a save against a hang).
template <typename Essai>
Comptes jusquaPoses(int fois, Essai essai)
{
    Comptes c;
    for (int n = 0; c.poses < fois && n < fois * 1000; ++n) {
        QElapsedTimer duree;
        duree.start();
        const int statut = essai();
        compter(c, statut, duree.elapsed());
    }
    return c;
}

Comptes sauverParLaCouche(const QString& table, int fois)
{
    const QString instruction = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE K = 1");
    return jusquaPoses(fois, [&] {
        int16_t req = vora::REQNULL;
        int16_t statut = vora::LIB_OuvrirSQL(req, instruction, false, vora::SQL_ECRITURE);
        if (statut == 0)
            statut = vora::LIB_LireSQL(req, vora::SQL_PREMIER, vora::SQL_NOLOCK, false);
        if (statut == 0) {
            vora::LIB_InitChamp(req, QStringLiteral("N"), vora::LIB_Champ(req, QStringLiteral("N")).trimmed().toInt() + 1);
            statut = vora::LIB_ModifierSQL(req, table, false);
        }
        vora::LIB_FermerSQL(req);
        return statut;
    });
}

// The raw increments on the embedded engine's data file: 80 when the value changed since read,
// 85 when SQLite answered busy.
Comptes sauverSqlite(const QString& fichier, int fois)
{
    int rc = 0;
    xql::DbHandle db = xql::openDb(fichier, false, rc);
    xql::StmtHandle lire = xql::prepare(db.get(), QStringLiteral("SELECT N FROM data WHERE K = 1"), rc);
    xql::StmtHandle ecrire = xql::prepare(db.get(), QStringLiteral("UPDATE data SET N = ?1 + 1 WHERE K = 1 AND N = ?1"), rc);
    return jusquaPoses(fois, [&] {
        int lu = sqlite3_step(lire.get());
        const sqlite3_int64 n = sqlite3_column_int64(lire.get(), 0);
        sqlite3_reset(lire.get());
        if (lu != SQLITE_ROW)
            return (lu & 0xFF) == SQLITE_BUSY ? 85 : -1;
        sqlite3_bind_int64(ecrire.get(), 1, n);
        const int ecrit = sqlite3_step(ecrire.get());
        sqlite3_reset(ecrire.get());
        if (ecrit != SQLITE_DONE)
            return (ecrit & 0xFF) == SQLITE_BUSY ? 85 : -1;
        return sqlite3_changes(db.get()) == 1 ? 0 : 80;
    });
}

// The same on the server through libpq, in autocommit.
Comptes sauverLibpq(const QString& table, int fois)
{
    auto f = bench::faitsPostgres();
    const QByteArray texte = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                 .arg(f[QStringLiteral("PGHOST")], f[QStringLiteral("PGPORT")], f[QStringLiteral("PGDATABASE")],
                                      f[QStringLiteral("PGUSER")], f[QStringLiteral("PGPASSWORD")])
                                 .toUtf8();
    PGconn* c = PQconnectdb(texte.constData());
    const QByteArray t = table.toUtf8();
    PQclear(PQprepare(c, "lire", "SELECT N FROM " + t + " WHERE K = 1", 0, nullptr));
    PQclear(PQprepare(c, "ecrire", "UPDATE " + t + " SET N = $1::int + 1 WHERE K = 1 AND N = $1::int", 0, nullptr));
    Comptes comptes = jusquaPoses(fois, [&] {
        PGresult* lu = PQexecPrepared(c, "lire", 0, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(lu) != PGRES_TUPLES_OK || PQntuples(lu) != 1) {
            PQclear(lu);
            return -1;
        }
        const QByteArray n = PQgetvalue(lu, 0, 0);
        PQclear(lu);
        const char* valeurs[] = {n.constData()};
        PGresult* ecrit = PQexecPrepared(c, "ecrire", 1, valeurs, nullptr, nullptr, 0);
        const int statut = PQresultStatus(ecrit) != PGRES_COMMAND_OK ? -1 : QByteArray(PQcmdTuples(ecrit)) == "1" ? 0 : 80;
        PQclear(ecrit);
        return statut;
    });
    PQfinish(c);
    return comptes;
}

// The program started by the bench: opens the database, answers "pret <status>", waits for a
// line on its input, makes its saves and answers their counts.
int programme(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const int moteur = std::atoi(argv[2]);
    const int voie = std::atoi(argv[3]);
    const int fois = std::atoi(argv[4]);
    const QString lieu = QString::fromLocal8Bit(argv[5]);   // the folder, or the data layer's location
    rt::ScriptedMsgBox boites;
    QTemporaryDir propre;
    qputenv("VORA_WINDOWS_DIR", propre.path().toUtf8());
    int16_t statut = 0;
    if (voie == Couche) {
        QString nom = QStringLiteral("SAUVE"), usager, motDePasse, emplacement = lieu, chemin = propre.path(), code,
                cheminLogiciel;
        if (moteur == Serveur) {
            auto f = bench::faitsPostgres();
            usager = f[QStringLiteral("PGUSER")];
            motDePasse = f[QStringLiteral("PGPASSWORD")];
        } else {
            chemin = lieu;
        }
        statut = vora::LIB_OuvrirBD(nom, usager, motDePasse, emplacement, chemin, false, false, false, false, code,
                                    cheminLogiciel);
    }
    std::cout << "pret " << statut << std::endl;
    std::string go;
    if (!std::getline(std::cin, go) || statut != 0)
        return 1;
    Comptes c;
    if (voie == Couche)
        c = sauverParLaCouche(moteur == Serveur ? QStringLiteral("SAUVESRV") : QStringLiteral("SAUVE"), fois);
    else if (moteur == Serveur)
        c = sauverLibpq(QStringLiteral("SAUVEBRUT"), fois);
    else
        c = sauverSqlite(lieu + QStringLiteral("SAUVEBRUT.MKD"), fois);
    std::cout << c.poses << ' ' << c.conflits << ' ' << c.occupe84 << ' ' << c.occupe85 << ' ' << c.tot << ' '
              << c.autres << std::endl;
    return 0;
}

// ---- The bench --------------------------------------------------------------------------

// The embedded engine's database: the table SAUVE for the data layer and SAUVEBRUT alike for
// the raw loop, each with its record (1, 0). Made once.
struct BaseEmbarquee {
    QTemporaryDir dir;
    QString dossier;

    BaseEmbarquee() : dossier(dir.path() + "/db/")
    {
        xql::CreateDatabase(dossier);
        xql::XQLLogin("", "", dossier, dossier, "", 0);
        for (const char* table : {"SAUVE", "SAUVEBRUT"}) {
            executer(QStringLiteral("CREATE TABLE %1 USING '%1.MKD' (K INTEGER(4), N INTEGER(4)) WITH INDEX (K UNIQUE)")
                         .arg(QLatin1String(table)));
            executer(QStringLiteral("INSERT INTO %1 VALUES (1, 0)").arg(QLatin1String(table)));
        }
        xql::XQLLogout();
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

// The server's tables SAUVESRV and SAUVEBRUT, each with its record (1, 0); the data layer's
// location of the database. Empty, the reason in `erreur`, when there is no server.
struct BaseDistante {
    QTemporaryDir dir;
    QString lieu, erreur;

    BaseDistante()
    {
        auto f = bench::faitsPostgres();
        ado::Connection c;
        if (f.empty() || c.Open(bench::texteConnexionAdo()) != 0) {
            erreur = f.empty() ? QStringLiteral("set VORA_POSTGRES_ENV to the facts file of a running fixture server")
                               : c.lastError().Description;
            return;
        }
        for (const char* table : {"SAUVESRV", "SAUVEBRUT"}) {
            const QString t = QLatin1String(table);
            c.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
            c.Execute(QStringLiteral("CREATE TABLE %1 (K INT, N INT)").arg(t));
            c.Execute(QStringLiteral("CREATE UNIQUE INDEX %1_P ON %1 (K)").arg(t));
            c.Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 0)").arg(t));
        }
        lieu = dir.path() + u';' + f[QStringLiteral("PGDATABASE")] + u';' + f[QStringLiteral("PGHOST")] + u':'
               + f[QStringLiteral("PGPORT")];
    }
};

// Starts `programmes` programs on the database, times their saves from the moment all are
// ready; their counts summed in `total`. False, the reason given to the benchmark, on a failure.
bool lancer(benchmark::State& state, int moteur, int voie, int programmes, const QString& lieu, Comptes& total,
            double& secondes)
{
    const QString soi = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    std::vector<std::unique_ptr<QProcess>> p;
    for (int i = 0; i < programmes; ++i) {
        p.push_back(std::make_unique<QProcess>());
        p.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.back()->start(soi, {QStringLiteral("--programme"), QString::number(moteur), QString::number(voie),
                              QString::number(kParProgramme), lieu});
    }
    const auto ligne = [](QProcess& q) {
        while (!q.canReadLine())
            if (!q.waitForReadyRead(600000))
                return QString();
        return QString::fromUtf8(q.readLine()).trimmed();
    };
    for (auto& q : p) {
        const QString pret = ligne(*q);
        if (pret != QStringLiteral("pret 0")) {
            state.SkipWithError(("a program could not open the database: " + pret).toUtf8().constData());
            return false;
        }
    }
    QElapsedTimer montre;
    montre.start();
    for (auto& q : p) {
        q->write("go\n");
        q->waitForBytesWritten();
    }
    for (auto& q : p) {
        const QStringList n = ligne(*q).split(u' ');
        if (n.size() != 6) {
            state.SkipWithError("a program gave no counts");
            return false;
        }
        total += Comptes{n[0].toLongLong(), n[1].toLongLong(), n[2].toLongLong(),
                         n[3].toLongLong(), n[4].toLongLong(), n[5].toLongLong()};
    }
    secondes = static_cast<double>(montre.nsecsElapsed()) / 1e9;
    for (auto& q : p)
        q->waitForFinished();
    return true;
}

void BM_Sauvegardes(benchmark::State& state)
{
    const int programmes = int(state.range(0));
    const int voie = int(state.range(1));
    const int moteur = int(state.range(2));
    static std::unique_ptr<BaseEmbarquee> embarquee;
    static std::unique_ptr<BaseDistante> distante;
    QString lieu;
    if (moteur == Pervasive) {
        if (!embarquee)
            embarquee = std::make_unique<BaseEmbarquee>();
        lieu = embarquee->dossier;
    } else {
        if (!distante)
            distante = std::make_unique<BaseDistante>();
        if (!distante->erreur.isEmpty()) {
            state.SkipWithError(distante->erreur.toUtf8().constData());
            return;
        }
        lieu = distante->lieu;
    }
    Comptes total;
    double secondesTotal = 0;
    for (auto _ : state) {
        double secondes = 0;
        if (!lancer(state, moteur, voie, programmes, lieu, total, secondes))
            return;
        state.SetIterationTime(secondes);
        secondesTotal += secondes;
    }
    state.counters["saves/s"] = static_cast<double>(total.poses) / secondesTotal;
    const auto parIteration = benchmark::Counter::kAvgIterations;
    state.counters["80"] = benchmark::Counter(static_cast<double>(total.conflits), parIteration);
    state.counters["84"] = benchmark::Counter(static_cast<double>(total.occupe84), parIteration);
    state.counters["85"] = benchmark::Counter(static_cast<double>(total.occupe85), parIteration);
    state.counters["early"] = benchmark::Counter(static_cast<double>(total.tot), parIteration);
    state.counters["other"] = benchmark::Counter(static_cast<double>(total.autres), parIteration);
}
BENCHMARK(BM_Sauvegardes)
    ->ArgNames({"programs", "raw", "engine"})
    ->ArgsProduct({{1, 2, 4, 8}, {Couche, Brute}, {Pervasive, Serveur}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--programme")
        return programme(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
