// Every quit ends the program, however its windows and waits are nested: a close of every window
// asked inside a box inside a wait, or during a wait a modal form's button runs, closes every
// window once, innermost first, after the waits; the main window's close box under a modal form
// never unloads it under that form; and the program whose last window closed ends even when its
// caller at once starts a wait with a loop of its own. Each case runs in the program's own loop
// (QApplication::exec), which must end by itself.
#include "formtest.h"
#include "support/runtime/gestionnairefenetres.h"

#include "busy/busy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace rt;

namespace {

class EveryQuit : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.onUnload = [this](int16_t&) {
            log(QStringLiteral("frmPrincipale.Unload"));
            // A window the main form owns still open when it goes.
            for (const QWidget* w : QApplication::topLevelWidgets())
                if (w != main.window() && w->isVisible())
                    log(QStringLiteral("under:") + w->objectName());
        };
        ASSERT_TRUE(rttest::showActive(main));
        log.clear();
    }

    void TearDown() override
    {
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        main.unload();
    }

    // Runs `caller` from the program's own loop and lets that loop run until the program ends by
    // itself; false when it did not (a guard of a few thousand passes once the caller is done, and
    // a far limit against a caller that never returns).
    bool programEnds(const std::function<void()>& caller)
    {
        bool done = false;
        int passes = 0;
        const QDeadlineTimer hang(std::chrono::minutes(2));
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if ((done && ++passes > 2000) || hang.hasExpired())
                QCoreApplication::exit(2);
        });
        watch.start(0);
        QTimer::singleShot(0, qApp, [&] {
            caller();
            done = true;
        });
        const int code = QApplication::exec();
        EXPECT_TRUE(done);
        return code == 0;
    }

    // A modal form whose "button" (`work`, run once the form is up) runs in its modal loop.
    void modalForm(Form& modal, const std::function<void()>& work)
    {
        modal.window()->setObjectName(modal.name());
        modal.onUnload = [this, &modal](int16_t&) { log(modal.name() + QStringLiteral(".Unload")); };
        QTimer::singleShot(0, modal.window(), work);
        modal.show(vbModal);
    }

    rttest::EventLog log;
    Form main{"frmPrincipale"};
};

} // namespace

// A close of every window asked in a wait begun inside a box that a timer opened during another
// wait: the box closes once its wait is over, the main form once the outer one is, and the program
// ends.
TEST_F(EveryQuit, ACloseOfEveryWindowThreeWaitsDeepClosesThemAllAfterTheWaits)
{
    bool boxStayed = false;
    bool mainStayed = false;
    EXPECT_TRUE(programEnds([&] {
        const busy::Wait outer;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QMessageBox box(QMessageBox::Information, QStringLiteral("VORA"), QStringLiteral("Rappel"),
                                QMessageBox::Ok, main.window());
                box.setObjectName(QStringLiteral("boite"));
                QObject::connect(&box, &QDialog::finished, [&] { log(QStringLiteral("boite.Finished")); });
                QTimer::singleShot(0, &box, [&] {
                    {
                        const busy::Wait inner;
                        QMetaObject::invokeMethod(qApp, [] { QApplication::closeAllWindows(); },
                                                  Qt::QueuedConnection);
                        inner.runEvents();
                        inner.runEvents();
                        boxStayed = box.isVisible();
                    }
                });
                box.exec();
            },
            Qt::QueuedConnection);
        outer.runEvents();
        outer.runEvents();
        mainStayed = main.isLoaded();
    })) << "the program did not end";
    EXPECT_TRUE(boxStayed);
    EXPECT_TRUE(mainStayed);
    EXPECT_EQ(log.joined(), QStringLiteral("boite.Finished frmPrincipale.Unload"));
    EXPECT_FALSE(main.isLoaded());
}

// A close of every window, or the main window's close box (a close of it that its modal form
// blocks), asked during a wait that a modal form's button runs: the modal form closes first, then
// the main form, each once, never the main form under the modal one; then the program ends.
TEST_F(EveryQuit, ACloseDuringAModalFormsWaitClosesThatFormThenTheMainOne)
{
    test::GestionnaireFenetres gestionnaire;
    enum Ask { CloseAll, MainCloseBox };
    const struct {
        const char* what;
        Ask ask;
    } cases[] = {
        {"a close of every window", CloseAll},
        {"the main window's close box", MainCloseBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!main.isLoaded()) {
            ASSERT_TRUE(rttest::showActive(main));
        }
        log.clear();
        bool came = true;
        bool stayed = false;
        EXPECT_TRUE(programEnds([&] {
            Form modal("frmModale");
            modalForm(modal, [&] {
                const busy::Wait wait;
                if (c.ask == CloseAll) {
                    QMetaObject::invokeMethod(qApp, [] { QApplication::closeAllWindows(); }, Qt::QueuedConnection);
                    wait.runEvents();
                } else if (gestionnaire.present()) {
                    came = gestionnaire.fermer(main.window()->windowHandle(), [&] { wait.runEvents(); });
                } else {
                    QCoreApplication::postEvent(main.window()->windowHandle(), new QCloseEvent);
                }
                wait.runEvents();
                wait.runEvents();
                stayed = main.isLoaded() && modal.isLoaded();
            });
        })) << "the program did not end";
        ASSERT_TRUE(came) << "the window manager sent no close";
        EXPECT_TRUE(stayed);
        EXPECT_EQ(log.joined(), QStringLiteral("frmModale.Unload frmPrincipale.Unload"));
        EXPECT_FALSE(main.isLoaded());
    }
}

// The last window closed outside any wait, then its caller at once begins a wait with a loop of
// its own (a transfer, a question to the desktop): the program still ends, after that wait.
TEST_F(EveryQuit, TheProgramWhoseLastWindowClosedEndsAfterAWaitWithItsOwnLoopBegunAtOnce)
{
    bool waited = false;
    EXPECT_TRUE(programEnds([&] {
        main.window()->close();
        const busy::Wait next;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            waited = true;
            loop.quit();
        });
        next.exec(loop);
    })) << "the program did not end";
    EXPECT_TRUE(waited);
    EXPECT_EQ(log.joined(), QStringLiteral("frmPrincipale.Unload"));
}
