// The rebuild in a program of its own without a screen (a QCoreApplication, no message handler of
// its own): a failure that the library reports with its message box ends the program with the
// rebuild's status, the message written on its error output, the table as it was and, on the
// embedded engine, no journal of the rebuild left in the folder.
#include "basereconstruction.h"
#include "dictionary/journalreconstruction.h"
#include "support/chemins.h"

#include <QFile>
#include <QProcess>

using namespace vora;
using gestionbdtest::s;

using basereconstruction::kEchecTransfert;

class RebuildProgram : public BaseReconstruction {
protected:
    void SetUp() override
    {
        BaseReconstruction::SetUp();
        f().UnloadForm();
        QString nom = s("BASE");
        LIB_FermerBD(nom);
    }

    struct Fin {
        QProcess::ExitStatus etat = QProcess::CrashExit;
        int code = -1;
        QString sortie;
        QString erreurs;
    };

    // The program's rebuild of `table` on this test's database.
    Fin reconstruire(const QString& table) const
    {
        QProcess p;
        p.start(test::chemin("VORA_RECONSTRUIRE"), {s("reconstruire"), emplacement_, table, ctx().RepertoireApplication});
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus(), p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildProgram, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(RebuildProgram, AnErrorMessageEndsItWithTheRebuildsStatus)
{
    // The new model makes NOM unique; two rows share one: the copy's index fails, with a message.
    const Fin fin = reconstruire(s("DICDUP01"));
    EXPECT_EQ(fin.etat, QProcess::NormalExit) << fin.erreurs.toStdString();
    EXPECT_EQ(fin.code, 1) << fin.sortie.toStdString() << fin.erreurs.toStdString();
    EXPECT_TRUE(fin.sortie.startsWith(s("-7 ") + kEchecTransfert)) << fin.sortie.toStdString();
    // The box's title, its text in lines, and the button that answered it.
    const QString titre = serveur ? s("Erreur / Error ( LIBBD110 )") : s("Erreur / LIB_ExecSQL");
    EXPECT_TRUE(fin.erreurs.contains(titre + s("\nStatut = 5\n"))) << fin.erreurs.toStdString();
    EXPECT_TRUE(fin.erreurs.endsWith(s("\n[OK]\n"))) << fin.erreurs.toStdString();
    EXPECT_FALSE(fin.erreurs.contains(u'\r'));
    if (!serveur) {
        EXPECT_FALSE(QFile::exists(emplacement_ + kJournalReconstruction));
        EXPECT_FALSE(QFile::exists(emplacement_ + s("RECTABLE.MKD")));
    }

    ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0);
    EXPECT_EQ(lignes(s("DICDUP01")), (QStringList{s("1 pareil"), s("2 pareil")}));
    EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));

    // A rebuild without a message still goes through.
    QString nom = s("BASE");
    LIB_FermerBD(nom);
    const Fin bonne = reconstruire(s("DICREB01"));
    EXPECT_EQ(bonne.code, 0) << bonne.sortie.toStdString() << bonne.erreurs.toStdString();
    EXPECT_TRUE(bonne.sortie.startsWith(s("0 Succès"))) << bonne.sortie.toStdString();
    EXPECT_FALSE(bonne.erreurs.contains(s("Erreur"))) << bonne.erreurs.toStdString();
}
