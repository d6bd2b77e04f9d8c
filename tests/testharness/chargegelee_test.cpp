// The load test reading from a server process that stops answering (stopped with kill -STOP): its
// stop button, or its window's close box, pressed while a read waits for that process, is
// answered while the process is still stopped, not at the command's time-out five minutes on; the
// read is given up with its connection, a box says so, and the test ends (its window with it,
// for the close box) with its database closed. The same for its stop button pressed again while
// the closes of its requests wait, after a stop between two reads, and for its close box between
// two reads. Once the process runs again it ends with the session given up.
#include "basetestlib.h"
#include "busy/busy.h"
#include "database/apiado.h"
#include "support/processes/etat.h"
#include "support/runtime/clics.h"
#include "support/runtime/gestionnairefenetres.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <signal.h>

using namespace vora;

namespace {

// Rows enough that the reads keep fetching from the server.
constexpr int kLignes = 20000;

} // namespace

class ChargeGelee : public FormeTestLib {
protected:
    void SetUp() override
    {
        FormeTestLib::SetUp();
        if (HasFatalFailure())
            return;
        creerTableDeCharge(kLignes);
    }

    void TearDown() override
    {
        reprendre();
        FormeTestLib::TearDown();
    }

    // The server process of the program's own session.
    static int processusServeur()
    {
        const ado::Connection* c = xLIB_ApiADO_Connexion();
        return c && c->handle() ? PQbackendPID(c->handle()) : 0;
    }

    // That process stopped, for certain.
    bool arreter(int pid)
    {
        arrete_ = pid;
        ::kill(pid_t(pid), SIGSTOP);
        const QDeadlineTimer limite(std::chrono::seconds(30));
        while (test::processState(pid) != 'T' && !limite.hasExpired())
            QThread::msleep(1);
        return test::processState(pid) == 'T';
    }

    void reprendre()
    {
        if (arrete_ > 0)
            ::kill(pid_t(std::exchange(arrete_, 0)), SIGCONT);
    }

    int arrete_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Serveur, ChargeGelee, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(ChargeGelee, TheStopOrTheCloseBoxDuringAReadIsAnsweredWhileTheServerProcessStaysStopped)
{
    test::GestionnaireFenetres gestionnaire;
    enum Demande { Bouton, CaseFermeture, BoutonAvantLaFermeture, CaseEntreDeuxLectures };
    const struct {
        const char* quoi;
        Demande demande;
    } cas[] = {
        {"the stop button", Bouton},
        {"the close box", CaseFermeture},
        // Pressed between two reads, the test stops; a request's close then waits for the
        // process, and the button, pressed again, gives that wait up.
        {"the stop button again while a close waits", BoutonAvantLaFermeture},
        // Closed between two reads, its window is gone: a close that then waits is given up.
        {"the close box between two reads", CaseEntreDeuxLectures},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        frmTestLib& f = forme();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
        enum Etape { Lance, Gele, Demandee };
        Etape etape = Lance;
        int pid = 0;
        bool gele = false;
        bool venue = true;
        bool degeleTrop = false; // the hang guard thawed the process
        bool attendu = false;    // a wait came after the request
        qsizetype boitesAvant = 0;
        QDeadlineTimer limite;
        QTimer sonde;
        QObject::connect(&sonde, &QTimer::timeout, [&] {
            switch (etape) {
            case Lance:
                // Reading, between two reads: the server's process stops.
                if (f.cmdArreterTest->enabled() && !busy::inWaitEvents()) {
                    pid = processusServeur();
                    gele = pid > 0 && arreter(pid);
                    boitesAvant = boites.calls().size();
                    limite.setRemainingTime(std::chrono::seconds(100)); // far below the 300 s time-out
                    etape = Gele;
                    if (!gele || c.demande == BoutonAvantLaFermeture)
                        f.cmdArreterTest_Click();
                    if (gele && c.demande == CaseEntreDeuxLectures) {
                        venue = gestionnaire.fermerParSaCase(f.window()->windowHandle());
                        etape = Demandee;
                    }
                }
                break;
            case Gele:
                // A read waits for it: the user stops the test, or closes its window.
                if (busy::inWaitEvents()) {
                    if (c.demande != CaseFermeture)
                        test::clicEnAttente(f.cmdArreterTest->widget());
                    else
                        venue = gestionnaire.fermerParSaCase(f.window()->windowHandle());
                    etape = Demandee;
                }
                break;
            case Demandee:
                attendu = attendu || busy::inWaitEvents();
                if (limite.hasExpired() && arrete_ > 0) {
                    degeleTrop = true;
                    reprendre();
                }
                break;
            }
        });
        sonde.start(0);
        f.cmdTestChargeSqlServer->raiseClick();
        sonde.stop();
        ASSERT_TRUE(gele) << "the server's process was not stopped";
        ASSERT_EQ(etape, Demandee) << "no read waited";
        ASSERT_TRUE(venue) << "the window manager sent no close";
        EXPECT_FALSE(degeleTrop) << "the test ended only once its server's process ran again";
        if (c.demande == CaseEntreDeuxLectures) {
            EXPECT_TRUE(attendu) << "no close waited for the stopped process";
        }
        EXPECT_EQ(test::processState(pid), 'T');
        // One box tells the user what was stopped.
        const QStringList apres = textes().mid(boitesAvant);
        ASSERT_EQ(apres.size(), 1) << textes().join(u"\n---\n").toStdString() << " / " << f.Label2->caption().toStdString();
        EXPECT_TRUE(apres.first().contains(s("l'utilisateur")) || apres.first().contains(s("user's request")))
            << apres.first().toStdString();
        if (c.demande == Bouton || c.demande == BoutonAvantLaFermeture) {
            EXPECT_TRUE(f.isLoaded());
            EXPECT_FALSE(f.cmdArreterTest->enabled());
        } else {
            EXPECT_FALSE(f.isLoaded()) << "the close was lost";
        }
        EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
        // Running again, the process ends: its session was given up.
        reprendre();
        ado::Connection autre;
        ASSERT_EQ(autre.Open(pg->connectionText()), 0);
        const auto vivant = [&] {
            ado::Recordset rs;
            return rs.Open(s("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid), &autre) == 0
                && rs.fields().Item(0)->Value().toInt() != 0;
        };
        const QDeadlineTimer fin(std::chrono::seconds(60));
        while (vivant() && !fin.hasExpired())
            QThread::msleep(20);
        EXPECT_FALSE(vivant()) << "the given-up session lived on";
        boites.clear();
    }
}
