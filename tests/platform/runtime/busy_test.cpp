// The library's waits keep the program alive but busy: keys and clicks made during a wait never
// act, a window's close request is answered after it, focus events and put-off work come once
// the wait is over, and a wait begun from inside another's events runs none.
#include "formtest.h"

#include "busy/busy.h"
#include "runtime/buttons.h"
#include "runtime/textbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace rt;
using rttest::EventLog;

namespace {

// Runs `during` from the event loop of a wait (as a window's event would come); the wait runs
// its events once more, as it does every few milliseconds, then ends.
void pendantUneAttente(const std::function<void()>& during)
{
    const busy::Wait wait;
    ASSERT_TRUE(wait.mayRunEvents());
    QMetaObject::invokeMethod(qApp, during, Qt::QueuedConnection);
    wait.runEvents();
    wait.runEvents();
}

// What the event loop does once the caller of the wait has its answer.
void apresLAttente()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class WaitingForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = form.add<TextBox>("txtPremier");
        first->move(120, 120, 1500, 300);
        second = form.add<TextBox>("txtSecond");
        second->move(120, 600, 1500, 300);
        ok = form.add<CommandButton>("cmdOK");
        ok->move(120, 1000, 1200, 375);
        for (Control* c : {static_cast<Control*>(first), static_cast<Control*>(second)}) {
            const QString name = c->name();
            c->onGotFocus = [this, name] { log(name + ".GotFocus"); };
            c->onLostFocus = [this, name] { log(name + ".LostFocus"); };
        }
        ok->onClick = [this] { log("cmdOK.Click"); };
        ASSERT_TRUE(rttest::showActive(form));
        first->setFocus();
        rt::DoEvents();
        log.clear();
    }

    void clic(QWidget* w) const
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                w, new QMouseEvent(t, at, w->mapToGlobal(at), Qt::LeftButton,
                                   t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }

    EventLog log;
    Form form{"frmAttente"};
    TextBox* first = nullptr;
    TextBox* second = nullptr;
    CommandButton* ok = nullptr;
};

} // namespace

TEST_F(WaitingForm, KeysAndClicksMadeDuringAWaitNeverAct)
{
    const struct {
        const char* what;
        std::function<void()> input;
    } cases[] = {
        {"keys posted to a text box",
         [this] {
             for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                 QCoreApplication::postEvent(first->widget(), new QKeyEvent(type, Qt::Key_X, Qt::NoModifier, "x"));
         }},
        {"a click posted to a button", [this] { clic(ok->widget()); }},
        {"Tab from the window system", [this] { QTest::keyClick(form.window()->windowHandle(), Qt::Key_Tab); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pendantUneAttente(c.input);
        EXPECT_EQ(first->text(), QString());
        EXPECT_EQ(log.joined(), QString());
        apresLAttente();
        // Nothing acts later either.
        EXPECT_EQ(first->text(), QString());
        EXPECT_EQ(log.joined(), QString());
        EXPECT_EQ(QApplication::focusWidget(), first->widget());
    }
    // Outside a wait the same input acts.
    clic(ok->widget());
    apresLAttente();
    EXPECT_EQ(log.joined(), QStringLiteral("cmdOK.Click"));
}

TEST_F(WaitingForm, InputToTheWaitsOwnWindowActsDuringItAndNoOtherWindowsDoes)
{
    // The window of the operation that waits (a transfer's progress panel) and its button.
    Form panel("frmProgression");
    CommandButton* cancel = panel.add<CommandButton>("cmdAnnuler");
    cancel->move(120, 120, 1200, 375);
    cancel->onClick = [this] { log("cmdAnnuler.Click"); };
    ASSERT_TRUE(rttest::showActive(panel));
    rt::DoEvents();
    log.clear();
    const busy::Own own(panel.window());
    const QPoint middle = cancel->widget()->mapTo(panel.window(), cancel->widget()->rect().center());
    const struct {
        const char* what;
        std::function<void()> input;
        const char* acted;
    } cases[] = {
        {"a click posted to the panel's button", [&] { clic(cancel->widget()); }, "cmdAnnuler.Click"},
        {"a click from the window system on the panel's button",
         [&] { QTest::mouseClick(panel.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle); },
         "cmdAnnuler.Click"},
        {"a click on another window", [this] { clic(ok->widget()); }, ""},
        {"keys to another window",
         [this] {
             for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                 QCoreApplication::postEvent(first->widget(), new QKeyEvent(type, Qt::Key_X, Qt::NoModifier, "x"));
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pendantUneAttente(c.input);
        EXPECT_EQ(log.joined(), QString::fromLatin1(c.acted));
        apresLAttente();
        EXPECT_EQ(log.joined(), QString::fromLatin1(c.acted));
        EXPECT_EQ(first->text(), QString());
        log.clear();
    }
}

TEST_F(WaitingForm, ACloseRequestDuringAWaitIsAnsweredAfterIt)
{
    QPointer<QWidget> window = form.window();
    {
        const busy::Wait wait;
        QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        wait.runEvents();
        EXPECT_TRUE(form.isLoaded());
        EXPECT_TRUE(window && window->isVisible());
        // A second wait of the same statement still holds it.
        const busy::Wait inner;
        inner.runEvents();
        EXPECT_TRUE(form.isLoaded());
    }
    apresLAttente();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(window && window->isVisible());
}

TEST_F(WaitingForm, AFocusChangeDuringAWaitRaisesItsEventsAfterIt)
{
    pendantUneAttente([this] { second->widget()->setFocus(); });
    EXPECT_EQ(log.joined(), QString());
    apresLAttente();
    EXPECT_EQ(log.joined(), QStringLiteral("txtPremier.LostFocus txtSecond.GotFocus"));
}

TEST(Waits, WorkPutOffRunsFromTheLoopOnceNoWaitRunsEvents)
{
    QObject context;
    QStringList done;
    {
        const busy::Wait outer;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                EXPECT_TRUE(busy::inWaitEvents());
                busy::afterWait(&context, [&] { done << (busy::inWaitEvents() ? "inside" : "after"); });
                // A wait begun from inside the events runs none.
                const busy::Wait nested;
                EXPECT_FALSE(nested.mayRunEvents());
            },
            Qt::QueuedConnection);
        outer.runEvents();
        EXPECT_FALSE(busy::inWaitEvents());
        EXPECT_TRUE(done.isEmpty());
    }
    // Not run by the wait's end: its caller has not had its answer yet.
    EXPECT_TRUE(done.isEmpty());
    // Delivered inside another wait's events: put off again.
    {
        const busy::Wait next;
        next.runEvents();
        EXPECT_TRUE(done.isEmpty());
    }
    apresLAttente();
    EXPECT_EQ(done, QStringList{QStringLiteral("after")});

    // Work whose context went first is dropped.
    {
        auto gone = std::make_unique<QObject>();
        const busy::Wait wait;
        busy::afterWait(gone.get(), [&] { done << QStringLiteral("gone"); });
        gone.reset();
    }
    apresLAttente();
    EXPECT_EQ(done, QStringList{QStringLiteral("after")});
}
