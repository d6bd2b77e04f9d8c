// A read of one row by its key on the server, in each form a program writes it, against libpq's
// PQexecParams doing the same read in the same program, at tables of 100,000 and 1,000,000 rows,
// on the server directly (link 0) and through a relay that holds what passes 1 ms each way (link 1,
// a network's latency):
//   Texte          LIB_OuvrirSQL("SELECT ... WHERE K = n") + LIB_LireSQL(SQL_PREMIER) + LIB_Champ + LIB_FermerSQL
//   Substitution   the same with "K = @K" and LIB_SubstSQL before the read
//   RequeteGardee  one "K = @K" request kept open: LIB_SubstSQL + LIB_LireSQL + LIB_Champ a key
//   LireEnr        LIB_LireEnrSQL
//   Recordset      an ADO read-only Open + MoveFirst + Fields + Close
//   Libpq          PQexecParams("... WHERE K = $1") and PQgetvalue
// Each reports beside its times the statements the server ran a read (counted in its log, on
// reads of their own before the timed ones: stmts) and the server's CPU a read (its backend's
// time on a CPU, from /proc: server_us); a read's CPU time is the program's. The keys follow one
// another through the table the same way in every form.
// At the end each form's figures are given divided by libpq's. A shared machine's load moves them
// from run to run: repeat the runs, interleaved, and read the medians' ratios.
// Needs a running server, with its administrator's facts (the statements are counted by the
// server's log, which the fixture's login is let write for its own sessions):
//   scripts/fixtures/postgres.sh start /tmp/pg.env
//   VORA_POSTGRES_ENV=/tmp/pg.env build/bench/bench_database_lecture_cle_serveur \
//       --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//   scripts/fixtures/postgres.sh stop /tmp/pg.env
// The tables BENCH100K and BENCH1M are made once in the fixture's database.
#include "ado/connection.h"
#include "ado/recordset.h"
#include "database/apiado.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "runtime/msgbox.h"
#include "support/postgres/relay.h"
#include "support/postgres/statementlog.h"

#include "serveurpg.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <memory>

namespace {

constexpr auto kLatence = std::chrono::microseconds(1000);
// Reads whose statements are counted, before the timed ones.
constexpr int kLecturesComptees = 20;

QString tableDe(int64_t lignes)
{
    return lignes == 1000000 ? QStringLiteral("BENCH1M") : QStringLiteral("BENCH%1K").arg(lignes / 1000);
}

// The server's time on a CPU for one backend, in nanoseconds (0 when it cannot be read).
int64_t tempsServeur(int pid)
{
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toLongLong();
}

// The keys 1..lignes visited in a fixed scattered order (a full-period step through the table).
class Cles {
public:
    explicit Cles(int64_t lignes) : lignes_(lignes) {}
    int64_t suivante()
    {
        courante_ = (courante_ + 7919) % lignes_;
        return courante_ + 1;
    }

private:
    int64_t lignes_;
    int64_t courante_ = 0;
};

// The server reached directly and through the relay: for each, a database of the data layer, an
// ADO connection and a libpq session.
struct Lien {
    QString nomBD;
    ado::Connection ado;
    std::unique_ptr<PGconn, decltype(&PQfinish)> libpq{nullptr, &PQfinish};
};

struct Banc {
    QTemporaryDir dir;
    rt::ScriptedMsgBox boites;
    std::map<QString, QString> faits = bench::faitsPostgres();
    std::unique_ptr<adotest::Relay> relais;
    Lien liens[2];
    QString erreur;

    Banc()
    {
        if (faits.empty()) {
            erreur = QStringLiteral("set VORA_POSTGRES_ENV to the facts file of a running fixture server");
            return;
        }
        const QString hote = faits[QStringLiteral("PGHOST")], port = faits[QStringLiteral("PGPORT")];
        relais = std::make_unique<adotest::Relay>(hote, port.toInt());
        relais->setLatency(kLatence);
        qputenv("VORA_WINDOWS_DIR", dir.path().toUtf8());
        ado::Connection preparation;
        if (preparation.Open(bench::texteConnexionAdo()) != 0) {
            erreur = preparation.lastError().Description;
            return;
        }
        for (int lignes : {100000, 1000000})
            bench::grandeTableServeur(preparation, tableDe(lignes), lignes);
        for (int l = 0; l < 2; ++l) {
            const QString serveur = l == 0 ? hote + u':' + port : QStringLiteral("127.0.0.1:%1").arg(relais->port());
            Lien& lien = liens[l];
            lien.nomBD = l == 0 ? QStringLiteral("CLEDIR") : QStringLiteral("CLERLY");
            QString base = lien.nomBD, usager = faits[QStringLiteral("PGUSER")],
                    motDePasse = faits[QStringLiteral("PGPASSWORD")],
                    emplacement = dir.path() + u';' + faits[QStringLiteral("PGDATABASE")] + u';' + serveur,
                    chemin = dir.path(), code, cheminLogiciel;
            if (vora::LIB_OuvrirBD(base, usager, motDePasse, emplacement, chemin, false, false, false, true, code,
                                   cheminLogiciel)
                != 0) {
                erreur = vora::donnees().DerniereErreurADO;
                return;
            }
            const QString texte = QStringLiteral("Initial Catalog=%1;user id=%2;password=%3;Data Source=%4;")
                                      .arg(faits[QStringLiteral("PGDATABASE")], usager, motDePasse, serveur);
            if (lien.ado.Open(texte) != 0) {
                erreur = lien.ado.lastError().Description;
                return;
            }
            const QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                         .arg(serveur.section(u':', 0, 0), serveur.section(u':', 1),
                                              faits[QStringLiteral("PGDATABASE")], usager, motDePasse);
            lien.libpq.reset(PQconnectdb(conninfo.toUtf8().constData()));
            if (PQstatus(lien.libpq.get()) != CONNECTION_OK) {
                erreur = QString::fromUtf8(PQerrorMessage(lien.libpq.get()));
                return;
            }
        }
    }

    adotest::Cluster grappe() const
    {
        return adotest::Cluster::fromFacts([this](const char* cle) {
            const auto it = faits.find(QString::fromLatin1(cle));
            return it == faits.end() ? QString() : it->second;
        });
    }
};

Banc& banc()
{
    static std::unique_ptr<Banc> b = std::make_unique<Banc>();
    return *b;
}

// One form of the read: what it does for a key, the session it runs on and its connection
// (none for libpq's), and what ends it.
struct Forme {
    std::function<void(int64_t cle)> lire;
    PGconn* session = nullptr;
    ado::Connection* connexion = nullptr;
    std::function<void()> fin = [] {};
};

// Counts the statements of a few reads, then times reads of scattered keys.
void mesurer(benchmark::State& state, Forme forme)
{
    Banc& b = banc();
    if (!b.erreur.isEmpty()) {
        state.SkipWithError(b.erreur.toUtf8().constData());
        return;
    }
    Cles cles(state.range(0));
    {
        adotest::StatementLog journal(forme.session, b.grappe(), [&forme] {
            if (forme.connexion)
                forme.connexion->settle();
        });
        if (!journal.ok()) {
            state.SkipWithError(journal.error().toUtf8().constData());
            forme.fin();
            return;
        }
        const QStringList instructions = journal.during([&] {
            for (int i = 0; i < kLecturesComptees; ++i)
                forme.lire(cles.suivante());
        });
        state.counters["stmts"] = double(instructions.size()) / kLecturesComptees;
    }
    const int pid = PQbackendPID(forme.session);
    const int64_t serveurAvant = tempsServeur(pid);
    for (auto _ : state)
        forme.lire(cles.suivante());
    state.counters["server_us"] = benchmark::Counter(double(tempsServeur(pid) - serveurAvant) / 1000.0,
                                                     benchmark::Counter::kAvgIterations);
    forme.fin();
    if (!b.boites.calls().isEmpty()) {
        state.SkipWithError(b.boites.calls().first().prompt.toUtf8().constData());
        b.boites.clear();
    }
}

Lien& lien(benchmark::State& state)
{
    Lien& l = banc().liens[state.range(1)];
    QString nom = l.nomBD;
    if (banc().erreur.isEmpty())
        vora::LIB_SelectBD(nom);
    return l;
}

QString requete(benchmark::State& state, const QString& condition)
{
    return QStringLiteral("SELECT K, NOM, MONTANT, JOUR FROM ") + tableDe(state.range(0)) + QStringLiteral(" WHERE K = ")
           + condition;
}

ado::Connection* connexionBD()
{
    return vora::xLIB_ApiADO_Connexion();
}

PGconn* sessionBD()
{
    ado::Connection* c = connexionBD();
    return c ? c->handle() : nullptr;
}

// Every read checks that it read its row: a form that read nothing would look fast.
void verifier(benchmark::State& state, const QString& nom, int64_t cle)
{
    if (nom.trimmed() != QStringLiteral("Client %1").arg(cle))
        state.SkipWithError("the row read is not the key's");
}

void Texte(benchmark::State& state)
{
    lien(state);
    mesurer(state, {[&](int64_t cle) {
                        int16_t req = vora::REQNULL;
                        vora::LIB_OuvrirSQL(req, requete(state, QString::number(cle)), true, vora::SQL_LECTURE);
                        vora::LIB_LireSQL(req, vora::SQL_PREMIER);
                        verifier(state, vora::LIB_Champ(req, 1), cle);
                        vora::LIB_FermerSQL(req);
                    },
                    sessionBD(), connexionBD()});
}

void Substitution(benchmark::State& state)
{
    lien(state);
    mesurer(state, {[&](int64_t cle) {
                        int16_t req = vora::REQNULL;
                        vora::LIB_OuvrirSQL(req, requete(state, QStringLiteral("@K")), true, vora::SQL_LECTURE);
                        vora::LIB_SubstSQL(req, 1, QStringLiteral("K") + QChar(0),
                                           QString::number(cle) + QChar(0));
                        vora::LIB_LireSQL(req, vora::SQL_PREMIER);
                        verifier(state, vora::LIB_Champ(req, 1), cle);
                        vora::LIB_FermerSQL(req);
                    },
                    sessionBD(), connexionBD()});
}

void RequeteGardee(benchmark::State& state)
{
    lien(state);
    auto req = std::make_shared<int16_t>(vora::REQNULL);
    vora::LIB_OuvrirSQL(*req, requete(state, QStringLiteral("@K")), true, vora::SQL_LECTURE);
    mesurer(state, {[&state, req](int64_t cle) {
                        vora::LIB_SubstSQL(*req, 1, QStringLiteral("K") + QChar(0), QString::number(cle) + QChar(0));
                        vora::LIB_LireSQL(*req, vora::SQL_PREMIER);
                        verifier(state, vora::LIB_Champ(*req, 1), cle);
                    },
                    sessionBD(), connexionBD(), [req] { vora::LIB_FermerSQL(*req); }});
}

void LireEnr(benchmark::State& state)
{
    lien(state);
    mesurer(state, {[&](int64_t cle) {
                        QStringList valeurs(2);
                        vora::LIB_LireEnrSQL(requete(state, QString::number(cle)), valeurs, vora::SQL_PREMIER);
                        verifier(state, valeurs[1], cle);
                    },
                    sessionBD(), connexionBD()});
}

void Recordset(benchmark::State& state)
{
    ado::Connection& c = lien(state).ado;
    mesurer(state, {[&](int64_t cle) {
                        ado::Recordset rs;
                        rs.setLockType(ado::LockType::ReadOnly);
                        rs.Open(requete(state, QString::number(cle)), &c);
                        rs.MoveFirst();
                        verifier(state, rs.fields().Item(1)->Value().toString(), cle);
                        rs.Close();
                    },
                    c.handle(), &c});
}

void Libpq(benchmark::State& state)
{
    PGconn* c = lien(state).libpq.get();
    const QByteArray sql = requete(state, QStringLiteral("$1")).toUtf8();
    mesurer(state, {[&](int64_t cle) {
                        const QByteArray valeur = QByteArray::number(qint64(cle));
                        const char* valeurs[] = {valeur.constData()};
                        std::unique_ptr<PGresult, decltype(&PQclear)> r(
                            PQexecParams(c, sql.constData(), 1, nullptr, valeurs, nullptr, nullptr, 0), &PQclear);
                        verifier(state,
                                 PQntuples(r.get()) == 1 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 1)) : QString(),
                                 cle);
                    },
                    c});
}

void arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rows", "link"})->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Libpq)->Apply(arguments);
BENCHMARK(Texte)->Apply(arguments);
BENCHMARK(Substitution)->Apply(arguments);
BENCHMARK(RequeteGardee)->Apply(arguments);
BENCHMARK(LireEnr)->Apply(arguments);
BENCHMARK(Recordset)->Apply(arguments);

// The console's report, then each form's figures divided by libpq's at the same table and link
// (the medians when the runs are repeated).
class Rapport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool repete = r.repetitions > 1;
            if (r.error_occurred || (repete ? r.aggregate_name != "median" : r.run_type != Run::RT_Iteration))
                continue;
            const auto compteur = [&r](const char* nom) {
                const auto it = r.counters.find(nom);
                return it == r.counters.end() ? 0.0 : double(it->second);
            };
            mesures_[QString::fromStdString(r.run_name.str())] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(),
                                                                  compteur("server_us"), compteur("stmts")};
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-42s %8s %8s %8s %6s\n", "each form / libpq (same rows, link)", "wall", "client", "server",
                    "stmts");
        for (const auto& [nom, m] : mesures_) {
            const QString forme = nom.section(u'/', 0, 0);
            const auto base = mesures_.find(QStringLiteral("Libpq/") + nom.section(u'/', 1));
            if (forme == QStringLiteral("Libpq") || base == mesures_.end())
                continue;
            const Mesure& l = base->second;
            std::printf("%-42s %7.2fx %7.2fx %7.2fx %6.2f\n", nom.toUtf8().constData(), m.mur / l.mur, m.client / l.client,
                        l.serveur > 0 ? m.serveur / l.serveur : 0.0, m.instructions);
        }
    }

private:
    struct Mesure {
        double mur, client, serveur, instructions;
    };
    std::map<QString, Mesure> mesures_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
