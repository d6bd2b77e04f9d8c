// The main test form in two programs at once, on both engines: a row the other program holds
// at its "Pause Lock" is busy for this one's modify test (the data layer's busy statuses, no
// pause reached), "Station 2" waits in the queue's window while the other program's "Station
// 1" stands at its "TEST1" box, and the upkeep buttons refuse a database another program uses.
#include "basetestlib.h"
#include "database/frmLIBFileAttente.h"
#include "runtime/timer.h"
#include "support/runtime/horloge.h"
#include "support/chemins.h"

#include <QProcess>

using namespace vora;
using testlibtest::s;

namespace {

// The second copy of the test program; killed with the test.
class AutreProgramme {
public:
    explicit AutreProgramme(const QString& repertoireApplication)
    {
        process_.setProgram(test::chemin("VORA_ENFANT_TESTLIB"));
        process_.setArguments({repertoireApplication});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        EXPECT_TRUE(process_.waitForStarted(10000));
        EXPECT_EQ(ligne(), s("pret"));
    }
    ~AutreProgramme()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }
    AutreProgramme(const AutreProgramme&) = delete;
    AutreProgramme& operator=(const AutreProgramme&) = delete;

    // Sends a line; the program's next line.
    QString envoyer(const QString& texte)
    {
        process_.write((texte + u'\n').toUtf8());
        process_.waitForBytesWritten(10000);
        return ligne();
    }

private:
    QString ligne()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(30000))
                return s("<rien>");
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
};

} // namespace

class DeuxProgrammesTestLib : public FormeTestLib {
protected:
    // Busy rows answer at once: the data layer's retries do not wait.
    test::HorlogeScope horloge;
    std::unique_ptr<AutreProgramme> autre;

    void SetUp() override
    {
        FormeTestLib::SetUp();
        ctx().CodeProjet = s("VORBAT");
        autre = std::make_unique<AutreProgramme>(ctx().RepertoireApplication);
    }
    void TearDown() override
    {
        autre.reset();
        FormeTestLib::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, DeuxProgrammesTestLib, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(DeuxProgrammesTestLib, ARowTheOtherProgramHoldsIsBusyForTheModifyTest)
{
    ASSERT_EQ(autre->envoyer(s("cocher ") + (serveur ? s("1") : s("0"))), s("ok coche"));
    ASSERT_EQ(autre->envoyer(s("cliquer Command39")), s("boite Pause Lock"));

    frmTestLib& f = forme();
    f.chkSqlServer->setValue(serveur ? 1 : 0);
    reglage(s("VisionneurTrace"), s("/bin/true"));
    reglage(s("CheminTrace"), racine.filePath(s("trace.txt")));
    f.TesterLock(s("MODIF"));
    // The locking read failed: no pause, no update, no transaction call.
    EXPECT_EQ(f.lblInfoLock->caption(), emplacement + s(" BD OUVERTE\r\n LIB_OuvrirSQL(SQL_ECRITURE)\r\n"));
    EXPECT_FALSE(textes().isEmpty()) << "the data layer reports the busy row";
    EXPECT_FALSE(textes().contains(s("Pause")));
    EXPECT_EQ(lireVORBAT01().value(0), s("1|premier"));

    // The other program goes on: the row is free again.
    EXPECT_EQ(autre->envoyer(s("continuer")), s("ok fini"));
    boites.clear();
    f.TesterLock(s("MODIF"));
    EXPECT_EQ(textes(), (QStringList{s("Pause"), s("Pause"), s("Pause")})) << textes().join(u'\n').toStdString();
    EXPECT_NE(lireVORBAT01().value(0), s("1|premier"));
}

TEST_P(DeuxProgrammesTestLib, Station2WaitsInTheQueueWindowWhileStation1StandsAtItsBox)
{
    reglage(s("TestLib.FileAttente.Repertoire"), emplacement);
    ASSERT_EQ(autre->envoyer(s("cliquer Command27")), s("boite TEST1"));

    int fenetres = 0;
    QString finAutre;
    avant = rt::setFormShownHook([&](rt::Form& montre) {
        auto* fenetre = dynamic_cast<frmLIBFileAttente*>(&montre);
        if (!fenetre)
            return;
        ++fenetres;
        EXPECT_TRUE(fenetre->visible());
        // The first station closes its box and leaves the queue; the next look goes on.
        finAutre = autre->envoyer(s("continuer"));
        fenetre->tmrUsager->tick();
        if (fenetre->visible())
            fenetre->cmdAnnuler->setValue(true); // never leave the test waiting
    });
    frmTestLib& f = forme();
    f.Command28_Click();
    EXPECT_EQ(fenetres, 1);
    EXPECT_EQ(finAutre, s("ok fini"));
    EXPECT_EQ(textes(), QStringList{s("TEST1")}) << textes().join(u'\n').toStdString();
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(DeuxProgrammesTestLib, TheUpkeepButtonsOnlyCloseTheDatabaseAnotherProgramUses)
{
    ASSERT_EQ(autre->envoyer(s("ouvrir ") + emplacement + s(" 5 1")), s("ok 0"));
    frmTestLib& f = forme();
    f.txtNomTable->setText(s("DICNEW01"));
    f.cmdCreerTab_Click();
    EXPECT_EQ(textes(), QStringList{s("Base de données en utilisation")});
    EXPECT_EQ(frmLIBGestionBD::instanceExistante(), nullptr);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
    EXPECT_EQ(autre->envoyer(s("fermer")), s("ok ferme"));
}
