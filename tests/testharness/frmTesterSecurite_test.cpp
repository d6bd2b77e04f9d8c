// The access-tag test form (the levels it writes, its menu of Tags, what LIB_InitForm then does
// to each button, as a table of cases) and the header-strip demonstration form.
#include "support/core/environnement.h"

#include "core/contexte.h"
#include "runtime/colors.h"
#include "runtime/controls.h"
#include "runtime/menu.h"
#include "testharness/frmStandardDePanel.h"
#include "testharness/frmTesterSecurite.h"

#include <QImage>
#include <QTimer>

using namespace vora;

namespace {

class TesterSecurite : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // The captions expected below, such as "&L52" and "&L35", come from the library's text
        // catalogue, which has to be loaded before a form is prepared.
        chargerCatalogueLibrairie();
    }
    void TearDown() override
    {
        // The form is a single shared instance. Unloading it here keeps the Tags and captions of
        // one case from reaching the next.
        frmTesterSecurite::instance().UnloadForm();
        EnvironnementLibrairie::TearDown();
    }
};

// What a button looks like after the menu items were chosen and LIB_InitForm ran.
struct Etat {
    bool actif;
    bool visible;
    const char* caption;
};

struct CasAcces {
    const char* nom;
    // The order counts, since a later item overwrites the Tags written by an earlier one. Each
    // name must be a key of the menu map in the test body.
    std::vector<const char*> menus; // items chosen in order before "LIB_InitForm"
    // Fermer, OK, Annuler, Ajouter, Modifier, Supprimer
    std::array<const char*, 6> tags;
    // Same button order as the Tags above and as the two arrays in the test body; the loop there
    // pairs them by index alone.
    std::array<Etat, 6> boutons;
};

class AccesBoutons : public TesterSecurite, public testing::WithParamInterface<CasAcces> {};

// Level 1 (function 8) treats buttons by name: OK hidden, Ajouter and Supprimer disabled,
// Annuler and Modifier renamed (library texts 52 and 35); level 2 disables. The preparation
// gives every button caption its access letter.
const Etat fermerLecture{true, true, "&Fermer"}, okLecture{true, false, "&OK"}, annulerLecture{true, true, "&L52"},
    ajouterLecture{false, true, "&Ajouter"}, modifierLecture{true, true, "&L35"}, supprimerLecture{false, true, "&Supprimer"};

} // namespace

TEST_F(TesterSecurite, OpeningWritesTheLevelsAndShowsThemWithTheTags)
{
    // The table is cleared and entry 10 set to 1 so that what the form writes can be told apart
    // from what it leaves. Entries 0 to 9 come out as 1, 2 seven times, 1, 2, and entry 10 keeps
    // its 1.
    ctx().TableAccesFonctions.fill(0);
    ctx().TableAccesFonctions[10] = 1;
    frmTesterSecurite& f = frmTesterSecurite::instance();
    EXPECT_TRUE(f.LoadForm());
    const auto& t = ctx().TableAccesFonctions;
    EXPECT_EQ((std::vector<int16_t>(t.begin(), t.begin() + 11)),
              (std::vector<int16_t>{1, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1}));
    // The label covers functions 1 to 9, leaving out entries 0 and 10. Level 1 reads "Lecture" and
    // level 2 "Aucun", so function 8 is the single readable one.
    EXPECT_EQ(f.lblInfo->caption(), "Acces 1 = Aucun\r\nAcces 2 = Aucun\r\nAcces 3 = Aucun\r\nAcces 4 = Aucun\r\n"
                                    "Acces 5 = Aucun\r\nAcces 6 = Aucun\r\nAcces 7 = Aucun\r\nAcces 8 = Lecture\r\n"
                                    "Acces 9 = Aucun\r\n");
    // Of the form's functions 1, 8 and 9, the levels just written leave 8 alone reachable. A
    // button without a Tag of its own falls back on it.
    EXPECT_EQ(f.lblForm->caption(), "[FONCTION=1,8,9]");
    for (rt::Label* l : {f.lblAjouter, f.lblModifier, f.lblSupprimer, f.lblOk, f.lblAnnuler, f.lblFermer})
        EXPECT_TRUE(l->caption().isEmpty()) << l->name().toStdString();
    // Shown as designed: nothing applied the table yet.
    for (rt::CommandButton* b : {f.cmdAjouter, f.cmdModifier, f.cmdSupprimer, f.cmdOK, f.cmdAnnuler, f.cmdFermer})
        EXPECT_TRUE(b->enabled() && b->visible()) << b->name().toStdString();
    f.UnloadForm();
    EXPECT_EQ(ctx().TableAccesFonctions[8], 1) << "the levels outlive the form";
}

TEST(NiveauxAcces, Names)
{
    // Names exist for levels 0 to 2; a level on either side of that range gives an empty text.
    EXPECT_EQ(nomNiveauAcces(0), "Ecriture");
    EXPECT_EQ(nomNiveauAcces(1), "Lecture");
    EXPECT_EQ(nomNiveauAcces(2), "Aucun");
    EXPECT_EQ(nomNiveauAcces(3), "");
    EXPECT_EQ(nomNiveauAcces(-1), "");
}

TEST_P(AccesBoutons, MenuTagsThenLibInitFormGiveEachButtonItsLook)
{
    const CasAcces& c = GetParam();
    frmTesterSecurite& f = frmTesterSecurite::instance();
    f.LoadForm();
    // Looked up with at(), which throws on an unknown key, so a misspelt item fails its case
    // instead of being skipped.
    const std::map<std::string, rt::Menu*> menus = {{"fonctions", f.mnuAffFonction},
                                                    {"multiples", f.mnuAffFonctionMultiples},
                                                    {"vider", f.mnuVderFonction}};
    for (const char* m : c.menus)
        menus.at(m)->raiseClick();
    // Comes after the menu items because it applies the access levels according to the Tags they
    // have just written.
    f.mnuLIBinitform->raiseClick();

    const rt::CommandButton* boutons[] = {f.cmdFermer, f.cmdOK, f.cmdAnnuler, f.cmdAjouter, f.cmdModifier, f.cmdSupprimer};
    const rt::Label* etiquettes[] = {f.lblFermer, f.lblOk, f.lblAnnuler, f.lblAjouter, f.lblModifier, f.lblSupprimer};
    for (int i = 0; i < 6; ++i) {
        const std::string nom = std::string(c.nom) + " / " + boutons[i]->name().toStdString();
        // The Tag the menu wrote, followed by the keys LIB_InitForm added; the label shows it all.
        EXPECT_TRUE(!*c.tags[i] || boutons[i]->tag().startsWith(QString::fromUtf8(c.tags[i]))) << nom;
        // Exactly one FONCTION key on a tagged button and none on the others, which shows that a
        // second menu item replaces the Tag instead of adding to it, and that emptying removes the
        // key.
        EXPECT_EQ(boutons[i]->tag().count(QStringLiteral("FONCTION")), *c.tags[i] ? 1 : 0) << nom;
        EXPECT_EQ(etiquettes[i]->caption(), boutons[i]->tag()) << nom;
        // The three checks are separate because the levels act on different properties: read
        // access hides OK, disables Ajouter and renames Annuler.
        EXPECT_EQ(boutons[i]->enabled(), c.boutons[i].actif) << nom;
        EXPECT_EQ(boutons[i]->visible(), c.boutons[i].visible) << nom;
        EXPECT_EQ(boutons[i]->caption(), QString::fromUtf8(c.boutons[i].caption)) << nom;
    }
}

// With "multiples", Fermer has functions 2 and 8: 2 is at level 2 and is passed over, 8 is at
// level 1, so the button gets its reading look. "NA" takes Ajouter out of the control, and it
// stays enabled although the form's function would disable it. Modifier has no Tag and follows the
// form's function 8, hence "&L35". Supprimer has function 7 alone, at level 2, and is disabled
// without being renamed. Tags written and then emptied give the same looks as no Tags at all.
INSTANTIATE_TEST_SUITE_P(
    Cas, AccesBoutons,
    testing::Values(
        CasAcces{"no tags: every button takes the form's function 8",
                 {},
                 {"", "", "", "", "", ""},
                 {fermerLecture, okLecture, annulerLecture, ajouterLecture, modifierLecture, supprimerLecture}},
        CasAcces{"one function each, all without access",
                 {"fonctions"},
                 {"[FONCTION=2]", "[FONCTION=3]", "[FONCTION=4]", "[FONCTION=5]", "[FONCTION=6]", "[FONCTION=7]"},
                 {Etat{false, true, "&Fermer"}, Etat{false, true, "&OK"}, Etat{false, true, "&Annuler"},
                  Etat{false, true, "&Ajouter"}, Etat{false, true, "&Modifier"}, Etat{false, true, "&Supprimer"}}},
        CasAcces{"several functions: the first reachable one counts",
                 {"multiples"},
                 {"[FONCTION=2,8]", "[FONCTION=3,8]", "[FONCTION=4,8]", "[FONCTION=NA]", "", "[FONCTION=7]"},
                 {fermerLecture, okLecture, annulerLecture, Etat{true, true, "&Ajouter"}, modifierLecture,
                  Etat{false, true, "&Supprimer"}}},
        CasAcces{"multiples after single ones replace every tag",
                 {"fonctions", "multiples"},
                 {"[FONCTION=2,8]", "[FONCTION=3,8]", "[FONCTION=4,8]", "[FONCTION=NA]", "", "[FONCTION=7]"},
                 {fermerLecture, okLecture, annulerLecture, Etat{true, true, "&Ajouter"}, modifierLecture,
                  Etat{false, true, "&Supprimer"}}},
        CasAcces{"emptied tags: no FONCTION key left on the buttons",
                 {"fonctions", "vider"},
                 {"", "", "", "", "", ""},
                 {fermerLecture, okLecture, annulerLecture, ajouterLecture, modifierLecture, supprimerLecture}}));

TEST_F(TesterSecurite, OkAnnulerFermerAndTheCloseBoxEndTheModalShow)
{
    frmTesterSecurite& f = frmTesterSecurite::instance();
    f.LoadForm();
    for (rt::CommandButton* b : {f.cmdOK, f.cmdAnnuler, f.cmdFermer}) {
        // Queued before the modal show, which does not return until the form is hidden. The same
        // form is shown again for each button, which works because ending the show leaves it
        // loaded.
        QTimer::singleShot(0, &f, [b] { b->raiseClick(); });
        EXPECT_FALSE(f.ShowForm()) << b->name().toStdString();
        EXPECT_FALSE(f.visible());
        EXPECT_TRUE(f.isLoaded());
    }
    // The close box is refused and runs Fermer instead: hidden, still loaded.
    QTimer::singleShot(0, &f, [&f] { f.unload(rt::vbFormControlMenu); });
    EXPECT_FALSE(f.ShowForm());
    EXPECT_FALSE(f.visible());
    EXPECT_TRUE(f.isLoaded());
    // The other buttons do nothing.
    f.show();
    // The form is shown without blocking this time, so the clicks can be made directly and the
    // form must still be visible afterwards.
    f.cmdAjouter->raiseClick();
    f.cmdModifier->raiseClick();
    f.cmdSupprimer->raiseClick();
    EXPECT_TRUE(f.visible());
}

class StandardDePanel : public EnvironnementLibrairie {
protected:
    // Taken once the environment is reset: the reset ends any instance left.
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        f = &frmStandardDePanel::instance();
    }
    void TearDown() override
    {
        // Ends the shared instance while the environment it was created in still exists.
        frmStandardDePanel::liberer();
        EnvironnementLibrairie::TearDown();
    }
    frmStandardDePanel* f = nullptr;
};

TEST_F(StandardDePanel, FlatThen3DPutsTheStripBackAtTheCorner100TwipsNarrowerThanTheForm)
{
    // Button 1 pushes the strip 50 twips beyond the top left corner and makes it 5 wider than the
    // form. For a form 5000 wide that is a strip of 5005 starting at -50; button 2 then gives one
    // of 4900 starting at 0.
    f->Command[1]->raiseClick();
    EXPECT_EQ(f->Picture1->left(), -50);
    EXPECT_EQ(f->Picture1->top(), -50);
    EXPECT_EQ(f->Picture1->width(), f->width() + 5);
    // Pressed after button 1 so that the position and the width both have something to undo.
    f->Command[2]->raiseClick();
    EXPECT_EQ(f->Picture1->left(), 0);
    EXPECT_EQ(f->Picture1->top(), 0);
    EXPECT_EQ(f->Picture1->width(), f->width() - 100);
}

TEST_F(StandardDePanel, LooksCombine)
{
    // Each colour button replaces the colour set by the one before, so every check sees a change
    // that its own button made.
    const std::pair<int, int32_t> couleurs[] = {{3, 0xFFFFFF}, {4, rt::vbButtonFace}, {7, rt::vbScrollBars},
                                                {8, rt::vb3DHighlight}};
    for (const auto& [bouton, couleur] : couleurs) {
        f->Command[bouton]->raiseClick();
        EXPECT_EQ(f->Picture1->backColor(), couleur) << bouton;
    }
    f->Command[5]->raiseClick();
    for (rt::Label* l : {f->Label1, f->Label2, f->Label3, f->Label4})
        EXPECT_TRUE(l->font().bold()) << l->name().toStdString();
    EXPECT_FALSE(f->Label5->font().bold()) << "the values keep their font";
    f->Command[7]->raiseClick();
    EXPECT_TRUE(f->Label1->font().bold()) << "a colour leaves the captions bold";
    // Undoes button 5: bold is switched off by a button of its own and not by a colour change.
    f->Command[6]->raiseClick();
    EXPECT_FALSE(f->Label4->font().bold());

    f->Command[9]->raiseClick();
    EXPECT_EQ(f->Picture1->appearance(), 0);
    EXPECT_EQ(f->Picture1->borderStyle(), 0);
    // The strip had the scroll bar colour from button 7, so this highlight colour was set by
    // button 9 along with the flat look.
    EXPECT_EQ(f->Picture1->backColor(), rt::vb3DHighlight);
}

TEST_F(StandardDePanel, TextureComesFromTheProgramsFolderAndAMissingOneChangesNothing)
{
    const QString cheminAvant = rt::App().path();
    // The texture is looked up in the program's folder, which is pointed at the test's temporary
    // one. The former path is put back at the end because the setting belongs to the whole process
    // and would reach later tests.
    rt::App().setPath(windows.path());
    // A known colour is set first, so that the last check can tell whether loading the texture
    // altered it.
    f->Command[7]->raiseClick();
    // No papier.jpg exists yet: the button finds nothing, and the picture stays empty.
    f->Command[10]->raiseClick();
    EXPECT_TRUE(f->Picture1->picture().isNull());

    QImage papier(8, 6, QImage::Format_RGB32);
    papier.fill(Qt::darkYellow);
    ASSERT_TRUE(papier.save(windows.filePath("papier.jpg"), "JPG"));
    // The same button now finds the file. The unusual size of 8 by 6 identifies the loaded picture
    // as the one written here.
    f->Command[10]->raiseClick();
    EXPECT_EQ(f->Picture1->picture().size(), QSize(8, 6));
    EXPECT_EQ(f->Picture1->backColor(), rt::vbScrollBars) << "the texture lies over the colour";
    rt::App().setPath(cheminAvant);
}

TEST_F(StandardDePanel, TheStripAndItsCaptions)
{
    EXPECT_EQ(f->caption(), "Form1");
    EXPECT_FALSE(f->showInTaskbar());
    const QStringList captions = {f->Label1->caption(), f->Label2->caption(), f->Label3->caption(), f->Label4->caption()};
    EXPECT_EQ(captions, (QStringList{"Numéro", "Code permanent", "Nom", "Prenom"}));
    // The labels lie inside the strip and so move with it, and their back style 0 is transparent,
    // which lets its colour or texture show through them.
    for (rt::Label* l : {f->Label1, f->Label5, f->Label6, f->Label7, f->Label8}) {
        EXPECT_EQ(l->container(), f->Picture1) << l->name().toStdString();
        EXPECT_EQ(l->backStyle(), 0) << l->name().toStdString();
    }
    EXPECT_EQ(f->Label2->foreColor(), rt::vb3DDKShadow);
    // Buttons 1 and 9 share the caption "Flat" but do different things: 1 moves and widens the
    // strip, 9 changes its appearance, border and colour. The tests therefore address buttons by
    // index.
    EXPECT_EQ(f->Command[1]->caption(), "Flat");
    EXPECT_EQ(f->Command[9]->caption(), "Flat");
    EXPECT_EQ(f->Command[10]->caption(), "Texture");
}
