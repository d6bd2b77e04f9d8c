// Control values and window positions saved in the application's settings file.
#include "core/combos.h"
#include "core/controles.h"
#include "core/masques.h"
#include "core/profils.h"
#include "formulaire.h"
#include "runtime/screen.h"

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

class Positions : public EnvironnementControles {
protected:
    void SetUp() override
    {
        EnvironnementControles::SetUp();
        ctx().PrefixeIni = s("VOR");
        ctx().CodeProjet = s("TEST");
    }
    // The default "<absent>" lets a test tell a key that was not written from one saved with an
    // empty value.
    QString lireIni(const QString& section, const QString& cle)
    {
        QString v;
        LIB_LireProfile(section, cle, s("<absent>"), v);
        return v;
    }
};

// Saves four kinds of control, changes them, then restores them. The values must come back in the
// form LIB_AffecterCtrl takes, such as "20261213" for a date.
TEST_F(Positions, ControlValuesRoundTripPerKind)
{
    auto* date = boite(s("mskDate"), s("[TYPE=DATE]"));
    xLIB_InitMasque(date);
    auto* chk = form.add<rt::CheckBox>(s("chkActif"));
    auto* txt = form.add<rt::TextBox>(s("txtNom"));
    auto* cbo = form.add<rt::ComboBox>(s("cboPays"));
    cbo->setStyle(rt::vbComboDropdownList);
    cbo->setTag(s("[LONGUEUR=3]"));
    // Mode 0 prepares the list and adds no entry; the calls with mode 1 add a code and its label.
    // The Tag's LONGUEUR sets the width of the codes at 3.
    LIB_ComboBox(cbo, 0);
    LIB_ComboBox(cbo, 1, s("CA"), s("Canada"));
    LIB_ComboBox(cbo, 1, s("FRA"), s("France"));

    LIB_AffecterCtrl(date, s("20261213"));
    LIB_AffecterCtrl(chk, s("-1"));
    LIB_AffecterCtrl(txt, s("Éric"));
    LIB_AffecterCtrl(cbo, s("FRA"));
    for (rt::Control* c : QList<rt::Control*>{date, chk, txt, cbo})
        LIB_SauverCtrlIni(form, c);
    // The section comes from the form's name and the key from the control's, so renaming either
    // loses the saved value. The combo saves its code, not its label.
    EXPECT_EQ(lireIni(s("FORM_frmTest"), s("CTRL_mskDate")), s("20261213"));
    EXPECT_EQ(lireIni(s("FORM_frmTest"), s("CTRL_cboPays")), s("FRA"));

    // Each control gets a different value before the restore, otherwise a restore that did nothing
    // would still pass.
    LIB_AffecterCtrl(date, s(""));
    LIB_AffecterCtrl(chk, s("0"));
    LIB_AffecterCtrl(txt, s(""));
    LIB_AffecterCtrl(cbo, s("CA"));
    for (rt::Control* c : QList<rt::Control*>{date, chk, txt, cbo})
        LIB_RestaurerCtrlIni(form, c);
    EXPECT_EQ(LIB_LireCtrl(date), s("20261213"));
    EXPECT_EQ(LIB_LireCtrl(date, true), s("20261213"));
    // The check box was set with "-1", the Basic value for True, and comes back as vbChecked.
    EXPECT_EQ(chk->value(), rt::vbChecked);
    EXPECT_EQ(txt->text(), s("Éric"));
    EXPECT_EQ(LIB_LireCtrl(cbo), s("FRA"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Positions, NothingSavedOrACodeNoLongerListedLeavesTheControl)
{
    auto* txt = form.add<rt::TextBox>(s("txtNom"));
    LIB_AffecterCtrl(txt, s("garde"));
    LIB_RestaurerCtrlIni(form, txt);
    EXPECT_EQ(txt->text(), s("garde"));

    auto* cbo = form.add<rt::ComboBox>(s("cboPays"));
    cbo->setStyle(rt::vbComboDropdownList);
    cbo->setTag(s("[LONGUEUR=3]"));
    LIB_ComboBox(cbo, 0);
    LIB_ComboBox(cbo, 1, s("CA"), s("Canada"));
    LIB_AffecterCtrl(cbo, s("CA"));
    // Writes a code the list does not hold. The restore must neither add it nor drop the current
    // choice.
    LIB_EcrireProfile(s("FORM_frmTest"), s("CTRL_cboPays"), s("USA"));
    LIB_RestaurerCtrlIni(form, cbo);
    EXPECT_EQ(cbo->listCount(), 1);
    // "CA" is read back padded to the three characters of LONGUEUR, hence the trailing space.
    EXPECT_EQ(LIB_LireCtrl(cbo), s("CA "));
}

TEST_F(Positions, WindowPositionsWrittenByBorderStyleAndState)
{
    form.setBorderStyle(rt::vbSizable);
    // move takes left, top, width, height, but the saved text is top, left, height, width: 1500,
    // 900, 6000, 4500 becomes "900,1500,4500,6000".
    form.move(1500, 900, 6000, 4500);
    LIB_FrmEcrirePosi(form);
    EXPECT_EQ(lireIni(s("AFFICHAGE"), s("frmTest.Format")), s("900,1500,4500,6000"));
    EXPECT_EQ(lireIni(s("AFFICHAGE"), s("frmTest.FenetreMax")), s("0"));

    rt::Form dialogue(s("frmDialogue"));
    dialogue.setBorderStyle(rt::vbFixedDialog);
    dialogue.move(300, 600, 4000, 3000);
    // A fixed dialog saves top and left without a size. The caller's key replaces the default one
    // for the position, while FenetreMax stays under the form's own name in the same section.
    LIB_FrmEcrirePosi(dialogue, s("POSITIONS"), s("Dialogue"));
    EXPECT_EQ(lireIni(s("POSITIONS"), s("Dialogue")), s("600,300"));
    EXPECT_EQ(lireIni(s("POSITIONS"), s("frmDialogue.FenetreMax")), s("0"));

    rt::Form grand(s("frmGrand"));
    grand.setWindowState(rt::vbMaximized);
    LIB_FrmEcrirePosi(grand);
    // A maximised window writes no Format entry, since its size is not one to return to.
    EXPECT_EQ(lireIni(s("AFFICHAGE"), s("frmGrand.Format")), s("<absent>"));
}

TEST_F(Positions, WindowPositionsRestoredOnTheScreen)
{
    const int32_t h = rt::Screen().height();
    const int32_t w = rt::Screen().width();
    struct Case { QString saved; int32_t top, left, height, width; };
    // Fields that are refused keep the starting top 300, left 450, height 3000 and width 3600. A
    // top of -10 or within 999 of the bottom refuses everything. A left too near the right edge
    // keeps the top but refuses left and size, while -500 is brought to 0. Sizes of 0 or less are
    // ignored, a lone number is not enough, and numbers after the fourth are skipped.
    const Case cases[] = {
        {s("900,1500,4500,6000"), 900, 1500, 4500, 6000},
        {s("-10,1500,4500,6000"), 300, 450, 3000, 3600},
        {QString::number(h - 999) + s(",1500"), 300, 450, 3000, 3600},
        {s("900,") + QString::number(w - 999) + s(",4500,6000"), 900, 450, 3000, 3600},
        {s("900,-500,4500,6000"), 900, 0, 4500, 6000},
        {s("900,1500,0,-5"), 900, 1500, 3000, 3600},
        {s("900,1500"), 900, 1500, 3000, 3600},
        {s("900"), 300, 450, 3000, 3600},
        {s(""), 300, 450, 3000, 3600},
        {s("1,2,3,4,5,6,7,8,9,10,11,12,13"), 1, 2, 3, 4},
    };
    form.setBorderStyle(rt::vbSizable);
    for (const Case& c : cases) {
        // Moved back in each round, because a refused field shows whatever the form had before,
        // and the previous case would otherwise leak into this one.
        form.move(450, 300, 3600, 3000);
        LIB_EcrireProfile(s("AFFICHAGE"), s("frmTest.Format"), c.saved);
        LIB_FrmLirePosi(form);
        EXPECT_EQ(form.top(), c.top) << c.saved.toStdString();
        EXPECT_EQ(form.left(), c.left) << c.saved.toStdString();
        EXPECT_EQ(form.height(), c.height) << c.saved.toStdString();
        EXPECT_EQ(form.width(), c.width) << c.saved.toStdString();
    }
    // A fixed dialog takes only its place.
    rt::Form dialogue(s("frmDialogue"));
    dialogue.setBorderStyle(rt::vbFixedDialog);
    dialogue.move(450, 300, 3600, 3000);
    // The entry holds four numbers on purpose: top and left are taken, but the width must stay
    // 3600 and not become 6000.
    LIB_EcrireProfile(s("AFFICHAGE"), s("frmDialogue.Format"), s("900,1500,4500,6000"));
    LIB_FrmLirePosi(dialogue);
    EXPECT_EQ(dialogue.top(), 900);
    EXPECT_EQ(dialogue.left(), 1500);
    EXPECT_EQ(dialogue.width(), 3600);
}
