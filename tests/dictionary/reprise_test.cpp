// A rebuild cut short by the death of its program (embedded engine): whatever file call it died
// at, the next login finds the table whole with all its rows, in its old or its new structure,
// with no RECTABLE, no .SAV copy and no journal left, and the next rebuild goes through.
//
// The program is killed by strace's fault injection at each write, rename, unlink, truncation and
// sync it makes in the database's folder: a first run lists those calls (the Nth call of each
// kind), then one run per call kills it there. The server engine is not in it: its replacement
// is one transaction and it keeps no files of its own.
#include "basereconstruction.h"
#include "dictionary/journalreconstruction.h"
#include "dictionary/reconstruction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <map>
#include <vector>

using namespace vora;
using gestionbdtest::s;

namespace {

const QStringList kAppelsFichiers = {s("write"),     s("pwrite64"), s("rename"), s("renameat"), s("renameat2"),
                                     s("unlink"),    s("unlinkat"), s("fsync"),  s("fdatasync"), s("ftruncate")};

// One of the program's file calls: the `rang`th call of that name.
struct PointDArret {
    QString appel;
    int rang = 0;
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

    // The rebuild program on the folder under strace with its options; true when it was killed.
    bool lancer(const QString& dossier, const QStringList& options, QString* sortie = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(strace_, options + QStringList{s("-f"), s("-qq"), s(VORA_RECONSTRUIRE), dossier, s("DICREB01"),
                                               ctx().RepertoireApplication});
        EXPECT_TRUE(p.waitForFinished(60000));
        if (sortie)
            *sortie = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::CrashExit;
    }

    // The file calls in the folder of a whole rebuild, as the rank of each among the calls of
    // its name.
    std::vector<PointDArret> pointsDArret()
    {
        const QString dossier = copie(s("RELEVE"));
        const QString trace = racine.filePath(s("releve.trace"));
        QString sortie;
        EXPECT_FALSE(lancer(dossier, {s("-y"), s("-o"), trace, s("-e"), s("trace=") + kAppelsFichiers.join(u',')}, &sortie));
        EXPECT_TRUE(sortie.contains(QRegularExpression(s("(^|\n)0 Succès")))) << sortie.toStdString();
        QFile f(trace);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // "pid name(args" ; a resumed call was counted where it began.
        static const QRegularExpression appel(s("^(\\d+)\\s+(\\w+)\\("));
        std::map<std::pair<QString, QString>, int> rangs;
        std::vector<PointDArret> points;
        QString principal;
        for (const QByteArray& octets : f.readAll().split('\n')) {
            const QString ligne = QString::fromUtf8(octets);
            const QRegularExpressionMatch m = appel.match(ligne);
            if (!m.hasMatch())
                continue;
            if (principal.isEmpty())
                principal = m.captured(1);
            const int rang = ++rangs[{m.captured(1), m.captured(2)}];
            if (m.captured(1) == principal && ligne.contains(dossier))
                points.push_back({m.captured(2), rang});
        }
        return points;
    }

    // The login that follows the kill: the table is whole, in one structure or the other, and
    // nothing of the rebuild is left; then a rebuild goes through.
    void verifierApresOuverture(const QString& dossier, const std::string& point)
    {
        SCOPED_TRACE(point);
        boites.clear();
        ctx().CheminBD = dossier;
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(dossier, false), 0) << textes().join(u'\n').toStdString();
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")})) << textes().join(u'\n').toStdString();
        EXPECT_NE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")), LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("RECTABLE")));
        EXPECT_EQ(QDir(dossier).entryList({s("RECTABLE*"), s("*.SAV")}, QDir::Files), QStringList());

        DefinitionModele d;
        const OptionsModele o;
        const ContexteReconstruction c;
        QString resultat;
        EXPECT_EQ(Reconstruction(d, o, c).xReconstruireTable(s("DICREB01"), resultat), 0) << resultat.toStdString();
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        fermer();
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
    for (size_t i = 0; i < points.size(); ++i) {
        const PointDArret& p = points[i];
        ++parAppel[p.appel];
        const std::string nom = p.appel.toStdString() + " #" + std::to_string(p.rang);
        const QString dossier = copie(s("K") + QString::number(i));
        const QString injection = p.appel + s(":signal=KILL:when=") + QString::number(p.rang);
        EXPECT_TRUE(lancer(dossier, {s("-o"), s("/dev/null"), s("-e"), s("trace=") + p.appel,
                                     s("-e"), s("inject=") + injection}))
            << nom << ": the program was not killed there";
        verifierApresOuverture(dossier, nom);
        QDir(dossier).removeRecursively();
        if (HasFatalFailure())
            return;
    }
    QStringList resume;
    for (const auto& [appel, n] : parAppel)
        resume << appel + u' ' + QString::number(n);
    std::cout << "kill points: " << points.size() << " (" << resume.join(s(", ")).toStdString() << ")" << std::endl;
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
    {
        JournalReconstruction journal;
        DefinitionModele d;
        ASSERT_TRUE(journal.commencer(dossier, s("DICREB01"), s("DICREB01.MKD"), s("RECTABLE.MKD"), d));
        // A second rebuild in the folder is refused while the first holds its journal.
        EXPECT_FALSE(JournalReconstruction().commencer(dossier, s("DICREB01"), s("DICREB01.MKD"), s("RECTABLE.MKD"), d));
        EXPECT_EQ(xReprendreReconstruction(dossier), 0);
        EXPECT_TRUE(QFile::exists(dossier + kJournalReconstruction));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("RECTABLE")));
    }
    fermer();
    verifierApresOuverture(dossier, "ended");
}
