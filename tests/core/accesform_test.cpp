// The access table applied to a form's controls and menu items, from both sources.
#include "core/acces.h"
#include "core/controles.h"
#include "formulaire.h"

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

// Names, tags and captions must be in place before xLIB_AppliquerAccesForm runs, so a test calls
// niveaux and ajouter first. Of the levels met below, 1 is read only, 2 is no access, and 3 lets a
// form take the function but restricts no control.
class AccesForm : public EnvironnementControles {
protected:
    void niveaux(std::initializer_list<std::pair<int, int16_t>> liste)
    {
        for (const auto& [f, n] : liste)
            ctx().TableAccesFonctions[f] = n;
    }
    template <class T>
    T* ajouter(const char* nom, const char* tag = "")
    {
        T* c = form.add<T>(s(nom));
        c->setTag(s(tag));
        return c;
    }
};

TEST_F(AccesForm, ReadOnlyFormTreatsButtonsByName)
{
    niveaux({{40, 1}});
    form.setTag(s("[FONCTION=40]"));
    auto* ok = ajouter<rt::CommandButton>("cmdOK");
    auto* appliquer = ajouter<rt::CommandButton>("cmdAppliquer");
    auto* annuler = ajouter<rt::CommandButton>("cmdAnnuler");
    auto* modifier = ajouter<rt::CommandButton>("cmdModifierClient");
    auto* supprimer = ajouter<rt::CommandButton>("cmdSupprimer");
    auto* ajouterLigne = ajouter<rt::CommandButton>("cmdAjouterLigne");
    auto* imprimer = ajouter<rt::CommandButton>("cmdImprimer");
    auto* parcourir = ajouter<rt::CommandButton>("cmdParcourir");
    parcourir->setCaption(s("..."));
    auto* lecture = ajouter<rt::CommandButton>("cmdFermer", "[LECTURE=NON]");
    auto* txt = ajouter<rt::TextBox>("txtNom");
    auto* memo = ajouter<rt::TextBox>("txtMemo");
    memo->setMultiLine(true);
    auto* lbl = ajouter<rt::Label>("lblNom");

    EXPECT_EQ(xLIB_AppliquerAccesForm(form, 0), 40);
    EXPECT_FALSE(ok->visible());
    EXPECT_FALSE(appliquer->visible());
    EXPECT_EQ(annuler->caption(), s("L52"));
    EXPECT_EQ(modifier->caption(), s("L35"));
    EXPECT_FALSE(supprimer->enabled());
    EXPECT_FALSE(ajouterLigne->enabled());
    EXPECT_TRUE(imprimer->enabled() && imprimer->visible());
    EXPECT_FALSE(parcourir->enabled());
    EXPECT_FALSE(lecture->enabled());
    EXPECT_FALSE(txt->enabled());
    // A multi-line box is locked and stays enabled, where the one-line txtNom is disabled.
    EXPECT_TRUE(memo->enabled());
    EXPECT_TRUE(memo->locked());
    EXPECT_TRUE(lbl->enabled());
    EXPECT_EQ(lbl->tag(), QString());
    // The rights last as long as the form.
    LIB_CtrlActif(txt, true);
    EXPECT_FALSE(txt->enabled());
    // The flag must be down again once the rights are applied.
    EXPECT_FALSE(ctx().InitFormEnCours);
}

TEST_F(AccesForm, ControlFunctionsFromTheirOwnList)
{
    // In the list 5,7 the level 2 of function 5 gives way to the level 1 of function 7; in 8,9
    // both are level 2, so nothing better is found. The form gets no function in this test, so the
    // controls depend on their own lists.
    niveaux({{5, 2}, {7, 1}, {8, 2}, {9, 2}});
    auto* a = ajouter<rt::TextBox>("txtA", "[FONCTION=5,7]");
    auto* b = ajouter<rt::CheckBox>("chkB", "[FONCTION=8,9]");
    // Neither 0 nor a text that is no number restricts the control.
    auto* c = ajouter<rt::TextBox>("txtC", "[FONCTION=0]");
    auto* d = ajouter<rt::TextBox>("txtD", "[FONCTION=abc]");
    auto* e = ajouter<rt::CommandButton>("cmdOK", "[FONCTION=7]");
    auto* f = ajouter<rt::TextBox>("txtF", "[FONCTION=99999,7]");
    xLIB_AppliquerAccesForm(form, 0);
    EXPECT_FALSE(a->enabled());   // function 7, read only
    EXPECT_FALSE(b->enabled());   // function 8, no access
    EXPECT_TRUE(c->enabled());
    EXPECT_TRUE(d->enabled());
    EXPECT_FALSE(e->visible());
    EXPECT_TRUE(e->enabled());
    EXPECT_FALSE(f->enabled());   // a number outside the table is never looked up
    // Outside the table, above or below, the answer is level 2, no access.
    EXPECT_EQ(xLIB_NiveauAcces(99999), 2);
    EXPECT_EQ(xLIB_NiveauAcces(-1), 2);
}

TEST_F(AccesForm, FormFunctionSkipsNoAccessLevels)
{
    niveaux({{10, 2}, {11, 3}});
    // Function 10 has level 2 and is passed over; 11, with level 3, is the one kept.
    EXPECT_EQ(xLIB_FonctionListe(s("10,11")), 11);
    EXPECT_EQ(xLIB_FonctionListe(s("10")), -1);
    EXPECT_EQ(xLIB_FonctionListe(s("")), -1);
    form.setTag(s("[FONCTION=10,11]"));
    auto* txt = ajouter<rt::TextBox>("txtNom");
    EXPECT_EQ(xLIB_AppliquerAccesForm(form, 0), 11);
    EXPECT_TRUE(txt->enabled());   // level 3 means nothing on a control
}

TEST_F(AccesForm, MenusByFunctionListAndOrganisation)
{
    // In a caption, @ starts a list of functions and % a list of organisations, and both are cut
    // off when the rights are applied. Rapport@12,14 has levels 2 and 3 and is hidden;
    // Export@12,15 has 2 and 1 and stays, since one readable function is enough.
    niveaux({{12, 2}, {14, 3}, {15, 1}});
    ctx().CodeOrganisme = s("ORG1");
    auto* m1 = ajouter<rt::Menu>("mnuRapport");
    m1->setCaption(s("Rapport@12,14"));
    auto* m2 = ajouter<rt::Menu>("mnuExport");
    m2->setCaption(s("Export@12,15"));
    auto* m3 = ajouter<rt::Menu>("mnuTag", "[FONCTION=12]");
    m3->setCaption(s("Tag"));
    auto* m4 = ajouter<rt::Menu>("mnuOrg");
    // The blank after the comma does not keep ORG1 from matching.
    m4->setCaption(s("Organisme%ORG2, ORG1"));
    auto* m5 = ajouter<rt::Menu>("mnuAutreOrg");
    m5->setCaption(s("Autre%ORG2"));
    // With LISTEINFO in its tag the menu is left alone: neither the @12 of the caption nor the
    // function 12 of the tag has an effect.
    auto* m6 = ajouter<rt::Menu>("mnuFlexible", "[LISTEINFO=R1][FONCTION=12]");
    m6->setCaption(s("Flexible@12"));
    xLIB_AppliquerAccesForm(form, 0);
    EXPECT_EQ(m1->caption(), s("Rapport"));
    EXPECT_FALSE(LIB_CtrlVisible(m1));
    EXPECT_EQ(m2->caption(), s("Export"));
    EXPECT_TRUE(LIB_CtrlVisible(m2));
    EXPECT_FALSE(LIB_CtrlVisible(m3));
    EXPECT_EQ(m4->caption(), s("Organisme"));
    EXPECT_TRUE(LIB_CtrlVisible(m4));
    EXPECT_EQ(m5->caption(), s("Autre"));
    EXPECT_FALSE(LIB_CtrlVisible(m5));
    EXPECT_EQ(m6->caption(), s("Flexible@12"));
    EXPECT_TRUE(LIB_CtrlVisible(m6));
}

TEST_F(AccesForm, ModeTwoAppliesNoLevelButCleansCaptions)
{
    niveaux({{12, 2}, {14, 2}});
    ctx().CodeOrganisme = s("ORG1");
    form.setTag(s("[FONCTION=14]"));
    auto* txt = ajouter<rt::TextBox>("txtNom", "[FONCTION=12]");
    auto* m1 = ajouter<rt::Menu>("mnuRapport");
    m1->setCaption(s("Rapport@12,14"));
    auto* m2 = ajouter<rt::Menu>("mnuAutreOrg");
    m2->setCaption(s("Autre%ORG2"));
    // In mode 2 functions 12 and 14 restrict nothing although both have level 2, but the @ list is
    // still cut from the caption and a foreign organisation still hides its menu.
    xLIB_AppliquerAccesForm(form, 2);
    EXPECT_TRUE(txt->enabled());
    EXPECT_EQ(m1->caption(), s("Rapport"));
    EXPECT_TRUE(LIB_CtrlVisible(m1));
    EXPECT_FALSE(LIB_CtrlVisible(m2));
}

TEST_F(AccesForm, BothSourcesFillTheTableThatFormsUse)
{
    // The settings key of the user file.
    ecrire(s("VORAUSR.INI"), "[VORAMENU]\r\nAccesFonction=0010,1020\r\n");
    xLIB_RemplirTableAcces();
    auto* a = ajouter<rt::TextBox>("txtA", "[FONCTION=10]");
    auto* b = ajouter<rt::TextBox>("txtB", "[FONCTION=20]");
    auto* c = ajouter<rt::TextBox>("txtC", "[FONCTION=21]");
    xLIB_AppliquerAccesForm(form, 0);
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(xLIB_NiveauAcces(30000), 0);

    // The developer's file.
    ctx().ModeDeveloppement = true;
    // One character per function, at the index of its number: 30001 characters are needed for
    // index 30000 to exist.
    QString niveauxDev = QString(30001, u'0');
    niveauxDev[21] = u'2';
    niveauxDev[30000] = u'1';
    ASSERT_TRUE(xLIB_FichierAccesDev(niveauxDev, 1));
    // Filling again replaces the levels of the first source: function 20 was closed above and is
    // open below.
    xLIB_RemplirTableAcces();
    // A new form is needed, because rights once applied to a form stay on it.
    rt::Form autre(s("frmAutre"));
    auto* d = autre.add<rt::TextBox>(s("txtD"));
    d->setTag(s("[FONCTION=20]"));
    auto* e = autre.add<rt::TextBox>(s("txtE"));
    e->setTag(s("[FONCTION=21]"));
    auto* f = autre.add<rt::TextBox>(s("txtF"));
    f->setTag(s("[FONCTION=30000]"));
    xLIB_AppliquerAccesForm(autre, 0);
    EXPECT_TRUE(d->enabled());
    EXPECT_FALSE(e->enabled());
    EXPECT_FALSE(f->enabled());
}
