// The tab control: pages, their controls kept at a negative Left while hidden, Click on
// every change of page (user or code), hidden and disabled pages, access letters, and the
// focus, which never reaches a control of a page not shown.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/frame.h"
#include "runtime/tabcontrol.h"
#include "runtime/textbox.h"

#include <QTabBar>
#include <gtest/gtest.h>

using namespace rt;
using rttest::EventLog;

namespace {

// Checks a tab control that hides a page by shifting the controls placed directly on it, rather
// than by removing them. The TabPages fixture puts one text box on each of three pages; its tests
// change page by mouse, key or code, then read the Left values and the log of Click events. A
// control keeps its own Left while its page is shown and has this offset taken off while it is
// not, so 300 reads 300 - Off and later 300 again. Tests that use the mouse or keyboard make the
// form active first and let events run before they look.
constexpr int32_t Off = TabControl::HiddenOffset;

// A tab control of three pages with one text box on each (Left 300, 0 and 1200), laid on
// the page shown at the time they are added.
class TabPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        tabs = form.add<TabControl>("ongFiche");
        tabs->move(120, 120, 6000, 3000);
        // Hooked before the pages are filled, so the page changes made during the setup are logged
        // as well; the log is cleared at the end for that reason.
        tabs->onClick = [this] { log(QStringLiteral("Click %1<-%2").arg(tabs->tab()).arg(tabs->previousTab())); };
        // The 0 matters: it must come back as exactly 0 after being shifted, and a shifted 0 must
        // not be mistaken for a control that was not placed.
        const int32_t lefts[] = {300, 0, 1200};
        for (int16_t p = 0; p < 3; ++p) {
            // The page must be current before its box is added, since that decides where the box
            // belongs.
            ASSERT_TRUE(tabs->setTab(p));
            page[p] = form.add<TextBox>("txtPage", p, tabs);
            page[p]->move(lefts[p], 600, 1500, 300);
        }
        ASSERT_TRUE(tabs->setTab(0));
        log.clear();
    }
    // Clicks the middle of the page's tab with a real mouse event, so it takes the user's path,
    // which a disabled page refuses, and not that of setTab().
    void clickTab(int16_t p)
    {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(p).center());
        DoEvents();
    }

    // Declared before the form, so it is destroyed after it and is still there for a handler that
    // logs while the form goes down.
    EventLog log;
    Form form{"frmOnglets"};
    TabControl* tabs = nullptr;
    TextBox* page[3] = {};
};

TEST(TabControlDefaults, ThreePagesNamedByNumberAndTheFirstShown)
{
    Form form("frmDefaut");
    auto* tabs = form.add<TabControl>("ongDefaut");
    EXPECT_EQ(tabs->typeName(), "SSTab");
    EXPECT_EQ(tabs->tabs(), 3);
    EXPECT_EQ(tabs->tab(), 0);
    EXPECT_EQ(tabs->tabCaption(0), "Tab 0");
    EXPECT_EQ(tabs->tabCaption(2), "Tab 2");
    // Reading past the last page gives an empty caption, while the setter below reports a bad
    // index by returning false.
    EXPECT_EQ(tabs->tabCaption(3), "");
    EXPECT_TRUE(tabs->tabVisible(1));
    EXPECT_TRUE(tabs->tabEnabled(1));
    EXPECT_FALSE(tabs->setTabCaption(-1, "x"));
    EXPECT_FALSE(tabs->setTabs(0));
    EXPECT_FALSE(tabs->setStyle(2));
    EXPECT_TRUE(tabs->setStyle(ssStylePropertyPage));
}

TEST_F(TabPages, OnlyTheShownPageKeepsItsControlsInPlace)
{
    EXPECT_EQ(page[0]->left(), 300);
    EXPECT_EQ(page[1]->left(), 0 - Off);
    EXPECT_EQ(page[2]->left(), 1200 - Off);
    EXPECT_EQ(tabs->pageOf(*page[2]), 2);
    // Left is only the property. This checks the real widget: its right edge must lie left of the
    // container's edge, so no part of it shows.
    EXPECT_LT(page[1]->widget()->x() + page[1]->widget()->width(), 0) << "the widget is out of sight too";
}

TEST_F(TabPages, ClickingAPageMovesThePagesAndRaisesClick)
{
    ASSERT_TRUE(rttest::showActive(form));
    clickTab(2);
    EXPECT_EQ(tabs->tab(), 2);
    EXPECT_EQ(log.joined(), "Click 2<-0");
    EXPECT_EQ(page[0]->left(), 300 - Off);
    // Page 1 was hidden before and after the change, so its box keeps a single shift and is not
    // moved a second time.
    EXPECT_EQ(page[1]->left(), -Off);
    EXPECT_EQ(page[2]->left(), 1200);
    EXPECT_TRUE(page[2]->widget()->isVisible());

    clickTab(1);
    EXPECT_EQ(page[1]->left(), 0) << "a control at Left 0 comes back to exactly 0";
    EXPECT_EQ(page[2]->left(), 1200 - Off);
    EXPECT_EQ(log.joined(), "Click 2<-0 Click 1<-2");
}

TEST_F(TabPages, CodeThatChangesThePageRaisesClickOnlyForAChange)
{
    // The result tells whether the page can be shown, not whether it changed: true here, yet no
    // Click follows.
    EXPECT_TRUE(tabs->setTab(0));
    EXPECT_EQ(log.joined(), "") << "the page shown already";
    EXPECT_TRUE(tabs->setTab(1));
    // A change made by code must carry the tab bar along, or the bar would mark a page other than
    // the one shown.
    EXPECT_EQ(tabs->tabBar()->currentIndex(), 1);
    EXPECT_FALSE(tabs->setTab(3));
    EXPECT_FALSE(tabs->setTab(-1));
    EXPECT_EQ(tabs->tab(), 1);
    EXPECT_EQ(log.joined(), "Click 1<-0");
}

TEST_F(TabPages, ControlsInsideAContainerOnAPageFollowTheContainer)
{
    // Page 1 is shown first so that the frame lands on it.
    ASSERT_TRUE(tabs->setTab(1));
    auto* frame = form.add<Frame>("fraAdresse", -1, tabs);
    frame->move(2000, 600, 3000, 1500);
    auto* inner = form.add<TextBox>("txtRue", -1, frame);
    inner->move(100, 300, 2000, 300);
    ASSERT_TRUE(tabs->setTab(0));
    EXPECT_EQ(frame->left(), 2000 - Off);
    EXPECT_EQ(inner->left(), 100) << "only the controls placed on the page itself move";
    // The text box belongs to the frame, so the tab control gives it no page of its own. Its Left
    // of 100 is relative to the frame and stays put while the frame takes the shift.
    EXPECT_EQ(tabs->pageOf(*inner), -1);
    ASSERT_TRUE(tabs->setTab(1));
    EXPECT_EQ(frame->left(), 2000);
}

TEST_F(TabPages, APageDisabledRefusesTheUserButNotTheCode)
{
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_TRUE(tabs->setTabEnabled(2, false));
    clickTab(2);
    EXPECT_EQ(tabs->tab(), 0);
    EXPECT_EQ(page[2]->left(), 1200 - Off);
    EXPECT_EQ(log.joined(), "");
    // Disabling stops the click above but not this call, which brings the box back to 1200 and
    // raises the only Click in the log.
    EXPECT_TRUE(tabs->setTab(2));
    EXPECT_EQ(page[2]->left(), 1200);
    EXPECT_EQ(log.joined(), "Click 2<-0");
}

struct HideCase {
    int16_t shown;
    // Pages to hide, in this order; -1 means no second page.
    int16_t hidden[2];
    int16_t expected;
};

class HidingTheShownPage : public ::testing::TestWithParam<HideCase> {};

TEST_P(HidingTheShownPage, ShowsTheNextVisiblePageOrElseThePreviousOne)
{
    Form form("frmCache");
    auto* tabs = form.add<TabControl>("ongCache");
    ASSERT_TRUE(tabs->setTabs(4));
    ASSERT_TRUE(tabs->setTab(GetParam().shown));
    // The order counts. In the case {1, {2, 1}, 3}, hiding 2 leaves page 1 shown; hiding 1 then
    // has to pass over 2 and land on 3. In {2, {3, 2}, 1}, nothing visible is left after page 2,
    // so the search turns back to 1.
    for (int16_t p : GetParam().hidden) {
        if (p >= 0) {
            ASSERT_TRUE(tabs->setTabVisible(p, false));
        }
    }
    EXPECT_EQ(tabs->tab(), GetParam().expected);
    EXPECT_FALSE(tabs->setTab(GetParam().hidden[0])) << "a hidden page cannot be shown";
}

INSTANTIATE_TEST_SUITE_P(Table, HidingTheShownPage,
                         ::testing::Values(HideCase{1, {1, -1}, 2}, HideCase{3, {3, -1}, 2}, HideCase{1, {2, 1}, 3},
                                           HideCase{0, {1, -1}, 0}, HideCase{2, {3, 2}, 1}));

TEST_F(TabPages, FewerPagesShowTheLastOneLeft)
{
    ASSERT_TRUE(tabs->setTab(2));
    // Drops the "Click 2<-0" of the line above, so that the log holds only what setTabs() raises.
    log.clear();
    ASSERT_TRUE(tabs->setTabs(2));
    EXPECT_EQ(tabs->tabs(), 2);
    EXPECT_EQ(tabs->tab(), 1);
    EXPECT_EQ(page[1]->left(), 0);
    EXPECT_EQ(page[2]->left(), 1200 - Off) << "the controls of a removed page stay hidden";
    EXPECT_EQ(log.joined(), "Click 1<-2");
    // Growing from 2 to 4 pages gives the new page at index 3 its default caption, numbered by its
    // index.
    ASSERT_TRUE(tabs->setTabs(4));
    EXPECT_EQ(tabs->tabCaption(3), "Tab 3");
}

TEST_F(TabPages, AControlCanBeMovedToAnotherPage)
{
    // Page 0 is shown, so moving a box off it must shift the box at once, and the next move, onto
    // it, must bring a box back to 1200.
    EXPECT_TRUE(tabs->setPageOf(*page[0], 2));
    EXPECT_EQ(page[0]->left(), 300 - Off);
    EXPECT_TRUE(tabs->setPageOf(*page[2], 0));
    EXPECT_EQ(page[2]->left(), 1200);
    EXPECT_TRUE(tabs->setPageOf(*page[1], 2)) << "hidden to hidden";
    // Still one shift: moving between two hidden pages must not take the offset off twice.
    EXPECT_EQ(page[1]->left(), -Off);
    EXPECT_FALSE(tabs->setPageOf(*page[1], 5));
    auto* outside = form.add<TextBox>("txtDehors");
    EXPECT_FALSE(tabs->setPageOf(*outside, 1));
    EXPECT_EQ(tabs->pageOf(*outside), -1);
    ASSERT_TRUE(tabs->setTab(2));
    EXPECT_EQ(page[0]->left(), 300);
    EXPECT_EQ(page[1]->left(), 0);
    EXPECT_EQ(page[2]->left(), 1200 - Off);
}

TEST_F(TabPages, AControlUnloadedFromAPageIsForgotten)
{
    auto* loaded = form.load(*page[0], 5);
    ASSERT_NE(loaded, nullptr);
    // The loaded copy joins the page of the box it was loaded from: its own Left of 700 is shifted
    // when page 1 is shown.
    loaded->setLeft(700);
    ASSERT_TRUE(tabs->setTab(1));
    EXPECT_EQ(loaded->left(), 700 - Off);
    ASSERT_TRUE(form.unloadControl(loaded));
    // Coming back to page 0 walks that page's controls again, so the tab control must no longer
    // hold the unloaded one.
    ASSERT_TRUE(tabs->setTab(0));
    EXPECT_EQ(page[0]->left(), 300);
}

TEST_F(TabPages, ArrowKeysOnTheFocusedControlPassDisabledPages)
{
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_TRUE(tabs->setTabEnabled(1, false));
    ASSERT_TRUE(tabs->setFocus());
    DoEvents();
    // From page 0, Right passes the disabled page 1 and lands on 2; Left then passes it again on
    // the way back to 0.
    QTest::keyClick(tabs->widget(), Qt::Key_Right);
    DoEvents();
    EXPECT_EQ(tabs->tab(), 2);
    QTest::keyClick(tabs->widget(), Qt::Key_Left);
    DoEvents();
    EXPECT_EQ(tabs->tab(), 0);
    EXPECT_EQ(log.joined(), "Click 2<-0 Click 0<-2");
    EXPECT_EQ(form.activeControl(), tabs);
}

// The control's focus, reached by the keyboard, shows on the shown page's tab and goes with
// the focus.
TEST_F(TabPages, TheFocusedControlMarksItsShownTab)
{
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_TRUE(page[0]->setFocus());
    DoEvents();
    const QImage sans = tabs->tabBar()->grab().toImage();
    // Tabs on until the control has the focus, with at most four presses so that a wrong tab order
    // fails the assertion below instead of looping for ever.
    for (int i = 0; i < 4 && QApplication::focusWidget() != tabs->widget(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    DoEvents();
    ASSERT_EQ(QApplication::focusWidget(), tabs->widget());
    const QImage avec = tabs->tabBar()->grab().toImage();
    EXPECT_NE(avec, sans) << "the focus shows";
    const QRect autre = tabs->tabBar()->tabRect(1);
    EXPECT_EQ(avec.copy(autre), sans.copy(autre)) << "on the shown page's tab only";
    ASSERT_TRUE(page[0]->setFocus());
    DoEvents();
    EXPECT_EQ(tabs->tabBar()->grab().toImage(), sans) << "and goes with it";
}

TEST_F(TabPages, TheAccessLetterOfACaptionShowsItsPage)
{
    ASSERT_TRUE(tabs->setTabCaption(1, "&Etape"));
    ASSERT_TRUE(tabs->setTabCaption(2, "&adresse"));
    EXPECT_EQ(tabs->tabCaption(1), "&Etape");
    ASSERT_TRUE(rttest::showActive(form));
    // The caption has a small "a", and the same key must reach it.
    QTest::keyClick(form.window(), Qt::Key_A, Qt::AltModifier);
    DoEvents();
    EXPECT_EQ(tabs->tab(), 2);
    EXPECT_EQ(tabs->caption(), "&adresse");
    EXPECT_EQ(log.joined(), "Click 2<-0");
}

// A page's letter that a button of the window shares: each press takes the focus to the next
// of the two, the page's turn showing the page with the focus on the tab control; the button
// is never clicked.
TEST_F(TabPages, APageLetterThatAButtonSharesOnlyMovesTheFocus)
{
    ASSERT_TRUE(tabs->setTabCaption(2, "&Adresse"));
    auto* bouton = form.add<CommandButton>("cmdAjouter");
    bouton->move(120, 3300, 1200, 375);
    bouton->setCaption("&Ajouter");
    bouton->onClick = [this] { log("cmdAjouter.Click"); };
    ASSERT_TRUE(rttest::showActive(form));
    QList<Control*> vus;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        DoEvents();
        vus << form.activeControl();
        if (form.activeControl() == tabs) {
            EXPECT_EQ(tabs->tab(), 2);
        }
    }
    EXPECT_FALSE(log.events.contains("cmdAjouter.Click"));
    EXPECT_TRUE(vus.contains(tabs));
    EXPECT_TRUE(vus.contains(bouton));
    // The test does not fix which of the two comes first, only that they take turns: four presses
    // must read A B A B, so the last two equal the first two.
    EXPECT_NE(vus.at(0), vus.at(1));
    EXPECT_EQ(vus.mid(2), vus.mid(0, 2)) << "round again";
}

// Tab and Shift+Tab as the keyboard sends them, from the control that has the focus: the
// controls reached, by name, until the focus comes back where it started.
QStringList tabulations(Form& form, Qt::Key touche)
{
    QStringList vus;
    const Control* depart = form.activeControl();
    // Twenty presses at most, so a focus that does not come back to its start ends the walk. The
    // starting control is not listed, so a full round gives the others only.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), touche, touche == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        DoEvents();
        const Control* c = form.activeControl();
        if (!c || c == depart)
            break;
        // A control with an index gets it after its name, as in "txtPage2"; an index of -1 adds
        // nothing.
        vus << c->name() + (c->index() >= 0 ? QString::number(c->index()) : QString());
    }
    return vus;
}

// Whatever hides a page, the user cannot reach its controls: neither Tab, Shift+Tab, a
// control inside a frame of the page, SetFocus nor Visible set by code; the focus on a page
// that goes out goes to the tab control, and from there Tab reaches the new page.
TEST_F(TabPages, TheFocusNeverReachesAControlOfAPageNotShown)
{
    // Gives page 1 a frame with a button inside, so that there is also a control not placed on the
    // page itself, one that keeps its own Left.
    ASSERT_TRUE(tabs->setTab(1));
    auto* cadre = form.add<Frame>("fraPage1", -1, tabs);
    cadre->move(2000, 600, 3000, 1500);
    auto* dansCadre = form.add<CommandButton>("cmdCadre", -1, cadre);
    dansCadre->move(100, 300, 1200, 375);
    ASSERT_TRUE(tabs->setTab(0));
    auto* dehors = form.add<CommandButton>("cmdDehors");
    dehors->move(120, 3300, 1200, 375);
    ASSERT_TRUE(tabs->setTabCaption(2, "&Adresse"));
    ASSERT_TRUE(rttest::showActive(form));

    ASSERT_TRUE(page[0]->setFocus());
    DoEvents();
    // The full round from the box on page 0 has only two other stops. The boxes of pages 1 and 2
    // and the framed button are passed over.
    EXPECT_EQ(tabulations(form, Qt::Key_Tab), QStringList({"cmdDehors", "ongFiche"}));
    EXPECT_EQ(tabulations(form, Qt::Key_Backtab), QStringList({"ongFiche", "cmdDehors"}));
    EXPECT_FALSE(page[1]->setFocus());
    EXPECT_FALSE(dansCadre->setFocus());
    page[2]->setVisible(true);
    EXPECT_FALSE(page[2]->widget()->isVisible()) << "Visible set by code waits for its page";
    // The property reads back what the code set, while the widget stays hidden. It shows once its
    // page does, as checked at the end.
    EXPECT_TRUE(page[2]->visible());

    ASSERT_TRUE(page[0]->setFocus());
    DoEvents();
    QTest::keyClick(form.window(), Qt::Key_A, Qt::AltModifier);
    DoEvents();
    ASSERT_EQ(tabs->tab(), 2);
    // The focus was in the box of page 0, which the access letter has just hidden, so it must have
    // moved to the tab control.
    EXPECT_EQ(form.activeControl(), tabs);
    EXPECT_EQ(tabulations(form, Qt::Key_Tab), QStringList({"txtPage2", "cmdDehors"}));
    EXPECT_TRUE(page[2]->widget()->isVisible());
    EXPECT_FALSE(page[0]->widget()->isVisible());
}

} // namespace
