// The Controls collection: creation order, names and indexes, control arrays and members
// loaded at run time; TabIndex numbering; geometry in twips and colours of controls.
#include "formtest.h"

#include "runtime/colors.h"
#include "runtime/controls.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace rt;

namespace {

// Checks how a form keeps its controls: which additions it accepts, the order it lists them in,
// how array members are loaded and unloaded, and how tab order, geometry and colours reach the Qt
// widgets. Refusals show as a null pointer or false, and the tests then check that the earlier
// state still stands. The helper here turns a list of controls into text so that order and
// identity are compared together: a member of an array is written like txtChamp(2), and a control
// with a negative index by its name alone.
QStringList names(const QList<Control*>& controls)
{
    QStringList out;
    for (const Control* c : controls)
        out.append(c->index() < 0 ? c->name() : QStringLiteral("%1(%2)").arg(c->name()).arg(c->index()));
    return out;
}

TEST(Controls, CollectionKeepsCreationOrderWithNamesAndIndexes)
{
    Form form("frmSaisie");
    form.add<Label>("lblNom");
    form.add<TextBox>("txtChamp", 0);
    form.add<CommandButton>("cmdOK");
    form.add<TextBox>("txtChamp", 2);
    form.add<Timer>("tmrMinute");
    // Indexes of an array may have gaps, and its members need not be neighbours in the collection.
    // The timer is listed too.
    EXPECT_EQ(names(form.controls()), QStringList({"lblNom", "txtChamp(0)", "cmdOK", "txtChamp(2)", "tmrMinute"}));
    EXPECT_EQ(form.indexOf(form.control("cmdOK")), 2);
    EXPECT_EQ(form.control("TXTCHAMP", 2), form.controls().at(3)) << "names are case-blind";
    EXPECT_EQ(form.control("txtChamp"), nullptr) << "an array member needs its index";
    EXPECT_EQ(names(form.controlArray("txtChamp")), QStringList({"txtChamp(0)", "txtChamp(2)"}));
    EXPECT_EQ(form.controls().at(0)->typeName(), "Label");
    EXPECT_EQ(form.controls().at(4)->typeName(), "Timer");
}

struct AddCase {
    const char* name;
    // -1 asks for a plain control, 0 or more for a member of an array.
    int16_t firstIndex;
    int16_t secondIndex;
    bool accepted;
};

void PrintTo(const AddCase& c, std::ostream* out)
{
    *out << c.name;
}

class AddClash : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddClash, SecondControlOfANameNeedsAFreeArrayIndex)
{
    const AddCase& c = GetParam();
    Form form("frmNoms");
    ASSERT_NE(form.add<TextBox>("txtA", c.firstIndex), nullptr);
    EXPECT_EQ(form.add<TextBox>("txtA", c.secondIndex) != nullptr, c.accepted);
    // A refused addition must leave nothing behind in the collection.
    EXPECT_EQ(form.controls().size(), c.accepted ? 2 : 1);
}

// A name is either one plain control or an array, never both, whichever comes first; within an
// array only a free index is accepted.
INSTANTIATE_TEST_SUITE_P(Table, AddClash,
                         ::testing::Values(AddCase{"twoPlain", -1, -1, false}, AddCase{"plainThenArray", -1, 0, false},
                                           AddCase{"arrayThenPlain", 0, -1, false}, AddCase{"sameIndex", 3, 3, false},
                                           AddCase{"otherIndex", 0, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Controls, ContainerMustBeAFrameOrPictureBoxOfTheSameForm)
{
    Form form("frmA"), other("frmB");
    auto* frame = form.add<Frame>("fraA");
    auto* text = form.add<TextBox>("txtA");
    auto* foreignFrame = other.add<Frame>("fraB");
    EXPECT_EQ(form.add<Label>("lbl1", -1, text), nullptr);
    // A frame, but of the other form: the kind is right and the owner is not.
    EXPECT_EQ(form.add<Label>("lbl2", -1, foreignFrame), nullptr);
    auto* inside = form.add<Label>("lbl3", -1, frame);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->container(), frame);
    // The widgets are nested as the controls are, so the label's position counts from the frame.
    EXPECT_EQ(inside->widget()->parentWidget(), frame->widget());
    EXPECT_EQ(form.add<Menu>("mnuA", -1, frame), nullptr) << "a menu goes in a menu";
    EXPECT_FALSE(frame->setContainer(inside)) << "no container inside itself";
}

TEST(Controls, LoadCopiesTheMemberHiddenAtTheEndOfTheCollection)
{
    Form form("frmLignes");
    auto* first = form.add<TextBox>("txtLigne", 0);
    first->move(120, 240, 1500, 300);
    first->setTag("[TYPE=DATE]");
    first->setText("01/02/2024");
    first->setMaxLength(10);
    form.add<CommandButton>("cmdOK");
    // The copy takes the properties of the member passed, such as text, tag, size and maximum
    // length, but not its visibility.
    auto* loaded = form.load(*first, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(names(form.controls()), QStringList({"txtLigne(0)", "cmdOK", "txtLigne(1)"}));
    EXPECT_FALSE(loaded->visible());
    EXPECT_TRUE(loaded->loadedAtRunTime());
    EXPECT_EQ(loaded->tag(), "[TYPE=DATE]");
    EXPECT_EQ(loaded->text(), "01/02/2024");
    EXPECT_EQ(loaded->maxLength(), 10);
    EXPECT_EQ(loaded->width(), 1500);
    // txtLigne(0) has 0 and cmdOK has 1, so the copy gets 2.
    EXPECT_EQ(loaded->tabIndex(), 2) << "loaded last in the tab order";
    EXPECT_EQ(form.load(*first, 1), nullptr) << "index in use";
    auto* plain = form.control("cmdOK");
    // load takes the control's own type, hence the cast; cmdOK was added with no index, so there
    // is no array to extend.
    EXPECT_EQ(form.load(*static_cast<CommandButton*>(plain), 1), nullptr) << "not an array";
}

TEST(Controls, OnlyRunTimeMembersUnloadAndTheFormsUnloadDropsThem)
{
    Form form("frmLignes");
    auto* first = form.add<Label>("lblLigne", 0);
    auto* second = form.load(*first, 1);
    auto* third = form.load(*first, 2);
    // Created with add, not load, so it belongs to the form and stays.
    EXPECT_FALSE(form.unloadControl(first));
    EXPECT_TRUE(form.unloadControl(second));
    EXPECT_EQ(names(form.controls()), QStringList({"lblLigne(0)", "lblLigne(2)"}));
    // This makes a new control at index 1, so two loaded members, 1 and 2, are there when the form
    // unloads.
    EXPECT_NE(form.load(*first, 1), nullptr) << "the index is free again";
    // A QPointer turns null when its object is destroyed, so it can be tested afterwards where the
    // raw pointer could not.
    QPointer<Label> watch(third);
    form.show();
    ASSERT_TRUE(form.unload());
    // Lets pending events run, so that a deletion left to the event loop is done before the
    // checks.
    DoEvents();
    EXPECT_EQ(names(form.controls()), QStringList({"lblLigne(0)"}));
    EXPECT_TRUE(watch.isNull());
}

TEST(Controls, TabIndexIsRenumberedLikeVb)
{
    Form form("frmOrdre");
    auto* a = form.add<TextBox>("txtA");
    auto* lbl = form.add<Label>("lblB");
    auto* tmr = form.add<Timer>("tmrC");
    auto* c = form.add<TextBox>("txtC");
    auto* d = form.add<CommandButton>("cmdD");
    EXPECT_EQ(a->tabIndex(), 0);
    EXPECT_EQ(lbl->tabIndex(), 1);
    EXPECT_EQ(tmr->tabIndex(), -1) << "a timer has none";
    EXPECT_EQ(c->tabIndex(), 2);
    // Moving cmdD from 3 to 0 pushes the others down by one: txtA 1, lblB 2, txtC 3.
    d->setTabIndex(0);
    EXPECT_EQ(names(form.tabOrder()), QStringList({"cmdD", "txtA", "lblB", "txtC"}));
    EXPECT_EQ(a->tabIndex(), 1);
    // Four controls have a tab index, the timer having none, so 99 becomes 3 and the order is
    // cmdD, lblB, txtC, txtA.
    a->setTabIndex(99);
    EXPECT_EQ(a->tabIndex(), 3) << "past the end goes last";
    // lblB follows cmdD in the tab order, but it takes no focus, so Qt's chain goes straight on to
    // txtC.
    EXPECT_EQ(d->widget()->nextInFocusChain(), c->widget()) << "labels are skipped by Tab";
}

struct TwipsGeometry {
    int32_t left, top, width, height;
    QRect pixels;
};

void PrintTo(const TwipsGeometry& g, std::ostream* out)
{
    *out << g.left << "," << g.top << "," << g.width << "," << g.height << " twips";
}

class ControlGeometry : public ::testing::TestWithParam<TwipsGeometry> {};

// The twips are stored as given and only the widget's geometry is rounded, so reading a property
// back loses nothing.
TEST_P(ControlGeometry, TwipsAreKeptExactlyAndShownInPixels)
{
    const TwipsGeometry& g = GetParam();
    Form form("frmGeo");
    auto* txt = form.add<TextBox>("txtA");
    ASSERT_TRUE(txt->move(g.left, g.top, g.width, g.height));
    EXPECT_EQ(txt->left(), g.left);
    EXPECT_EQ(txt->top(), g.top);
    EXPECT_EQ(txt->width(), g.width);
    EXPECT_EQ(txt->height(), g.height);
    EXPECT_EQ(txt->widget()->geometry(), g.pixels);
}

// Each value is divided by 15 and rounded to the nearest by itself: 7, 8, 22, 23 give 0, 1, 1, 2.
// Rounding the right edge instead (7 + 22 = 29, so 2) would give a width of 2. A height of 0 is
// allowed.
INSTANTIATE_TEST_SUITE_P(Table, ControlGeometry,
                         ::testing::Values(TwipsGeometry{0, 0, 15, 15, QRect(0, 0, 1, 1)},
                                           TwipsGeometry{120, 240, 1935, 285, QRect(8, 16, 129, 19)},
                                           TwipsGeometry{7, 8, 22, 23, QRect(0, 1, 1, 2)},
                                           TwipsGeometry{-15000, -7, 300, 0, QRect(-1000, 0, 20, 0)}));

TEST(Controls, NegativeSizeIsRefused)
{
    Form form("frmGeo");
    auto* txt = form.add<TextBox>("txtA");
    txt->move(100, 100, 1000, 300);
    // One negative size refuses the move, and the width stays at 1000.
    EXPECT_FALSE(txt->move(100, 100, -1, 300));
    EXPECT_EQ(txt->width(), 1000);
}

TEST(Controls, ColoursAreKeptAsVbNumbersAndPaintTheWidget)
{
    Form form("frmCouleurs");
    auto* lbl = form.add<Label>("lblA");
    EXPECT_EQ(lbl->backColor(), int32_t(vbButtonFace));
    EXPECT_TRUE(lbl->setForeColor(RGB(255, 0, 0)));
    // Red is in the lowest byte, the reverse of the usual RRGGBB order.
    EXPECT_EQ(lbl->foreColor(), 0x0000FF);
    EXPECT_EQ(lbl->widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(lbl->setBackColor(vbHighlight));
    EXPECT_EQ(lbl->backColor(), int32_t(0x8000000D));
    // The high bit marks a system colour, so the number is kept as it is and the shade is taken
    // from the application's palette.
    EXPECT_EQ(lbl->widget()->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
    // Above the 24 bits of a colour but without the system bit, so it is refused and the former
    // colour stays.
    EXPECT_FALSE(lbl->setBackColor(int32_t(0x01000000)));
    EXPECT_EQ(lbl->backColor(), int32_t(vbHighlight));
    auto* txt = form.add<TextBox>("txtA");
    EXPECT_EQ(txt->backColor(), int32_t(vbWindowBackground));
    EXPECT_EQ(txt->foreColor(), int32_t(vbWindowText));
}

TEST(Controls, ToolTipFontAndTagReachTheWidget)
{
    Form form("frmDivers");
    auto* btn = form.add<CommandButton>("cmdRecherche");
    btn->setToolTipText("Recherche");
    EXPECT_EQ(btn->widget()->toolTip(), "Recherche");
    QFont font("Liberation Sans", 10);
    font.setBold(true);
    btn->setFont(font);
    EXPECT_TRUE(btn->font().bold());
    EXPECT_TRUE(btn->widget()->font().bold());
    btn->setTag("[FONCTION=12]");
    EXPECT_EQ(btn->tag(), "[FONCTION=12]");
    // The way back from a Qt widget to the control that owns it.
    EXPECT_EQ(Control::of(btn->widget()), btn);
}

TEST(Controls, TabStopFalseSkipsTabButKeepsClickFocus)
{
    Form form("frmTab");
    auto* txt = form.add<TextBox>("txtA");
    txt->setTabStop(false);
    // Only the Tab part of the focus policy goes; a click still gives the focus, unlike the label,
    // which takes none at all.
    EXPECT_EQ(txt->widget()->focusPolicy(), Qt::ClickFocus);
    auto* lbl = form.add<Label>("lblA");
    EXPECT_EQ(lbl->widget()->focusPolicy(), Qt::NoFocus);
}

} // namespace
