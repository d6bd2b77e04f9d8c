// The message list on screen: ShowForm's layout, the caller's buttons and when they let the
// user leave, the cascade of substitution combos, the sort menu.
#include "core/combos.h"
#include "core/controles.h"
#include "gridprint/frmParamImpBrsMan.h"
#include "print/frmImprimante.h"
#include "print/libimpri.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "grids/clsTri.h"
#include "messages/frmMessages.h"
#include "datagrid/datagrid.h"
#include "runtime/buttons.h"
#include "runtime/clock.h"
#include "runtime/controls.h"
#include "runtime/shapes.h"
#include "runtime/system.h"
#include "runtime/twips.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"
#include "support/grids/crochetsgrilles.h"
#include "support/runtime/separateurs.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace vora;

namespace {

// Ends each item of a list passed as one string: "Un", kNul, "Deux", kNul names two views. A lone
// kNul gives one view with an empty title.
const QChar kNul(0);
QString s(const char* t) { return QString::fromUtf8(t); }

// The tests share one pattern: fill the list through f(), register a PendantAffichage callback,
// then call ShowForm. The callback runs while the list is on screen and must end by leaving it,
// since ShowForm returns the button chosen.
class ListeMessages : public EnvironnementLibrairie {
protected:
    QTemporaryDir temp;
    rt::ClockScope<rt::FakeClock> horloge{QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5))};

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // Done before any form is loaded, so files made in the temporary folder land in temp and
        // are deleted with it.
        fixer("TMPDIR", temp.path().toUtf8());
        chargerCatalogueLibrairie();
    }
    void TearDown() override
    {
        // Many tests leave the form loaded. instanceExistante is used because instance would
        // create a form where none is left, and the unload comes before the base class takes its
        // environment down.
        if (frmMessages* f = frmMessages::instanceExistante())
            f->UnloadForm();
        EnvironnementLibrairie::TearDown();
    }

    // Looked up at each call rather than kept: UnloadForm can release the instance, and the next
    // call then works on a new one.
    static frmMessages& f() { return frmMessages::instance(); }

    // One line of the view: its fields in the order given.
    static void ligne(const QStringList& champs, const QStringList& valeurs)
    {
        // valeurs is indexed by the positions of champs, so it must hold at least as many items.
        for (qsizetype k = 0; k < champs.size(); ++k)
            f().InitChamp(champs[k], valeurs[k]);
        // Closes the line in the current view; fields set by InitChamp before this call belong to
        // it.
        f().AjouterLigne();
    }

    // The list of the cascade: two substitution fields CIE and AN, a text; lines of the
    // groups A/1, A/2, B/1 (two lines in A/1).
    static void listeCascade(const QString& titres = QString(kNul))
    {
        ASSERT_TRUE(f().LoadForm(0, titres));
        // Columns, sorts and lines go to the current view, so it is chosen before they are added.
        f().setVueCourante(0);
        // The last argument, true, makes the field a substitution field, which is shown as a combo
        // above the grid.
        f().AjouterCol(s("CIE"), 3, s("Cie"), 1, QString(), true);
        f().AjouterCol(s("AN"), 4, s("Année"), 1, QString(), true);
        f().AjouterCol(s("TEXTE"), 10, s("Texte"));
        f().AjouterTri(s("CIE,AN,TEXTE"));
        f().AjouterTri(s("TEXTE"));
        const QStringList champs{s("CIE"), s("AN"), s("TEXTE")};
        // The fourth line returns to group A/1 after B/1, so grouping cannot rest on neighbouring
        // lines. The groups are numbered A/1 = 0, A/2 = 1, B/1 = 2, the values compared with
        // GroupeAffiche in the tests.
        ligne(champs, {s("A"), s("1"), s("un")});
        ligne(champs, {s("A"), s("2"), s("deux")});
        ligne(champs, {s("B"), s("1"), s("trois")});
        ligne(champs, {s("A"), s("1"), s("quatre")});
    }

    static QStringList items(const rt::ComboBox* c)
    {
        QStringList r;
        for (int16_t k = 0; k < c->listCount(); ++k)
            r.append(c->list(k));
        return r;
    }

    // Until the display timer has fired (it stops itself then), then the events it queued: on a
    // busy machine its millisecond may come late. The bound only keeps a broken build from hanging.
    static void attendreTimer()
    {
        // QElapsedTimer follows the real clock, so the bound runs out whatever the fake clock in
        // horloge says.
        QElapsedTimer t;
        t.start();
        while (f().tmrAffiche->running() && t.elapsed() < 60000)
            rt::DoEvents();
        rt::DoEvents();
    }
};

TEST_F(ListeMessages, WithoutLinesAnswersMinusOneAndShowsNothing)
{
    ASSERT_TRUE(f().LoadForm(80, s("Un") + kNul + s("Deux") + kNul));
    f().AjouterTri();
    f().setVueCourante(0);
    f().AjouterTri();
    // The callback names no form, so any form shown would set this flag.
    bool montre = false;
    test::PendantAffichage pendant([&](rt::Form&) { montre = true; });
    EXPECT_EQ(f().ShowForm(s("Titre")), -1);
    EXPECT_FALSE(montre);
    EXPECT_EQ(f().BoutonChoisi(), -1);
}

TEST_F(ListeMessages, DisplayOrderAndSortTitles)
{
    ASSERT_TRUE(f().LoadForm(20));
    f().AjouterCol(s("CIE"), 3, s("Cie"), 1, QString(), true);
    f().AjouterCol(s("TEXTE"), 10, s("Texte"));
    f().AjouterCol(s("CODE"), 4, s("Code"));
    // The first argument is the sort order, the second the columns to display first: CODE leads,
    // then the sort's own TEXTE, although TEXTE was added before CODE.
    f().AjouterTri(s("CIE,TEXTE"), s("CODE"));
    f().AjouterTri(s("CIE"));      // only a substitution field: dropped
    f().AjouterTri(s("CODE"));
    const auto& v = f().Modele().vue();
    ASSERT_EQ(v.Tris.size(), 2U);
    // Titre leaves out the substitution field CIE, which TitreComplet keeps.
    EXPECT_EQ(v.Tris[0].Titre, s("Texte"));
    EXPECT_EQ(v.Tris[0].TitreComplet, s("Cie, Texte"));
    EXPECT_EQ(v.Tris[1].Titre, s("Code"));
    const clsTri* tri = v.Browser->Modele().Tri(0);
    ASSERT_NE(tri, nullptr);
    QStringList ordre;
    for (int16_t k = 0; k < tri->NbCols; ++k)
        ordre.append(tri->NomCol(k));
    // MESSAGE was not added by this test; it comes with LoadForm. Columns after the third are not
    // checked.
    EXPECT_EQ(ordre.mid(0, 3), (QStringList{s("CODE"), s("TEXTE"), s("MESSAGE")}));

    // On screen, with combo 0 on all lines, the menu gives the full titles.
    f().InitChamp(s("CIE"), s("A"));
    // At least one line is needed, or ShowForm would answer -1 without showing anything.
    f().AjouterLigne();
    QStringList menus;
    bool rechercheVisible = true;
    test::PendantAffichage pendant([&](rt::Form&) {
        for (rt::Menu* m : f().mnuTri)
            if (m->visible())
                menus.append(m->caption());
        EXPECT_TRUE(f().mnuTri[0]->checked());
        f().mnuTri[1]->onClick();
        EXPECT_EQ(f().Modele().vue().Browser->NoTri(), 1);
        EXPECT_TRUE(f().mnuTri[1]->checked());
        rechercheVisible = f().cmdRecherche->visible();
        // Escape acts as the last button; here there is just one, hence the answer 1.
        test::touche(f().cmdFermer[0], Qt::Key_Escape);
    });
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
    EXPECT_EQ(menus, (QStringList{s("Cie, Texte"), s("Code")}));
    EXPECT_TRUE(rechercheVisible);
}

TEST_F(ListeMessages, TheCascadeNarrowsTheViewToOneGroup)
{
    listeCascade();
    // Taken before the display and read throughout: choosing a group refills this same grid object
    // rather than replacing it.
    const clsBrowserMan& brs = *f().Modele().vue(0).Browser;
    test::PendantAffichage pendant([&](rt::Form&) {
        rt::ComboBox* c0 = f().cboChampSubst[0];
        rt::ComboBox* c1 = f().cboChampSubst[1];
        attendreTimer();
        // "(L545)" is the entry for all lines. While it is chosen, the second combo offers nothing
        // else.
        EXPECT_EQ(items(c0), (QStringList{s("(L545)"), s("A"), s("B")}));
        EXPECT_EQ(items(c1), (QStringList{s("(L545)")}));
        EXPECT_EQ(brs.NbRow(), 4);
        EXPECT_TRUE(brs.VisibleCol(s("CIE")));

        // Choosing A refills the second combo at once with A's values and selects the first, but
        // the grid is refilled later, by the timer. That is why four lines are still counted
        // before attendreTimer and two after it.
        c0->setListIndex(1);   // A
        EXPECT_EQ(items(c1), (QStringList{s("1"), s("2")}));
        EXPECT_EQ(c1->listIndex(), 0);
        EXPECT_EQ(brs.NbRow(), 4) << "the grid waits for the timer";
        attendreTimer();
        EXPECT_EQ(f().Modele().vue().GroupeAffiche, 0);
        EXPECT_EQ(brs.NbRow(), 2);
        // Both columns would repeat one value on each line of a single group, so they are hidden
        // while it is shown.
        EXPECT_FALSE(brs.VisibleCol(s("CIE")));
        EXPECT_FALSE(brs.VisibleCol(s("AN")));

        c1->setListIndex(1);   // A / 2
        attendreTimer();
        EXPECT_EQ(f().Modele().vue().GroupeAffiche, 1);
        ASSERT_EQ(brs.NbRow(), 1);
        EXPECT_EQ(brs.GetChamp(0, s("TEXTE")), s("deux"));

        // The second combo stood on 2, which B does not have, so it falls back to B's first value
        // and the group becomes B/1, number 2.
        c0->setListIndex(2);   // B: the second value 2 is gone, its first value is chosen
        EXPECT_EQ(items(c1), (QStringList{s("1")}));
        attendreTimer();
        EXPECT_EQ(f().Modele().vue().GroupeAffiche, 2);

        c0->setListIndex(0);   // all lines again, in the sort's order, with the columns
        attendreTimer();
        EXPECT_EQ(f().Modele().vue().GroupeAffiche, -1);
        ASSERT_EQ(brs.NbRow(), 4);
        QStringList textes;
        for (int32_t r = 0; r < 4; ++r)
            textes.append(brs.GetChamp(r, s("TEXTE")));
        // Order of the first sort, CIE then AN then TEXTE: within A/1 "quatre" comes before "un"
        // although it was added last, then A/2 and B/1.
        EXPECT_EQ(textes, (QStringList{s("quatre"), s("un"), s("deux"), s("trois")}));
        EXPECT_TRUE(brs.VisibleCol(s("CIE")));
        test::touche(f().cmdFermer[0], Qt::Key_Escape);
    });
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
}

TEST_F(ListeMessages, OneUntitledViewHasNoViewCombo)
{
    listeCascade();
    test::PendantAffichage pendant([&](rt::Form&) {
        EXPECT_FALSE(f().cboVue->visible());
        EXPECT_FALSE(f().lblEntVue->visible());
        EXPECT_FALSE(f().Line1->visible());
        // With no view combo the substitution combos start at the top. Each takes a step of 375
        // twips: 75, 450, then the grid at 825.
        EXPECT_EQ(f().cboChampSubst[0]->top(), 75);
        EXPECT_EQ(f().cboChampSubst[1]->top(), 450);
        EXPECT_EQ(f().grdMessage(0)->top(), 825);
        test::touche(f().cmdFermer[0], Qt::Key_Escape);
    });
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
    // A base height of 2925 twips plus 390 for each of the two substitution fields.
    EXPECT_EQ(f().HauteurMinimale(), 2925 + 2 * 390);
}

TEST_F(ListeMessages, AColumnIsAsWideAsItsWidestTextAmongManyLines)
{
    // Texts repeat and far more differ than are kept measured; the widest comes last.
    ASSERT_TRUE(f().LoadForm(0, QString(kNul)));
    f().setVueCourante(0);
    f().AjouterCol(s("TEXTE"), 60, s("T"));
    f().AjouterTri(s("TEXTE"));
    QStringList textes;
    // Gives 5000 times "court" and 5000 different numbers, from 37 up to 9999 * 37 = 369963,
    // before the wide text.
    for (int i = 0; i < 10000; ++i)
        textes.append(i % 2 == 0 ? s("court") : QString::number(i * 37));
    textes.append(s("le plus large de tous les textes"));
    for (const QString& t : textes)
        ligne({s("TEXTE")}, {t});
    test::PendantAffichage pendant([&](rt::Form&) { test::touche(f().cmdFermer[0], Qt::Key_Escape); });
    f().ShowForm(s("Titre"));
    // Measured with the form's own font, still available here because ShowForm does not unload the
    // form.
    const QFontMetricsF mesure(f().font());
    // The heading counts with 30 twips of its own added, the cell texts without. The larger result
    // then gets 105 twips in the final comparison.
    float attendue = std::lround(mesure.horizontalAdvance(s("T")) * rt::TwipsPerPixel + 30);
    // Each text is rounded to whole twips before the comparison; rounding just the final maximum
    // could differ from the form's width.
    for (const QString& t : textes)
        attendue = std::max(attendue, float(std::lround(float(mesure.horizontalAdvance(t) * rt::TwipsPerPixel))));
    const auto& colonnes = f().Modele().vue(0).Colonnes;
    const auto texte = std::find_if(colonnes.begin(), colonnes.end(), [](const auto& c) { return c.NomChamp == s("TEXTE"); });
    ASSERT_NE(texte, colonnes.end());
    EXPECT_FLOAT_EQ(texte->LargeurCol, attendue + 105);
}

TEST_F(ListeMessages, ButtonsFromTheRightEdgeAndEscapeOrCloseBoxAnswerTheLast)
{
    struct Cas {
        const char* nom;
        std::function<void()> sortir;
        // Buttons are answered by number from 1, while cmdFermer is indexed from 0.
        int16_t attendu;
    };
    const Cas cas[] = {
        {"premier bouton", [] { test::cliquer(f().cmdFermer[0]); }, 1},
        {"Echap", [] { test::touche(f().cmdFermer[0], Qt::Key_Escape); }, 2},
        {"case de fermeture", [] { f().window()->close(); }, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The list is built again for each way out and unloaded at the end of the loop, so no case
        // sees the choice or the lines of another.
        listeCascade();
        int32_t gauche0 = 0, gauche1 = 0, largeur = 0;
        test::PendantAffichage pendant([&](rt::Form&) {
            ASSERT_EQ(f().cmdFermer.size(), 2);
            gauche0 = f().cmdFermer[0]->left();
            gauche1 = f().cmdFermer[1]->left();
            largeur = f().width();
            EXPECT_EQ(f().cmdFermer[1]->caption(), s("Non"));
            EXPECT_TRUE(f().cmdFermer[1]->isCancelButton());
            EXPECT_FALSE(f().cmdFermer[0]->isCancelButton());
            c.sortir();
        });
        EXPECT_EQ(f().ShowForm(s("Titre"), true, false, s("Oui") + kNul + s("Non") + kNul, s("Non")), c.attendu);
        // Buttons are 1215 twips wide with a gap of 75, so their left edges lie 1290 apart. The
        // last one ends 180 twips before the form's right edge.
        EXPECT_EQ(gauche1 - gauche0, 1290);
        EXPECT_EQ(largeur - (gauche1 + 1215), 180);
        // The minimum leaves room for four button places, 5160 twips, though just two buttons are
        // shown.
        EXPECT_GE(f().LargeurMinimale(), 4 * 1290);
        f().UnloadForm();
    }
}

// The menu bar takes its own height: the bottom buttons show whole, normal and maximised.
TEST_F(ListeMessages, TheMenuBarLeavesTheBottomButtonsWhole)
{
    listeCascade();
    test::PendantAffichage pendant([&](rt::Form&) {
        for (const int16_t etat : {rt::vbNormal, rt::vbMaximized}) {
            f().setWindowState(etat);
            // Lets the new window state reach the layout before positions are read.
            rt::DoEvents();
            for (const rt::Control* b : {static_cast<rt::Control*>(f().cmdFermer[0]), static_cast<rt::Control*>(f().cmdFermer[1]),
                                         static_cast<rt::Control*>(f().cmdRecherche)})
                EXPECT_TRUE(test::entierementVisible(b, rt::pixelsFromTwips(330))) << b->name().toStdString() << " " << etat;
        }
        test::cliquer(f().cmdFermer[1]);
    });
    EXPECT_EQ(f().ShowForm(s("Titre"), true, false, s("Oui") + kNul + s("Non") + kNul), 2);
}

// The "Affichage" menu's separator shows as a line alone, with no "-" left of it.
TEST_F(ListeMessages, TheViewMenuSeparatorShowsAsALineAlone)
{
    listeCascade();
    // Filled during the display and judged after it, once the form has been left.
    test::BilanSeparateurs bilan;
    test::PendantAffichage pendant([&](rt::Form&) {
        bilan = test::separateursDessines(*f().MnuAff->subMenu());
        test::cliquer(f().cmdFermer[0]);
    });
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
    // Without at least one line drawn, an empty list of faults would prove nothing.
    EXPECT_GE(bilan.nets, 1);
    EXPECT_TRUE(bilan.fautes.isEmpty()) << bilan.fautes.join(u'\n').toStdString();
}

TEST_F(ListeMessages, LeavingIsRefusedUntilEveryViewWithLinesWasSeen)
{
    ASSERT_TRUE(f().LoadForm(20, s("Vide") + kNul + s("Un") + kNul + s("Deux") + kNul));
    for (int16_t v = 0; v < 3; ++v) {
        f().setVueCourante(v);
        f().AjouterTri();
        // View 0 has a sort but no line, so it is neither offered in the combo nor required to be
        // seen, and the display starts on view 1.
        if (v > 0) {
            f().InitChamp(s("MESSAGE"), s("ligne ") + QString::number(v));
            f().AjouterLigne();
        }
    }
    QStringList vues;
    int messages = 0;
    test::PendantAffichage pendant([&](rt::Form&) {
        vues = items(f().cboVue);
        EXPECT_EQ(f().VueCourante(), 1);
        EXPECT_TRUE(f().grdMessage(1)->visible());
        // The button and the close box are both tried while view 2 is still unseen. Each is
        // refused with its own box, which makes the two messages expected below.
        test::cliquer(f().cmdFermer[0]);
        f().window()->close();
        EXPECT_TRUE(f().visible());
        messages = int(boites.calls().size());
        // Combo positions skip the empty view: position 1 is "Deux", view number 2.
        f().cboVue->setListIndex(1);
        EXPECT_EQ(f().VueCourante(), 2);
        test::cliquer(f().cmdFermer[0]);
    });
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
    EXPECT_EQ(vues, (QStringList{s("Un"), s("Deux")}));
    ASSERT_EQ(messages, 2);
    EXPECT_EQ(boites.calls()[0].prompt, s("Il y a au moins une vue que vous n'avez pas consulté"));
    // Still two after the form has closed, so the last click left without another box.
    EXPECT_EQ(boites.calls().size(), 2);
}

TEST_F(ListeMessages, ASwitchOfViewPutsTheCombosBackOnItsGroup)
{
    listeCascade(s("Un") + kNul + s("Deux") + kNul);
    f().setVueCourante(1);
    // X is not a substitution field, so this view has no combos, and they and their line must
    // disappear when it is shown.
    f().AjouterCol(s("X"), 3, s("X"));
    f().AjouterTri();
    f().InitChamp(s("X"), s("x"));
    f().AjouterLigne();
    test::PendantAffichage pendant([&](rt::Form&) {
        // Position 2 is B, after "(L545)" and A; its only second value, 1, is selected with it,
        // which gives group 2.
        f().cboChampSubst[0]->setListIndex(2);   // B / 1
        attendreTimer();
        EXPECT_EQ(f().Modele().vue(0).GroupeAffiche, 2);
        f().cboVue->setListIndex(1);
        attendreTimer();
        EXPECT_FALSE(f().cboChampSubst[0]->visible());
        EXPECT_FALSE(f().Line2->visible());
        f().cboVue->setListIndex(0);
        attendreTimer();
        // The combos serve both views, so coming back must set them again from the group that view
        // 0 kept.
        EXPECT_EQ(xLIB_LireCombo(f().cboChampSubst[0]), s("B"));
        EXPECT_EQ(xLIB_LireCombo(f().cboChampSubst[1]), s("1"));
        EXPECT_EQ(f().Modele().vue(0).GroupeAffiche, 2);
        EXPECT_EQ(f().Modele().vue(0).Browser->NbRow(), 1);
        EXPECT_TRUE(f().Line2->visible());
        test::cliquer(f().cmdFermer[0]);
    });
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
}

// Typing in a grid opens the search on the current sort's fields, unless that sort has no
// title; the search button opens it empty.
TEST_F(ListeMessages, TypingSearchesOnlyASortWithATitle)
{
    listeCascade(s("Un") + kNul + s("Deux") + kNul);
    f().setVueCourante(1);
    f().AjouterCol(s("X"), 3, s("X"), 1, QString(), true);
    f().AjouterTri(s("X"));   // only a substitution field: no title
    f().InitChamp(s("X"), s("x"));
    f().AjouterLigne();
    QStringList recherches;
    test::PendantAffichage pendant(
        [&](rt::Form&) {
            // Nested in the outer callback, because the search opens while the list is up. The
            // form names keep the two apart: this one answers the search form alone and hides it
            // so that the list can go on.
            test::PendantAffichage recherche(
                [&](rt::Form& r) {
                    recherches.append(QString::number(f().VueCourante()));
                    r.hide();
                },
                s("frmManRecherche"));
            int16_t touche = 'q';
            f().grdMessage(0)->onKeyPress(touche);
            // The handler sets the key to 0 when it has used it to open the search, so the grid
            // does not receive it as well.
            EXPECT_EQ(touche, 0);
            f().cmdRecherche->onClick();
            f().cboVue->setListIndex(1);
            touche = 'q';
            f().grdMessage(1)->onKeyPress(touche);
            EXPECT_EQ(touche, 'q') << "the key goes on to the grid";
            test::cliquer(f().cmdFermer[0]);
        },
        s("frmMessages"));
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
    // Two searches, both on view 0: one from the typed key, one from the button. The key typed in
    // view 1 added none.
    EXPECT_EQ(recherches, (QStringList{s("0"), s("0")}));
}

TEST_F(ListeMessages, UnloadDeletesTheLogAndReleasesTheInstance)
{
    listeCascade();
    // The path is copied now, because the journal cannot be asked for it once the form is
    // unloaded.
    const QString log = f().Modele().Journal().Chemin();
    ASSERT_TRUE(QFile::exists(log));
    f().UnloadForm();
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_EQ(frmMessages::instanceExistante(), nullptr);

    // With 1 as the fourth argument, unloading keeps the instance; the default mode releases it.
    ASSERT_TRUE(f().LoadForm(80, QString(kNul), std::nullopt, 1));
    frmMessages* propre = &f();
    f().UnloadForm();
    EXPECT_EQ(frmMessages::instanceExistante(), propre) << "a caller's own instance stays";
    ASSERT_TRUE(f().LoadForm());   // the default mode again: the next test starts afresh
    f().UnloadForm();
    EXPECT_EQ(frmMessages::instanceExistante(), nullptr);
}

// The print button hands the current view to the hand-filled grid's print set-up, which
// prints it with the form's caption as its title: here on a PDF printer.
TEST_F(ListeMessages, PrintingAViewToPdf)
{
    ctx().RepertoireIni = temp.path() + u'/';
    ctx().RepertoireImpression = temp.path() + u'/';
    ctx().CodeUsager = s("TEST");
    ctx().NoTache = s("1");
    xIMP_PauseEntrePages(0);
    const test::CrochetsGrilles crochets;
    frmParamImpBrsMan::Installer();
    // With the PDF printer as the whole list, nothing can go to a printer of the machine.
    prn::setPrinters({prn::pdfPrinter()});
    ASSERT_TRUE(prn::setPrinter(0));
    const QString pdf = temp.path() + s("/vue.pdf");
    prn::printer().setOutputFileName(pdf);

    // View 0 contains "quatre"; its absence from the PDF shows that just the current view was
    // printed.
    listeCascade(s("Un") + kNul + s("Deux") + kNul);
    f().setVueCourante(1);
    f().AjouterCol(s("X"), 12, s("Colonne X"));
    f().AjouterTri(s("X"));
    f().InitChamp(s("X"), s("seconde"));
    f().AjouterLigne();
    bool dialogue = false;
    // Called for each form shown, and entered again while a click is still running: the print
    // button in the list opens the set-up form, which this same hook then answers.
    rt::setFormShownHook([&](rt::Form& form) {
        test::attendreActive(form);
        rt::DoEvents();
        if (form.name() == s("frmParamImpBrsMan")) {
            dialogue = true;
            auto& d = static_cast<frmParamImpBrsMan&>(form);
            LIB_AffecterCtrl(d.cboSortie, s("1"));
            d.cboSortie->raiseClick();
            d.cmdImprimer->raiseClick();
        } else if (form.name() == s("frmImprimante")) {
            // Its choice makes a fresh printer: it writes to the file too.
            static_cast<frmImprimante&>(form).cmdOk->raiseClick();
            // Set again on the fresh printer; the file name given before the display belonged to
            // the earlier one.
            prn::printer().setOutputFileName(pdf);
        } else if (form.name() == s("frmMessages")) {
            // The second view is made current before printing, then the first again, so the print
            // must follow the view shown and not the first one.
            f().cboVue->setListIndex(1);
            test::cliquer(f().cmdImprimerBrsMAn);
            f().cboVue->setListIndex(0);
            test::cliquer(f().cmdFermer[0]);
            return;
        } else {
            return;
        }
        // Closes a set-up or printer dialog still open after its click, so that the list gets
        // control back. The list itself returned above.
        if (form.visible())
            form.window()->close();
    });
    EXPECT_EQ(f().ShowForm(s("Messages du calcul")), 1);
    // The hook refers to locals of this test, so it is removed before they go; the system's
    // printers are then put back for the tests that follow.
    rt::setFormShownHook(nullptr);
    prn::setPrinters(prn::systemPrinters());
    EXPECT_TRUE(dialogue);

    QProcess texte;
    // Needs the pdftotext program on the machine; "-" sends the text to standard output, where it
    // is read back.
    texte.start(s("pdftotext"), {s("-layout"), pdf, s("-")});
    ASSERT_TRUE(texte.waitForFinished(60000));
    const QString lu = QString::fromUtf8(texte.readAllStandardOutput());
    EXPECT_TRUE(lu.contains(s("Messages du calcul"))) << lu.toStdString();
    EXPECT_TRUE(lu.contains(s("Colonne X"))) << lu.toStdString();
    EXPECT_TRUE(lu.contains(s("seconde"))) << lu.toStdString();
    EXPECT_FALSE(lu.contains(s("quatre"))) << "only the view shown";
    reinitialiserImpression();
}

// The form keeps the smallest size its buttons and substitution fields need.
TEST_F(ListeMessages, ResizingKeepsTheMinimumSize)
{
    listeCascade();
    int32_t largeur = 0, hauteur = 0;
    test::PendantAffichage pendant([&](rt::Form&) {
        // 1000 by 1000 twips is far below both minimums, 5160 wide and 3705 high with two
        // substitution fields.
        f().move(f().left(), f().top(), 1000, 1000);
        // The size is read after the pending events, once the form has had its chance to correct
        // the size requested.
        rt::DoEvents();
        largeur = f().width();
        hauteur = f().height();
        test::cliquer(f().cmdFermer[1]);
    });
    EXPECT_EQ(f().ShowForm(s("Titre"), true, true, s("Oui") + kNul + s("Non") + kNul), 2);
    EXPECT_GE(largeur, 4 * 1290);
    EXPECT_GE(hauteur, 2925 + 2 * 390);
}

// Every sort is offered; the grid object takes none numbered 20 or more.
TEST_F(ListeMessages, TheMenuListsEverySortButTheGridTakesTheFirstTwenty)
{
    ASSERT_TRUE(f().LoadForm(20));
    // 22 columns with one sort each: numbers 0 to 21, two beyond what the grid takes.
    for (int c = 0; c < 22; ++c)
        f().AjouterCol(s("C") + QString::number(c), 3, s("Col ") + QString::number(c));
    for (int c = 0; c < 22; ++c)
        f().AjouterTri(s("C") + QString::number(c));
    f().InitChamp(s("C0"), s("a"));
    f().AjouterLigne();
    int visibles = 0;
    test::PendantAffichage pendant([&](rt::Form&) {
        for (rt::Menu* m : f().mnuTri)
            visibles += m->visible() ? 1 : 0;
        // 19 is the last sort the grid accepts. Choosing 20 must leave both the grid's sort and
        // the check mark on 19.
        f().mnuTri[19]->onClick();
        EXPECT_EQ(f().Modele().vue().Browser->NoTri(), 19);
        f().mnuTri[20]->onClick();
        EXPECT_EQ(f().Modele().vue().Browser->NoTri(), 19);
        EXPECT_TRUE(f().mnuTri[19]->checked());
        f().MnuDefaut->onClick();   // default widths: the grid shows its line still
        EXPECT_EQ(f().Modele().vue().Browser->NbRow(), 1);
        test::cliquer(f().cmdFermer[0]);
    });
    EXPECT_EQ(f().ShowForm(s("Titre")), 1);
    // The menu still offers all 22, including the two that the grid does not take.
    EXPECT_EQ(visibles, 22);
}

} // namespace
