// Focus events: order, LostFocus taking the focus back, SetFocus refusals, ActiveControl, and
// the focus shown by every kind that takes it.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/frame.h"
#include "runtime/pictures.h"
#include "runtime/scrollbar.h"
#include "runtime/textbox.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace rt;
using rttest::EventLog;

namespace {

// The form is filled here but left unshown, so a test can still change a tab index, a handler or
// the enabled state before the first activation. The controls are added in the order txtPremier,
// txtSecond, cmdOK, and the tests count on that as the default tab order.
class FocusForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = form.add<TextBox>("txtPremier");
        first->move(120, 120, 1500, 300);
        second = form.add<TextBox>("txtSecond");
        second->move(120, 600, 1500, 300);
        ok = form.add<CommandButton>("cmdOK");
        ok->move(120, 1000, 1200, 375);
        ok->setCaption("&OK");
        // The casts give the braced list a single element type; without them the loop could not
        // deduce one from TextBox* and CommandButton*.
        for (Control* c : {static_cast<Control*>(first), static_cast<Control*>(second), static_cast<Control*>(ok)}) {
            // Copied into both handlers by value, since this local is gone by the time an event is
            // raised.
            const QString name = c->name();
            c->onGotFocus = [this, name] { log(name + ".GotFocus"); };
            c->onLostFocus = [this, name] { log(name + ".LostFocus"); };
        }
        ok->onClick = [this] { log("cmdOK.Click"); };
    }

    // Declared before the form and so destroyed after it: a handler run while the form goes still
    // finds a live log.
    EventLog log;
    Form form{"frmFocus"};
    TextBox* first = nullptr;
    TextBox* second = nullptr;
    CommandButton* ok = nullptr;
};

TEST_F(FocusForm, FirstShowFocusesLowestTabIndex)
{
    // Set before the show, this puts txtSecond ahead of txtPremier, which was created first. The
    // log then holds a single GotFocus, so the focus does not pass through txtPremier on the way.
    second->setTabIndex(0);
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_EQ(form.activeControl(), second);
    EXPECT_EQ(log.joined(), "txtSecond.GotFocus");
}

TEST_F(FocusForm, TabMovesFocusInTabIndexOrderWithLostBeforeGot)
{
    ASSERT_TRUE(rttest::showActive(form));
    // Drops the txtPremier.GotFocus of the first show, so that the log holds only what the Tab key
    // causes.
    log.clear();
    QTest::keyClick(first->widget(), Qt::Key_Tab);
    DoEvents();
    EXPECT_EQ(form.activeControl(), second);
    EXPECT_EQ(log.joined(), "txtPremier.LostFocus txtSecond.GotFocus");
}

// The field that holds the focus loses it as its window goes: nothing is raised on a form after
// its Unload, whoever unloads it.
TEST_F(FocusForm, NothingIsRaisedAfterTheUnload)
{
    // Only the form's handlers are added; the LostFocus and GotFocus ones from SetUp stay in
    // place, so a stray focus event during the unload would appear in the log and fail the
    // comparison.
    form.onQueryUnload = [this](int16_t&, int16_t) { log("QueryUnload"); };
    form.onUnload = [this](int16_t&) { log("Unload"); };
    const struct {
        const char* what;
        std::function<void()> unload;
    } cases[] = {
        {"the code", [this] { form.unload(); }},
        {"the close box", [this] { form.window()->close(); }},
    };
    // Both cases use the same form: the second showActive loads it again after the first unload,
    // and the control pointers stay in use across it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(rttest::showActive(form));
        second->setFocus();
        DoEvents();
        log.clear();
        c.unload();
        DoEvents();
        EXPECT_FALSE(form.isLoaded());
        EXPECT_EQ(log.joined(), "QueryUnload Unload");
    }
}

// The focus comes back late, not in the middle of the change: cmdOK still gets the focus and its
// Click, and only then loses it to txtPremier. Code in Click therefore runs even though the field
// refused to be left.
TEST_F(FocusForm, LostFocusMayTakeTheFocusBack)
{
    first->onLostFocus = [this] {
        log("txtPremier.LostFocus");
        // True means the request was accepted, not that the focus has already moved:
        // cmdOK.GotFocus is logged after this call and txtPremier.GotFocus comes last.
        EXPECT_TRUE(first->setFocus());
    };
    ASSERT_TRUE(rttest::showActive(form));
    log.clear();
    QTest::mouseClick(ok->widget(), Qt::LeftButton);
    DoEvents();
    EXPECT_EQ(form.activeControl(), first);
    EXPECT_EQ(log.joined(),
              "txtPremier.LostFocus cmdOK.GotFocus cmdOK.Click cmdOK.LostFocus txtPremier.GotFocus");
}

TEST_F(FocusForm, ActivateMayChooseTheFirstFocus)
{
    // Activate runs before the first focus is given, so the choice made here replaces the default
    // one and txtPremier raises neither GotFocus nor LostFocus.
    form.onActivate = [this] { EXPECT_TRUE(second->setFocus()); };
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_EQ(form.activeControl(), second);
    EXPECT_EQ(log.joined(), "txtSecond.GotFocus");
}

TEST_F(FocusForm, FocusMovedByCodeComesBackAfterDoEventsWhenLostFocusRefuses)
{
    first->onLostFocus = [this] {
        log("txtPremier.LostFocus");
        first->setFocus();
    };
    ASSERT_TRUE(rttest::showActive(form));
    log.clear();
    // Returns true although txtPremier takes the focus back: the result covers this move only. The
    // end state is read after DoEvents, once the return has been carried out.
    EXPECT_TRUE(ok->setFocus());
    DoEvents();
    EXPECT_EQ(form.activeControl(), first);
    EXPECT_EQ(log.joined(), "txtPremier.LostFocus cmdOK.GotFocus cmdOK.LostFocus txtPremier.GotFocus");
}

TEST_F(FocusForm, SetFocusReportsFailure)
{
    EXPECT_FALSE(first->setFocus()) << "form not shown";
    ASSERT_TRUE(rttest::showActive(form));
    // Each reason for refusal is undone before the next is set up, so disabled and hidden are
    // tested apart. The last call succeeds with both restored, which shows that a refusal leaves
    // nothing behind.
    second->setEnabled(false);
    EXPECT_FALSE(second->setFocus());
    second->setEnabled(true);
    second->setVisible(false);
    EXPECT_FALSE(second->setFocus());
    second->setVisible(true);
    EXPECT_TRUE(second->setFocus());
    DoEvents();
    EXPECT_EQ(form.activeControl(), second);
}

TEST_F(FocusForm, ControlInsideDisabledFrameCannotTakeFocus)
{
    auto* frame = form.add<Frame>("fraCadre");
    frame->move(2000, 120, 2000, 1500);
    auto* inside = form.add<TextBox>("txtDedans", -1, frame);
    inside->move(120, 300, 1200, 300);
    ASSERT_TRUE(rttest::showActive(form));
    // Disabling the frame blocks the focus of what it holds without touching the child's own
    // enabled setting, so enabling the frame again is enough to make the child focusable.
    frame->setEnabled(false);
    EXPECT_TRUE(inside->enabled()) << "the control keeps its own setting";
    EXPECT_FALSE(inside->setFocus());
    frame->setEnabled(true);
    EXPECT_TRUE(inside->setFocus());
}

} // namespace

namespace {

// A control that takes the focus, made on `form` after a text box that has it first.
struct FocusShownCase {
    // Serves as the printed value and as the suffix of the test's name, so it must be unique in
    // the list and made of letters, digits or underscores.
    const char* name;
    // Called between the creation of the two text boxes, which places the new control between them
    // in the tab order.
    std::function<Control*(Form&)> make;
};

// GoogleTest finds this function through the argument's namespace and prints the name instead of
// the bytes of the structure.
void PrintTo(const FocusShownCase& c, std::ostream* out)
{
    *out << c.name;
}

class FocusShown : public ::testing::TestWithParam<FocusShownCase> {};

// Reached by Tab, the control looks otherwise than when the focus has gone on, on the part of
// it that shows.
TEST_P(FocusShown, AControlThatTakesTheFocusShowsIt)
{
    Form form("frmMontre");
    form.move(0, 0, 6000, 5000);
    auto* first = form.add<TextBox>("txtPremier");
    first->move(120, 120, 1500, 300);
    Control* control = GetParam().make(form);
    auto* last = form.add<TextBox>("txtDernier");
    last->move(120, 4000, 1500, 300);
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_EQ(form.activeControl(), first);
    // A control inside another is judged by its container's picture, because a grab of the control
    // itself would include parts that the container cuts off. One placed directly on the form has
    // no container here and is grabbed itself.
    QWidget* const shown = control->container() ? control->container()->widget() : control->widget();

    // The limit ends the loop when the control never takes the focus; the assertion after it then
    // fails instead of the test hanging.
    for (int i = 0; i < 4 && form.activeControl() != control; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        DoEvents();
    }
    ASSERT_EQ(form.activeControl(), control);
    const QImage with = shown->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    DoEvents();
    ASSERT_NE(form.activeControl(), control);
    // The two pictures need only differ: no particular focus mark is required.
    EXPECT_NE(shown->grab().toImage(), with);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FocusShown,
    ::testing::Values(FocusShownCase{"PictureBox",
                                     [](Form& f) -> Control* {
                                         auto* p = f.add<PictureBox>("picBoite");
                                         p->move(120, 600, 2000, 1500);
                                         return p;
                                     }},
                      // A page larger than its frame, most of it out of sight, the frame
                      // taking no focus itself.
                      FocusShownCase{"PictureBoxLargerThanItsContainer",
                                     [](Form& f) -> Control* {
                                         auto* cadre = f.add<PictureBox>("picCadre");
                                         cadre->move(120, 600, 3000, 2500);
                                         // Tab must pass over the frame and land on the page, the
                                         // control under test.
                                         cadre->setTabStop(false);
                                         auto* page = f.add<PictureBox>("picPage", -1, cadre);
                                         // The frame shows about x 2000 to 5000 and y 3000 to 5500
                                         // of a page of 12000 by 16000. All four edges of the page
                                         // are out of sight, so a focus mark drawn only along them
                                         // would not be seen.
                                         page->move(-2000, -3000, 12000, 16000);
                                         return page;
                                     }},
                      FocusShownCase{"VScrollBar",
                                     [](Form& f) -> Control* {
                                         auto* b = f.add<VScrollBar>("vsbBarre");
                                         b->move(3000, 600, 255, 2500);
                                         b->setMax(100);
                                         return b;
                                     }},
                      FocusShownCase{"HScrollBar", [](Form& f) -> Control* {
                                         auto* b = f.add<HScrollBar>("hsbBarre");
                                         b->move(120, 3300, 3000, 255);
                                         b->setMax(100);
                                         b->setValue(40);
                                         return b;
                                     }}),
    [](const ::testing::TestParamInfo<FocusShownCase>& info) { return std::string(info.param.name); });

} // namespace
