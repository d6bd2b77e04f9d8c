// The library's waits keep the program alive but busy: keys and clicks made during a wait never
// act, up to its last instant, but a release whose press came before it is delivered; a
// window's close request is answered after it, in the order it came among the focus events
// and put-off work, which come once the wait is over (but for windows opened meanwhile); and
// a wait begun from inside another's events (a form a timer opened) runs them in its turn.
#include "formtest.h"
#include "support/runtime/clics.h"
#include "support/runtime/gestionnairefenetres.h"

#include "busy/busy.h"
#include "runtime/buttons.h"
#include "runtime/scrollbar.h"
#include "runtime/textbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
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
        bar = form.add<VScrollBar>("vsbDefiler");
        bar->move(3000, 120, 255, 2400);
        bar->setMax(100);
        bar->setLargeChange(10);
        ASSERT_TRUE(rttest::showActive(form));
        first->setFocus();
        rt::DoEvents();
        log.clear();
    }

    static void clic(QWidget* w) { test::clicEnAttente(w); }

    // The key X pressed and released on `w`, posted as the window system would.
    static void frappe(QWidget* w)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w, new QKeyEvent(type, Qt::Key_X, Qt::NoModifier, "x"));
    }

    // Where `w`'s middle is in its window, for the window system's events.
    static QPoint middleOf(const QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

    // Where the scroll bar's thumb is in the window.
    QPoint thumb() const
    {
        auto* sb = static_cast<QScrollBar*>(bar->widget());
        QStyleOptionSlider option;
        option.initFrom(sb);
        option.orientation = sb->orientation();
        option.minimum = sb->minimum();
        option.maximum = sb->maximum();
        option.sliderPosition = sb->sliderPosition();
        option.sliderValue = sb->value();
        option.pageStep = sb->pageStep();
        option.singleStep = sb->singleStep();
        const QRect r = sb->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, sb);
        return sb->mapTo(sb->window(), r.center());
    }

    QWindow* handle() const { return form.window()->windowHandle(); }

    EventLog log;
    Form form{"frmAttente"};
    TextBox* first = nullptr;
    TextBox* second = nullptr;
    CommandButton* ok = nullptr;
    VScrollBar* bar = nullptr;
};

} // namespace

TEST_F(WaitingForm, KeysAndClicksMadeDuringAWaitNeverAct)
{
    const struct {
        const char* what;
        std::function<void()> input;
    } cases[] = {
        {"keys posted to a text box",
[this] { frappe(first->widget()); }},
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
[this] { frappe(first->widget()); },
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

// A control owned alone (the button that stops a job looping on waits) takes its own clicks and
// keys during a wait, posted or from the window system; the rest of its window takes none.
TEST_F(WaitingForm, AControlOwnedAloneActsDuringAWaitAndTheRestOfItsWindowDoesNot)
{
    const busy::Own own(ok->widget());
    const struct {
        const char* what;
        std::function<void()> input;
        const char* acted;
    } cases[] = {
        {"a click posted to it", [this] { clic(ok->widget()); }, "cmdOK.Click"},
        {"a click from the window system on it",
         [this] { QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, middleOf(ok->widget())); },
         "cmdOK.Click"},
        {"the space bar on it, from the window system",
         [this] {
             ok->widget()->setFocus();
             QTest::keyClick(handle(), Qt::Key_Space);
         },
         "cmdOK.Click"},
        {"a click from the window system on a text box of its window",
         [this] { QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, middleOf(second->widget())); }, ""},
        {"keys to a text box of its window",
[this] { frappe(first->widget()); },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        first->setFocus();
        apresLAttente();
        log.clear();
        pendantUneAttente(c.input);
        EXPECT_EQ(log.joined(), QString::fromLatin1(c.acted));
        apresLAttente();
        // The focus moved by the case itself is put off to after the wait; a click elsewhere moves none.
        const QStringList actes = log.joined().split(u' ', Qt::SkipEmptyParts)
                                      .filter(QRegularExpression(QStringLiteral("^(?!.*(LostFocus|GotFocus)$)")));
        EXPECT_EQ(actes.join(u' '), QString::fromLatin1(c.acted));
        EXPECT_FALSE(log.joined().contains(QStringLiteral("txtSecond"))) << log.joined().toStdString();
        EXPECT_EQ(first->text(), QString());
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
                // A wait begun from inside the events runs them in its turn; the work put off
                // still waits for the outermost.
                const busy::Wait nested;
                EXPECT_TRUE(nested.mayRunEvents());
                nested.runEvents();
                EXPECT_TRUE(done.isEmpty());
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

TEST_F(WaitingForm, AReleaseWhosePressCameBeforeTheWaitIsDeliveredAndNoControlStaysDown)
{
    auto* button = static_cast<QAbstractButton*>(ok->widget());
    auto* scroll = static_cast<QScrollBar*>(bar->widget());
    ok->onMouseDown = [this](int16_t, int16_t, float, float) { log("cmdOK.MouseDown"); };
    ok->onMouseUp = [this](int16_t, int16_t, float, float) { log("cmdOK.MouseUp"); };
    const struct {
        const char* what;
        std::function<void()> press;
        std::function<void()> release;
        std::function<bool()> down;
        const char* logged; // by the release
    } cases[] = {
        {"a button pressed with the mouse",
         [&] { QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, middleOf(button)); },
         [&] { QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, middleOf(button)); },
         [&] { return button->isDown(); }, "cmdOK.MouseUp cmdOK.Click"},
        {"a button pressed with the space bar",
         [&] {
             ok->setFocus();
             rt::DoEvents();
             QTest::keyPress(handle(), Qt::Key_Space);
         },
         [&] { QTest::keyRelease(handle(), Qt::Key_Space); }, [&] { return button->isDown(); }, "cmdOK.Click"},
        {"a scroll bar's thumb dragged",
         [&] {
             QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, thumb());
             QTest::mouseMove(handle(), thumb() + QPoint(0, 20));
         },
         [&] { QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, thumb()); },
         [&] { return scroll->isSliderDown(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.press();
        ASSERT_TRUE(c.down());
        log.clear();
        pendantUneAttente(c.release);
        EXPECT_FALSE(c.down());
        apresLAttente();
        EXPECT_FALSE(c.down());
        EXPECT_EQ(log.joined(), QString::fromLatin1(c.logged));
        // The window's later moves go where the mouse is, not to a control still held.
        log.clear();
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, middleOf(button));
        EXPECT_EQ(log.joined(), QStringLiteral("cmdOK.MouseDown cmdOK.MouseUp cmdOK.Click"));
    }
}

TEST_F(WaitingForm, APressDiscardedDuringAWaitTakesItsReleaseWithItEvenAfterTheWait)
{
    auto* button = static_cast<QAbstractButton*>(ok->widget());
    ok->onMouseDown = [this](int16_t, int16_t, float, float) { log("cmdOK.MouseDown"); };
    ok->onMouseUp = [this](int16_t, int16_t, float, float) { log("cmdOK.MouseUp"); };
    const QPoint at = middleOf(button);
    pendantUneAttente([&] { QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, at); });
    apresLAttente();
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(log.joined(), QString());
    // The same for a key: its release alone never reaches the control.
    ok->setFocus();
    rt::DoEvents();
    log.clear();
    pendantUneAttente([&] { QTest::keyPress(handle(), Qt::Key_Space); });
    apresLAttente();
    QTest::keyRelease(handle(), Qt::Key_Space);
    EXPECT_EQ(log.joined(), QString());
    // The user's next press and release are their own.
    QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(log.joined(), QStringLiteral("cmdOK.MouseDown cmdOK.MouseUp cmdOK.Click"));
}

TEST_F(WaitingForm, InputThatArrivesAfterTheLastPassIsDiscardedWithTheRest)
{
    const struct {
        const char* what;
        bool ranEvents;
        const char* acted;
    } cases[] = {
        {"a wait that ran events: to its last instant", true, ""},
        {"a wait whose answer was there: nothing to discard", false, "cmdOK.Click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        {
            const busy::Wait wait;
            if (c.ranEvents)
                wait.runEvents();
            // The answer comes, and with it the user's click.
            clic(ok->widget());
        }
        apresLAttente();
        EXPECT_EQ(log.joined(), QString::fromLatin1(c.acted));
    }
}

TEST_F(WaitingForm, WhatIsHeldIsAnsweredInTheOrderItCameAndNothingAfterTheUnload)
{
    form.onQueryUnload = [this](int16_t&, int16_t) { log("QueryUnload"); };
    form.onUnload = [this](int16_t&) { log("Unload"); };
    const auto fermer = [this] { QCoreApplication::postEvent(handle(), new QCloseEvent); };
    const auto suivant = [this] { second->widget()->setFocus(); };
    const struct {
        const char* what;
        std::vector<std::function<void()>> during;
        const char* answered;
    } cases[] = {
        {"the next field, then the close box",
         {suivant, fermer},
         "txtPremier.LostFocus txtSecond.GotFocus QueryUnload Unload"},
        {"the close box, then the next field", {fermer, suivant}, "QueryUnload Unload"},
        // The field that holds the focus loses it as the window goes: nothing is raised then.
        {"the close box alone", {fermer}, "QueryUnload Unload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!form.isLoaded()) {
            ASSERT_TRUE(rttest::showActive(form));
            first->setFocus();
            rt::DoEvents();
        }
        log.clear();
        {
            const busy::Wait wait;
            for (const auto& step : c.during) {
                QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
                wait.runEvents();
            }
            EXPECT_EQ(log.joined(), QString());
        }
        apresLAttente();
        EXPECT_FALSE(form.isLoaded());
        // Nothing is raised after the Unload: neither what was put off nor the focus leaving the
        // window as it goes.
        EXPECT_EQ(log.joined(), QString::fromLatin1(c.answered));
    }
}

TEST_F(WaitingForm, AFormShownDuringAWaitHasItsFocusEventsAtOnceWhereverItWasMade)
{
    enum Before { Nothing, Loaded, ShownAndHidden };
    const struct {
        const char* what;
        Before before;
        bool closedByHide;
    } cases[] = {
        {"made during the wait, unloaded", Nothing, false},
        {"loaded and hidden before the wait, unloaded", Loaded, false},
        {"shown then hidden before the wait, unloaded", ShownAndHidden, false},
        {"made during the wait, hidden", Nothing, true},
        {"loaded and hidden before the wait, hidden", Loaded, true},
        {"shown then hidden before the wait, hidden", ShownAndHidden, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Form> box;
        TextBox* a = nullptr;
        TextBox* b = nullptr;
        const auto make = [&] {
            box.emplace("frmBoite");
            a = box->add<TextBox>("txtA");
            a->move(120, 120, 1500, 300);
            b = box->add<TextBox>("txtB");
            b->move(120, 600, 1500, 300);
            for (TextBox* t : {a, b}) {
                const QString name = t->name();
                t->onGotFocus = [this, name] { log(name + ".GotFocus"); };
                t->onLostFocus = [this, name] { log(name + ".LostFocus"); };
            }
        };
        if (c.before != Nothing) {
            make();
            box->load();
            if (c.before == ShownAndHidden) {
                ASSERT_TRUE(rttest::showActive(*box));
                box->hide();
                ASSERT_TRUE(rttest::showActive(form));
            }
            apresLAttente();
        }
        log.clear();
        QString duringTheBox;
        pendantUneAttente([&] {
            // A timer's modal form, opened from the wait's events.
            if (c.before == Nothing)
                make();
            QTimer::singleShot(0, box->window(), [&] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(box->window()));
                rt::DoEvents();
                b->setFocus();
                rt::DoEvents();
                duringTheBox = log.joined();
                if (c.closedByHide)
                    box->hide();
                else
                    box->unload();
            });
            box->show(vbModal);
        });
        EXPECT_EQ(duringTheBox, QStringLiteral("txtA.GotFocus txtA.LostFocus txtB.GotFocus"));
        // The form that was there has its own after the wait; the box none, hidden or gone.
        const QString before = log.joined();
        apresLAttente();
        const QString after = log.joined().mid(before.size());
        EXPECT_FALSE(after.contains(QStringLiteral("txtA"))) << after.toStdString();
        EXPECT_FALSE(after.contains(QStringLiteral("txtB"))) << after.toStdString();
        EXPECT_FALSE(before.contains(QStringLiteral("txtPremier"))) << before.toStdString();
        box.reset();
        ASSERT_TRUE(rttest::showActive(form));
        first->setFocus();
        apresLAttente();
        log.clear();
    }
}

// A form a timer opened during a wait runs a call that waits in its turn: that wait keeps the
// program alive (a program's timer ticks) and discards what the user does on the form
// meanwhile, clicks posted or from the window system alike, then as well as later.
TEST_F(WaitingForm, AWaitInsideAFormOpenedDuringAWaitRunsTheEventsAndDropsItsInput)
{
    const struct {
        const char* what;
        bool fromTheWindowSystem;
    } cases[] = {{"a click posted", false}, {"a click from the window system", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form box("frmBoite");
        CommandButton* run = box.add<CommandButton>("cmdLancer");
        run->move(120, 120, 1200, 375);
        CommandButton* other = box.add<CommandButton>("cmdAutre");
        other->move(120, 700, 1200, 375);
        other->onClick = [this] { log("cmdAutre.Click"); };
        int ticks = 0;
        QString duringTheCall;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, &box, [&] {
            // The user clicks the form's other button while the call waits.
            if (++ticks == 1) {
                if (c.fromTheWindowSystem)
                    QTest::mouseClick(box.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, middleOf(other->widget()));
                else
                    clic(other->widget());
            }
        });
        run->onClick = [&] {
            // Waits the library's way until the program's timer ticked a few times (a frozen
            // program never ends it: its limit is far).
            const busy::Wait wait;
            timer.start();
            QDeadlineTimer limit(std::chrono::seconds(20));
            while (ticks < 3 && !limit.hasExpired()) {
                wait.runEvents();
                QThread::msleep(5);
            }
            timer.stop();
            duringTheCall = log.joined();
            // Answered once what came during the call has been.
            QMetaObject::invokeMethod(box.window(), [&] { box.unload(); }, Qt::QueuedConnection);
        };
        log.clear();
        pendantUneAttente([&] {
            QTimer::singleShot(0, box.window(), [&] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(box.window()));
                clic(run->widget());
            });
            box.show(vbModal);
        });
        EXPECT_GE(ticks, 3);
        EXPECT_FALSE(duringTheCall.contains(QStringLiteral("cmdAutre"))) << duringTheCall.toStdString();
        EXPECT_FALSE(log.joined().contains(QStringLiteral("cmdAutre"))) << log.joined().toStdString();
        apresLAttente();
        EXPECT_FALSE(log.joined().contains(QStringLiteral("cmdAutre"))) << log.joined().toStdString();
        ASSERT_TRUE(rttest::showActive(form));
    }
}

TEST_F(WaitingForm, AWaitCutShortByItsWindowAnswersThatWindowsCloseAloneAtOnce)
{
    Form panel("frmProgression");
    ASSERT_TRUE(rttest::showActive(panel));
    form.onUnload = [this](int16_t&) { log("frmAttente.Unload"); };
    panel.onUnload = [this](int16_t&) { log("frmProgression.Unload"); };
    CommandButton* cancel = panel.add<CommandButton>("cmdAnnuler");
    cancel->move(120, 120, 1200, 375);
    cancel->onClick = [this] { log("cmdAnnuler.Click"); };
    const struct {
        const char* what;
        busy::Own::What owned;
        QWidget* input;
        Form* closed;
        const char* during;
        const char* after;
    } cases[] = {
        {"another window's close is held", busy::Own::InputAndClose, nullptr, &form, "", "frmAttente.Unload"},
        {"the own window's close is answered at once", busy::Own::InputAndClose, nullptr, &panel,
         "frmProgression.Unload", "frmProgression.Unload"},
        {"a window owned for its close: its click waits like any other", busy::Own::CloseOnly, cancel->widget(),
         nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (Form* f : {&form, &panel}) {
            if (!f->isLoaded()) {
                ASSERT_TRUE(rttest::showActive(*f));
            }
        }
        log.clear();
        {
            const busy::Own own(panel.window(), c.owned);
            const busy::Wait wait(busy::Close::AtOnce);
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    if (c.closed)
                        QCoreApplication::postEvent(c.closed->window()->windowHandle(), new QCloseEvent);
                    if (c.input)
                        clic(c.input);
                },
                Qt::QueuedConnection);
            wait.runEvents();
            wait.runEvents();
            EXPECT_EQ(log.joined(), QString::fromLatin1(c.during));
        }
        apresLAttente();
        EXPECT_EQ(log.joined(), QString::fromLatin1(c.after));
    }
}

namespace {

// Counts the close requests that reach a window once installed (from inside a wait's events, so
// that it sees them before the wait's own filter). A close asked again and again (a close of
// every window that took it for done and tries it once more) is cut short by hiding the window,
// so that the test fails instead of turning for ever.
class CloseCount : public QObject {
public:
    explicit CloseCount(QWidget* window) : window_(window) {}
    ~CloseCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    CloseCount(const CloseCount&) = delete;
    CloseCount& operator=(const CloseCount&) = delete;
    void install() { QCoreApplication::instance()->installEventFilter(this); }
    bool runaway = false;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !window_ || target != window_->windowHandle())
            return false;
        if (++count_ < 20)
            return false;
        runaway = true;
        window_->hide();
        return true;
    }

private:
    QPointer<QWidget> window_;
    int count_ = 0;
};

} // namespace

// A close of every window, or the program's quit, asked during a wait (or a wait inside it):
// the window stays through the wait, its close refused meanwhile rather than tried for ever,
// and both are answered once the outermost wait is over: the window closes, the program ends.
TEST_F(WaitingForm, AQuitOrACloseOfEveryWindowDuringAWaitIsAnsweredOnceItIsOver)
{
    const struct {
        const char* what;
        bool quit; // else a close of every window
        bool inner;
    } cases[] = {
        {"a close of every window", false, false},
        {"a close of every window from an inner wait's events", false, true},
        {"the program's quit", true, false},
        {"the program's quit from an inner wait's events", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!form.isLoaded()) {
            ASSERT_TRUE(rttest::showActive(form));
        }
        CloseCount closes(form.window());
        bool stayedThrough = false;
        bool waited = false;
        const auto ask = [&] {
            closes.install();
            if (c.quit)
                QCoreApplication::quit();
            else
                QApplication::closeAllWindows();
        };
        const auto wait = [&] {
            {
                const busy::Wait wait;
                if (c.inner)
                    QMetaObject::invokeMethod(
                        qApp,
                        [&] {
                            const busy::Wait inner;
                            QMetaObject::invokeMethod(qApp, ask, Qt::QueuedConnection);
                            inner.runEvents();
                        },
                        Qt::QueuedConnection);
                else
                    QMetaObject::invokeMethod(qApp, ask, Qt::QueuedConnection);
                wait.runEvents();
                wait.runEvents();
                wait.runEvents();
                stayedThrough = form.isLoaded() && form.visible();
            }
            waited = true;
        };
        if (c.quit) {
            // A quit acts only on the program's own loop.
            int passes = 0;
            QTimer hang;
            QObject::connect(&hang, &QTimer::timeout, [&] {
                if (waited && ++passes > 1000)
                    QCoreApplication::exit(2);
            });
            hang.start(0);
            QTimer::singleShot(0, qApp, wait);
            EXPECT_EQ(QApplication::exec(), 0);
            // The last window's close asks a quit of its own: none is left for the next case.
            QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        } else {
            wait();
            apresLAttente();
        }
        EXPECT_TRUE(waited);
        EXPECT_FALSE(closes.runaway) << "the close was taken for done and asked again and again";
        EXPECT_TRUE(stayedThrough);
        EXPECT_FALSE(form.isLoaded());
    }
}

// A quit or a close asked during a wait, when its caller at once shows a box, a modal form, or
// begins a wait with a loop of its own (each such loop drops the program's posted quit): the
// window stays through what the caller does, and the request is answered once, after it.
TEST_F(WaitingForm, AQuitOrACloseHeldByAWaitIsAnsweredOnceAfterWhatItsCallerDoesAtOnce)
{
    enum Then { Box, ModalForm, OwnLoop };
    const struct {
        const char* what;
        bool quit; // else the window's close box
        Then then;
    } cases[] = {
        {"a quit, then a box", true, Box},
        {"a quit, then a modal form", true, ModalForm},
        {"a quit, then a wait with a loop of its own", true, OwnLoop},
        {"a close, then a box", false, Box},
        {"a close, then a modal form", false, ModalForm},
        {"a close, then a wait with a loop of its own", false, OwnLoop},
    };
    int unloads = 0;
    form.onUnload = [&](int16_t&) { ++unloads; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!form.isLoaded()) {
            ASSERT_TRUE(rttest::showActive(form));
        }
        unloads = 0;
        bool stayedThrough = false;
        bool done = false;
        // What the caller does at once: the user answers it, the window still there.
        const auto then = [&] {
            switch (c.then) {
            case Box: {
                QMessageBox box(QMessageBox::Information, QStringLiteral("VORA"), QStringLiteral("Délai dépassé"),
                                QMessageBox::Ok);
                QTimer::singleShot(0, &box, [&] {
                    stayedThrough = form.isLoaded() && box.isVisible();
                    box.accept();
                });
                box.exec();
                break;
            }
            case ModalForm: {
                Form modal("frmModale");
                QTimer::singleShot(0, modal.window(), [&] {
                    stayedThrough = form.isLoaded() && modal.visible();
                    modal.hide();
                });
                modal.show(vbModal);
                break;
            }
            case OwnLoop: {
                const busy::Wait next;
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    stayedThrough = form.isLoaded();
                    loop.quit();
                });
                next.exec(loop);
                break;
            }
            }
        };
        const auto caller = [&] {
            {
                const busy::Wait wait;
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        if (c.quit)
                            QCoreApplication::quit();
                        else
                            QCoreApplication::postEvent(handle(), new QCloseEvent);
                    },
                    Qt::QueuedConnection);
                wait.runEvents();
                wait.runEvents();
            }
            then();
            done = true;
        };
        // The program's loop: a quit ends it; a close ends it here; a bound against a hang.
        int passes = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!done)
                return;
            if (!c.quit && !form.isLoaded())
                QCoreApplication::exit(0);
            else if (++passes > 1000)
                QCoreApplication::exit(2);
        });
        watch.start(0);
        QTimer::singleShot(0, qApp, caller);
        EXPECT_EQ(QApplication::exec(), 0) << "never answered";
        // The last window's close asks a quit of its own: none is left for the next case.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        EXPECT_TRUE(done);
        EXPECT_TRUE(stayedThrough) << "answered inside what the caller did at once";
        EXPECT_FALSE(form.isLoaded());
        EXPECT_EQ(unloads, 1);
    }
}

// The main window's close asked while a box that a timer opened during a wait is up (a close of
// every window; on a real display, its close box too, which the box blocks): the box has its
// own as usual, the main window's waits for the wait and is answered after it.
TEST_F(WaitingForm, TheMainWindowsCloseUnderABoxATimerOpenedDuringAWaitIsAnsweredAfterTheWait)
{
    test::GestionnaireFenetres gestionnaire;
    const struct {
        const char* what;
        bool closeBox; // else a close of every window
    } cases[] = {
        {"a close of every window", false},
        {"the close box", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.closeBox && !gestionnaire.present())
            continue; // offscreen nothing blocks a request: the display entry runs this one
        if (!form.isLoaded()) {
            ASSERT_TRUE(rttest::showActive(form));
        }
        bool inTheBox = false;
        bool boxAnswered = false;
        bool came = true;
        bool duringTheWait = false;
        {
            const busy::Wait wait;
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    QMessageBox box(QMessageBox::Information, QStringLiteral("VORA"), QStringLiteral("Rappel"),
                                    QMessageBox::Ok, form.window());
                    QTimer::singleShot(0, &box, [&] {
                        if (c.closeBox)
                            came = gestionnaire.fermer(handle(), [] { QCoreApplication::processEvents(); });
                        else
                            QApplication::closeAllWindows();
                        inTheBox = form.isLoaded();
                        box.done(QMessageBox::Ok);
                    });
                    box.exec();
                    boxAnswered = true;
                },
                Qt::QueuedConnection);
            wait.runEvents();
            wait.runEvents();
            duringTheWait = form.isLoaded();
        }
        ASSERT_TRUE(came) << "the window manager sent no close";
        EXPECT_TRUE(boxAnswered);
        EXPECT_TRUE(inTheBox);
        EXPECT_TRUE(duringTheWait);
        apresLAttente();
        EXPECT_FALSE(form.isLoaded()) << "the close was lost";
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    }
}

// The close box of a window that a modal window blocks, pressed while that modal window works
// through a wait (a progress window shown modally, whose work runs from its Activate): Qt drops
// such a close; the wait holds it like any other and it is answered once the wait is over.
TEST_F(WaitingForm, TheCloseBoxOfAWindowThatAModalWindowBlocksIsAnsweredAfterTheWait)
{
    test::GestionnaireFenetres gestionnaire;
    if (!gestionnaire.present())
        GTEST_SKIP() << "no window manager on this platform: the display tests run this case";
    form.onUnload = [this](int16_t&) { log("frmAttente.Unload"); };
    Form progress("frmProgression");
    bool during = false;
    bool came = false;
    bool worked = false;
    progress.onActivate = [&] {
        if (std::exchange(worked, true))
            return;
        {
            const busy::Own own(progress.window());
            const busy::Wait wait(busy::Close::AtOnce);
            wait.runEvents();
            came = gestionnaire.fermer(handle(), [&] { wait.runEvents(); });
            wait.runEvents();
            during = form.isLoaded();
        }
        progress.hide();
    };
    progress.show(vbModal);
    ASSERT_TRUE(worked);
    ASSERT_TRUE(came) << "the window manager sent no close";
    EXPECT_TRUE(during);
    apresLAttente();
    // Under a window manager the modal window may take the focus from the form's box first:
    // that is no user action; the close is the only one, answered once.
    const QStringList actes = log.joined().split(u' ', Qt::SkipEmptyParts)
                                  .filter(QRegularExpression(QStringLiteral("^(?!.*(LostFocus|GotFocus)$)")));
    EXPECT_EQ(actes, QStringList{QStringLiteral("frmAttente.Unload")});
    EXPECT_FALSE(form.isLoaded());
}

// A wait that lasts shows the wait cursor, whether it runs the events in passes (a statement
// on the server) or in a loop of its own (a transfer), over the program's own pointer; a wait
// begun inside it leaves it, and the outermost one's end gives the program's pointer back.
TEST(Waits, AWaitThatLastsShowsTheWaitCursorUntilItEnds)
{
    const auto shape = [] {
        const QCursor* c = QApplication::overrideCursor();
        return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
    };
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "a loop of its own" : "passes");
        QApplication::setOverrideCursor(QCursor(Qt::IBeamCursor)); // the program's own pointer
        {
            const busy::Wait wait;
            // A bound against a hang only: the cursor comes after a moment.
            QDeadlineTimer bound(120000);
            if (loop) {
                QEventLoop events;
                QTimer look;
                QObject::connect(&look, &QTimer::timeout, [&] {
                    if (shape() == Qt::WaitCursor || bound.hasExpired())
                        events.quit();
                });
                look.start(10);
                wait.exec(events);
            } else {
                while (shape() != Qt::WaitCursor && !bound.hasExpired()) {
                    wait.runEvents();
                    QThread::msleep(10);
                }
            }
            EXPECT_EQ(shape(), Qt::WaitCursor);
            {
                const busy::Wait inner;
                inner.runEvents();
            }
            EXPECT_EQ(shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(shape(), Qt::IBeamCursor);
        QApplication::restoreOverrideCursor();
        EXPECT_EQ(shape(), std::nullopt);
    }
}
