// The scroll bars: Value held to Min..Max, Change for every change of Value (by code or by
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
