// Toolbar with its buttons and button menus, and the ImageList it draws from.
#include "formtest.h"

#include "runtime/imagelist.h"
#include "runtime/threed.h"
#include "runtime/toolbar.h"

#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rt;
using rttest::EventLog;

namespace {

// A square of one colour, so a test can tell which picture it got back by reading a single pixel.
QPixmap filled(int size, Qt::GlobalColor color)
{
    QPixmap p(size, size);
    p.fill(color);
    return p;
}

// The first accepted picture sets the size for the list, and a later one is refused with a null
// result when its size differs, its key is taken or it is a null pixmap. A refused picture takes
// no place, so three of the six adds count before the list is cleared.
TEST(ImageLists, TheFirstPictureFixesTheSizeAndKeysAreUnique)
{
    Form form("frmImages");
    auto* images = form.add<ImageList>("imgImp");
    EXPECT_EQ(images->typeName(), "ImageList");
    EXPECT_EQ(images->imageWidth(), 0);
    ListImages& list = images->listImages();
    ASSERT_NE(list.add(filled(16, Qt::red), "PP"), nullptr);
    ASSERT_NE(list.add(filled(16, Qt::green), "PR"), nullptr);
    EXPECT_EQ(images->imageWidth(), 16);
    EXPECT_EQ(list.add(filled(32, Qt::blue), "PS"), nullptr) << "another size";
    EXPECT_EQ(list.add(filled(16, Qt::blue), "PP"), nullptr) << "a key in use";
    EXPECT_EQ(list.add(QPixmap(), "XX"), nullptr);
    // Inserting at place 1 pushes the others up: the order becomes blue, PP, PR. That is why PP is
    // then found at 2 and picture 1 is blue, while 4 is past the end and gives a null picture.
    ASSERT_NE(list.add(filled(16, Qt::blue), "", 1), nullptr) << "no key, first place";
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.indexOf(list.item("PP")), 2);
    EXPECT_EQ(images->picture(QVariant(QStringLiteral("PR"))).toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(images->picture(QVariant(1)).toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(images->picture(QVariant(4)).isNull());
    EXPECT_TRUE(images->picture(QVariant(QStringLiteral("pp"))).isNull()) << "keys are compared exactly";
    // Removing the first leaves two pictures, so place 3 no longer exists and the next removal
    // reports false.
    EXPECT_TRUE(list.remove(1));
    EXPECT_FALSE(list.remove(3));
    // Clearing also forgets the fixed size. The width falls back to 0, and a 32-pixel picture,
    // refused earlier, is now taken.
    list.clear();
    EXPECT_EQ(images->imageWidth(), 0);
    EXPECT_NE(list.add(filled(32, Qt::blue), "PS"), nullptr) << "an empty list takes any size";
}

// Gives each test a form with one toolbar whose two events are written to a log as text, so a test
// can compare both the events and their order in one string. The log is declared before the form
// and therefore destroyed after it, which keeps it alive for handlers as long as the toolbar can
// call them.
class Toolbars : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = form.add<Toolbar>("tlbImp");
        bar->move(0, 0, 9000, 420);
        // The value is read while the event runs, so the log shows whether a button had already
        // changed state when its handler was called.
        bar->onButtonClick = [this](ToolbarButton& b) { log("Click:" + b.key() + "=" + QString::number(b.value())); };
        bar->onButtonMenuClick = [this](ButtonMenu& m) { log("Menu:" + m.parent().key() + "/" + m.key()); };
    }
    // Sends a real mouse click near the top left corner of the button, then lets pending events
    // run before the caller reads the log. On a drop-down button this point hits the button itself
    // and not its menu arrow. The form has to be shown first.
    void click(ToolbarButton* button)
    {
        QTest::mouseClick(button->widget(), Qt::LeftButton, {}, QPoint(4, 4));
        DoEvents();
    }

    EventLog log;
    Form form{"frmImp"};
    Toolbar* bar = nullptr;
};

// Index 0 appends, and any other index inserts at that place, counted from 1. After the three
// keyed adds the order is PP, PR, PS, because PR goes in at 2 and moves PS to 3. Refused adds
// return null and leave the count alone, so the button without a key is the fourth.
TEST_F(Toolbars, ButtonsAreNumberedFromOneAndFoundByKey)
{
    ToolbarButtons& buttons = bar->buttons();
    ASSERT_NE(buttons.add(0, "PP", "Premiere page"), nullptr);
    ASSERT_NE(buttons.add(0, "PS"), nullptr);
    ASSERT_NE(buttons.add(2, "PR"), nullptr);
    EXPECT_EQ(buttons.add(0, "PP"), nullptr) << "a key in use";
    EXPECT_EQ(buttons.add(9, "XX"), nullptr) << "an index past the end";
    EXPECT_EQ(buttons.add(0, "YY", "", 6), nullptr) << "an unknown style";
    ASSERT_NE(buttons.add(), nullptr) << "a button needs no key";
    EXPECT_EQ(buttons.count(), 4);
    EXPECT_EQ(buttons.item(2)->key(), "PR");
    EXPECT_EQ(buttons.item("PS")->index(), 3);
    EXPECT_EQ(buttons.item(1)->caption(), "Premiere page");
    EXPECT_EQ(buttons.item(5), nullptr);
    EXPECT_EQ(buttons.item(""), nullptr);
    // Taking out PP closes the gap, so PS moves from 3 to 2. Index 0 means "append" only for add;
    // as a place to remove it is refused.
    EXPECT_TRUE(buttons.remove(1));
    EXPECT_EQ(buttons.item("PS")->index(), 2);
    EXPECT_FALSE(buttons.remove(0));
}

// Positions are in twips and each button starts where the one before it ends: 0 + 600 = 600, + 345
// = 945, + 120 = 1065, + 1500 = 2565. A change of width or visibility has to move everything to
// its right.
TEST_F(Toolbars, ButtonsAreLaidOutByStyleAndVisibility)
{
    ToolbarButtons& buttons = bar->buttons();
    buttons.add(0, "PHP", "", tbrPlaceholder);
    buttons.add(0, "PP");
    buttons.add(0, "SEP", "", tbrSeparator);
    buttons.add(0, "PHR", "", tbrPlaceholder);
    buttons.add(0, "RE");
    ASSERT_TRUE(buttons.item("PHP")->setWidth(600));
    ASSERT_TRUE(buttons.item("PHR")->setWidth(1500));
    EXPECT_FALSE(buttons.item("PP")->setWidth(900)) << "only a placeholder has its own width";
    EXPECT_FALSE(buttons.item("PHR")->setWidth(-1));
    const struct {
        const char* key;
        int32_t left, width;
    } expected[] = {{"PHP", 0, 600}, {"PP", 600, 345}, {"SEP", 945, 120}, {"PHR", 1065, 1500}, {"RE", 2565, 345}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(buttons.item(e.key)->left(), e.left);
        EXPECT_EQ(buttons.item(e.key)->width(), e.width);
    }
    // The widget itself is placed in pixels, at 15 twips each: 2565 / 15 = 171.
    EXPECT_EQ(buttons.item("RE")->widget()->x(), 2565 / 15);
    // isVisibleTo tells whether the widget would show if the toolbar did, so the check works
    // although the form was never shown.
    EXPECT_FALSE(buttons.item("PHR")->widget()->isVisibleTo(bar->widget())) << "a placeholder shows nothing";

    buttons.item("PP")->setVisible(false);
    EXPECT_EQ(buttons.item("SEP")->left(), 600) << "a hidden button takes no room";
    // The new width applies to the ordinary button only. The placeholder keeps its 1500 and the
    // separator its 120, and with PP hidden RE starts at 2220.
    ASSERT_TRUE(bar->setButtonWidth(450));
    EXPECT_EQ(buttons.item("RE")->left(), 600 + 120 + 1500);
    EXPECT_EQ(buttons.item("RE")->width(), 450);
}

// Clicks are logged in the order they are made, not in the order of the buttons. Plain buttons
// report 0 since they hold no pressed state, and the third click leaves no entry because SA is
// disabled by then.
TEST_F(Toolbars, ClickingAButtonRaisesButtonClickWithIt)
{
    bar->buttons().add(0, "IM", "Imprimer");
    bar->buttons().add(0, "SA", "Sauvegarder");
    ASSERT_TRUE(rttest::showActive(form));
    click(bar->buttons().item("SA"));
    click(bar->buttons().item("IM"));
    bar->buttons().item("SA")->setEnabled(false);
    click(bar->buttons().item("SA"));
    EXPECT_EQ(log.joined(), "Click:SA=0 Click:IM=0");
}

// A check button flips on each click, while a group button stays pressed until another one in its
// unbroken run is pressed. The state changes before the event is raised, hence CHK=1 and then
// CHK=0.
TEST_F(Toolbars, CheckButtonsFlipAndGroupButtonsReleaseTheirRun)
{
    ToolbarButtons& buttons = bar->buttons();
    buttons.add(0, "CHK", "", tbrCheck);
    buttons.add(0, "G1", "", tbrButtonGroup);
    buttons.add(0, "G2", "", tbrButtonGroup);
    buttons.add(0, "SEP", "", tbrSeparator);
    buttons.add(0, "H1", "", tbrButtonGroup);
    // Pressing a button from code raises no ButtonClick: the log below holds the four mouse clicks
    // alone.
    buttons.item("H1")->setValue(tbrPressed);
    ASSERT_TRUE(rttest::showActive(form));
    click(buttons.item("CHK"));
    click(buttons.item("CHK"));
    click(buttons.item("G1"));
    click(buttons.item("G2"));
    EXPECT_EQ(log.joined(), "Click:CHK=1 Click:CHK=0 Click:G1=1 Click:G2=1");
    // Pressing G2 released G1 without an event for G1. Both the value and the widget's checked
    // state must follow, or the toolbar would draw two pressed buttons.
    EXPECT_EQ(buttons.item("G1")->value(), tbrUnpressed);
    EXPECT_FALSE(buttons.item("G1")->widget()->isChecked());
    EXPECT_EQ(buttons.item("H1")->value(), tbrPressed) << "a separator ends the group";
}

// Each entry of the collection is backed by an action of the button's QMenu, and the two must stay
// in step in order, text, enabled state and number.
TEST_F(Toolbars, DropDownMenusRaiseButtonMenuClickWithTheEntry)
{
    ToolbarButton* print = bar->buttons().add(0, "IM", "Imprimer", tbrDropdown);
    ButtonMenus& menus = print->buttonMenus();
    ASSERT_NE(menus.add("PAGE", "Page"), nullptr);
    ASSERT_NE(menus.add("TOUT", "Tout"), nullptr);
    // Inserted at place 2, so the order is PAGE, CHOIX, TOUT and the entry added second ends up
    // third.
    ASSERT_NE(menus.add("CHOIX", "Choix", 2), nullptr);
    EXPECT_EQ(menus.add("PAGE", "Encore"), nullptr);
    EXPECT_EQ(menus.count(), 3);
    EXPECT_EQ(menus.item(2)->key(), "CHOIX");
    ASSERT_EQ(print->widget()->menu(), print->menu());
    QStringList texts;
    for (QAction* a : print->menu()->actions())
        texts << a->text();
    EXPECT_EQ(texts.join(","), "Page,Choix,Tout") << "the menu keeps the collection's order";

    menus.item("TOUT")->setText("Toutes les pages");
    EXPECT_EQ(menus.item(3)->text(), "Toutes les pages");
    menus.item("CHOIX")->setEnabled(false);
    ASSERT_TRUE(rttest::showActive(form));
    // Triggering the actions stands in for choosing from the open menu. QAction ignores trigger
    // while it is disabled, so CHOIX logs nothing.
    menus.item("TOUT")->action()->trigger();
    menus.item("CHOIX")->action()->trigger();
    // A click on the button's own face raises ButtonClick, not the menu event.
    click(print);
    EXPECT_EQ(log.joined(), "Menu:IM/TOUT Click:IM=0");
    EXPECT_TRUE(menus.remove(1));
    EXPECT_EQ(print->menu()->actions().size(), 2);
}

// A button keeps its picture reference, key or index, even while the toolbar has no image list.
// Setting the list looks the references up: "PR" gives the green picture and 1 the first one,
// which is red.
TEST_F(Toolbars, ButtonsTakeTheirPictureFromTheImageListByIndexOrKey)
{
    auto* images = form.add<ImageList>("imgImp");
    images->listImages().add(filled(16, Qt::red), "PP");
    images->listImages().add(filled(16, Qt::green), "PR");
    ToolbarButton* byKey = bar->buttons().add(0, "PR", "", tbrDefault, QStringLiteral("PR"));
    ToolbarButton* byIndex = bar->buttons().add(0, "PP", "Premiere", tbrDefault, 1);
    EXPECT_TRUE(byKey->widget()->icon().isNull()) << "no list yet";
    bar->setImageList(images);
    EXPECT_EQ(byKey->widget()->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(byIndex->widget()->icon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // The style follows the caption: with one, the text stands under the picture; without one, the
    // icon is shown alone.
    EXPECT_EQ(byIndex->widget()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(byKey->widget()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // An unknown key clears the icon; the earlier picture does not stay behind.
    byKey->setImage(QStringLiteral("XX"));
    EXPECT_TRUE(byKey->widget()->icon().isNull());
}

// Caption, tip and description are kept apart, so rewriting the first two leaves the description
// as it was. Switching tips off empties the tip of the widget only, and the stored text survives.
TEST_F(Toolbars, TextsOfButtonsCanBeRewrittenAndTipsSwitchedOff)
{
    ToolbarButton* b = bar->buttons().add(0, "RE", "Recherche (L21)");
    b->setToolTipText("Recherche (L21)");
    b->setDescription("Recherche (L21)");
    b->setCaption("Recherche");
    b->setToolTipText("Rechercher");
    EXPECT_EQ(b->widget()->text(), "Recherche");
    EXPECT_EQ(b->widget()->toolTip(), "Rechercher");
    EXPECT_EQ(b->description(), "Recherche (L21)");
    bar->setShowTips(false);
    EXPECT_EQ(b->widget()->toolTip(), "");
    EXPECT_EQ(b->toolTipText(), "Rechercher");
}

// A control can name the toolbar as its container, and its widget then becomes a child of the
// toolbar's widget, beside the buttons.
TEST_F(Toolbars, ControlsLaidOnTheToolbarSitInsideIt)
{
    auto* panel = form.add<Panel3D>("pnlPage", -1, bar);
    ASSERT_NE(panel, nullptr);
    panel->move(3000, 30, 900, 360);
    EXPECT_EQ(panel->widget()->parentWidget(), bar->widget());
    ToolbarButton* print = bar->buttons().add(0, "IM");
    // Hidden before the form is shown, so that showing the form must not bring up the panel or the
    // button.
    bar->setVisible(false);
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_FALSE(panel->widget()->isVisible());
    EXPECT_FALSE(print->widget()->isVisible());
    // Qt shows children again with their parent unless they were hidden explicitly, so hiding the
    // toolbar must not hide each button on its own account.
    bar->setVisible(true);
    EXPECT_TRUE(panel->widget()->isVisible());
    EXPECT_TRUE(print->widget()->isVisible()) << "the buttons come back with their toolbar";
}

} // namespace
