// The scroll bars: Value held to Min..Max (a Min above Max runs the bar the other way), Change for every change of Value (by code or by
// the widget), Scroll while the thumb is dragged; and a picture box inside another one.
#include "formtest.h"
#include "runtime/pictures.h"
#include "runtime/scrollbar.h"
#include "printer/picturecanvas.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using namespace rt;

namespace {

class ScrollBars : public ::testing::Test {
protected:
    rttest::EventLog log;
    Form form{"frmBarres"};
};

TEST_F(ScrollBars, ValueStaysInItsRangeAndEveryChangeRaisesChange)
{
    auto* barre = form.add<VScrollBar>("vsb");
    EXPECT_EQ(barre->typeName(), QStringLiteral("VScrollBar"));
    barre->onChange = [&] { log(QStringLiteral("change %1").arg(barre->value())); };
    barre->onScroll = [&] { log(QStringLiteral("scroll")); };
    barre->setMax(100);
    EXPECT_TRUE(barre->setValue(40));
    EXPECT_FALSE(barre->setValue(101));
    EXPECT_FALSE(barre->setValue(-1));
    EXPECT_TRUE(barre->setValue(40)); // the same value: no event
    barre->setMax(30);                // Value follows its range down
    EXPECT_EQ(barre->value(), 30);
    static_cast<QScrollBar*>(barre->widget())->setValue(10); // the user's move
    EXPECT_EQ(barre->value(), 10);
    EXPECT_EQ(log.joined(), QStringLiteral("change 40 change 30 change 10"));
    EXPECT_FALSE(barre->setSmallChange(0));
    EXPECT_TRUE(barre->setLargeChange(7));
    EXPECT_EQ(static_cast<QScrollBar*>(barre->widget())->pageStep(), 7);
}

TEST_F(ScrollBars, APictureBoxWithADrawingInsideAnotherOneUnloadsWithTheForm)
{
    auto form2 = std::make_unique<Form>("frmImbrique");
    auto* cadre = form2->add<PictureBox>("picCadre");
    auto* page = form2->add<PictureBox>("picPage", -1, cadre);
    page->drawing().Line(0, 0, 100, 100);
    form2.reset(); // the inner box's widget goes with its container's first
    SUCCEED();
}

} // namespace

TEST(ScrollBar, ChangeComesFromCodeAndFromTheUserAndValuesOutsideAreRefused)
{
    Form form("frmTest");
    auto* bar = form.add<VScrollBar>("vsbDefil");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->typeName(), "VScrollBar");
    bar->setMin(1);
    bar->setMax(1000);
    int changes = 0;
    bar->onChange = [&] { ++changes; };
    EXPECT_TRUE(bar->setValue(500));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(bar->setValue(500));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(bar->setValue(1001));
    EXPECT_EQ(bar->value(), 500);
    bar->setLargeChange(2);
    auto* widget = qobject_cast<QScrollBar*>(bar->widget());
    widget->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), 502);
    EXPECT_EQ(changes, 2);
}

TEST(ScrollBar, AMinAboveMaxRunsTheOtherWay)
{
    Form form("frmTest");
    auto* bar = form.add<HScrollBar>("hsb");
    bar->setMin(10);
    bar->setMax(0);
    EXPECT_TRUE(bar->setValue(3));
    EXPECT_FALSE(bar->setValue(11));
    EXPECT_EQ(bar->value(), 3);
}
