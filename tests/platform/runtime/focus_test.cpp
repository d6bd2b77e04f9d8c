// Focus events: order, LostFocus taking the focus back, SetFocus refusals, ActiveControl.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/frame.h"
#include "runtime/pictures.h"
#include "runtime/textbox.h"

#include <gtest/gtest.h>

using namespace rt;
using rttest::EventLog;

namespace {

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
        for (Control* c : {static_cast<Control*>(first), static_cast<Control*>(second), static_cast<Control*>(ok)}) {
            const QString name = c->name();
            c->onGotFocus = [this, name] { log(name + ".GotFocus"); };
            c->onLostFocus = [this, name] { log(name + ".LostFocus"); };
        }
        ok->onClick = [this] { log("cmdOK.Click"); };
    }

    EventLog log;
    Form form{"frmFocus"};
    TextBox* first = nullptr;
    TextBox* second = nullptr;
    CommandButton* ok = nullptr;
};

TEST_F(FocusForm, FirstShowFocusesLowestTabIndex)
{
    second->setTabIndex(0);
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_EQ(form.activeControl(), second);
    EXPECT_EQ(log.joined(), "txtSecond.GotFocus");
}

TEST_F(FocusForm, TabMovesFocusInTabIndexOrderWithLostBeforeGot)
{
    ASSERT_TRUE(rttest::showActive(form));
    log.clear();
    QTest::keyClick(first->widget(), Qt::Key_Tab);
    DoEvents();
    EXPECT_EQ(form.activeControl(), second);
    EXPECT_EQ(log.joined(), "txtPremier.LostFocus txtSecond.GotFocus");
}

TEST_F(FocusForm, LostFocusMayTakeTheFocusBack)
{
    first->onLostFocus = [this] {
        log("txtPremier.LostFocus");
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
    EXPECT_TRUE(ok->setFocus());
    DoEvents();
    EXPECT_EQ(form.activeControl(), first);
    EXPECT_EQ(log.joined(), "txtPremier.LostFocus cmdOK.GotFocus cmdOK.LostFocus txtPremier.GotFocus");
}

TEST_F(FocusForm, SetFocusReportsFailure)
{
    EXPECT_FALSE(first->setFocus()) << "form not shown";
    ASSERT_TRUE(rttest::showActive(form));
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
    frame->setEnabled(false);
    EXPECT_TRUE(inside->enabled()) << "the control keeps its own setting";
    EXPECT_FALSE(inside->setFocus());
    frame->setEnabled(true);
    EXPECT_TRUE(inside->setFocus());
}

} // namespace
