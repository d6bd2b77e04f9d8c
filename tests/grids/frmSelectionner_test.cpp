// The selection list on both engines: a code-table list chosen by keys and by double click,
// a query with its sorts and substitution choices from the menus, the search through the query
// grid's dialog, the option call-back, closing without a choice, the refused overflows and
// the layout kept under a product prefix only, a list used without LoadForm, and one used
// before Initialise.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowser.h"
#include "grids/frmLIBRecherche.h"
#include "grids/frmSelectionner.h"
#include "runtime/controls.h"
#include "runtime/menu.h"
#include "runtime/twips.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"
#include "support/database/serveur.h"
#include "support/grids/crochetsgrilles.h"
#include "support/runtime/separateurs.h"

#include <QCoreApplication>
#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// The key order differs from the name order within each town, so a sort can be recognised from its
// result. For QC, by key: ROY, COTE, BOUCHARD; by name: BOUCHARD, COTE, ROY.
TableTest clients()
{
    return {s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(12), VILLE CHARACTER(5)"), {s("CLE")},
            {s("(1, 'TREMBLAY', 'MTL')"), s("(2, 'ROY', 'QC')"), s("(3, 'GAGNON', 'MTL')"), s("(4, 'COTE', 'QC')"),
             s("(5, 'BOUCHARD', 'QC')")}};
}

// The owner form, with the option call-back.
class Proprietaire : public rt::Form, public AppelsSelection {
public:
    Proprietaire() : rt::Form(QStringLiteral("frmProprio")) {}
    // Keeps the indexes in the order of the clicks, so a case can check which option button called
    // and how often.
    bool PG_frmSelectionnerOption(int16_t& index) override
    {
        options << index;
        return true;
    }
    QList<int16_t> options;
};

} // namespace

// A case sets the list up with Initialise, adds sorts, choices or options if it needs them, then
// calls ShowForm. The steps given to PendantAffichage run while the list is shown and end it by a
// choice or by closing. What was chosen is then read from the result, the string passed in, the
// bound controls and Champ.
class SelectionList : public DeuxMoteurs {
protected:
    const test::CrochetsGrilles crochets;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ctx().CodeProjet = s("VORTST");
        ctx().LangueUsager = s("FRA");
        frmLIBRecherche::Installer();
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {clients()})), 0) << textes().join(u'\n').toStdString();
        // Three rows belong to the French PAYS family. The ENG row repeats the code CA and the
        // VILLE row is of another family; neither may turn up in the list of countries.
        for (const char* ligne : {"('FRA', 'PAYS', 'CA', 'Can', 'Canada')", "('FRA', 'PAYS', 'FR', 'Fr', 'France')",
                                  "('FRA', 'PAYS', 'BE', 'Be', 'Belgique')", "('ENG', 'PAYS', 'CA', 'Can', 'Canada EN')",
                                  "('FRA', 'VILLE', 'MTL', 'Mtl', 'Montreal')"})
            ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORTAB01 VALUES ") + s(ligne), true, false, false), 0);
        txt = proprio.add<rt::TextBox>(s("txtPays"));
        // This name becomes the heading of the value column and the end of the list's caption.
        txt->setDataField(s("PAYS"));
        lbl = proprio.add<rt::Label>(s("lblPays"));
        f = &frmSelectionner::instance();
        ASSERT_TRUE(f->LoadForm());
    }

    void TearDown() override
    {
        // instanceExistante is asked rather than instance, so a case that has already unloaded the
        // form does not get a new one just to unload it.
        if (frmSelectionner* g = frmSelectionner::instanceExistante())
            g->UnloadForm();
        DeuxMoteurs::TearDown();
    }

    // The values of a field on the rows shown, in the grid's order; the current row is kept.
    QStringList colonne(const char* champ) const
    {
        QStringList r;
        rt::DataGrid* g = f->grdSelection;
        // Champ reads the current row, so the loop has to move it. It is put back afterwards
        // because a later choice by button or key takes the current row.
        const int32_t courante = g->row();
        for (int i = 0; i < g->loadedRows(); ++i) {
            g->setRow(i);
            const QString v = f->BrwSelection()->Champ(s(champ)).trimmed();
            // Blank values are left out, so the size of the result is not a row count when a field
            // can be empty.
            if (!v.isEmpty())
                r << v;
        }
        g->setRow(courante);
        return r;
    }

    // The captions of the columns the list shows (the key fields are hidden).
    QStringList entetes() const
    {
        QStringList r;
        for (int16_t c = 0; c < f->grdSelection->cols(); ++c)
            if (f->BrwSelection()->InfoColonne(c, 1).toBool())
                r << f->BrwSelection()->DescEnteteCol(c);
        return r;
    }

    // Starts a code-table list whose chosen code goes to txt and whose description goes to lbl.
    void codes(const char* codeTable = "PAYS")
    {
        f->Initialise(txt, QString(), lbl, QString(), s("VORTAB01"), s(codeTable));
    }

    Proprietaire proprio;
    rt::TextBox* txt = nullptr;
    rt::Label* lbl = nullptr;
    // The shared instance. A case that unloads the form has to fetch this pointer again with
    // instance() before using it.
    frmSelectionner* f = nullptr;
};

// Every TEST_P of SelectionList runs once on each of the two engines, with the same expected
// results.
INSTANTIATE_TEST_SUITE_P(Moteurs, SelectionList, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// The menu bar takes its own height: the bottom buttons show whole, normal and maximised.
TEST_P(SelectionList, TheMenuBarLeavesTheBottomButtonsWhole)
{
    codes();
    test::PendantAffichage pendant(
        [&](rt::Form&) {
            for (const int16_t etat : {rt::vbNormal, rt::vbMaximized}) {
                f->setWindowState(etat);
                // The new window state has to be laid out before the buttons are measured, so the
                // pending events are handled first.
                rt::DoEvents();
                for (const rt::Control* b : {static_cast<rt::Control*>(f->cmdSelectionner),
                                             static_cast<rt::Control*>(f->cmdFermer)})
                    EXPECT_TRUE(test::entierementVisible(b, rt::pixelsFromTwips(330)))
                        << b->name().toStdString() << " " << etat;
            }
            test::cliquer(f->cmdFermer);
        },
        s("frmSelectionner"));
    QString valeur;
    EXPECT_FALSE(f->ShowForm(&valeur));
}

TEST_P(SelectionList, ACodeIsChosenByEnterAndByDoubleClick)
{
    struct Cas {
        const char* nom;
        std::function<void(frmSelectionner&)> choisir;
    };
    const Cas cas[] = {
        {"Enter", [](frmSelectionner& g) { test::touche(g.grdSelection, Qt::Key_Return); }},
        {"double click", [](frmSelectionner& g) { g.grdSelection->onDblClick(); }},
    };
    for (const Cas& c : cas) {
        // Emptied at each pass, so the CA read at the end was written by this way of choosing and
        // not by the one before.
        txt->setText(QString());
        codes();
        // The value column is named after the field the text box is bound to.
        EXPECT_EQ(f->caption(), EntLib(35) + s(" - PAYS"));
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                // The rows were inserted as CA, FR, BE; the list gives them by code.
                EXPECT_EQ(colonne("VALEUR"), (QStringList{s("BE"), s("CA"), s("FR")})) << c.nom;
                EXPECT_EQ(entetes(), (QStringList{s("PAYS"), s("DESCRIPTION")})) << c.nom;
                // A code-table list brings two sorts of its own, without any call to AjouterTri:
                // items 0 and 1 are used and item 2 stays hidden.
                EXPECT_TRUE(f->mnuTri[1]->visible());
                EXPECT_FALSE(f->mnuTri[2]->visible());
                // The SQL text must carry the parameter's name and not the family's value.
                const QString requete = LIB_InfoReq(f->BrwSelection()->NoRequete(), s("REQUETE")).toString();
                EXPECT_TRUE(requete.contains(s("@CodeTable01"))) << requete.toStdString();
                EXPECT_FALSE(requete.contains(s("'PAYS'"))) << "the code family is bound";
                // Row 1 of BE, CA, FR is CA, which every check after ShowForm expects.
                f->grdSelection->setRow(1);
                c.choisir(*f);
            },
            s("frmSelectionner"));
        QString valeur = s("avant");
        EXPECT_TRUE(f->ShowForm(&valeur)) << c.nom;
        // Values as the fixed-length fields hold them.
        EXPECT_EQ(valeur.trimmed(), s("CA")) << c.nom;
        EXPECT_EQ(txt->text().trimmed(), s("CA")) << c.nom;
        EXPECT_EQ(lbl->caption().trimmed(), s("Canada")) << c.nom;
        // Field names are matched whatever their case: "valeur" and "Description" both find their
        // field. ABREVIATION, which is not among the columns shown, reads as an empty string.
        EXPECT_EQ(f->Champ(s("valeur")).trimmed(), s("CA")) << c.nom;
        EXPECT_EQ(f->Champ(s("Description")).trimmed(), s("Canada")) << c.nom;
        EXPECT_EQ(f->Champ(s("ABREVIATION")), QString()) << c.nom;
    }
}

TEST_P(SelectionList, ClosingOrAHiddenSelectButtonReturnsNothing)
{
    struct Cas {
        const char* nom;
        bool boutonSel;
        std::function<void(frmSelectionner&)> fin;
    };
    // The first three cases each close the list in a different way. The last one hides the select
    // button, and then neither Enter nor a double click may choose or close.
    const Cas cas[] = {
        {"close button", true, [](frmSelectionner& g) { test::cliquer(g.cmdFermer); }},
        {"Escape", true, [](frmSelectionner& g) { test::touche(g.grdSelection, Qt::Key_Escape); }},
        {"close box", true, [](frmSelectionner& g) { g.window()->close(); }},
        {"Enter without the select button", false,
         [](frmSelectionner& g) {
             test::touche(g.grdSelection, Qt::Key_Return);
             g.grdSelection->onDblClick();
             EXPECT_TRUE(g.visible()) << "only closing ends it";
             test::cliquer(g.cmdFermer);
         }},
    };
    for (const Cas& c : cas) {
        // Closing treats the two outputs differently: the bound text box keeps its XX, while the
        // string passed to ShowForm goes from "avant" to empty.
        txt->setText(s("XX"));
        codes();
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                EXPECT_EQ(f->cmdSelectionner->visible(), c.boutonSel) << c.nom;
                f->grdSelection->setRow(0);
                c.fin(*f);
            },
            s("frmSelectionner"));
        QString valeur = s("avant");
        // The two empty optionals stand where a starting search would give its values and codes;
        // the last argument decides whether the select button is shown.
        EXPECT_FALSE(f->ShowForm(&valeur, std::nullopt, std::nullopt, c.boutonSel)) << c.nom;
        EXPECT_EQ(valeur, QString()) << c.nom;
        EXPECT_EQ(txt->text(), s("XX")) << c.nom;
        EXPECT_EQ(f->Champ(s("VALEUR")), QString()) << c.nom;
    }
}

TEST_P(SelectionList, SortsAndChoicesComeFromTheMenus)
{
    // No control is bound here, so the choice comes back through the string and Champ alone. The
    // queries below do not select CLE, yet the key of the chosen row is what ShowForm must return.
    f->Initialise(nullptr, s("CLE"), nullptr, s("NOM"), QString(), QString(), s("VILLE"), &proprio, s("Clients"));
    f->AjouterTri(s("NOM"), s("SELECT NOM, VILLE FROM CLIENT01 WHERE VILLE = @VILLE ORDER BY NOM"), s("Par nom"));
    f->AjouterTri(s("CLE"), s("SELECT NOM, VILLE FROM CLIENT01 WHERE VILLE = @VILLE ORDER BY CLE"));
    // The choices that follow supply the value of @VILLE in both queries: the menu shows Québec
    // and the query receives QC.
    f->InitSubstSQL(s("Ville"), s("VILLE"));
    f->ValeurSubstSQL(s("Montréal"), s("MTL"));
    f->ValeurSubstSQL(s("Québec"), s("QC"));
    f->AjouterOption(s("Ajouter"));
    f->AjouterOption(s("Détails"));
    f->EnteteCol(s("VILLE"), s("Ville du client"));
    EXPECT_EQ(f->caption(), s("Clients"));
    EXPECT_EQ(f->mnuTri[0]->caption(), s("Par nom"));
    EXPECT_EQ(f->mnuTri[1]->caption(), s("CLE")) << "a field without description: its bare name";
    // The first option button stands at 2400 and the second follows it, 75 past its right edge.
    EXPECT_EQ(f->cmdOption[0]->left(), 2400);
    EXPECT_EQ(f->cmdOption[1]->left(), 2400 + f->cmdOption[0]->width() + 75);
    test::PendantAffichage pendant(
        [&](rt::Form&) {
            EXPECT_EQ(colonne("NOM"), (QStringList{s("GAGNON"), s("TREMBLAY")})) << "choice 0 first";
            EXPECT_EQ(entetes(), (QStringList{s("NOM"), s("Ville du client")}));
            EXPECT_TRUE(f->mnuListChoix[0]->checked());
            // Changing the choice reloads the list at once, still in the order of the current
            // sort, by name.
            f->mnuListChoix[1]->raiseClick();
            EXPECT_EQ(colonne("NOM"), (QStringList{s("BOUCHARD"), s("COTE"), s("ROY")}));
            // The new sort must keep choice 1: the QC rows come back by key, 2, 4, 5. Falling back
            // to choice 0 would give TREMBLAY and GAGNON.
            f->mnuTri[1]->raiseClick();
            EXPECT_TRUE(f->mnuTri[1]->checked());
            EXPECT_EQ(colonne("NOM"), (QStringList{s("ROY"), s("COTE"), s("BOUCHARD")})) << "the choice is kept";
            // An option button calls the owner with its index and leaves the list open, so a row
            // can still be chosen after it.
            test::cliquer(f->cmdOption[1]);
            // Row 1 in key order is COTE, whose key is 4.
            f->grdSelection->setRow(1);
            test::cliquer(f->cmdSelectionner);
        },
        s("frmSelectionner"));
    QString valeur;
    EXPECT_TRUE(f->ShowForm(&valeur));
    EXPECT_EQ(valeur.trimmed(), s("4"));
    EXPECT_EQ(f->Champ(s("NOM")).trimmed(), s("COTE"));
    EXPECT_EQ(f->Champ(s("ville")).trimmed(), s("QC"));
    EXPECT_EQ(proprio.options, QList<int16_t>{1});
}

TEST_P(SelectionList, TheQueryGridsSearchDialogNarrowsTheList)
{
    codes();
    test::PendantAffichage pendant(
        [&](rt::Form&) {
            // The value F with code 2, given to ShowForm below, has already reduced BE, CA, FR to
            // FR when the list appears.
            EXPECT_EQ(colonne("VALEUR"), QStringList{s("FR")}) << "the given search";
            // A key typed in the list opens the search dialog on its first field.
            test::PendantAffichage recherche(
                [](rt::Form&) {
                    frmLIBRecherche* r = frmLIBRecherche::instanceExistante();
                    ASSERT_NE(r, nullptr);
                    EXPECT_EQ(r->txtRecherche[0]->text().trimmed(), s("C"));
                    // The key C is already in the first box. With "equal" the search asks for a
                    // code that is exactly C, so CA does not match and the list ends up empty.
                    r->cboRecherche[0]->setListIndex(0);   // equal
                    test::cliquer(r->CmdOk);
                },
                s("frmLIBRecherche"));
            // The dialog opens from inside this call, so its steps have to be registered before
            // the key is sent.
            test::taper(f->grdSelection, s("C"));
            EXPECT_EQ(colonne("VALEUR"), QStringList{s("C")}.mid(0, 0)) << "no code is C alone";
            test::cliquer(f->cmdFermer);
        },
        s("frmSelectionner"));
    // The caller may pass no string for the value. The search is given as two parallel lists, one
    // value and one code for each field.
    EXPECT_FALSE(f->ShowForm(nullptr, QStringList{s("F")}, QList<int16_t>{2}));
}

TEST_P(SelectionList, MoreThanTheFormHoldsIsRefused)
{
    struct Cas {
        const char* nom;
        std::function<void()> trop;
        const char* message;
    };
    const Cas cas[] = {
        {"41 sorts",
         [this] {
             // Each loop goes one past the limit, so the last call alone is refused and exactly
             // one message is expected.
             for (int i = 0; i < 41; ++i)
                 f->AjouterTri(s("NOM"), s("SELECT NOM FROM CLIENT01 ORDER BY NOM"));
         },
         "frmSelectionner.AjouterTri : 40 tris au plus"},
        {"11 choices",
         [this] {
             for (int i = 0; i < 11; ++i)
                 f->ValeurSubstSQL(s("c"), QString::number(i));
         },
         "frmSelectionner.ValeurSubstSQL : 10 choix au plus"},
        {"3 options",
         [this] {
             for (int i = 0; i < 3; ++i)
                 f->AjouterOption(s("o"));
         },
         "frmSelectionner.AjouterOption : 2 options au plus"},
        {"22 returned fields",
         [this] {
             QStringList champs;
             // Twenty fields, together with the key CLE and the description NOM, make 22 returned
             // fields, one over the limit of 21.
             for (int i = 0; i < 20; ++i)
                 champs << s("SUBSTR(NOM, %1, 1)").arg(i + 1);
             f->Initialise(nullptr, s("CLE"), nullptr, s("NOM"), QString(), QString(), champs.join(u','));
         },
         "frmSelectionner.Initialise : 21 champs retournés au plus"},
    };
    for (const Cas& c : cas) {
        // A fresh Initialise clears what the previous case added, and the boxes are emptied after
        // it, so the count below covers the calls of this case alone.
        f->Initialise(nullptr, s("CLE"), nullptr, s("NOM"));
        boites.clear();
        c.trop();
        ASSERT_EQ(boites.calls().size(), 1) << c.nom;
        EXPECT_EQ(boites.calls()[0].prompt, s(c.message)) << c.nom;
    }
}

TEST_P(SelectionList, ThePrintButtonHandsTheListToTheGridsPrintSetUp)
{
    QList<const clsBrowser*> imprimees;
    const test::CrochetsGrilles crochetsDuCas;   // the dialog below holds this case's locals
    // The grid's print set-up is replaced by a recorder, so the click opens no dialog and leaves a
    // trace of the grid it was given.
    clsBrowser::DialogueImpression() = [&](clsBrowser& brs) { imprimees << &brs; };
    for (const bool permis : {false, true}) {
        // Set before codes(), so that the list is prepared with the permission of this pass.
        ctx().ImprimerListeSelection = permis;
        codes();
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                EXPECT_EQ(f->cmdImprimerGrille->visible(), permis);
                // The print button has its place beside the search button even when it is hidden.
                EXPECT_EQ(f->cmdImprimerGrille->left(), f->cmdRecherche->left() + f->cmdRecherche->width() + 60);
                if (permis)
                    test::cliquer(f->cmdImprimerGrille);
                test::cliquer(f->cmdFermer);
            },
            s("frmSelectionner"));
        EXPECT_FALSE(f->ShowForm());
    }
    // One entry for the two passes: the button is clicked only in the pass where printing is
    // permitted.
    EXPECT_EQ(imprimees.size(), 1);
}

TEST_P(SelectionList, TheLayoutIsKeptOnlyUnderAProductPrefix)
{
    // Sends the settings files to the test's own folder, where the check at the end of the loop
    // looks for them.
    ctx().PrefixeIni = windows() + u'/';
    // Shows the list once, runs the given steps and closes it. The last argument of Initialise,
    // PAYS, is passed in this case alone; the layout check depends on this form of the call.
    const auto montrer = [this](const std::function<void()>& etapes) {
        f->Initialise(txt, QString(), lbl, QString(), s("VORTAB01"), s("PAYS"), QString(), nullptr, QString(), s("PAYS"));
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                etapes();
                test::cliquer(f->cmdFermer);
            },
            s("frmSelectionner"));
        f->ShowForm();
    };
    // Under a prefix the sort chosen comes back; without one the same list reads nothing.
    for (const char* prefixe : {"VOR", ""}) {
        // The order matters: the pass without a prefix comes second, when the sort saved under VOR
        // already exists, and must still open on sort 0.
        ctx().PrefixeProduit = s(prefixe);
        const int16_t attendu = ctx().PrefixeProduit.isEmpty() ? 0 : 1;
        // The first showing picks sort 1 and closes; the second, after a new Initialise, shows
        // whether that choice was kept.
        montrer([&] { f->mnuTri[1]->raiseClick(); });
        montrer([&] {
            EXPECT_EQ(f->BrwSelection()->NoTri(), attendu) << prefixe;
            EXPECT_EQ(f->mnuTri[1]->checked(), attendu == 1) << prefixe;
        });
        if (attendu == 1) {
            EXPECT_TRUE(QFile::exists(windows() + s("/VORAVOR.INI"))) << "the product's own settings file";
        }
    }
}

// A list nobody loaded (a new instance after another caller's UnloadForm, or the form unloaded
// under its caller) loads itself: its sorts and choices get their menu items and work.
TEST_P(SelectionList, AListUsedWithoutLoadFormLoadsItself)
{
    struct Cas {
        const char* nom;
        std::function<void()> decharger;
    };
    const Cas cas[] = {
        {"another caller's UnloadForm", [this] { f->UnloadForm(); }},
        {"the form unloaded under it",
         [this] {
             // Qt carries out a deleteLater when its event is delivered. No event loop runs at
             // this point, so those deletions are delivered by hand before the form is used again.
             f->unload();
             // The menu items loaded at run time are really gone.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
    };
    for (const Cas& c : cas) {
        codes();
        c.decharger();
        // The pointer is fetched again because the old instance may not outlive UnloadForm. The
        // assertion after it makes sure the case really starts from a form that is not loaded.
        f = &frmSelectionner::instance();
        ASSERT_FALSE(f->isLoaded()) << c.nom;
        f->Initialise(nullptr, s("CLE"), nullptr, s("NOM"), QString(), QString(), s("VILLE"), nullptr, s("Clients"));
        f->AjouterTri(s("NOM"), s("SELECT NOM, VILLE FROM CLIENT01 WHERE VILLE = @VILLE ORDER BY NOM"), s("Par nom"));
        f->AjouterTri(s("CLE"), s("SELECT NOM, VILLE FROM CLIENT01 WHERE VILLE = @VILLE ORDER BY CLE"));
        f->InitSubstSQL(s("Ville"), s("VILLE"));
        f->ValeurSubstSQL(s("Montréal"), s("MTL"));
        f->ValeurSubstSQL(s("Québec"), s("QC"));
        EXPECT_TRUE(f->isLoaded()) << c.nom;
        EXPECT_FALSE(f->cmdSelectionner->caption().contains(s("(L35)"))) << c.nom << ": loaded the library's way";
        // Asserted before items 1 and 2 are read: a form that had not loaded its menu items would
        // otherwise be indexed out of range.
        ASSERT_EQ(f->mnuTri.size(), frmSelectionner::kNbTriMax) << c.nom;
        ASSERT_EQ(f->mnuListChoix.size(), frmSelectionner::kNbChoixMax) << c.nom;
        EXPECT_EQ(f->mnuTri[1]->caption(), s("CLE")) << c.nom;
        EXPECT_FALSE(f->mnuTri[2]->visible()) << c.nom;
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                // The choice is changed before the sort, so the list must end with QC by key. Row
                // 0 is then ROY, and ShowForm returns its key, 2.
                f->mnuListChoix[1]->raiseClick();
                f->mnuTri[1]->raiseClick();
                EXPECT_TRUE(f->mnuTri[1]->checked()) << c.nom;
                EXPECT_EQ(colonne("NOM"), (QStringList{s("ROY"), s("COTE"), s("BOUCHARD")})) << c.nom;
                f->grdSelection->setRow(0);
                test::cliquer(f->cmdSelectionner);
            },
            s("frmSelectionner"));
        QString valeur;
        EXPECT_TRUE(f->ShowForm(&valeur)) << c.nom;
        EXPECT_EQ(valeur.trimmed(), s("2")) << c.nom;
    }
}

// Called before Initialise (or after UnloadForm), the list has no grid: a sort is not added,
// nothing is shown, nothing is said, and a later Initialise starts as usual.
class SelectionListWithoutGrid : public EnvironnementLibrairie {
protected:
    // Loads the catalogue but opens no database here, since these cases check the form without
    // reading any rows.
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
    }

    void TearDown() override
    {
        if (frmSelectionner* g = frmSelectionner::instanceExistante())
            g->UnloadForm();
        EnvironnementLibrairie::TearDown();
    }
};

TEST_F(SelectionListWithoutGrid, SortsAndShowingBeforeInitialiseDoNothing)
{
    struct Cas {
        const char* nom;
        std::function<void(frmSelectionner&)> preparer;
    };
    const Cas cas[] = {
        {"never loaded", [](frmSelectionner&) {}},
        {"loaded", [](frmSelectionner& f) { f.LoadForm(); }},
        {"unloaded after a use",
         [](frmSelectionner& f) {
             f.Initialise(nullptr, s("CLE"));
             f.UnloadForm();
         }},
    };
    int montres = 0;
    // Counts the showings instead of closing the list, because none is expected. It is declared
    // outside the loop and so covers every pass.
    test::PendantAffichage pendant([&](rt::Form&) { ++montres; }, s("frmSelectionner"));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.preparer(frmSelectionner::instance());
        // Fetched after preparer, which may have unloaded the instance it was given.
        frmSelectionner& f = frmSelectionner::instance();
        f.AjouterTri(s("NOM"), s("SELECT NOM FROM CLIENT01 ORDER BY NOM"), s("Par nom"));
        f.EnteteCol(s("NOM"), s("Nom"));
        // Even when nothing is shown, the caller's old value has to be emptied, so it cannot be
        // taken for a choice.
        QString valeur = s("ancienne");
        EXPECT_FALSE(f.ShowForm(&valeur));
        EXPECT_TRUE(valeur.isEmpty());
        EXPECT_FALSE(f.ShowForm());
        EXPECT_EQ(montres, 0);
        EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();

        // The sort given too early is not in the menu of the list's first use.
        f.Initialise(nullptr, s("CLE"), nullptr, QString(), QString(), QString(), QString(), nullptr, s("Clients"));
        f.AjouterTri(s("CLE"), s("SELECT CLE FROM CLIENT01 ORDER BY CLE"), s("Par code"));
        EXPECT_EQ(f.mnuTri[0]->caption(), s("Par code"));
        EXPECT_FALSE(f.mnuTri[1]->visible());
        // The menu and the grid must agree: one sort, "Par code", in the first place, with no
        // trace of "Par nom".
        EXPECT_EQ(f.BrwSelection()->NbTri(), 1);
        // Unloading here lets the next pass start from its own preparation instead of the list
        // just set up.
        f.UnloadForm();
    }
}

// The "Affichage" menu's separator shows as a line alone, with no "-" left of it.
TEST_F(SelectionListWithoutGrid, TheViewMenuSeparatorShowsAsALineAlone)
{
    frmSelectionner& f = frmSelectionner::instance();
    ASSERT_TRUE(f.LoadForm());
    const test::BilanSeparateurs bilan = test::separateursDessines(*f.MnuAff->subMenu());
    // At least one line must have been found; without this check, an empty list of faults would
    // also pass for a menu where no separator was drawn.
    EXPECT_GE(bilan.nets, 1);
    EXPECT_TRUE(bilan.fautes.isEmpty()) << bilan.fautes.join(u'\n').toStdString();
}
