// Form life cycle: Load, Resize, Activate/Deactivate, QueryUnload and Unload in VB's order,
// modal display driven from inside its own loop, and the Forms collection.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/colors.h"
#include "runtime/menu.h"
#include "runtime/screen.h"
#include "runtime/textbox.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace rt;
using rttest::EventLog;

namespace {

// A form whose every event writes its name into the log.
struct LoggedForm {
    // The handlers hold the log by reference and the name by value: the log must outlive the form,
    // while the name passed in may be a temporary. In these tests the log belongs to the fixture
    // and the forms are locals of the test body, so the forms go first.
    LoggedForm(const QString& name, EventLog& log) : form(name)
    {
        form.onLoad = [&log, name] { log(name + ".Load"); };
        form.onResize = [&log, name] { log(name + ".Resize"); };
        form.onActivate = [&log, name] { log(name + ".Activate"); };
        form.onDeactivate = [&log, name] { log(name + ".Deactivate"); };
        // The mode is logged because it tells who asked: the tests expect 0 for the window's close
        // and 1 for a call of unload().
        form.onQueryUnload = [&log, name](int16_t&, int16_t mode) { log(name + ".QueryUnload(" + QString::number(mode) + ")"); };
        form.onUnload = [&log, name](int16_t&) { log(name + ".Unload"); };
    }
    Form form;
};

class FormEvents : public ::testing::Test {
protected:
    // The hook is shared by the whole program and the tests' lambdas capture locals by reference.
    // Left in place, it would be called by a later test's show with references to objects that are
    // gone.
    void TearDown() override { setFormShownHook(nullptr); }
    EventLog log;
};

TEST_F(FormEvents, FirstShowRaisesLoadResizeActivateThenFocus)
{
    LoggedForm main("frmMain", log);
    auto* txt = main.form.add<TextBox>("txtNom");
    txt->move(120, 120, 2000, 300);
    txt->onGotFocus = [&] { log("txtNom.GotFocus"); };
    ASSERT_TRUE(rttest::showActive(main.form));
    EXPECT_EQ(log.joined(), "frmMain.Load frmMain.Resize frmMain.Activate txtNom.GotFocus");
    EXPECT_TRUE(main.form.isLoaded());
    // The free function and the Screen object must agree on the active form.
    EXPECT_EQ(activeForm(), &main.form);
    EXPECT_EQ(Screen().activeForm(), &main.form);
    EXPECT_EQ(Screen().activeControl(), txt);
}

TEST_F(FormEvents, ShowAfterHideActivatesWithoutLoadOrResize)
{
    // Hiding keeps the form loaded, so the second show has nothing to load or size and only
    // activates.
    LoggedForm main("frmMain", log);
    main.form.show();
    main.form.hide();
    log.clear();
    main.form.show();
    EXPECT_EQ(log.joined(), "frmMain.Activate");
}

TEST_F(FormEvents, LoadHappensOnceUntilUnload)
{
    LoggedForm main("frmMain", log);
    main.form.load();
    main.form.load();
    main.form.show();
    // Three calls could have loaded the form: the two load() and the show(). Only the first one
    // raises Load.
    EXPECT_EQ(log.events.count("frmMain.Load"), 1);
    ASSERT_TRUE(main.form.unload());
    log.clear();
    // The same object can be shown again after an unload and goes through the whole opening
    // sequence, Resize included.
    main.form.show();
    EXPECT_EQ(log.joined(), "frmMain.Load frmMain.Resize frmMain.Activate");
}

TEST_F(FormEvents, SizeSetByCodeRaisesResizeAndIsKeptExactly)
{
    LoggedForm main("frmMain", log);
    main.form.setWidth(4000);                 // not loaded: no event
    EXPECT_TRUE(log.events.isEmpty());
    main.form.show();
    log.clear();
    // 6001 twips is not a whole number of pixels: at 15 twips each the window gets 400, which
    // would read back as 6000. The form must keep the value that was set rather than derive it
    // from the window. The height, 3000, is exactly 200 pixels.
    main.form.setWidth(6001);
    main.form.setHeight(3000);
    EXPECT_EQ(log.joined(), "frmMain.Resize frmMain.Resize");
    EXPECT_EQ(main.form.width(), 6001);
    EXPECT_EQ(main.form.height(), 3000);
    EXPECT_EQ(main.form.window()->width(), 400);
    EXPECT_EQ(main.form.window()->height(), 200);
    log.clear();
    main.form.setWidth(6001);                 // no change, no event
    // A negative width makes the whole move fail: the valid height beside it raises no Resize
    // either.
    EXPECT_FALSE(main.form.move(0, 0, -1, 100));
    EXPECT_TRUE(log.events.isEmpty());
}

// Height is the client area's: a menu bar adds its own height to the window, so a control
// at the bottom of the design shows whole, and the window keeps it so when maximised.
TEST_F(FormEvents, TheMenuBarAddsItsHeightToTheWindow)
{
    Form form("frmMenu");
    form.move(0, 0, 3000, 1500);
    auto* bouton = form.add<CommandButton>("cmdBas");
    // The button's bottom edge falls exactly on the design height, 1170 + 330 = 1500, so a menu
    // bar that took its room from the client area would push the button out of the window.
    bouton->move(0, 1500 - 330, 1200, 330);
    auto* menu = form.add<Menu>("mnuAffichage");
    menu->setCaption("Affichage");
    form.show();
    for (const int16_t etat : {vbNormal, vbMaximized}) {
        form.setWindowState(etat);
        DoEvents();
        QWidget* w = bouton->widget();
        // The bottom edge is mapped to window coordinates, which include the menu bar, so it can
        // be compared with the window's full height.
        const int bas = w->mapTo(form.window(), QPoint(0, w->height())).y();
        EXPECT_LE(bas, form.window()->height()) << etat;
        EXPECT_EQ(form.scaleHeight(), form.height()) << etat;
    }
    form.setWindowState(vbNormal);
    DoEvents();
    EXPECT_EQ(form.height(), 1500);
    // 1500 twips are 100 pixels; whatever exceeds that is the menu bar, which the form's own
    // height leaves out.
    EXPECT_GT(form.window()->height(), 100);
    // A menu bar whose items all hide takes no room.
    menu->setVisible(false);
    EXPECT_EQ(form.window()->height(), 100);
    form.unload();
}

// A form that nothing placed opens centred on the screen; a placed one keeps its place.
TEST_F(FormEvents, AFormNothingPlacedOpensCentred)
{
    Form libre("frmLibre");
    // Moving to 0, 0 gives the form its size but does not count as placing it: the show is still
    // expected to centre it.
    libre.move(0, 0, 3000, 1500);
    libre.show();
    EXPECT_EQ(libre.left(), (Screen().width() - 3000) / 2);
    EXPECT_EQ(libre.top(), (Screen().height() - 1500) / 2);
    Form place("frmPlace");
    place.move(1500, 1200, 3000, 1500);
    place.show();
    EXPECT_EQ(place.left(), 1500);
    EXPECT_EQ(place.top(), 1200);
    place.unload();
    libre.unload();
}

TEST_F(FormEvents, WindowResizedByTheUserRaisesResizeInTwips)
{
    LoggedForm main("frmMain", log);
    ASSERT_TRUE(rttest::showActive(main.form));
    log.clear();
    // Goes to the window directly, in pixels, as a user's drag would. The form takes over the new
    // size at 15 twips a pixel: 500 gives 7500 and 300 gives 4500.
    main.form.window()->resize(500, 300);
    DoEvents();
    EXPECT_EQ(log.joined(), "frmMain.Resize");
    EXPECT_EQ(main.form.width(), 7500);
    EXPECT_EQ(main.form.height(), 4500);
}

struct UnloadCase {
    const char* name;
    bool cancelInQueryUnload;
    bool cancelInUnload;
    const char* events;
    // The expected result of unload(). The loaded state, the visibility and the presence in
    // Forms() must all follow it, so a refused unload leaves none of them half changed.
    bool unloaded;
};

void PrintTo(const UnloadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the one of FormEvents.
class UnloadCancel : public FormEvents, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(UnloadCancel, CancelKeepsTheFormLoadedAndShown)
{
    const UnloadCase& c = GetParam();
    LoggedForm main("frmMain", log);
    // Replaces the handler set by LoggedForm, hence the entries without the form's name.
    main.form.onQueryUnload = [&](int16_t& cancel, int16_t mode) {
        log("QueryUnload(" + QString::number(mode) + ")");
        // -1 here and 1 in the Unload handler: the two tests together expect either nonzero value
        // to refuse.
        if (c.cancelInQueryUnload)
            cancel = -1;
    };
    main.form.onUnload = [&](int16_t& cancel) {
        log("Unload");
        if (c.cancelInUnload)
            cancel = 1;
    };
    main.form.show();
    log.clear();
    EXPECT_EQ(main.form.unload(), c.unloaded);
    EXPECT_EQ(log.joined(), c.events);
    EXPECT_EQ(main.form.isLoaded(), !c.unloaded);
    EXPECT_EQ(main.form.visible(), !c.unloaded);
    EXPECT_EQ(Forms().contains(&main.form), !c.unloaded);
}

// The mode is 1 in each row because the unload comes from code. A refusal in QueryUnload stops
// before Unload is raised; one in Unload comes after both events and still keeps the form.
INSTANTIATE_TEST_SUITE_P(Cases, UnloadCancel,
                         ::testing::Values(UnloadCase{"none", false, false, "QueryUnload(1) Unload", true},
                                           UnloadCase{"query", true, false, "QueryUnload(1)", false},
                                           UnloadCase{"unload", false, true, "QueryUnload(1) Unload", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormEvents, AnUnloadFromTheUnloadEventIsIgnoredAndTheFormStillUnloads)
{
    LoggedForm main("frmMain", log);
    int unloads = 0;
    main.form.onUnload = [&](int16_t&) {
        ++unloads;
        // The inner call returns false and raises nothing, so the handler does not call itself
        // without end, and the outer unload completes as if the inner one had not been made.
        EXPECT_FALSE(main.form.unload());
    };
    main.form.show();
    EXPECT_TRUE(main.form.unload());
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(main.form.isLoaded());
    // Loaded again, it unloads again as usual.
    main.form.show();
    // The mark that an unload is under way must be cleared when it ends; otherwise this second
    // unload would be ignored like the nested one.
    EXPECT_TRUE(main.form.unload());
    EXPECT_EQ(unloads, 2);
    EXPECT_FALSE(main.form.isLoaded());
}

TEST_F(FormEvents, CloseBoxAsksWithControlMenuModeAndMayBeRefused)
{
    LoggedForm main("frmMain", log);
    // Read by reference at each question, so changing it between two closes turns the refusal into
    // consent.
    int16_t refuse = 1;
    main.form.onQueryUnload = [&](int16_t& cancel, int16_t mode) {
        log("QueryUnload(" + QString::number(mode) + ")");
        cancel = refuse;
    };
    ASSERT_TRUE(rttest::showActive(main.form));
    log.clear();
    // Closing the window takes the same path as unload() but asks with mode 0. A refusal comes
    // back as false from close(), and Unload is not raised until the second attempt.
    EXPECT_FALSE(main.form.window()->close());
    EXPECT_TRUE(main.form.visible());
    refuse = 0;
    EXPECT_TRUE(main.form.window()->close());
    EXPECT_EQ(log.joined(), "QueryUnload(0) QueryUnload(0) frmMain.Unload");
    EXPECT_FALSE(main.form.isLoaded());
}

TEST_F(FormEvents, FormsCollectionHoldsLoadedFormsInLoadOrder)
{
    // Forms() covers the whole program, so the test compares only what is added after this point.
    const qsizetype before = Forms().size();
    {
        // Declared a, b, c but loaded b, a, c, so that load order cannot be mistaken for creation
        // order. The show of a loads it and counts as its load.
        Form a("frmA"), b("frmB"), c("frmC");
        b.load();
        a.show();
        c.load();
        ASSERT_EQ(Forms().size(), before + 3);
        EXPECT_EQ(Forms().mid(before), (QList<Form*>{&b, &a, &c}));
        EXPECT_TRUE(a.unload());
        EXPECT_EQ(Forms().mid(before), (QList<Form*>{&b, &c}));
    }
    // b and c were still loaded when the block ended: destruction alone must take them out, or the
    // collection would hold pointers to dead forms.
    EXPECT_EQ(Forms().size(), before) << "a destroyed form leaves the collection";
}

TEST_F(FormEvents, ModalShowRunsItsOwnLoopUntilHidden)
{
    LoggedForm main("frmMain", log);
    LoggedForm dialog("frmDialogue", log);
    auto* ok = dialog.form.add<CommandButton>("cmdOK");
    ok->move(120, 120, 1200, 375);
    // Hiding the form is what ends its modal loop and lets show(vbModal) return.
    ok->onClick = [&] {
        log("cmdOK.Click");
        dialog.form.hide();
    };
    main.form.show();
    log.clear();
    // show(vbModal) does not return while the dialog is up, so the test acts from this hook, which
    // runs once the form is shown and activated. The click made here hides the dialog from inside
    // its own show.
    setFormShownHook([&](Form& shown) {
        log(shown.name() + ".Shown");
        EXPECT_TRUE(shown.isModal());
        EXPECT_EQ(activeForm(), &shown);
        QTest::mouseClick(ok->widget(), Qt::LeftButton);
    });
    dialog.form.show(vbModal);
    log("returned");
    // frmMain is deactivated only after the dialog has loaded and been sized, and is active again
    // before the modal show returns to its caller.
    EXPECT_EQ(log.joined(), "frmDialogue.Load frmDialogue.Resize frmMain.Deactivate frmDialogue.Activate "
                            "frmDialogue.Shown cmdOK.Click frmDialogue.Deactivate frmMain.Activate returned");
    EXPECT_TRUE(dialog.form.isLoaded()) << "hidden, not unloaded";
    EXPECT_FALSE(dialog.form.isModal());
    EXPECT_EQ(activeForm(), &main.form);
}

TEST_F(FormEvents, ModalShowEndsWhenTheFormUnloads)
{
    LoggedForm main("frmMain", log);
    LoggedForm dialog("frmDialogue", log);
    main.form.show();
    // Unloading from the hook ends the modal loop as hiding does, but the log differs: the dialog
    // raises no Deactivate of its own before frmMain.Activate.
    setFormShownHook([&](Form& shown) { EXPECT_TRUE(shown.unload()); });
    log.clear();
    dialog.form.show(vbModal);
    log("returned");
    EXPECT_EQ(log.joined(), "frmDialogue.Load frmDialogue.Resize frmMain.Deactivate frmDialogue.Activate "
                            "frmDialogue.QueryUnload(1) frmDialogue.Unload frmMain.Activate returned");
    EXPECT_FALSE(dialog.form.isLoaded());
}

TEST_F(FormEvents, ModalFormRefusingItsCloseBoxStaysInItsLoop)
{
    Form dialog("frmDialogue");
    int attempts = 0;
    dialog.onQueryUnload = [&](int16_t& cancel, int16_t mode) {
        log(QStringLiteral("QueryUnload(%1)").arg(mode));
        // The first attempt gives 1 < 2, so cancel is 1 and the close is refused; the second gives
        // 2 < 2, so cancel is 0 and the form unloads.
        cancel = ++attempts < 2;
    };
    setFormShownHook([&](Form& shown) {
        EXPECT_FALSE(shown.window()->close());
        EXPECT_TRUE(shown.isModal());
        EXPECT_TRUE(shown.visible());
        EXPECT_TRUE(shown.window()->close());
    });
    dialog.show(vbModal);
    log("returned");
    EXPECT_EQ(log.joined(), "QueryUnload(0) QueryUnload(0) returned");
    EXPECT_FALSE(dialog.isLoaded());
}

TEST_F(FormEvents, NestedModalFormsReturnInnermostFirst)
{
    Form outer("frmExterne"), inner("frmInterne");
    // The hook is entered again: while it runs for the outer form it shows the inner one, whose
    // own call logs the name and hides it. That ends the inner loop, and only then does the outer
    // call go on to hide its form.
    setFormShownHook([&](Form& shown) {
        log(shown.name());
        if (&shown == &outer) {
            inner.show(vbModal);
            log("inner returned");
        }
        shown.hide();
    });
    outer.show(vbModal);
    log("outer returned");
    EXPECT_EQ(log.joined(), "frmExterne frmInterne inner returned outer returned");
}

TEST_F(FormEvents, HidingOrUnloadingTheActiveFormReactivatesThePreviousOne)
{
    LoggedForm a("frmA", log), b("frmB", log);
    a.form.show();
    b.form.show();
    log.clear();
    b.form.hide();
    EXPECT_EQ(log.joined(), "frmB.Deactivate frmA.Activate");
    b.form.show();
    log.clear();
    // Unlike the hide above, the unload raises no frmB.Deactivate; code that must run when the
    // form goes belongs in Unload.
    ASSERT_TRUE(b.form.unload());
    EXPECT_EQ(log.joined(), "frmB.QueryUnload(1) frmB.Unload frmA.Activate") << "no Deactivate on unload";
    EXPECT_EQ(activeForm(), &a.form);
}

TEST_F(FormEvents, SetFocusOnAFormActivatesIt)
{
    LoggedForm a("frmA", log), b("frmB", log);
    EXPECT_FALSE(a.form.setFocus()) << "not shown";
    a.form.show();
    b.form.show();
    log.clear();
    EXPECT_TRUE(a.form.setFocus());
    // The second call finds the form already active: it succeeds too, but raises nothing, so the
    // log holds a single pair of events.
    EXPECT_TRUE(a.form.setFocus());
    EXPECT_EQ(log.joined(), "frmB.Deactivate frmA.Activate");
    EXPECT_EQ(activeForm(), &a.form);
}

TEST_F(FormEvents, LateWindowSystemActivationsDoNotReorderEvents)
{
    LoggedForm a("frmA", log), b("frmB", log);
    a.form.show();
    b.form.show();
    DoEvents();                                // the window system's echoes arrive now
    // The log is not cleared before this check: the events raised by the two shows must be
    // complete and in order, with nothing added by the window system's late activations.
    EXPECT_EQ(log.joined(), "frmA.Load frmA.Resize frmA.Activate frmB.Load frmB.Resize frmA.Deactivate frmB.Activate");
    EXPECT_EQ(activeForm(), &b.form);
}

TEST_F(FormEvents, UserSwitchingWindowsIsFollowedAtOnce)
{
    LoggedForm a("frmA", log), b("frmB", log);
    a.form.show();
    b.form.show();
    // Lets the activations left over from the two shows arrive before the log is cleared, so that
    // what follows comes from the switch alone.
    DoEvents();
    log.clear();
    a.form.window()->activateWindow();     // as the window manager does for a click on A
    DoEvents();
    EXPECT_EQ(log.joined(), "frmB.Deactivate frmA.Activate");
    EXPECT_EQ(activeForm(), &a.form);
}

TEST_F(FormEvents, WindowPropertiesFollowTheForm)
{
    Form f("frmProprietes");
    f.setCaption("Paramètres");
    EXPECT_EQ(f.window()->windowTitle(), "Paramètres");
    f.setBorderStyle(vbFixedDialog);
    EXPECT_EQ(f.borderStyle(), vbFixedDialog);
    // Equal minimum and maximum sizes are how the fixed border is carried to the window; going
    // back to vbSizable must free them again.
    EXPECT_EQ(f.window()->minimumSize(), f.window()->maximumSize()) << "a fixed border cannot be resized";
    f.setBorderStyle(vbSizable);
    EXPECT_NE(f.window()->minimumSize(), f.window()->maximumSize());
    f.setControlBox(false);
    EXPECT_FALSE(f.window()->windowFlags() & Qt::WindowCloseButtonHint);
    f.setControlBox(true);
    f.setMaxButton(false);
    // Taking away the maximise button must leave the close box restored just before.
    EXPECT_TRUE(f.window()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f.window()->windowFlags() & Qt::WindowMaximizeButtonHint);
    QPixmap icon(16, 16);
    icon.fill(Qt::yellow);
    f.setIcon(QIcon(icon));
    EXPECT_FALSE(f.icon().isNull());
    f.setIcon(QIcon());
    // Clearing the icon must give back a null one, not the yellow one set before.
    EXPECT_TRUE(f.icon().isNull());
    f.setKeyPreview(true);
    EXPECT_TRUE(f.keyPreview());
    f.setShowInTaskbar(false);
    EXPECT_TRUE(f.window()->windowFlags().testFlag(Qt::Tool));
    f.setShowInTaskbar(true);
    EXPECT_FALSE(f.window()->windowFlags().testFlag(Qt::Tool));
    f.setHelpContextID(5);
    EXPECT_EQ(f.helpContextID(), 5);
    f.setTag("[SAUVEPOSI]");
    EXPECT_EQ(f.tag(), "[SAUVEPOSI]");
    f.move(1500, 750, 6000, 4500);
    // 1500 and 750 twips at 15 a pixel give 100 and 50.
    EXPECT_EQ(f.window()->pos(), QPoint(100, 50));
    EXPECT_EQ(f.scaleWidth(), 6000);
    // An unknown system colour is refused with false. The cast is needed because the literal is
    // above the largest signed 32-bit value; as int32_t it is negative.
    EXPECT_FALSE(f.setBackColor(int32_t(0x80000030)));
    EXPECT_TRUE(f.setBackColor(vbWindowBackground));
    EXPECT_EQ(f.backColor(), int32_t(vbWindowBackground));
}

TEST_F(FormEvents, WindowStateChangesRaiseResize)
{
    LoggedForm main("frmMain", log);
    main.form.show();
    log.clear();
    main.form.setWindowState(vbMaximized);
    EXPECT_EQ(main.form.windowState(), vbMaximized);
    // Only the first entry is checked, so further events from the window system do no harm.
    // value(0) gives an empty string when nothing was logged, which fails the comparison instead
    // of reading past the list.
    EXPECT_EQ(log.events.value(0), "frmMain.Resize");
    main.form.setWindowState(vbNormal);
    EXPECT_EQ(main.form.windowState(), vbNormal);
}

} // namespace
