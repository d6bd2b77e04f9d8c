// The 3-D panel and button, the progress bar and the spin button.
#include "formtest.h"

#include "runtime/colors.h"
#include "runtime/progressbar.h"
#include "runtime/spinbutton.h"
#include "runtime/textbox.h"
#include "runtime/threed.h"

#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rt;
using rttest::EventLog;

namespace {

// --- Panel3D ---------------------------------------------------------------------------------

struct FloodCase {
    int16_t type;
    // One pixel on each side of the edge where the flood ends.
    QPoint flooded, clear; // in the 200 x 100 pixel panel
};

class PanelFlood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(PanelFlood, FillsThePercentageFromTheSideOfTheFloodType)
{
    Form form("frmFlood");
    auto* panel = form.add<Panel3D>("pnlFlood");
    panel->move(0, 0, 200 * 15, 100 * 15);
    // The default raised bevel would take a pixel off each side, and the 40% would no longer be
    // measured over the full 200 by 100.
    panel->setBevelOuter(ssNoBevel);
    // The percentage would otherwise be drawn on the panel and could cover a pixel that is read
    // below.
    panel->setFloodShowPct(false);
    ASSERT_TRUE(panel->setBackColor(vbWhite));
    ASSERT_TRUE(panel->setFloodColor(vbBlue));
    ASSERT_TRUE(panel->setFloodType(GetParam().type));
    ASSERT_TRUE(panel->setFloodPercent(40));
    const QImage shown = panel->widget()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(GetParam().flooded), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(GetParam().clear), QColor(Qt::white));
}

// 40% is 80 of the 200 pixels across and 40 of the 100 down. From the left the edge is at x = 80,
// between 70 and 90; from the right at 120, between 110 and 130. From the top it is at y = 40,
// between 35 and 45; from the bottom at 60, between 55 and 65.
INSTANTIATE_TEST_SUITE_P(Table, PanelFlood,
                         ::testing::Values(FloodCase{ssFloodLeftToRight, {70, 50}, {90, 50}},
                                           FloodCase{ssFloodRightToLeft, {130, 50}, {110, 50}},
                                           FloodCase{ssFloodTopToBottom, {100, 35}, {100, 45}},
                                           FloodCase{ssFloodBottomToTop, {100, 65}, {100, 55}}));

TEST(Panels, FloodShowsThePercentageInPlaceOfTheCaption)
{
    Form form("frmFlood");
    auto* panel = form.add<Panel3D>("pnlFlood");
    EXPECT_EQ(panel->typeName(), "SSPanel");
    panel->move(0, 0, 3000, 450);
    panel->setCaption("&Traitement");
    EXPECT_EQ(panel->shownText(), "Traitement");
    // Accepted and kept before there is a flood type, so it shows as "42%" as soon as a type is
    // set.
    EXPECT_TRUE(panel->setFloodPercent(42));
    EXPECT_EQ(panel->shownText(), "Traitement") << "no flood type, no flood";
    EXPECT_TRUE(panel->floodRect().isEmpty());
    ASSERT_TRUE(panel->setFloodType(ssFloodLeftToRight));
    EXPECT_EQ(panel->shownText(), "42%");
    panel->setFloodShowPct(false);
    EXPECT_EQ(panel->shownText(), "Traitement");
    // The values just outside 0 to 100; the casts make the list one of int16_t, the type used for
    // the percentage.
    for (int16_t bad : {int16_t(-1), int16_t(101)})
        EXPECT_FALSE(panel->setFloodPercent(bad));
    EXPECT_EQ(panel->floodPercent(), 42);
    EXPECT_FALSE(panel->setFloodType(5));
    EXPECT_FALSE(panel->setAlignment(9));
    EXPECT_FALSE(panel->setBevelOuter(3));
    EXPECT_FALSE(panel->setFloodColor(0x01000000));
    EXPECT_TRUE(panel->setFloodPercent(100));
    // At 100 the flood covers the area inside the bevels, not the whole widget.
    EXPECT_EQ(panel->floodRect(), panel->innerRect());
}

TEST(Panels, BevelsNarrowTheInnerArea)
{
    Form form("frmBevel");
    auto* panel = form.add<Panel3D>("pnlBevel");
    panel->move(0, 0, 1500, 1500); // 100 x 100 pixels
    // 100 - 2 x 1 = 98. The border width is not counted as long as there is no inner bevel.
    EXPECT_EQ(panel->innerRect(), QRect(1, 1, 98, 98)) << "raised outer bevel of 1";
    panel->setBevelInner(ssInset);
    panel->setBevelWidth(2);
    // With both bevels, 2 + 3 + 2 = 7 pixels go on each side, which leaves 100 - 14 = 86.
    EXPECT_EQ(panel->innerRect(), QRect(7, 7, 86, 86)) << "2 + border 3 + 2";
}

struct AlignCase {
    int16_t alignment;
    Qt::Alignment qt;
};

class PanelAlignments : public ::testing::TestWithParam<AlignCase> {};

TEST_P(PanelAlignments, MapOntoQtAlignments)
{
    // The mapping is a free function, so no form or panel is needed here.
    EXPECT_EQ(panelAlignment(GetParam().alignment), GetParam().qt);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelAlignments,
                         ::testing::Values(AlignCase{ssLeftTop, Qt::AlignLeft | Qt::AlignTop},
                                           AlignCase{ssLeftBottom, Qt::AlignLeft | Qt::AlignBottom},
                                           AlignCase{ssRightMiddle, Qt::AlignRight | Qt::AlignVCenter},
                                           AlignCase{ssCenterTop, Qt::AlignHCenter | Qt::AlignTop},
                                           AlignCase{ssCenterMiddle, Qt::AlignCenter},
                                           AlignCase{ssCenterBottom, Qt::AlignHCenter | Qt::AlignBottom}));

TEST(Panels, APanelHoldsControlsAndIsClicked)
{
    Form form("frmPanneau");
    EventLog log;
    auto* panel = form.add<Panel3D>("pnlCadre");
    panel->move(120, 120, 3000, 1500);
    panel->onClick = [&] { log("Click"); };
    auto* inside = form.add<TextBox>("txtDedans", -1, panel);
    ASSERT_NE(inside, nullptr);
    ASSERT_TRUE(rttest::showActive(form));
    // The panel is 200 by 100 pixels, so this point lies in its lower right part.
    QTest::mouseClick(panel->widget(), Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_EQ(log.joined(), "Click");
    panel->setEnabled(false);
    // Qt disables the children of a disabled widget, while the Enabled property of the text box
    // still reads true. The two must be kept apart, or enabling the panel again could not restore
    // a control's own setting.
    EXPECT_FALSE(inside->widget()->isEnabled());
    EXPECT_TRUE(inside->enabled()) << "the control's own setting stays";
}

// --- Button3D --------------------------------------------------------------------------------

TEST(Buttons3D, PictureShowsWithoutAnyStyleAndClicksComeFromMouseAndCode)
{
    Form form("frmBoutons");
    EventLog log;
    auto* btn = form.add<Button3D>("cmdRecherche");
    EXPECT_EQ(btn->typeName(), "SSCommand");
    btn->move(120, 120, 600, 600);
    btn->onClick = [&] { log("Click"); };
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    btn->setPicture(picture);
    auto* push = static_cast<QPushButton*>(btn->widget());
    EXPECT_FALSE(push->icon().isNull());
    EXPECT_EQ(push->iconSize(), QSize(32, 32));
    EXPECT_TRUE(btn->outline());
    btn->setOutline(false);
    EXPECT_FALSE(btn->outline());
    ASSERT_TRUE(rttest::showActive(form));
    QTest::mouseClick(push, Qt::LeftButton);
    // Setting the value by code counts as a click. Once the button is disabled, neither this nor
    // the mouse does, so the log ends at two.
    btn->setValue(true);
    btn->setEnabled(false);
    btn->setValue(true);
    QTest::mouseClick(push, Qt::LeftButton);
    EXPECT_EQ(log.joined(), "Click Click");
    // A null pixmap takes the picture away.
    btn->setPicture(QPixmap());
    EXPECT_TRUE(push->icon().isNull());
}

TEST(Buttons3D, AccessLetterClicks)
{
    Form form("frmBoutons");
    EventLog log;
    auto* first = form.add<TextBox>("txtNom");
    auto* btn = form.add<Button3D>("cmdSauver");
    btn->setCaption("&Sauver");
    btn->onClick = [&] { log("Click"); };
    ASSERT_TRUE(rttest::showActive(form));
    // The key goes to the text box, which must let Alt+S through to the button.
    QTest::keyClick(first->widget(), Qt::Key_S, Qt::AltModifier);
    DoEvents();
    EXPECT_EQ(log.joined(), "Click");
}

// --- ProgressBar -----------------------------------------------------------------------------

TEST(ProgressBars, ValueMustLieBetweenMinAndMax)
{
    Form form("frmBarre");
    auto* bar = form.add<ProgressBar>("PrbInfo");
    EXPECT_EQ(bar->typeName(), "ProgressBar");
    EXPECT_EQ(bar->min(), 0.f);
    EXPECT_EQ(bar->max(), 100.f);
    EXPECT_TRUE(bar->setValue(25));
    // The filled share is (value - min) / (max - min), here 25 / 100.
    EXPECT_DOUBLE_EQ(bar->filled(), 0.25);
    EXPECT_FALSE(bar->setValue(101));
    EXPECT_FALSE(bar->setValue(-1));
    EXPECT_EQ(bar->value(), 25.f);
    // A limit may not leave the value outside the range: with the value at 25, a Max of 20 is
    // refused and the old one stays.
    EXPECT_FALSE(bar->setMax(20)) << "below the value";
    EXPECT_FALSE(bar->setMin(100)) << "not below Max";
    EXPECT_TRUE(bar->setMax(50));
    EXPECT_DOUBLE_EQ(bar->filled(), 0.5);
    EXPECT_TRUE(bar->setMin(10));
    // Min and value both count: (25 - 10) / (50 - 10) = 15 / 40.
    EXPECT_DOUBLE_EQ(bar->filled(), 15.0 / 40.0);
    EXPECT_TRUE(bar->setValue(12.5f));
    // QProgressBar works in whole numbers, so the control must keep the 12.5 itself.
    EXPECT_EQ(bar->value(), 12.5f);
    EXPECT_FALSE(static_cast<QProgressBar*>(bar->widget())->isTextVisible());
    EXPECT_FALSE(bar->setOrientation(2));
    EXPECT_TRUE(bar->setOrientation(ccOrientationVertical));
    EXPECT_EQ(static_cast<QProgressBar*>(bar->widget())->orientation(), Qt::Vertical);
}

// --- SpinButton ------------------------------------------------------------------------------

class Spins : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The box is added before the spin button and has the focus when the form is shown, which
        // the focus test relies on.
        box = form.add<TextBox>("txtNombre");
        box->move(120, 120, 1200, 285);
        spin = form.add<SpinButton>("spnNombre");
        spin->move(1320, 120, 315, 285);
        spin->onSpinUp = [this] { log("Up"); };
        spin->onSpinDown = [this] { log("Down"); };
    }
    // Clicks the middle of the arrow as it is laid out now, so it holds for both orientations.
    void press(QToolButton* arrow)
    {
        QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
        DoEvents();
    }

    EventLog log;
    Form form{"frmSpin"};
    TextBox* box = nullptr;
    SpinButton* spin = nullptr;
};

TEST_F(Spins, ArrowsRaiseSpinUpAndSpinDownAndLeaveTheFocusAlone)
{
    EXPECT_EQ(spin->typeName(), "SpinButton");
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_EQ(form.activeControl(), box);
    EXPECT_LT(spin->upButton()->y(), spin->downButton()->y()) << "up over down";
    press(spin->upButton());
    press(spin->upButton());
    press(spin->downButton());
    EXPECT_EQ(log.joined(), "Up Up Down");
    // Three clicks on the arrows have not taken the focus from the box the user is typing in.
    EXPECT_EQ(form.activeControl(), box);
    spin->setEnabled(false);
    press(spin->upButton());
    EXPECT_EQ(log.joined(), "Up Up Down");
}

TEST_F(Spins, HorizontalSpinHasDownOnTheLeft)
{
    ASSERT_TRUE(spin->setOrientation(spinHorizontal));
    EXPECT_FALSE(spin->setOrientation(2));
    EXPECT_LT(spin->downButton()->x(), spin->upButton()->x());
    EXPECT_EQ(spin->upButton()->arrowType(), Qt::RightArrow);
    spin->move(1320, 120, 600, 285);
    // 600 twips are 40 pixels, so the right-hand arrow must end at the new right edge. The resize
    // comes after the change of orientation, so this also shows that the layout is redone.
    EXPECT_EQ(spin->upButton()->x() + spin->upButton()->width(), 40) << "the arrows follow the size";
    ASSERT_TRUE(rttest::showActive(form));
    press(spin->upButton());
    press(spin->downButton());
    EXPECT_EQ(log.joined(), "Up Down");
}

TEST_F(Spins, ThicknessesAndDelayAreKept)
{
    spin->setTdThickness(2);
    spin->setBorderThickness(1);
    spin->setShadowThickness(0);
    EXPECT_EQ(spin->tdThickness(), 2);
    EXPECT_EQ(spin->borderThickness(), 1);
    EXPECT_EQ(spin->shadowThickness(), 0);
    EXPECT_TRUE(spin->setDelay(100));
    // The delay is handed to the button as its auto-repeat delay, which Qt counts in milliseconds;
    // a negative one is refused.
    EXPECT_EQ(spin->upButton()->autoRepeatDelay(), 100);
    EXPECT_FALSE(spin->setDelay(-5));
}

} // namespace
