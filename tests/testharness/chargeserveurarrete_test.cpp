// The load test while its server stops for real (pg_ctl stop -m fast) and starts again: the lost
// server is said once, the loop goes on quietly and reads again once the server is back, and its
// stop button pressed while a read waits for the server stops it. On a cluster of its own (its
// CTest entry starts one and names the script that stops and starts it); a relay in front of the
// server makes a read wait.
#include "basetestlib.h"
#include "database/apiado.h"
#include "busy/busy.h"
#include "support/postgres/relay.h"
#include "support/runtime/clics.h"

#include <QProcess>
#include <QTimer>

using namespace vora;

namespace {

// Rows enough that the reads keep fetching from the server; the table comes last in the loop's
// pass (its name), so that the status line shows its rows.
constexpr int kLignes = 20000;

} // namespace

class ChargeServeurArrete : public FormeTestLib {
protected:
    void SetUp() override
    {
        script_ = qEnvironmentVariable("VORA_PG_RESTART");
        if (script_.isEmpty())
            GTEST_SKIP() << "stops a server of its own: its CTest entry testharness.LoadTestServerStoppedOwnCluster gives one";
        FormeTestLib::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(relais.ok());
        creerTableDeCharge(kLignes);
    }

    void TearDown() override
    {
        relais.thaw();
        if (!script_.isEmpty() && !enMarche_) {
            EXPECT_TRUE(serveur(s("startup")));
        }
        FormeTestLib::TearDown();
    }

    bool serveur(const QString& action)
    {
        const bool ok = QProcess::execute(script_, {action, adotest::PgEnv::get().path()}) == 0;
        if (ok)
            enMarche_ = action == s("startup");
        return ok;
    }

    adotest::Relay relais{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
    QString script_;
    bool enMarche_ = true;
};

INSTANTIATE_TEST_SUITE_P(Serveur, ChargeServeurArrete, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(ChargeServeurArrete, TheLostServerIsSaidOnceTheReadsWorkAgainAndItsStopActsDuringAWait)
{
    frmTestLib& f = forme();
    // The form's database, through the relay.
    f.cboCheminBD->addItem(relais.through(emplacement));
    f.cboCheminBD->setListIndex(2);
    enum Etape { Lance, Arrete, Redemarre, Gele, Clique, Fini };
    Etape etape = Lance;
    int tours = 0;            // ticks at this step: a bound against a hang only
    qsizetype boitesAvant = 0; // the boxes of the test's start
    qsizetype boitesArrete = -1;
    bool relu = false;
    QString vu; // the status line once the server is back
    bool arreteDansLAttente = false;
    bool forcee = false;
    const auto passer = [&](Etape e) {
        etape = e;
        tours = 0;
    };
    QTimer sonde;
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        ++tours;
        switch (etape) {
        case Lance:
            // Reading: the server stops under it.
            if (f.cmdArreterTest->enabled() && !f.Label2->caption().isEmpty() && !busy::inWaitEvents()) {
                boitesAvant = boites.calls().size();
                EXPECT_TRUE(serveur(s("shutdown")));
                passer(Arrete);
            }
            break;
        case Arrete:
            // Several passes of the loop while the server is away, then it starts again.
            if (tours == 5 && !busy::inWaitEvents()) {
                boitesArrete = boites.calls().size() - boitesAvant;
                EXPECT_TRUE(serveur(s("startup")));
                f.Label2->setCaption(QString());
                passer(Redemarre);
            }
            break;
        case Redemarre:
            // The big table's rows go by on the status line: its requests read again.
            if (vu.isEmpty())
                vu = f.Label2->caption();
            else
                relu = f.Label2->caption() != vu;
            if (relu && !busy::inWaitEvents()) {
                // The next read that goes to the server waits.
                relais.freeze();
                passer(Gele);
            } else if (tours > 10) {
                passer(Gele); // never read again: on to the stop
            }
            break;
        case Gele:
            if (busy::inWaitEvents()) {
                test::clicEnAttente(f.cmdArreterTest->widget());
                passer(Clique);
            } else if (tours > 20) {
                relais.thaw();
                passer(Clique);
            }
            break;
        case Clique:
            if (f.arretDemande()) {
                relais.thaw();
                passer(Fini);
            } else if (tours > 50) {
                relais.thaw();
                forcee = true;
                f.cmdArreterTest_Click();
                passer(Fini);
            }
            break;
        case Fini:
            break;
        }
    });
    // Whether the stop acts inside a wait's events is seen as it acts: the wait may end right
    // after it, before the next tick looks.
    const auto arreter = f.cmdArreterTest->onClick;
    f.cmdArreterTest->onClick = [&, arreter] {
        arreteDansLAttente = arreteDansLAttente || busy::inWaitEvents();
        arreter();
    };
    sonde.start(0);
    f.cmdTestChargeSqlServer->raiseClick();
    sonde.stop();
    ASSERT_EQ(etape, Fini);
    // The loss: one box, its status and the request.
    EXPECT_EQ(boitesArrete, 1) << textes().mid(boitesAvant, 5).join(u'\n').toStdString();
    const QStringList apres = textes().mid(boitesAvant);
    EXPECT_TRUE(!apres.isEmpty() && apres.first().contains(s("2103"))) << apres.join(u'\n').toStdString();
    // Then the stop during a read's wait: one box says what it cancelled.
    EXPECT_EQ(apres.size(), 2) << "boxes after the server came back: " << apres.join(u"\n---\n").toStdString();
    EXPECT_TRUE(apres.size() == 2
                && (apres.last().contains(s("l'utilisateur")) || apres.last().contains(s("user's request"))));
    EXPECT_TRUE(relu) << "the requests never read again once the server was back";
    EXPECT_TRUE(arreteDansLAttente) << "the stop button pressed during a read's wait was dropped";
    EXPECT_FALSE(forcee);
    EXPECT_FALSE(f.cmdArreterTest->enabled());
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}
