// Layout, focus and tab pages of a prepared form: controls following a resize by their RESIZE
// letters, centring, the cursor placed at the first activation, tab pages switching their
// controls, and moving along the tab order.
#include "core/controles.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/profils.h"
#include "formulaire.h"
#include "runtime/screen.h"

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
// The library keeps its notes about a form as [KEY=value] text in the form's tag, so the tests
// read its state there.
QString cle(const rt::Form& form, const char* nom) { return LIB_LireTag(form.tag(), s(nom)); }
} // namespace

class Disposition : public EnvironnementControles {
protected:
    // A sizable form of 6000 x 4000 twips, prepared, with its size noted.
    void preparerRedimensionnable()
    {
        // Border style and size must be set before the preparation, which notes the size in
        // FRMWIDTH and FRMHEIGHT. The first LIB_FrmResize measures its difference from that note.
        form.setBorderStyle(rt::vbSizable);
        form.move(600, 600, 6000, 4000);
        LIB_InitFormSimple(form, false, 0);
    }

    // Each box starts at 1000, 1000 with a size of 2000 x 300, so an expected value is that start
    // plus the change of the form. With no letters the tag is left untouched.
    rt::TextBox* texte(const char* nom, const char* resize = "")
    {
        auto* t = form.add<rt::TextBox>(s(nom));
        t->move(1000, 1000, 2000, 300);
        if (*resize)
            t->setTag(s("[RESIZE=") + s(resize) + u']');
        return t;
    }
};

TEST_F(Disposition, ControlsFollowTheirResizeLetters)
{
    // L and T shift the control by the growth in width and height, W and H enlarge it by the same
    // amounts. For LWTH: left 1000 + 600, top 1000 + 300, width 2000 + 600, height 300 + 300.
    // Unknown letters such as XZ change nothing.
    struct Cas { const char* lettres; int32_t gauche, haut, largeur, hauteur; };
    // The form grows by 600 twips in width and 300 in height.
    const Cas cas[] = {
        {"L", 1600, 1000, 2000, 300}, {"W", 1000, 1000, 2600, 300}, {"LW", 1600, 1000, 2600, 300},
        {"TH", 1000, 1300, 2000, 600}, {"LWTH", 1600, 1300, 2600, 600}, {"XZ", 1000, 1000, 2000, 300},
        {"", 1000, 1000, 2000, 300},
    };
    QList<rt::TextBox*> boites;
    // The index keeps the names distinct, even for the case without letters, which becomes txt6.
    // The temporary byte array lives until the call returns, so the pointer passed to texte()
    // stays valid during it.
    for (const Cas& c : cas)
        boites.append(texte(QByteArray("txt").append(c.lettres).append(QByteArray::number(boites.size())).constData(), c.lettres));
    preparerRedimensionnable();
    form.move(600, 600, 6600, 4300);
    EXPECT_TRUE(LIB_FrmResize(form));
    for (int k = 0; k < boites.size(); ++k) {
        const Cas& c = cas[k];
        const rt::TextBox* b = boites.at(k);
        EXPECT_EQ(QList<int32_t>({b->left(), b->top(), b->width(), b->height()}),
                  QList<int32_t>({c.gauche, c.haut, c.largeur, c.hauteur}))
            << c.lettres;
    }
    EXPECT_EQ(cle(form, "FRMWIDTH"), s("6600"));
    EXPECT_EQ(cle(form, "FRMHEIGHT"), s("4300"));
    // The next resize counts from the size just noted.
    form.move(600, 600, 6700, 4300);
    EXPECT_TRUE(LIB_FrmResize(form));
    // 1600 + (6700 - 6600) = 1700. Counting again from the design width of 6000 would add 700 and
    // give 2300.
    EXPECT_EQ(boites.at(0)->left(), 1700);
}

TEST_F(Disposition, LinesStretchByTheirLargerEnd)
{
    struct Cas { const char* lettres; int32_t x1, y1, x2, y2; QList<int32_t> attendu; };
    // W moves only the end with the larger x, whichever end that is: 2000 becomes 2600 and 100
    // stays. L shifts both ends by 600. With TH both ends go down by 300 and the lower one by 300
    // more: 100 becomes 400 and 900 becomes 1500.
    const Cas cas[] = {
        {"W", 100, 50, 2000, 50, {100, 50, 2600, 50}},
        {"W", 2000, 50, 100, 50, {2600, 50, 100, 50}},
        {"L", 100, 50, 2000, 50, {700, 50, 2600, 50}},
        {"TH", 10, 100, 10, 900, {10, 400, 10, 1500}},
    };
    QList<rt::Line*> lignes;
    for (const Cas& c : cas) {
        auto* l = form.add<rt::Line>(s("linTrait") + QString::number(lignes.size()));
        l->setEnds(c.x1, c.y1, c.x2, c.y2);
        l->setTag(s("[RESIZE=") + s(c.lettres) + u']');
        lignes.append(l);
    }
    preparerRedimensionnable();
    form.move(600, 600, 6600, 4300);
    ASSERT_TRUE(LIB_FrmResize(form));
    for (int k = 0; k < lignes.size(); ++k) {
        const rt::Line* l = lignes.at(k);
        EXPECT_EQ(QList<int32_t>({l->x1(), l->y1(), l->x2(), l->y2()}), cas[k].attendu) << k;
    }
}

TEST_F(Disposition, ToolbarButtonsMarkedWWiden)
{
    auto* barre = form.add<rt::Toolbar>(s("tlbOutils"));
    rt::ToolbarButton* espace = barre->buttons().add(0, s("espace"), QString(), rt::tbrPlaceholder);
    ASSERT_TRUE(espace->setWidth(1500));
    espace->setTag(s("[RESIZE=W]"));
    rt::ToolbarButton* autre = barre->buttons().add(0, s("autre"), QString(), rt::tbrPlaceholder);
    ASSERT_TRUE(autre->setWidth(1500));
    // W combined with another letter does not count for a button: this one keeps its 1500 while
    // the one marked W alone gains the 600 of the form.
    autre->setTag(s("[RESIZE=WL]"));
    // The bar carries no RESIZE letters, so its own width must come out unchanged even though a
    // button inside it widens.
    const int32_t largeurBarre = barre->width();
    preparerRedimensionnable();
    form.move(600, 600, 6600, 4000);
    ASSERT_TRUE(LIB_FrmResize(form));
    EXPECT_EQ(espace->width(), 2100);
    EXPECT_EQ(autre->width(), 1500);
    EXPECT_EQ(barre->width(), largeurBarre);
}

TEST_F(Disposition, ShrinkingBelowTheDesignSizeHoldsTheFormAtIt)
{
    auto* droite = texte("txtDroite", "L");
    preparerRedimensionnable();
    // The form grows first, so that the last applied width (6600) differs from the design width
    // (6000) and the shrink below shows which one the difference is taken from.
    form.move(600, 600, 6600, 4000);
    ASSERT_TRUE(LIB_FrmResize(form));
    ASSERT_EQ(droite->left(), 1600);
    // Dragged to 5000 wide: back to the design width, the control moves by 6000 - 6600.
    form.move(600, 600, 5000, 4000);
    EXPECT_TRUE(LIB_FrmResize(form));
    EXPECT_EQ(form.width(), 6000);
    EXPECT_EQ(droite->left(), 1000);
    EXPECT_EQ(cle(form, "FRMWIDTH"), s("6000"));
    // A minimum given by the caller replaces the design size.
    form.move(600, 600, 5000, 4000);
    // The third argument is the minimum width. The form is held at 5500 instead of 6000, so the
    // control moves from 1000 by 5500 - 6000 to 500.
    EXPECT_TRUE(LIB_FrmResize(form, 0, 5500));
    EXPECT_EQ(form.width(), 5500);
    EXPECT_EQ(droite->left(), 500);
}

TEST_F(Disposition, MinimizedFormLeftAloneThenDifferencesFromLastAppliedSize)
{
    auto* droite = texte("txtDroite", "L");
    preparerRedimensionnable();
    form.show();
    rt::DoEvents();
    form.setWindowState(rt::vbMinimized);
    form.move(600, 600, 6600, 4000);
    // False means that nothing was applied: the control stays put and the noted width remains
    // 6000, so the 6600 set while minimized leaves no trace.
    EXPECT_FALSE(LIB_FrmResize(form));
    EXPECT_EQ(droite->left(), 1000);
    EXPECT_EQ(cle(form, "FRMWIDTH"), s("6000"));
    form.setWindowState(rt::vbNormal);
    form.move(600, 600, 6800, 4000);
    EXPECT_TRUE(LIB_FrmResize(form));
    // 1000 + (6800 - 6000) = 1800. Had the skipped 6600 been noted, the control would have moved
    // by only 200.
    EXPECT_EQ(droite->left(), 1800);
    form.hide();
}

TEST_F(Disposition, RefusedChangeReportedAndLaterResizesStillApplied)
{
    // A control that would reach a negative width refuses; the others still follow.
    auto* etroit = texte("txtEtroit", "W");
    // The form will lose 600 twips, which would take this width from 100 to -500.
    etroit->setWidth(100);
    auto* droite = texte("txtDroite", "L");
    preparerRedimensionnable();
    ctx().ModeDeveloppement = true;
    form.move(600, 600, 5400, 4000);
    // The minimum of 5000 lets the width of 5400 through. Without it the form would be held at its
    // design width of 6000 and no control would have to shrink.
    EXPECT_TRUE(LIB_FrmResize(form, 0, 5000));
    EXPECT_EQ(etroit->width(), 100);
    EXPECT_EQ(droite->left(), 400);
    EXPECT_EQ(messages(), QStringList({s("frmTest.txtEtroit / LIB_FrmResize(RESIZE=W)")}));
    form.move(600, 600, 6000, 4000);
    EXPECT_TRUE(LIB_FrmResize(form, 0, 5000));
    // The refused reduction is not remembered: the box gains the full 600 on top of its unchanged
    // 100, while txtDroite comes back to its starting place. A refusal therefore shifts a
    // control's size for good.
    EXPECT_EQ(etroit->width(), 700);
    EXPECT_EQ(droite->left(), 1000);
}

TEST_F(Disposition, ResizeCausedByTheRoutineIsSkipped)
{
    preparerRedimensionnable();
    form.show();
    rt::DoEvents();
    QList<bool> resultats;
    // The handler runs again inside itself when LIB_FrmResize changes the form's width, so the
    // routine has to recognise a resize of its own making.
    form.onResize = [&] { resultats.append(LIB_FrmResize(form)); };
    // The event holds the form at its design width; the event that causes is skipped.
    form.move(600, 600, 5000, 4000);
    // The inner call returns first, so its false is recorded before the true of the outer call
    // that corrected the width.
    EXPECT_EQ(resultats, QList<bool>({false, true}));
    EXPECT_EQ(form.width(), 6000);
    // The handler refers to the local list, so it is removed before that list goes out of scope;
    // the form belongs to the fixture and outlives it.
    form.onResize = nullptr;
    form.hide();
}

TEST_F(Disposition, CentringOnTheScreenOrOverAnotherForm)
{
    form.move(0, 0, 3000, 2000);
    // Passing the form as its own reference means centring on the screen.
    LIB_FrmCentrer(form, form);
    EXPECT_EQ(form.left(), (rt::Screen().width() - 3000) / 2);
    EXPECT_EQ(form.top(), (rt::Screen().height() - 2000) / 2);

    rt::Form principale(s("frmPrincipale"));
    principale.move(1000, 500, 9000, 7000);
    form.move(0, 0, 3000, 2000);
    LIB_FrmCentrer(form, principale);
    // Half the difference in width is added to the other form's left: (9000 - 3000) / 2 = 3000.
    // The top works the same way, with (7000 - 2000) / 2 = 2500.
    EXPECT_EQ(form.left(), 1000 + 3000);
    EXPECT_EQ(form.top(), 500 + 2500);
    form.move(0, 0, 3000, 2000);
    // With false only the horizontal position is computed, so the top keeps the 0 it was given.
    LIB_FrmCentrer(form, principale, false);
    EXPECT_EQ(form.left(), 4000);
    EXPECT_EQ(form.top(), 0);
}

TEST_F(Disposition, CentreSwitchOfThePreparationCentresUnlessAPositionWasRestored)
{
    form.setBorderStyle(rt::vbSizable);
    form.move(0, 0, 3000, 2000);
    LIB_InitFormSimple(form, true, 0);
    EXPECT_EQ(form.left(), (rt::Screen().width() - 3000) / 2);

    rt::Form sauvee(s("frmSauvee"));
    sauvee.setTag(s("SAUVEPOSI"));
    sauvee.setBorderStyle(rt::vbSizable);
    sauvee.move(0, 0, 3000, 2000);
    // The saved text gives the top first and then the left, the reverse of the order that move()
    // takes. It must be in the profile before the preparation, which reads it.
    LIB_EcrireProfile(s("AFFICHAGE"), s("frmSauvee.Format"), s("900,1500,2000,3000"));
    LIB_InitFormSimple(sauvee, true, 0);
    // Centring is asked for here too, but the restored position wins.
    EXPECT_EQ(sauvee.left(), 1500);
    EXPECT_EQ(sauvee.top(), 900);
}

class Curseur : public Disposition {
protected:
    rt::TabControl* onglets = nullptr;
    rt::TextBox* premier = nullptr;
    rt::TextBox* deuxieme = nullptr;
    rt::TextBox* troisieme = nullptr;
    rt::TextBox* quatrieme = nullptr;

    // A tab control of three pages (the first hidden), a text box on each of the last two
    // and two outside; the form's load and activate events call the cursor routine.
    void construire()
    {
        onglets = form.add<rt::TabControl>(s("tabPages"));
        onglets->move(100, 100, 5000, 2500);
        onglets->setTabs(3);
        premier = form.add<rt::TextBox>(s("txtPremier"));
        premier->move(100, 3000, 2000, 300);
        // A control added to the tab control lands on the page that is current at that moment, so
        // the page is chosen before each add.
        onglets->setTab(1);
        deuxieme = form.add<rt::TextBox>(s("txtDeuxieme"), -1, onglets);
        deuxieme->move(200, 600, 2000, 300);
        onglets->setTab(2);
        troisieme = form.add<rt::TextBox>(s("txtTroisieme"), -1, onglets);
        troisieme->move(200, 600, 2000, 300);
        // Page 2 is still current when page 0 is hidden, so the tests can see the cursor routine
        // bring page 1, the first visible one, to the front.
        onglets->setTabVisible(0, false);
        quatrieme = form.add<rt::TextBox>(s("txtQuatrieme"));
        quatrieme->move(2500, 3000, 1000, 300);
        // The indexes are set once all the controls exist, so the order does not depend on how
        // they were created: the four boxes take 0 to 3 and the tab control comes last.
        premier->setTabIndex(0);
        deuxieme->setTabIndex(1);
        troisieme->setTabIndex(2);
        quatrieme->setTabIndex(3);
        onglets->setTabIndex(4);
        // The call without the flag at load only notes that the cursor is still to be placed; the
        // call with true at activation does the placing. The preparation comes before both.
        form.onLoad = [this] {
            LIB_InitFormSimple(form, false, 0);
            LIB_PosiCurseur(form);
        };
        form.onActivate = [this] { LIB_PosiCurseur(form, true); };
    }
};

TEST_F(Curseur, FirstActivationShowsFirstVisiblePageAndFocusesTabIndexZeroOnce)
{
    construire();
    form.load();
    EXPECT_EQ(cle(form, "FRMPOSICUR"), s("0"));
    ASSERT_TRUE(montrer());
    rt::DoEvents();
    EXPECT_EQ(onglets->tab(), 1);
    EXPECT_EQ(form.activeControl(), premier);
    // The mark goes from 0 (still to do) to -1 (done). Later activations find -1 and leave the
    // focus and the page alone.
    EXPECT_EQ(cle(form, "FRMPOSICUR"), s("-1"));

    // The user moves on; another window comes and goes: the focus comes back where it was.
    ASSERT_TRUE(deuxieme->setFocus());
    rt::DoEvents();
    rt::Form autre(s("frmAutre"));
    autre.add<rt::TextBox>(s("txtAutre"));
    autre.show();
    rt::DoEvents();
    autre.hide();
    // The activation comes back through window events and may need several rounds; the limit of 20
    // keeps the test from hanging if it never comes.
    for (int k = 0; k < 20 && rt::activeForm() != &form; ++k)
        rt::DoEvents();
    ASSERT_EQ(rt::activeForm(), &form);
    EXPECT_EQ(onglets->tab(), 1);
    // The second activation did run the handler, so focus on txtPremier here would mean that the
    // cursor had been placed twice.
    EXPECT_EQ(form.activeControl(), deuxieme);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Curseur, DisabledTabIndexZeroGivesTheFocusToTheNextUsableControl)
{
    construire();
    form.load();
    // Disabled after the load and before the form is shown, so the choice has to rest on the state
    // of the controls at activation.
    premier->setEnabled(false);
    // TabIndex 1 is on the visible page: it wins.
    ASSERT_TRUE(montrer());
    rt::DoEvents();
    EXPECT_EQ(form.activeControl(), deuxieme);
}

TEST_F(Curseur, SkippedCandidatesLeadToTheSmallestTabIndexAboveZero)
{
    construire();
    form.load();
    // Each box is ruled out in its own way: index 0 is disabled, index 1 is hidden, and index 2 is
    // disabled and sits on a page that is not in front. Only index 3 is left.
    premier->setEnabled(false);
    deuxieme->setVisible(false);
    troisieme->setEnabled(false);
    ASSERT_TRUE(montrer());
    rt::DoEvents();
    EXPECT_EQ(form.activeControl(), quatrieme);
}

TEST_F(Curseur, SavedValuesRestoredAtTheFirstActivation)
{
    ctx().CodeProjet = s("TEST");
    auto* nom = form.add<rt::TextBox>(s("txtNom"));
    nom->setTag(s("SAUVEVALEUR"));
    nom->setTabIndex(0);
    LIB_InitFormSimple(form, false, 0);
    nom->setText(s("Tremblay"));
    LIB_SauverCtrlIni(form, nom);
    // Emptied after the save, so the name found at the end can only come from the saved value.
    nom->setText(QString());
    LIB_PosiCurseur(form);
    ASSERT_TRUE(montrer());
    // This fixture's activate handler is installed by construire(), which is not used here, so the
    // activation call is made by hand.
    LIB_PosiCurseur(form, true);
    EXPECT_EQ(nom->text(), s("Tremblay"));
}

TEST_F(Curseur, ProgrammingErrorsReported)
{
    // A label cannot take the focus, so the form has no candidate even though a control holds
    // TabIndex 0.
    form.add<rt::Label>(s("lblSeul"))->setTabIndex(0);
    // The mark is written directly, standing for the call normally made at load.
    form.setTag(s("[FRMPOSICUR=0]"));
    LIB_PosiCurseur(form, true);
    // Finding no control leaves the mark at 0, so the second activation tries again and reports
    // again.
    LIB_PosiCurseur(form, true);
    EXPECT_EQ(messages(), QStringList({s("LIB_PosiCurseur(Aucun TabIndex = 0)"), s("LIB_PosiCurseur(Aucun TabIndex = 0)")}));
    EXPECT_EQ(cle(form, "FRMPOSICUR"), s("0"));

    // An activation without the call at load: silent, except in development mode.
    boites.clear();
    // Without the mark the routine cannot tell that the load call was made, which is the error
    // that the development mode reports.
    form.setTag(QString());
    LIB_PosiCurseur(form, true);
    EXPECT_TRUE(messages().isEmpty());
    ctx().ModeDeveloppement = true;
    LIB_PosiCurseur(form, true);
    EXPECT_EQ(messages(), QStringList({s("frmTest / LIB_PosiCurseur('Activate' non initialisé)")}));
}

class Onglets : public Disposition {
protected:
    rt::TabControl* onglets = nullptr;
    rt::Frame* cadre = nullptr;
    rt::MaskEdBox* masque = nullptr;
    rt::Panel3D* panneau = nullptr;
    rt::TextBox* dansCadre = nullptr;

    // Page 0 holds a frame with a text box, page 1 a masked box; a panel sits at the very
    // edge of the form, outside the tab control.
    void SetUp() override
    {
        Disposition::SetUp();
        onglets = form.add<rt::TabControl>(s("tabPages"));
        onglets->move(100, 100, 5000, 2500);
        onglets->setTabs(2);
        cadre = form.add<rt::Frame>(s("fraAdresse"), -1, onglets);
        cadre->move(200, 500, 3000, 1500);
        dansCadre = form.add<rt::TextBox>(s("txtRue"), -1, cadre);
        dansCadre->move(100, 300, 2000, 300);
        onglets->setTab(1);
        // The masked box is created first and then moved into the tab control while page 1 is
        // current, which is what puts it on that page.
        masque = boite(s("mskDate"), QString());
        ASSERT_TRUE(masque->setContainer(onglets));
        masque->move(200, 500, 1500, 300);
        // Page 0 has to be in front again before the preparation, which disables the controls of
        // the pages not shown.
        onglets->setTab(0);
        panneau = form.add<rt::Panel3D>(s("pnlBas"));
        // A left of 0 is the limit case: the preparation must not take this panel for a control of
        // a hidden page.
        panneau->move(0, 3000, 2000, 400);
        // Installed last, so that the page changes made while building the form do not call
        // LIB_Onglet before the form is prepared.
        onglets->onClick = [this] { LIB_Onglet(form, onglets); };
    }
};

TEST_F(Onglets, HiddenPagesDisabledAtPreparationAndSwitchedWithThePage)
{
    LIB_InitFormSimple(form, false, 0);
    ASSERT_FALSE(cle(form, "ONGCTRL").isEmpty());
    EXPECT_TRUE(cadre->enabled());
    // The masked box is switched through its tab stop, whereas the frame is switched through its
    // enabled state.
    EXPECT_FALSE(masque->tabStop());
    EXPECT_TRUE(panneau->enabled()) << "Left 0 is on the visible page";

    onglets->setTab(1);
    EXPECT_FALSE(cadre->enabled());
    EXPECT_TRUE(masque->tabStop());
    EXPECT_TRUE(dansCadre->enabled()) << "the frame's own setting carries its controls";

    onglets->setTab(0);
    EXPECT_TRUE(cadre->enabled());
    EXPECT_FALSE(masque->tabStop());
}

TEST_F(Onglets, AnotherKindOfControlEndsTheProgram)
{
    LIB_InitFormSimple(form, false, 0);
    // A frame is not a tab control. The routine shows one message and then ends the program, which
    // the test receives as an exception.
    EXPECT_THROW(LIB_Onglet(form, cadre), rt::ProgramEnded);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(s("LIB_Onglet, "))) << messages().first().toStdString();
}

class OrdreTabulation : public Disposition {
protected:
    QList<rt::Control*> c;

    // TabIndex 0 to 5: text, label, disabled text, text without tab stop, hidden text, text.
    void SetUp() override
    {
        Disposition::SetUp();
        c.append(texte("txtA"));
        c.append(form.add<rt::Label>(s("lblB")));
        c.append(texte("txtC"));
        c.last()->setEnabled(false);
        c.append(texte("txtD"));
        c.last()->setTabStop(false);
        c.append(texte("txtE"));
        c.last()->setVisible(false);
        c.append(texte("txtF"));
        // The position in the list equals the TabIndex, so c.at(5) is both the sixth control and
        // the one with index 5.
        for (int k = 0; k < c.size(); ++k)
            c.at(k)->setTabIndex(int16_t(k));
    }
};

TEST_F(OrdreTabulation, NextAndPreviousSkipWhatCannotTakeTheFocusWithoutWrapping)
{
    ASSERT_TRUE(montrer());
    bool suivant = true;
    LIB_CtrlSuivant(form, c.at(0), suivant);
    rt::DoEvents();
    // Indexes 1 to 4 are passed over, each for a different reason: a label, a disabled box, one
    // without tab stop and a hidden one.
    EXPECT_EQ(form.activeControl(), c.at(5));
    LIB_CtrlSuivant(form, c.at(5), suivant);
    rt::DoEvents();
    EXPECT_EQ(form.activeControl(), c.at(5)) << "no wrapping";
    bool precedent = false;
    // False searches backwards: from index 5 the same four are passed over, down to index 0.
    LIB_CtrlSuivant(form, c.at(5), precedent);
    rt::DoEvents();
    EXPECT_EQ(form.activeControl(), c.at(0));
    LIB_CtrlSuivant(form, c.at(0), precedent);
    rt::DoEvents();
    EXPECT_EQ(form.activeControl(), c.at(0));
}
