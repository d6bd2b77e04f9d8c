// Scroll bars: VB's range and values, Change on every change of Value (code or user).
#include "runtime/form.h"
#include "runtime/scrollbar.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using namespace rt;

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
