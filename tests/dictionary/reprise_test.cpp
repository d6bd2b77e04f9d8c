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
// transaction, killed at each of its statements by the last test.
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

// The server's rebuild is one transaction: a kill of its program once any of its statements has
// run (RECTABLE made, rows copied, the table dropped, RECTABLE renamed, an index made) leaves
// the table whole in its old structure with its unique key, and no RECTABLE; the rebuild that
// runs to its end gives the new structure.
class ServerRebuildKill : public BaseReconstruction {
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

    // The rebuild program, killed once its nth statement has run (unless it ended before).
    QProcess::ExitStatus reconstruire(int n, QString& sortie) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(s("VORA_TUER_APRES_INSTRUCTION"), QString::number(n));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(test::chemin("VORA_RECONSTRUIRE"), {s("reconstruire"), emplacement_, s("DICREB01"), ctx().RepertoireApplication});
        EXPECT_TRUE(p.waitForFinished(60000));
        sortie = QString::fromLocal8Bit(p.readAllStandardOutput());
        return p.exitStatus();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, ServerRebuildKill, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(ServerRebuildKill, AKillAtAnyStatementLeavesTheTableWholeAndNoRECTABLE)
{
    int tues = 0;
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        QString sortie;
        const bool tue = reconstruire(n, sortie) == QProcess::CrashExit;
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, true), 0) << textes().join(u'\n').toStdString();
        EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
        EXPECT_EQ(LIB_ChampsIndex(s("DICREB01_P")), s("CLE"));
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
        EXPECT_NE(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE) VALUES (1)"), false, false, false), 0);
        EXPECT_EQ(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")), !tue);
        EXPECT_EQ(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")), tue);
        fermer();
        if (!tue) {
            EXPECT_TRUE(sortie.startsWith(s("0 Succès"))) << sortie.toStdString();
            break;
        }
        ++tues;
    }
    // RECTABLE, the copy, the drop, the rename and the two indexes.
    EXPECT_GE(tues, 6);
    std::cout << "kill points: " << tues << std::endl;
}
