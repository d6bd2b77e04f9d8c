// A rebuild cut short by the death of its program (embedded engine): whatever file call it died
// at, the next login finds the table whole with all its rows, in its old or its new structure,
// with no RECTABLE, no .SAV copy, no journal and no work file of the engine left, and the next
// rebuild goes through.
//
// The program is killed by strace's fault injection at each write, rename, unlink, truncation and
// sync it makes in the database's folder: a first run lists those calls (the Nth call of each
// kind), then one run per call kills it there, and a program of its own logs in and looks. The
// runs go four at a time, each on its own copy of the database. Every call is a kill point but
// the page writes inside SQLite's files, of which every third is (all of them with
// VORA_TOUS_LES_POINTS=1 in the environment): between two of them the state is the same
// transaction half written. The server engine keeps no files of its own: its rebuild is one
// transaction, killed at each of its statements by ServerRebuildKill. On both engines the
// program is also killed in the middle of the copy of a larger table (LargeRebuildKill).
#include "basereconstruction.h"
#include "dictionary/journalreconstruction.h"
#include "dictionary/reconstruction.h"
#include "support/chemins.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace vora;
using gestionbdtest::s;

namespace {

const QStringList kAppelsFichiers = {s("write"),     s("pwrite64"), s("rename"), s("renameat"), s("renameat2"),
                                     s("unlink"),    s("unlinkat"), s("fsync"),  s("fdatasync"), s("ftruncate")};

const QString kLignes = s("1 un|2 deux|3 trois");
constexpr size_t kEnParallele = 4;

// One of the program's file calls: the `rang`th call of that name.
struct PointDArret {
    QString appel;
    int rang = 0;
    std::string nom() const { return appel.toStdString() + " #" + std::to_string(rang); }
};

// One kill point on its copy: the killed rebuild, then the look after the next login.
struct Essai {
    PointDArret point;
    QString dossier;
    std::unique_ptr<QProcess> processus;
    bool verification = false;
    bool tue = false;
};

} // namespace

class RebuildRecovery : public BaseReconstruction {
protected:
    void SetUp() override
    {
        BaseReconstruction::SetUp();
        f().UnloadForm();
        fermer();
        strace_ = QStandardPaths::findExecutable(s("strace"));
        ASSERT_FALSE(strace_.isEmpty()) << "strace is needed (scripts/packages.txt)";
    }

    static void fermer()
    {
        QString nom = s("BASE");
        LIB_FermerBD(nom);
    }

    // A copy of the database in a folder of its own.
    QString copie(const QString& nom) const
    {
        const QString dossier = racine.filePath(nom) + u'/';
        QDir().mkpath(dossier);
        const QDir source(emplacement_);
        for (const QString& fichier : source.entryList(QDir::Files))
            QFile::copy(source.filePath(fichier), dossier + fichier);
        return dossier;
    }

    // The second program on the folder: a rebuild under strace with its options, or the look.
    std::unique_ptr<QProcess> demarrer(const QString& dossier, const QStringList& options, bool verifier = false) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList arguments{verifier ? s("verifier") : s("reconstruire"), dossier, s("DICREB01"),
                                    ctx().RepertoireApplication, kLignes};
        if (verifier)
            p->start(test::chemin("VORA_RECONSTRUIRE"), arguments);
        else
            p->start(strace_, options + QStringList{s("-f"), s("-qq"), test::chemin("VORA_RECONSTRUIRE")} + arguments);
        return p;
    }

    // What the look after the next login found out of place ("" when nothing).
    static QString ecarts(QProcess& p)
    {
        if (p.state() != QProcess::NotRunning) {
            EXPECT_TRUE(p.waitForFinished(60000));
        }
        const QString sortie = QString::fromLocal8Bit(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && sortie == s("fin\n") ? QString() : sortie;
    }

    // The file calls in the folder of a whole rebuild, as the rank of each among the calls of
    // its name.
    std::vector<PointDArret> pointsDArret()
    {
        const QString dossier = copie(s("RELEVE"));
        const QString trace = racine.filePath(s("releve.trace"));
        const auto p = demarrer(dossier, {s("-y"), s("-o"), trace, s("-e"), s("trace=") + kAppelsFichiers.join(u',')});
        EXPECT_TRUE(p->waitForFinished(60000));
        const QString sortie = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_TRUE(sortie.startsWith(s("0 Succès"))) << sortie.toStdString();
        QFile f(trace);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // "pid name(args" ; a resumed call was counted where it began.
        static const QRegularExpression appel(s("^(\\d+)\\s+(\\w+)\\("));
        std::map<std::pair<QString, QString>, int> rangs;
        std::vector<PointDArret> points;
        const int pasPages = qEnvironmentVariableIntValue("VORA_TOUS_LES_POINTS") ? 1 : 3;
        int pages = 0;
        QString principal;
        for (const QByteArray& octets : f.readAll().split('\n')) {
            const QString ligne = QString::fromUtf8(octets);
            const QRegularExpressionMatch m = appel.match(ligne);
            if (!m.hasMatch())
                continue;
            if (principal.isEmpty())
                principal = m.captured(1);
            const int rang = ++rangs[{m.captured(1), m.captured(2)}];
            if (m.captured(1) != principal || !ligne.contains(dossier))
                continue;
            if (m.captured(2) != s("pwrite64") || pages++ % pasPages == 0)
                points.push_back({m.captured(2), rang});
        }
        return points;
    }

    QString strace_;
};

// Only the embedded engine keeps the rebuild's files.
INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildRecovery, ::testing::Values(Moteur::Pervasive), nomMoteur);

TEST_P(RebuildRecovery, AKillAtAnyFileCallLeavesTheTableWholeAfterTheNextLogin)
{
    const std::vector<PointDArret> points = pointsDArret();
    ASSERT_GT(points.size(), 20u);
    std::map<QString, int> parAppel;
    std::vector<std::unique_ptr<Essai>> enCours;
    size_t suivant = 0;
    QElapsedTimer chrono;
    chrono.start();
    while (suivant < points.size() || !enCours.empty()) {
        while (enCours.size() < kEnParallele && suivant < points.size()) {
            auto e = std::make_unique<Essai>();
            e->point = points[suivant];
            e->dossier = copie(s("K") + QString::number(suivant++));
            ++parAppel[e->point.appel];
            const QString injection = e->point.appel + s(":signal=KILL:when=") + QString::number(e->point.rang);
            e->processus = demarrer(e->dossier, {s("-o"), s("/dev/null"), s("-e"), s("trace=") + e->point.appel, s("-e"),
                                                 s("inject=") + injection});
            enCours.push_back(std::move(e));
        }
        for (auto it = enCours.begin(); it != enCours.end();) {
            Essai& e = **it;
            if (!e.processus->waitForFinished(5) && e.processus->state() != QProcess::NotRunning) {
                ++it;
                continue;
            }
            if (!e.verification) {
                e.tue = e.processus->exitStatus() == QProcess::CrashExit;
                EXPECT_TRUE(e.tue) << e.point.nom() << ": the program was not killed there";
                e.verification = true;
                e.processus = demarrer(e.dossier, {}, true);
                ++it;
                continue;
            }
            EXPECT_EQ(ecarts(*e.processus), QString()) << e.point.nom();
            QDir(e.dossier).removeRecursively();
            it = enCours.erase(it);
        }
    }
    QStringList resume;
    for (const auto& [appel, n] : parAppel)
        resume << appel + u' ' + QString::number(n);
    std::cout << "kill points: " << points.size() << " (" << resume.join(s(", ")).toStdString() << ") in "
              << chrono.elapsed() << " ms" << std::endl;
}

// A journal that a live rebuild holds is not touched by another login; once its program is gone,
// the next login settles it.
TEST_P(RebuildRecovery, ALiveRebuildIsLeftAloneAndAnEndedOneSettled)
{
    const QString dossier = copie(s("VIVANT"));
    ctx().CheminBD = dossier;
    ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(dossier, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE RECTABLE USING 'RECTABLE.MKD' (CLE INTEGER(4))"), true, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO RECTABLE VALUES (7)"), true, false, false), 0);
    std::optional<JournalReconstruction> journal(std::in_place);
    DefinitionModele d;
    ASSERT_TRUE(journal->commencer(dossier, s("DICREB01"), s("DICREB01.MKD"), s("RECTABLE.MKD"), d));
    // A second rebuild in the folder is refused while the first holds its journal.
    EXPECT_FALSE(JournalReconstruction().commencer(dossier, s("DICREB01"), s("DICREB01.MKD"), s("RECTABLE.MKD"), d));
    EXPECT_EQ(xReprendreReconstruction(dossier), 0);
    EXPECT_TRUE(QFile::exists(dossier + kJournalReconstruction));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("RECTABLE")));
    fermer();
    // Another program's login leaves it too.
    const auto vivant = demarrer(dossier, {}, true);
    EXPECT_NE(ecarts(*vivant), QString());
    EXPECT_TRUE(QFile::exists(dossier + kJournalReconstruction));

    journal.reset();
    const auto fini = demarrer(dossier, {}, true);
    EXPECT_EQ(ecarts(*fini), QString());
}

// The rebuild program run on the test's database, closed by the test first.
class ProgrammeReconstruction : public BaseReconstruction {
protected:
    void SetUp() override
    {
        BaseReconstruction::SetUp();
        f().UnloadForm();
        fermer();
    }

    static void fermer()
    {
        QString nom = s("BASE");
        LIB_FermerBD(nom);
    }

    // The program with these variables in its environment; its output in `sortie`.
    QProcess::ExitStatus reconstruire(const QList<std::pair<QString, QString>>& variables, QString& sortie) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [nom, valeur] : variables)
            env.insert(nom, valeur);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(test::chemin("VORA_RECONSTRUIRE"), {s("reconstruire"), emplacement_, s("DICREB01"), ctx().RepertoireApplication});
        EXPECT_TRUE(p.waitForFinished(120000));
        sortie = QString::fromLocal8Bit(p.readAllStandardOutput());
        return p.exitStatus();
    }
};

// The server's rebuild holds its table in one transaction from before its count to its end: a
// kill of its program once any of its statements has run (an earlier RECTABLE dropped, RECTABLE
// made and marked, rows copied, the table dropped, RECTABLE renamed, an index made) leaves the
// table whole in its old structure with its unique key; RECTABLE is at most the copy the rebuild
// had committed. The rebuild that runs to its end gives the new structure.
class ServerRebuildKill : public ProgrammeReconstruction {
protected:
    // The rebuild program, killed once its nth statement has run (unless it ended before).
    QProcess::ExitStatus reconstruire(int n, QString& sortie) const
    {
        return ProgrammeReconstruction::reconstruire({{s("VORA_TUER_APRES_INSTRUCTION"), QString::number(n)}}, sortie);
    }

    // The table as the fixture made it, and beside it the copy an earlier version's rebuild
    // left in the new structure (a whole copy of the rows).
    static void copieAncienne()
    {
        for (const char* sql : {"DROP TABLE DICREB01",
                                "CREATE TABLE DICREB01 (CLE INTEGER(4), NOM CHARACTER(10), VIEUX CHARACTER(5))",
                                "CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE)",
                                "INSERT INTO DICREB01 (CLE, NOM) VALUES (1, 'un'), (2, 'deux'), (3, 'trois')",
                                "CREATE TABLE RECTABLE (CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(8))",
                                "INSERT INTO RECTABLE (CLE, NOM) VALUES (1, 'un'), (2, 'deux'), (3, 'trois')"})
            ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql;
    }
};

namespace {

// A statement by its first four words; a lock asked in a block by the lock itself: its table and
// the first word of its mode.
QString nomInstruction(const QString& sql)
{
    static const QRegularExpression verrou(QStringLiteral("^DO .*?(LOCK TABLE \\w+ IN \\w+)"));
    const QRegularExpressionMatch m = verrou.match(sql);
    return m.hasMatch() ? m.captured(1) : sql.section(u' ', 0, 3);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Moteurs, ServerRebuildKill, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(ServerRebuildKill, AKillAtAnyStatementLeavesTheTableWhole)
{
    // Without RECTABLE, then with the one an earlier version's rebuild left, which the rebuild
    // drops first. Each run starts from the same state.
    const QStringList instructions{s("CREATE TABLE RECTABLE USING"), s("COMMENT ON TABLE RECTABLE"),
                                   s("INSERT INTO RECTABLE ("),      s("LOCK TABLE RECTABLE IN SHARE"),
                                   s("LOCK TABLE DICREB01 IN ACCESS"), s("DO $commentaires$ DECLARE c"),
                                   s("DROP TABLE DICREB01"),           s("sp_rename 'RECTABLE','DICREB01'"),
                                   s("CREATE UNIQUE INDEX DICREB01_P"), s("CREATE INDEX DICREB01_X1 ON"),
                                   s("DO $guard$BEGIN PERFORM none.guard('DICREB01'::regclass::oid);")};
    for (const bool reste : {false, true}) {
        SCOPED_TRACE(reste);
        if (reste) {
            ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, true), 0);
            copieAncienne();
            fermer();
        }
        QStringList tues;
        for (int n = 1; n <= 40; ++n) {
            SCOPED_TRACE(n);
            QString sortie;
            const bool tue = reconstruire(n, sortie) == QProcess::CrashExit;
            if (tue)
                tues << nomInstruction(sortie.trimmed().section(s(" : "), 1));
            ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, true), 0) << textes().join(u'\n').toStdString();
            // Made and committed by the rebuild: RECTABLE stays after a kill from its making on;
            // before the earlier one's drop, that one is as it was.
            const qsizetype etape = tue ? instructions.indexOf(tues.last()) : -1;
            const bool ancienneLaissee = reste && tue && tues.last() != s("DROP TABLE RECTABLE");
            EXPECT_EQ(LIB_ExisteDansDDF(kTableTemporaire), tue && (etape >= 0 || ancienneLaissee))
                << tues.join(u'/').toStdString();
            // Left from its mark on, it still carries the mark (the table's comments it took
            // went with the transaction): the next rebuild knows it for a copy.
            if (tue && etape >= instructions.indexOf(s("COMMENT ON TABLE RECTABLE"))) {
                EXPECT_EQ(gestionbdtest::lignesDe(s("SELECT obj_description(oid, 'pg_class') AS MARQUE FROM pg_class "
                                                    "WHERE relname = 'rectable'"),
                                                  "MARQUE"),
                          QStringList{s("vora-copie-de-reconstruction")});
            }
            EXPECT_EQ(LIB_ChampsIndex(s("DICREB01_P")), s("CLE"));
            EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
            EXPECT_NE(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE) VALUES (1)"), false, false, false), 0);
            EXPECT_EQ(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")), !tue);
            EXPECT_EQ(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")), tue);
            if (tue && LIB_ExisteDansDDF(kTableTemporaire)) {
                EXPECT_EQ(LIB_ExecSQL(s("DROP TABLE RECTABLE"), false, false, false), 0);
            }
            if (tue && reste)
                copieAncienne();
            fermer();
            if (!tue) {
                EXPECT_TRUE(sortie.startsWith(s("0 Succès"))) << sortie.toStdString();
                break;
            }
        }
        // Every statement of the rebuild: the wait for other programs' locks, the claim on
        // RECTABLE, the table's hold, the earlier RECTABLE (not marked as a rebuild's copy)
        // dropped, RECTABLE and its mark, the copy, RECTABLE's hold, the table taken from its
        // readers and their held records, the table's comments given to RECTABLE, the drop, the
        // rename, the two indexes and the table's record checks.
        EXPECT_EQ(tues, (QStringList{s("SET LOCAL lock_timeout ="), s("DO $tempo$ BEGIN PERFORM"),
                                     s("LOCK TABLE DICREB01 IN SHARE")})
                            + (reste ? QStringList{s("DO $copie$ BEGIN IF"), s("DROP TABLE RECTABLE")} + instructions
                                     : instructions));
    }
}

// A rebuild killed once its copy was committed leaves RECTABLE; the table it copied takes writes
// meanwhile, so the copy is no longer the table's. The next rebuild drops it all the same (it
// carries the rebuild's mark) and rebuilds the table with every row written since.
TEST_P(ServerRebuildKill, ACopyLeftByAKilledRebuildGoesWithTheNextRebuild)
{
    bool laissee = false;
    for (int n = 1; n <= 20 && !laissee; ++n) {
        QString sortie;
        ASSERT_EQ(reconstruire(n, sortie), QProcess::CrashExit) << sortie.toStdString();
        laissee = sortie.contains(s("tué après : INSERT INTO RECTABLE"));
    }
    ASSERT_TRUE(laissee);
    ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, true), 0);
    ASSERT_TRUE(LIB_ExisteDansDDF(kTableTemporaire));
    ASSERT_EQ(LIB_ExecSQL(s("UPDATE DICREB01 SET NOM = 'changé' WHERE CLE = 2"), false, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE, NOM) VALUES (4, 'quatre')"), false, false, false), 0);
    fermer();
    QString sortie;
    EXPECT_EQ(ProgrammeReconstruction::reconstruire({}, sortie), QProcess::NormalExit);
    EXPECT_TRUE(sortie.startsWith(s("0 Succès"))) << sortie.toStdString();
    ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, true), 0);
    EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 changé"), s("3 trois"), s("4 quatre")}));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    fermer();
}

// A kill in the middle of the copy of a larger table (the copy statement still running, on the
// server a statement the server goes on with after the program is gone): the next login finds
// the table whole in its old structure with its unique key and no RECTABLE, on both engines,
// and the next rebuild keeps every row.
class LargeRebuildKill : public ProgrammeReconstruction {
protected:
    static constexpr int kDoublements = 17;   // 3 rows doubled: 393,216

    void SetUp() override
    {
        BaseReconstruction::SetUp();
        ASSERT_NO_FATAL_FAILURE(preparer([] {
            for (int n = 0, lignes = 3; n < kDoublements; ++n, lignes *= 2) {
                ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE, NOM, VIEUX) SELECT CLE + ") + QString::number(lignes)
                                          + s(", NOM, VIEUX FROM DICREB01"),
                                      true, false, false),
                          0);
            }
        }));
        f().UnloadForm();
        fermer();
    }

    // The rebuild program killed `delai` ms after its copy began (RECTABLE made, then the copy;
    // on the server after its lock wait, its claim on RECTABLE, the table's hold (its lock, then
    // its held records) and RECTABLE's mark); its output.
    QString reconstruireTue(int delai) const
    {
        QString sortie;
        const QString copie = serveur ? s("7") : s("2");
        EXPECT_EQ(reconstruire({{s("VORA_TUER_PENDANT_INSTRUCTION"), copie}, {s("VORA_DELAI_TUER_MS"), QString::number(delai)}},
                               sortie),
                  QProcess::CrashExit);
        return sortie;
    }

    // The server goes on with a killed program's statement, its locks held, until it finds the
    // program gone; the database is the test's own, so any other busy session is that one.
    void attendreFinDuServeur()
    {
        if (!serveur)
            return;
        ado::Connection c;
        ASSERT_EQ(c.Open(pg->connectionText()), 0);
        QElapsedTimer attente;
        attente.start();
        int32_t occupees = 1;
        while (occupees > 0 && attente.elapsed() < 60000) {
            ASSERT_EQ(c.Execute(s("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND pid <> pg_backend_pid() AND state <> 'idle'"),
                                &occupees),
                      0);
            if (occupees > 0)
                QThread::msleep(100);
        }
        EXPECT_EQ(occupees, 0);
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, LargeRebuildKill, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(LargeRebuildKill, AKillDuringTheCopyLeavesTheTableWhole)
{
    const int32_t total = 3 << kDoublements;
    // Killed sooner or later in the copy (or, on a fast machine, in a later statement): each is
    // a kill point, and one at least falls in the copy.
    int pendantLaCopie = 0;
    for (const int delai : {10, 50, 200}) {
        SCOPED_TRACE(delai);
        if (!reconstruireTue(delai).contains(s("finie avant sa fin")))
            ++pendantLaCopie;
        ASSERT_NO_FATAL_FAILURE(attendreFinDuServeur());
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0) << textes().join(u'\n').toStdString();
        int32_t nb = 0;
        const int16_t statut = Reconstruction::compterLignes(s("DICREB01"), nb);
        EXPECT_EQ(statut, 0);
        EXPECT_EQ(nb, total);
        // The server's copy is committed as it is made: the next rebuild drops it.
        EXPECT_EQ(LIB_ExisteDansDDF(kTableTemporaire), serveur);
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_EQ(LIB_ChampsIndex(s("DICREB01_P")), s("CLE"));
        EXPECT_EQ(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE) VALUES (1)"), false, false, false), 5);
        if (!serveur) {
            const QStringList restes{s("RECTABLE*"), s("*.SAV"), s("XQL.CHG*"), s("FILE.DDF-mj*"), kJournalReconstruction};
            EXPECT_EQ(QDir(emplacement_).entryList(restes, QDir::Files), QStringList());
        }
        fermer();
    }
    EXPECT_GE(pendantLaCopie, 1);
    // The next rebuild keeps every row.
    ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0) << textes().join(u'\n').toStdString();
    ASSERT_TRUE(f().LoadForm(true));
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    int32_t nb = 0;
    EXPECT_EQ(Reconstruction::compterLignes(s("DICREB01"), nb), 0);
    EXPECT_EQ(nb, total);
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_EQ(gestionbdtest::lignesDe(s("SELECT * FROM DICREB01 WHERE CLE <= 4 ORDER BY DICREB01_P"), "NOM"),
              (QStringList{s("un"), s("deux"), s("trois"), s("un")}));
}

// Without the conversion's call-back nothing reads the copy before the replacement: the server
// makes it inside the rebuild's transaction (its copy is the fifth statement: no mark), and a
// kill during the copy leaves no RECTABLE.
TEST_P(LargeRebuildKill, WithoutACallBackAKillDuringTheCopyLeavesNoCopy)
{
    const int32_t total = 3 << kDoublements;
    int pendantLaCopie = 0;
    for (const int delai : {10, 50, 200}) {
        SCOPED_TRACE(delai);
        QString sortie;
        EXPECT_EQ(reconstruire({{s("VORA_SANS_APPROBATION"), s("1")},
                                {s("VORA_TUER_PENDANT_INSTRUCTION"), serveur ? s("5") : s("2")},
                                {s("VORA_DELAI_TUER_MS"), QString::number(delai)}},
                               sortie),
                  QProcess::CrashExit);
        if (!sortie.contains(s("finie avant sa fin")))
            ++pendantLaCopie;
        ASSERT_NO_FATAL_FAILURE(attendreFinDuServeur());
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0) << textes().join(u'\n').toStdString();
        int32_t nb = 0;
        EXPECT_EQ(Reconstruction::compterLignes(s("DICREB01"), nb), 0);
        EXPECT_EQ(nb, total);
        EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_EQ(LIB_ChampsIndex(s("DICREB01_P")), s("CLE"));
        fermer();
    }
    EXPECT_GE(pendantLaCopie, 1);
}
