// Large tables of the embedded engine copied by the transfer program VOREXSQL.EXE: the rows
// arrive, the threshold decides, and a program killed, cancelled or failing leaves the table as
// it was. The program works on the embedded engine only.
#include "basereconstruction.h"
#include "runtime/app.h"
#include "support/chemins.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

using basereconstruction::kEchecTransfert;
using gestionbdtest::lignesDe;

// Rebuilds tables through the upkeep form while the external program does the copying, then checks
// the result code, the rows, the dictionary and the work folder. SetUp gives each test its own
// program and work folders, reloads the form so that it finds the copied program, and wraps the
// form's statement runner in a recorder. Since the program's own statements do not pass through
// that recorder, an INSERT INTO RECTABLE found there means the form copied the rows itself. Tests
// steer the path by the row threshold and the program's behaviour by environment variables, both
// set before the rebuild starts.
class TransfertExterne : public BaseReconstruction {
protected:
    void SetUp() override
    {
        BaseReconstruction::SetUp();
        const QString programme = racine.filePath(s("prog"));
        travail_ = racine.filePath(s("travail"));
        ASSERT_TRUE(QDir().mkpath(programme));
        ASSERT_TRUE(QDir().mkpath(travail_));
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VOREXSQL"), programme + s("/VOREXSQL.EXE")));
        reglage(s("RepertoireTravailTransfert"), travail_);
        rt::App().setPath(programme);
        f().UnloadForm();
        ASSERT_TRUE(f().LoadForm(true));
        // Without this check a program that was not found could go unnoticed until a test fails on
        // its copy.
        ASSERT_EQ(f().CheminTransfertExterne(), programme + s("/VOREXSQL.EXE"));
        // The statements the form runs itself.
        f().xContexteReconstruction().executer = [this](const QString& sql, bool afficher) {
            executees_ << sql;
            return LIB_ExecSQL(sql, afficher, false, false);
        };
    }

    void TearDown() override
    {
        // The variables belong to the whole test process; left set, they would stop or pause the
        // program in later tests.
        qunsetenv("VOREXSQL_ARRET");
        qunsetenv("VOREXSQL_PAUSE");
        BaseReconstruction::TearDown();
    }

    // Looks at everything recorded since the list was last cleared, so a second rebuild in one
    // test needs executees_ emptied first.
    bool copieParLeFormulaire() const
    {
        return executees_.filter(QRegularExpression(s("^INSERT INTO RECTABLE"))).size() == 1;
    }

    QStringList fichiersTravail() const { return QDir(travail_).entryList(QDir::Files); }

    QString travail_;
    QStringList executees_;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, TransfertExterne, ::testing::Values(Moteur::Pervasive), nomMoteur);

TEST_P(TransfertExterne, FiftyThousandRowsGoThroughTheProgram)
{
    for (int lot = 0; lot < 50; ++lot) {
        QStringList valeurs;
        for (int i = 0; i < 1000; ++i) {
            const int cle = 10 + lot * 1000 + i;
            // The table already holds three rows. Keys 10 to 50006 add 49997, which makes 50000;
            // the last batch starts at 49010 and keeps 997 of its 1000 keys.
            if (cle < 50007)
                valeurs << QStringLiteral("(%1, 'nom %1', 'v')").arg(cle);
        }
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICREB01 VALUES ") + valeurs.join(u','), true, false, false), 0);
    }
    // Guards the set-up: the threshold is left at its default here, so the row count alone must
    // send the copy to the program.
    ASSERT_EQ(LIB_CompterSQL(s("DICREB01"), QString()), 50000);
    QString desc;
    ASSERT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    EXPECT_FALSE(copieParLeFormulaire());
    EXPECT_EQ(f().EtatRebuild().NbEnrApres, 50000);
    EXPECT_EQ(LIB_CompterSQL(s("DICREB01"), QString()), 50000);
    EXPECT_EQ(lignesDe(s("SELECT * FROM DICREB01 WHERE CLE = 40000"), "NOM"), QStringList{s("nom 40000")});
    // The row count alone would also hold for a table left as it was; the new field shows that the
    // rebuilt one took its place.
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_TRUE(fichiersTravail().isEmpty()) << fichiersTravail().join(u' ').toStdString();
    EXPECT_TRUE(gestionbdtest::affiche(f().lblRotation).isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(TransfertExterne, TheThresholdDecidesAndAKilledProgramLeavesTheTable)
{
    // The program ends as if killed once it has opened the database.
    qputenv("VOREXSQL_ARRET", "1");
    // Three rows are below 4, so the form copies them and the stop variable has no effect. At a
    // threshold of 3 the same three rows go to the program: reaching the threshold is enough.
    f().xContexteReconstruction().SeuilTransfertExterne = 4;
    QString desc;
    ASSERT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(copieParLeFormulaire());

    executees_.clear();
    f().xContexteReconstruction().SeuilTransfertExterne = 3;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7);
    EXPECT_EQ(desc, kEchecTransfert);
    EXPECT_FALSE(copieParLeFormulaire());
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    InfoTableDDF info;
    // The temporary table must be gone from the dictionary after the failure, not only the
    // original kept.
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
    EXPECT_TRUE(fichiersTravail().isEmpty()) << fichiersTravail().join(u' ').toStdString();
}

TEST_P(TransfertExterne, TheCancelButtonEndsTheProgram)
{
    qputenv("VOREXSQL_PAUSE", "20000");
    f().xContexteReconstruction().SeuilTransfertExterne = 1;
    // The click can only arrive if the rebuild lets events run while it waits for the program; a
    // blocking wait would hold the timer back.
    QTimer::singleShot(500, [this] { f().cmdAnnuler->raiseClick(); });
    QElapsedTimer duree;
    duree.start();
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7);
    // Kept below the pause of 20000 so that a rebuild which merely waits for the program to finish
    // fails here.
    EXPECT_LT(duree.elapsed(), 15000);
    attendreIntacte();
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
    EXPECT_TRUE(fichiersTravail().isEmpty()) << fichiersTravail().join(u' ').toStdString();
}

TEST_P(TransfertExterne, AFailureOfTheProgramLeavesItsErrorFileInTheWorkFolder)
{
    f().xContexteReconstruction().SeuilTransfertExterne = 1;
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICDUP01"), desc), -7);
    EXPECT_EQ(lignes(s("DICDUP01")), (QStringList{s("1 pareil"), s("2 pareil")}));
    const QStringList l = fichiersTravail();
    // Unlike after a kill or a cancel, one file stays behind. The check has to stop the test,
    // because first() below needs a list that is not empty.
    ASSERT_EQ(l.size(), 1) << l.join(u' ').toStdString();
    EXPECT_TRUE(l.first().startsWith(s("VOREXSQL_ERR."))) << l.first().toStdString();
    QFile erreur(travail_ + u'/' + l.first());
    ASSERT_TRUE(erreur.open(QIODevice::ReadOnly));
    EXPECT_TRUE(erreur.readAll().startsWith("Statut = ")) << "the failing statement is named";
}
