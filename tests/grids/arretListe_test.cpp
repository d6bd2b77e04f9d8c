// A query grid window whose server process stops answering (stopped with kill -STOP): its close
// box pressed while the list fills, or while the list closes as the window unloads, is answered
// while the process is still stopped, not at the command's time-out five minutes on; a box says
// what was given up, and the window goes.
#include "database/apiado.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowser.h"
#include "runtime/end.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"
#include "busy/busy.h"
#include "support/database/serveur.h"
#include "support/processes/etat.h"
#include "support/runtime/gestionnairefenetres.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <signal.h>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

constexpr int kLignes = 3000;

} // namespace

class ListeGelee : public SurServeur {
protected:
    void SetUp() override
    {
        SurServeur::SetUp();
        if (IsSkipped())
            return;
        ctx().CodeProjet = s("VORTST");
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {tableClients(kLignes)})), 0) << textes().join(u'\n').toStdString();
        form = std::make_unique<rt::Form>(s("frmClients"));
        grid = form->add<rt::DataGrid>(s("grdClients"));
        bar = form->add<rt::VScrollBar>(s("vsbClients"));
        form->move(0, 0, 9600, 6000);
        grid->move(0, 0, 9000, 3000);
        bar->move(9000, 0, 255, 3000);
        brs = std::make_unique<clsBrowser>();
        brs->Initialise(*form, *grid, *bar, s("CLE"), false);
        relierEvenements(*brs, *grid, *bar);
        brs->AjouterTri(s("CLE"), s("SELECT CLE, NOM FROM CLIENT01 ORDER BY CLE"));
        // The window lets its list go as it unloads.
        form->onUnload = [this](int16_t&) { brs->Terminer(); };
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
        ASSERT_EQ(brs->Affiche(), 0);
        boites.clear();
        const ado::Connection* c = xLIB_ApiADO_Connexion();
        pid = c && c->handle() ? PQbackendPID(c->handle()) : 0;
        ASSERT_GT(pid, 0);
    }

    void TearDown() override
    {
        if (arrete)
            ::kill(pid_t(pid), SIGCONT);
        brs.reset();
        form.reset();
        SurServeur::TearDown();
    }

    // The server's process stopped, for certain.
    void arreter()
    {
        ::kill(pid_t(pid), SIGSTOP);
        arrete = true;
        const QDeadlineTimer limite(std::chrono::seconds(30));
        while (test::processState(pid) != 'T' && !limite.hasExpired())
            QThread::msleep(1);
        ASSERT_EQ(test::processState(pid), 'T');
    }

    // The window's close box pressed once, the first time a wait runs the events. Against a hang,
    // the process runs again far below the 300 s time-out, which the test then reports.
    void fermerPendantUneAttente()
    {
        QObject::connect(&sonde, &QTimer::timeout, [this] {
            if (pressee && limite.hasExpired() && arrete) {
                degeleTrop = true;
                arrete = false;
                ::kill(pid_t(pid), SIGCONT);
            }
            if (pressee || !busy::inWaitEvents())
                return;
            pressee = true;
            limite.setRemainingTime(std::chrono::seconds(100));
            venue = gestionnaire.fermerParSaCase(form->window()->windowHandle());
        });
        sonde.start(0);
    }

    test::GestionnaireFenetres gestionnaire;
    QTimer sonde;
    QDeadlineTimer limite;
    bool degeleTrop = false;
    bool pressee = false;
    bool venue = false;
    std::unique_ptr<rt::Form> form;
    rt::DataGrid* grid = nullptr;
    rt::VScrollBar* bar = nullptr;
    std::unique_ptr<clsBrowser> brs;
    int pid = 0;
    bool arrete = false;
};

// The list reads rows past those it has (the user pages down to the last row) while the process
// is stopped: the close box then ends the read and the window.
TEST_F(ListeGelee, TheCloseBoxDuringTheListsFillIsAnsweredWhileTheServerProcessStaysStopped)
{
    ASSERT_NO_FATAL_FAILURE(arreter());
    fermerPendantUneAttente();
    int16_t fin = 35; // End
    EXPECT_NO_THROW(brs->KeyDown(fin, 2)) << "the program ended";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    sonde.stop();
    ASSERT_TRUE(pressee) << "the list never waited for the server";
    ASSERT_TRUE(venue) << "the window manager sent no close";
    EXPECT_FALSE(degeleTrop) << "answered only once the server's process ran again";
    EXPECT_EQ(test::processState(pid), 'T') << "answered only once the server's process ran again";
    ASSERT_FALSE(boites.calls().isEmpty()) << "nothing said what was given up";
    EXPECT_TRUE(boites.calls().first().prompt.contains(s("l'utilisateur"))
                || boites.calls().first().prompt.contains(s("user's request")))
        << textes().join(u'\n').toStdString();
    EXPECT_FALSE(form->isLoaded()) << "the close was lost";
}

// The window unloads and its list closes while the process is stopped: the close box pressed again
// meanwhile ends the wait, and the window goes.
TEST_F(ListeGelee, TheCloseBoxDuringTheListsCloseIsAnsweredWhileTheServerProcessStaysStopped)
{
    ASSERT_NO_FATAL_FAILURE(arreter());
    fermerPendantUneAttente();
    ASSERT_TRUE(gestionnaire.fermerParSaCase(form->window()->windowHandle()));
    const QDeadlineTimer fin(std::chrono::seconds(200)); // a hang guard
    while (form->isLoaded() && !fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    sonde.stop();
    ASSERT_TRUE(pressee) << "the list's close never waited for the server";
    ASSERT_TRUE(venue) << "the window manager sent no close";
    EXPECT_FALSE(degeleTrop) << "answered only once the server's process ran again";
    EXPECT_EQ(test::processState(pid), 'T') << "answered only once the server's process ran again";
    EXPECT_FALSE(form->isLoaded());
    ASSERT_FALSE(boites.calls().isEmpty()) << "nothing said what was given up";
    EXPECT_TRUE(boites.calls().first().prompt.contains(s("l'utilisateur"))
                || boites.calls().first().prompt.contains(s("user's request")))
        << textes().join(u'\n').toStdString();
}
