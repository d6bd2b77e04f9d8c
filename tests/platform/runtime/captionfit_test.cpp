// Captions too wide for their control as the form shows: the control grows into the room
// beside it without covering a neighbour, the window grows for a control at its edge and for
// its title, and what has no room stays as it was.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/captionfit.h"
#include "runtime/checks.h"
#include "runtime/label.h"
#include "runtime/shapes.h"
#include "runtime/tabcontrol.h"
#include "runtime/textbox.h"
#include "runtime/textroom.h"
#include "runtime/twips.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using namespace rt;

namespace {

const QString kLong = QStringLiteral("Nombre de pages horizontales");

QStringList cuts(const Form& form)
{
    QStringList out;
    for (const CutText& c : cutTexts(form))
        out << c.where;
    return out;
}

// One control 1200 twips wide at `left` on a form 6000 twips wide, maybe between neighbours.
struct GrowCase {
    const char* name;
    const char* kind; // "Label", "CommandButton", "CheckBox"
    int16_t alignment;
    int32_t left;
    std::optional<int32_t> neighbourLeft;  // a text box 900 wide at that Left, level with it
    std::optional<int32_t> neighbourRight; // one at that Left
    // Expected: the caption whole; the control moved left; the window wider.
    bool whole, movedLeft, windowGrew;
};

void PrintTo(const GrowCase& c, std::ostream* out)
{
    *out << c.name;
}

class CaptionFit : public ::testing::TestWithParam<GrowCase> {};

Control* addCaptioned(Form& form, const GrowCase& c)
{
    const QString kind = QString::fromLatin1(c.kind);
    if (kind == u"CommandButton") {
        auto* b = form.add<CommandButton>(QStringLiteral("ctl"));
        b->setCaption(kLong);
        return b;
    }
    if (kind == u"CheckBox") {
        auto* b = form.add<CheckBox>(QStringLiteral("ctl"));
        b->setCaption(kLong);
        return b;
    }
    auto* l = form.add<Label>(QStringLiteral("ctl"));
    l->setAlignment(c.alignment);
    l->setCaption(kLong);
    return l;
}

TEST_P(CaptionFit, TheControlGrowsWhereItHasRoom)
{
    const GrowCase& c = GetParam();
    Form form(QStringLiteral("frmPlace"));
    form.move(0, 0, 6000, 1500);
    Control* control = addCaptioned(form, c);
    control->move(c.left, 120, 1200, 285);
    QList<Control*> neighbours;
    for (const auto& at : {c.neighbourLeft, c.neighbourRight})
        if (at) {
            auto* t = form.add<TextBox>(QStringLiteral("txt"), int16_t(neighbours.size()));
            t->move(*at, 90, 900, 315);
            neighbours << t;
        }
    const QRect before = control->widget()->geometry();
    form.show();

    EXPECT_EQ(cuts(form).isEmpty(), c.whole) << cuts(form).join(u' ').toStdString();
    const QRect after = control->widget()->geometry();
    EXPECT_EQ(after.left() < before.left(), c.movedLeft);
    EXPECT_GE(after.width(), before.width());
    EXPECT_EQ(after.top(), before.top());
    EXPECT_EQ(after.height(), before.height());
    EXPECT_EQ(form.width() > 6000, c.windowGrew);
    // Twips follow what shows.
    EXPECT_EQ(pixelsFromTwips(control->width()), after.width());
    EXPECT_EQ(pixelsFromTwips(control->left()), after.left());
    for (const Control* n : neighbours)
        EXPECT_FALSE(after.intersects(n->widget()->geometry())) << "covers " << n->index();
    EXPECT_LE(after.right(), form.clientArea()->width() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptionFit,
    ::testing::Values(
        GrowCase{"LabelGrowsRight", "Label", vbLeftJustify, 120, {}, {}, true, false, false},
        GrowCase{"LabelBlockedOnItsRightGrowsLeft", "Label", vbLeftJustify, 2400, {}, 3600, true, true, false},
        GrowCase{"RightAlignedLabelGrowsLeft", "Label", vbRightJustify, 2400, {}, {}, true, true, false},
        GrowCase{"CentredLabelGrowsBothWays", "Label", vbCenter, 2400, {}, {}, true, true, false},
        GrowCase{"ButtonAtTheEdgeWidensTheWindow", "CommandButton", vbLeftJustify, 4680, 3780, {}, true, false, true},
        GrowCase{"CheckAtTheEdgeWidensTheWindow", "CheckBox", vbLeftJustify, 4800, 3900, {}, true, false, true},
        GrowCase{"LabelBetweenTwoBoxesStaysAsItIs", "Label", vbLeftJustify, 1020, 120, 2220, false, false, false}),
    [](const ::testing::TestParamInfo<GrowCase>& i) { return std::string(i.param.name); });

TEST(CaptionFit, AShapeDrawnBehindTheLabelIsNoNeighbour)
{
    Form form(QStringLiteral("frmCadre"));
    form.move(0, 0, 6000, 1500);
    auto* cadre = form.add<Shape>(QStringLiteral("shpCadre"));
    cadre->move(60, 60, 5000, 600);
    auto* l = form.add<Label>(QStringLiteral("lblTitre"));
    l->setCaption(kLong);
    l->move(120, 120, 1200, 285);
    form.show();
    EXPECT_TRUE(cuts(form).isEmpty()) << cuts(form).join(u' ').toStdString();
    EXPECT_EQ(l->left(), 120);
}

// A label on a page not shown grows among its page's controls, and stays on that page.
TEST(CaptionFit, ALabelOnAHiddenTabPageGrowsOnItsPage)
{
    Form form(QStringLiteral("frmOnglets"));
    form.move(0, 0, 6000, 3000);
    auto* tabs = form.add<TabControl>(QStringLiteral("ongPages"));
    tabs->move(120, 120, 5400, 2400);
    tabs->setTabs(2);
    auto* ailleurs = form.add<TextBox>(QStringLiteral("txtPage0"), -1, tabs);
    ailleurs->move(1440, 480, 900, 315); // page 0, where the label would grow on its own page
    tabs->setTab(1);
    auto* l = form.add<Label>(QStringLiteral("lblPage1"), -1, tabs);
    l->setCaption(kLong);
    l->move(240, 510, 1200, 255);
    auto* voisin = form.add<TextBox>(QStringLiteral("txtPage1"), -1, tabs);
    voisin->move(3240, 480, 900, 315);
    tabs->setTab(0);
    form.show();
    EXPECT_LT(l->left(), 0) << "still on the hidden page";
    EXPECT_TRUE(cuts(form).isEmpty()) << cuts(form).join(u' ').toStdString();
    tabs->setTab(1);
    EXPECT_EQ(l->left(), 240);
    EXPECT_FALSE(l->widget()->geometry().intersects(voisin->widget()->geometry()));
}

TEST(CaptionFit, TheWindowGrowsForItsTitleAndStaysWhenItFits)
{
    Form form(QStringLiteral("frmEtroite"));
    form.setCaption(QStringLiteral("Paramètres d'impression de la grille"));
    form.move(0, 0, 1500, 1200);
    form.show();
    EXPECT_GT(form.width(), 1500);
    EXPECT_TRUE(cuts(form).isEmpty()) << cuts(form).join(u' ').toStdString();
    const int32_t shown = form.width();
    form.hide();
    form.show();
    EXPECT_EQ(form.width(), shown);

    Form large(QStringLiteral("frmLarge"));
    large.setCaption(QStringLiteral("Court"));
    large.move(0, 0, 6000, 1200);
    large.show();
    EXPECT_EQ(large.width(), 6000);
}

TEST(CaptionFit, AFitRunWhileHiddenLeavesNothingForTheShow)
{
    // A form may be fitted before it shows, to know the size it will show at.
    Form form(QStringLiteral("frmAvance"));
    form.setCaption(QStringLiteral("Paramètres d'impression de la grille"));
    form.move(0, 0, 1500, 1500);
    auto* bouton = form.add<CommandButton>(QStringLiteral("cmdOk"));
    bouton->setCaption(kLong);
    bouton->move(300, 600, 1100, 375);
    fitCaptions(form);
    const int32_t largeur = form.width();
    const QRect place = bouton->widget()->geometry();
    EXPECT_GT(largeur, 1500);
    form.show();
    EXPECT_EQ(form.width(), largeur);
    EXPECT_EQ(bouton->widget()->geometry(), place);
    EXPECT_TRUE(cuts(form).isEmpty()) << cuts(form).join(u' ').toStdString();
}

} // namespace
