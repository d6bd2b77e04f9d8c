// Form preparation as a whole: icon, caption, function number, size keys, saved position,
// system-menu note items, and a second preparation of the same form.
#include "core/controles.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/profils.h"
#include "formulaire.h"
#include "runtime/end.h"
#include "runtime/sysmenu.h"

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
// Reads one key from the form's tag, where preparation keeps its notes. A missing key gives an
// empty text.
QString cle(const rt::Form& form, const char* nom) { return LIB_LireTag(form.tag(), s(nom)); }
} // namespace

class InitForm : public EnvironnementControles {
protected:
    QStringList textesMenu()
    {
        QStringList out;
        // Each item becomes its number and text, such as "998:Note personnel", and a separator
        // becomes "-", so whole menus can be compared as lists.
        for (const rt::SystemMenu::Item& i : form.systemMenu().items())
            out.append(i.separator ? s("-") : QString::number(i.id) + u':' + i.text);
        return out;
    }
};

TEST_F(InitForm, FunctionNumberIsFirstReachableOfTheList)
{
    // Functions 12 and 40 are out of reach with the value 2, and 15 is read-only with 1. A list
    // with 12 and 15 therefore yields 15 in either order, and 40 alone yields nothing.
    ctx().TableAccesFonctions[12] = 2;
    ctx().TableAccesFonctions[15] = 1;
    ctx().TableAccesFonctions[40] = 2;
    struct Cas { const char* tag; const char* fonction; };
    // The form's function number reaches every control without a FONCTION key of its own:
    // a read-only function disables the text box, no function leaves it as it is.
    const Cas cas[] = {{"", ""}, {"[FONCTION=12,15]", "15"}, {"[FONCTION=15,12]", "15"}, {"[FONCTION=40]", ""}};
    for (const Cas& c : cas) {
        rt::Form f(s("frmFonction"));
        f.setTag(s(c.tag));
        auto* texte = f.add<rt::TextBox>(s("txtNom"));
        LIB_InitFormSimple(f, false, 0);
        // An empty expected function means that the text box stays enabled; the test on the first
        // character tells the two apart.
        EXPECT_EQ(!texte->enabled(), *c.fonction != 0) << c.tag;
    }
}

TEST_F(InitForm, IconCaptionAndSizeKeysByBorderStyle)
{
    struct Cas { int16_t bordure; bool icone; bool tailles; };
    const Cas cas[] = {{rt::vbSizable, true, true}, {rt::vbFixedSingle, true, false}, {rt::vbFixedDialog, false, false}, {rt::vbBSNone, false, false}};
    for (const Cas& c : cas) {
        rt::Form f(s("frmBordure"));
        f.setBorderStyle(c.bordure);
        f.move(300, 600, 6015, 4500);
        // Preparation takes the parentheses off the caption, whatever the border.
        f.setCaption(s("(L2)"));
        LIB_InitFormSimple(f, false, 0);
        EXPECT_EQ(!f.icon().isNull(), c.icone) << c.bordure;
        EXPECT_EQ(f.caption(), s("L2"));
        EXPECT_EQ(cle(f, "FRMWIDTH"), c.tailles ? s("6015") : QString()) << c.bordure;
        EXPECT_EQ(cle(f, "INITWIDTH"), c.tailles ? s("6015") : QString()) << c.bordure;
        EXPECT_EQ(cle(f, "FRMHEIGHT"), c.tailles ? s("4500") : QString()) << c.bordure;
        EXPECT_EQ(cle(f, "INITHEIGHT"), c.tailles ? s("4500") : QString()) << c.bordure;
        // Looks for the key itself, since cle() would give the same empty text for a key that is
        // present without a value.
        EXPECT_EQ(f.tag().contains(s("FRMWIDTH")), c.tailles);
    }
}

TEST_F(InitForm, SavedPositionRestoredOnlyWithSauveposi)
{
    form.setBorderStyle(rt::vbSizable);
    // The second number is the left edge and the fourth the width, as the checks on 1500 and 6000
    // show.
    LIB_EcrireProfile(s("AFFICHAGE"), s("frmTest.Format"), s("900,1500,4500,6000"));
    form.move(300, 600, 3000, 2000);
    LIB_InitFormSimple(form, false, 0);
    EXPECT_EQ(form.left(), 300);
    // Replacing the tag also drops the size keys noted by the first preparation, so the next one
    // notes them afresh.
    form.setTag(s("[SAUVEPOSI]"));
    LIB_InitFormSimple(form, false, 0);
    EXPECT_EQ(form.left(), 1500);
    EXPECT_EQ(form.width(), 6000);
    // The design size first noted stays; the current one follows the restored size.
    EXPECT_EQ(cle(form, "INITWIDTH"), s("3000"));
    // The size is noted before the saved one is restored, so this key still says 3000 while the
    // form is already 6000 wide. The next preparation brings it up to date and leaves INITWIDTH
    // alone.
    EXPECT_EQ(cle(form, "FRMWIDTH"), s("3000"));
    LIB_InitFormSimple(form, false, 0);
    EXPECT_EQ(cle(form, "FRMWIDTH"), s("6000"));
    EXPECT_EQ(cle(form, "INITWIDTH"), s("3000"));
}

TEST_F(InitForm, NoteItemsOnlyWithHelpContextAndOnlyOnce)
{
    ctx().MenuSystemeNotes = true;
    const QStringList avant = textesMenu();
    form.setHelpContextID(0);
    LIB_InitFormSimple(form, false, 0);
    EXPECT_EQ(textesMenu(), avant);
    EXPECT_FALSE(form.tag().contains(s("SYSMENU")));

    form.setHelpContextID(5);
    // Prepared twice on purpose: the SYSMENU key is in the tag after the first time, and the items
    // appear only once.
    LIB_InitFormSimple(form, false, 0);
    LIB_InitFormSimple(form, false, 0);
    const QStringList notes{s("-"), s("998:Note personnel"), s("999:Note globale")};
    EXPECT_EQ(textesMenu(), avant + notes);
    EXPECT_FALSE(cle(form, "SYSMENU").isEmpty());
    // The flag that marks a preparation in progress must be down again at the end.
    EXPECT_FALSE(ctx().InitFormEnCours);

    ctx().MenuSystemeNotes = false;
    rt::Form autre(s("frmAutre"));
    autre.setHelpContextID(5);
    const int avantAutre = int(autre.systemMenu().items().size());
    LIB_InitFormSimple(autre, false, 0);
    EXPECT_EQ(int(autre.systemMenu().items().size()), avantAutre);
}

TEST_F(InitForm, CentreSwitchMustBeBoolean)
{
    rt::EndTrap piege;
    // The switch is a QVariant, so the compiler accepts a text; the type is checked at run time,
    // and a wrong one ends the program with a message naming LIB_InitForm.
    EXPECT_THROW(LIB_InitForm(form, QVariant(s("oui")), {}, 0), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls().back().title.contains(s("LIB_InitForm")));
}

TEST_F(InitForm, HelpMenuBuiltOnlyFromAMenuArray)
{
    auto* principal = form.add<rt::Menu>(s("mnuAidePrincipal"));
    // Index 0 makes this menu the first element of a control array, which further items can join.
    // The index -1 below makes a single menu, which cannot grow, so passing it builds nothing.
    rt::Menu* aide = form.add<rt::Menu>(s("mnuAide"), 0, principal);
    auto* seul = form.add<rt::Menu>(s("mnuSeul"), -1, principal);
    form.load();
    LIB_InitFormSimple(form, false, 0, {seul});
    EXPECT_EQ(form.controlArray(s("mnuAide")).size(), 1);
    LIB_InitFormSimple(form, false, 0, {aide});
    // The one item present at the start has become seven.
    EXPECT_EQ(form.controlArray(s("mnuAide")).size(), 7);
    // Prepared again: the items already there are kept, none is added.
    LIB_InitFormSimple(form, false, 0, {aide});
    EXPECT_EQ(form.controlArray(s("mnuAide")).size(), 7);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(InitForm, OneTabControlHasItsHiddenPagesSwitchedOffAtOnce)
{
    auto* onglets = form.add<rt::TabControl>(s("tabPages"));
    onglets->setTabs(2);
    auto* visible = form.add<rt::Frame>(s("fraUn"), -1, onglets);
    visible->move(100, 400, 2000, 1000);
    // A control goes to the page that is current when it is added, so the page is switched before
    // the second frame and switched back afterwards. That leaves fraDeux on the hidden page.
    onglets->setTab(1);
    auto* cache = form.add<rt::Frame>(s("fraDeux"), -1, onglets);
    cache->move(100, 400, 2000, 1000);
    onglets->setTab(0);
    LIB_InitFormSimple(form, false, 0);
    EXPECT_TRUE(visible->enabled());
    EXPECT_FALSE(cache->enabled());
}

TEST_F(InitForm, AWindowTheCaptionFitWidensKeepsItsTaggedControlsWhereTheyAreUntilTheUserResizes)
{
    // Prepared in Load, before the window shows: widened for its title, or for a button at its
    // right edge; a box stretching with the window and two buttons following its right edge.
    struct Cas { const char* nom; const char* titre; const char* bouton; };
    const Cas cas[] = {
        {"title", "Paramètres d'impression de la grille des bâtisses de l'organisme", "OK"},
        {"button at the edge", "Court", "Nombre de pages horizontales"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        rt::Form f(s("frmAjustee"));
        f.setBorderStyle(rt::vbSizable);
        f.setCaption(s(c.titre));
        f.move(0, 0, 3000, 2400);
        auto* texte = f.add<rt::TextBox>(s("txtNom"));
        // W stretches the width with the window, while LT on the buttons moves the left and top
        // edges and keeps their size.
        texte->setTag(s("[RESIZE=W]"));
        texte->move(120, 120, 2700, 315);
        auto* annuler = f.add<rt::CommandButton>(s("cmdAnnuler"));
        annuler->setTag(s("[RESIZE=LT]"));
        annuler->setCaption(s("Annuler"));
        annuler->move(600, 1800, 1200, 375);
        auto* bouton = f.add<rt::CommandButton>(s("cmdOk"));
        bouton->setTag(s("[RESIZE=LT]"));
        bouton->setCaption(s(c.bouton));
        bouton->move(1800, 1800, 1100, 375);
        // Both handlers are set before show(), which raises Load and a first resize.
        f.onLoad = [&] { LIB_InitFormSimple(f, false, 0); };
        f.onResize = [&] { LIB_FrmResize(f); };
        f.show();

        // If the fit had not widened the window, the checks below would prove nothing.
        ASSERT_GT(f.width(), 3000) << "the fit widened the window";
        // Both keys hold the widened width, not the 3000 of the design. The first resize therefore
        // finds no difference and leaves the controls alone.
        EXPECT_EQ(cle(f, "FRMWIDTH"), xLIB_TexteTaille(f.width()));
        EXPECT_EQ(cle(f, "INITWIDTH"), xLIB_TexteTaille(f.width()));
        const QRect place = bouton->widget()->geometry();
        // A resize to the same size moves nothing, the one the window raised as it showed
        // included.
        for (int fois = 0; fois < 2; ++fois) {
            EXPECT_EQ(texte->left(), 120);
            EXPECT_EQ(texte->width(), 2700);
            EXPECT_EQ(annuler->left(), 600);
            EXPECT_EQ(bouton->left(), 1800);
            EXPECT_EQ(bouton->top(), 1800);
            EXPECT_EQ(bouton->widget()->geometry(), place);
            // QRect::right() is the last pixel inside the rectangle, hence the minus one.
            EXPECT_LE(place.right(), f.clientArea()->width() - 1) << "the button shows whole";
            LIB_FrmResize(f);
        }
        // The user's resize moves them by what the user added, and only that.
        f.move(f.left(), f.top(), f.width() + 600, f.height() + 300);
        // The 600 twips added in width go to the box, 2700 to 3300, and to the left edges of the
        // buttons, 1800 to 2400. The 300 added in height take their tops from 1800 to 2100.
        EXPECT_EQ(texte->width(), 3300);
        EXPECT_EQ(annuler->left(), 1200);
        EXPECT_EQ(bouton->left(), 2400);
        EXPECT_EQ(bouton->top(), 2100);
    }
}
