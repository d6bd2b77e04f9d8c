// The preparation of each control while a form is prepared: picture buttons, colours, saved
// values, tab pages, labels, spin buttons, toolbars and the keys written into the form's Tag.
#include "core/controles.h"
#include "core/initform.h"
#include "core/preparationcontroles.h"
#include "formulaire.h"
#include "runtime/resources.h"

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
// Reads one key back from the form's Tag. A key that was not written compares equal to an empty
// string here, so tests that must prove absence search the whole Tag with contains() instead.
QString cle(const rt::Form& form, const char* nom) { return LIB_LireTag(form.tag(), s(nom)); }
} // namespace

// Gives each test a fresh context with known colours and Windows version. A test places its
// controls and tags first, then prepares the form, then reads the results from the controls, the
// form's Tag or the recorded message boxes.
class PreparationControles : public EnvironnementControles {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the values below are set on top of it.
        EnvironnementControles::SetUp();
        ctx().VersionWindows = 4.0f;
        // The four colours differ from one another, so a label's final colour tells which tag word
        // was applied.
        ctx().CouleurChamp = 0xFF0000;
        ctx().CouleurCle = 0x800000;
        ctx().CouleurEntete = 0;
        ctx().CouleurAvis = 255;
    }
    // The last argument is the access mode. With 0 the function rights apply to controls, while
    // the last test passes 2 to switch them off.
    void preparer() { LIB_InitFormSimple(form, false, 0); }
};

TEST_F(PreparationControles, PictureButtonsByCaptionCode)
{
    // What one caption code must become: the caption left afterwards, the icon resource (0 when no
    // picture is expected) and the tooltip in each language.
    struct Cas { const char* code; const char* caption; int icone; const char* fra; const char* eng; };
    // Codes with an icon lose their caption, while the others keep it or get a short text such as
    // "(+)". The last two rows show that the match is exact: "re" in small letters and "RE " with
    // a trailing space stay as they are and get no tooltip.
    const Cas cas[] = {
        {"FG", "", 301, "", ""},
        {"DP", "", 308, "", ""},
        {"SA", "SA", 0, "Sauvegarder", "Save"},
        {"RE", "", 104, "Recherche", "Search"},
        {"IN", "", 107, "Internet", "Internet"},
        {"PI", "(+)", 0, "Plus d'information", "More information"},
        {"VP", "...", 0, "Valeurs possibles", "Possible values"},
        {"SE", "", 109, "Sélectionner/Désélectionner", "Select/Unselect"},
        {"S0", "", 111, "Désélectionner tous", "Unselect all"},
        {"re", "re", 0, "", ""},
        {"RE ", "RE ", 0, "", ""},
    };
    for (const char* langue : {"FRA", "ENG"}) {
        ctx().LangueUsager = s(langue);
        for (const Cas& c : cas) {
            // A new form for each case, because preparation overwrites the caption that holds the
            // code.
            rt::Form f(s("frmBoutons"));
            auto* bouton = f.add<rt::CommandButton>(s("cmdImage"));
            bouton->setCaption(s(c.code));
            auto* bouton3d = f.add<rt::Button3D>(s("cmd3D"));
            bouton3d->setCaption(s(c.code));
            // Set to true beforehand so that the check below proves preparation clears it, even
            // for a caption that is no known code.
            bouton3d->setOutline(true);
            LIB_InitFormSimple(f, false, 0);
            const QString attendu = s(ctx().LangueUsager == s("ENG") ? c.eng : c.fra);
            SCOPED_TRACE(std::string(langue) + " " + c.code);
            // "SA" may receive an access key from the caption translation.
            EXPECT_EQ(bouton->caption().remove(u'&'), s(c.caption));
            EXPECT_EQ(bouton3d->caption().remove(u'&'), s(c.caption));
            EXPECT_EQ(bouton->toolTipText(), attendu);
            EXPECT_EQ(bouton3d->toolTipText(), attendu);
            EXPECT_EQ(bouton->picture().isNull(), c.icone == 0);
            if (c.icone) {
                EXPECT_EQ(bouton->picture().toImage(), rt::LoadResPicture(c.icone, rt::vbResIcon).toImage());
            }
            EXPECT_FALSE(bouton3d->outline());
        }
    }
}

// The first label carries two colour words and must end with 255, the colour of COULAVI, not that
// of COULCH. The second shows that a word in small letters after other text is found too.
TEST_F(PreparationControles, LabelColoursLastFoundWins)
{
    struct Cas { const char* tag; int32_t couleur; };
    const Cas cas[] = {
        {"COULCH COULAVI", 255}, {"[x]coulcle", 0x800000}, {"COULCH", 0xFF0000}, {"COULENT", 0},
    };
    QList<rt::Label*> etiquettes;
    for (int k = 0; k < int(std::size(cas)); ++k) {
        auto* l = form.add<rt::Label>(s("lbl"), int16_t(k));
        // Green is none of the context's colours, so a label that preparation skipped would be
        // noticed.
        l->setForeColor(0x00FF00);
        l->setTag(s(cas[k].tag));
        etiquettes.append(l);
    }
    auto* neutre = form.add<rt::Label>(s("lblNeutre"));
    neutre->setForeColor(0x00FF00);
    preparer();
    for (int k = 0; k < int(std::size(cas)); ++k)
        EXPECT_EQ(etiquettes[k]->foreColor(), cas[k].couleur) << cas[k].tag;
    EXPECT_EQ(neutre->foreColor(), 0x00FF00);
}

// The number after each control is its position in the form, counted from 0 in order of creation.
// These positions are what the keys in the Tag hold.
TEST_F(PreparationControles, SaveListAndTabPageListAndFirstTabIndex)
{
    auto* libelle = form.add<rt::Label>(s("lblNom"));             // 0
    auto* texte = form.add<rt::TextBox>(s("txtNom"));             // 1
    texte->setTag(s("[SAUVEVALEUR]"));
    // Small letters do not count for this word, unlike the colour words, so position 2 is missing
    // from the list.
    form.add<rt::TextBox>(s("txtMinuscule"))->setTag(s("sauvevaleur")); // 2
    form.add<rt::Frame>(s("fraCadre"));                           // 3
    // Has the same tag as the check box below, yet position 4 is not expected in the list.
    boite(s("mskDate"), s("SAUVEVALEUR"));                        // 4
    auto* coche = form.add<rt::CheckBox>(s("chkOui"));            // 5
    coche->setTag(s("SAUVEVALEUR"));
    form.add<rt::Panel3D>(s("pnlBas"));                           // 6
    libelle->setTabIndex(3);
    // The text box at position 1 gets tab index 0, so the expected "1" cannot be confused with the
    // first control created.
    texte->setTabIndex(0);
    preparer();
    // The list ends with a comma, unlike the page list in ONGCTRL.
    EXPECT_EQ(cle(form, "LSTCTRLECR"), s("1,5,"));
    EXPECT_EQ(cle(form, "FRMTABINDEX0"), s("1"));
    // No tab control: the page list is not written.
    EXPECT_EQ(cle(form, "ONGCTRL"), QString());
}

TEST_F(PreparationControles, NothingToSaveWritesNoKey)
{
    form.add<rt::TextBox>(s("txtNom"));
    preparer();
    EXPECT_FALSE(form.tag().contains(s("LSTCTRLECR")));
}

// Captions are translated, then given an access key: "(L7)" becomes "L7", then "&L7". An accented
// first letter turns into a plain capital, "étape" giving "&Etape", and a caption starting with a
// digit gets no key.
TEST_F(PreparationControles, OneTabControlWritesItsPagesAndCaptions)
{
    form.add<rt::Frame>(s("fraA"));                               // 0
    auto* onglets = form.add<rt::TabControl>(s("tabPages"));      // 1
    ASSERT_TRUE(onglets->setTabs(4));
    onglets->setTabCaption(0, s("étape"));
    onglets->setTabCaption(1, s("adresse"));
    onglets->setTabCaption(2, s("2e page"));
    onglets->setTabCaption(3, s("(L7)"));
    form.add<rt::Panel3D>(s("pnlB"), -1, onglets);                // 2
    preparer();
    EXPECT_EQ(onglets->tabCaption(0), s("&Etape"));
    EXPECT_EQ(onglets->tabCaption(1), s("&adresse"));
    EXPECT_EQ(onglets->tabCaption(2), s("2e page"));
    EXPECT_EQ(onglets->tabCaption(3), s("&L7"));
    EXPECT_EQ(onglets->style(), 1);
    EXPECT_EQ(cle(form, "FRMSSTAB"), s("1"));
    // Positions of the frame and the panel, whether placed on the form or inside the tab control.
    // The tab control itself, at position 1, is left out.
    EXPECT_EQ(cle(form, "ONGCTRL"), s("0,2"));
}

TEST_F(PreparationControles, TwoTabControlsWriteNoPageList)
{
    form.add<rt::Frame>(s("fraA"));
    form.add<rt::TabControl>(s("tabUn"));
    form.add<rt::TabControl>(s("tabDeux"));
    preparer();
    EXPECT_EQ(cle(form, "FRMSSTAB"), s("2"));
    EXPECT_FALSE(form.tag().contains(s("ONGCTRL")));
}

TEST_F(PreparationControles, FlatControlsAndPanelsTakeTheButtonFaceFromWindows4)
{
    for (const float version : {4.0f, 3.5f}) {
        ctx().VersionWindows = version;
        rt::Form f(s("frmCouleurs"));
        auto* plat = f.add<rt::Frame>(s("fraPlat"));
        plat->setAppearance(rt::vbFlat);
        auto* relief = f.add<rt::CheckBox>(s("chkRelief"));
        auto* panneau = f.add<rt::Panel3D>(s("pnl"));
        // One colour for all three controls, different from the button face, so that both a change
        // and its absence can be seen.
        for (rt::Control* c : f.controls())
            c->setBackColor(0x123456);
        LIB_InitFormSimple(f, false, 0);
        // Only the flat frame and the panel depend on the version. The check box, whose appearance
        // is not set to flat, keeps its colour in both rounds.
        const int32_t attendu = version > 3.5f ? kCouleurFaceBouton : 0x123456;
        EXPECT_EQ(plat->backColor(), attendu) << version;
        EXPECT_EQ(panneau->backColor(), attendu) << version;
        EXPECT_EQ(relief->backColor(), 0x123456) << version;
    }
}

TEST_F(PreparationControles, SpinButtonsSetUpAndWrongSizeReported)
{
    auto* bon = form.add<rt::SpinButton>(s("spnBon"));
    bon->move(0, 0, 315, 285);
    auto* mauvais = form.add<rt::SpinButton>(s("spnMauvais"));
    // Only the width is wrong, 300 instead of 315, which is enough for the report. The thicknesses
    // are still set on this control.
    mauvais->move(0, 0, 300, 285);
    preparer();
    for (const rt::SpinButton* t : {bon, mauvais}) {
        EXPECT_EQ(t->tdThickness(), 2);
        EXPECT_EQ(t->borderThickness(), 1);
        EXPECT_EQ(t->shadowThickness(), 0);
    }
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().front().prompt, s("Width <> 315 ou Height <> 285"));
    EXPECT_TRUE(boites.calls().front().title.contains(s("Erreur LIBUT110 : spnMauvais")));
}

// Each text has its own number, so a translation put in the wrong property would show.
TEST_F(PreparationControles, ToolbarButtonsAndMenusTranslated)
{
    auto* barre = form.add<rt::Toolbar>(s("tbrOutils"));
    rt::ToolbarButton* b = barre->buttons().add(0, s("imp"), s("(L3)"));
    b->setToolTipText(s("(L4)"));
    b->setDescription(s("(L5)"));
    b->buttonMenus().add(s("m"), s("(L6)"));
    auto* combo = form.add<rt::ComboBox>(s("cboChoix"));
    combo->setToolTipText(s("(L8)"));
    preparer();
    EXPECT_EQ(b->caption(), s("L3"));
    EXPECT_EQ(b->toolTipText(), s("L4"));
    EXPECT_EQ(b->description(), s("L5"));
    // Button menus are counted from 1, so this is the first one.
    EXPECT_EQ(b->buttonMenus().item(1)->text(), s("L6"));
    EXPECT_EQ(combo->toolTipText(), s("L8"));
}

TEST_F(PreparationControles, FlexibleMenuItemsKeepCaptionAndRights)
{
    // The same value disables a text box tied to function 40 in the next test. Here it must not
    // hide the menu item tagged LISTEINFO, whose "@40" stays in its caption untranslated.
    ctx().TableAccesFonctions[40] = 2;
    auto* fichier = form.add<rt::Menu>(s("mnuFichier"));
    auto* rapport = form.add<rt::Menu>(s("mnuRapport"), -1, fichier);
    rapport->setCaption(s("(L9)@40"));
    rapport->setTag(s("[LISTEINFO=RAP01]"));
    auto* normal = form.add<rt::Menu>(s("mnuNormal"), -1, fichier);
    normal->setCaption(s("(L9)"));
    preparer();
    EXPECT_EQ(rapport->caption(), s("(L9)@40"));
    EXPECT_TRUE(rapport->visible());
    EXPECT_EQ(normal->caption(), s("L9"));
}

TEST_F(PreparationControles, MasksAndAccessModeApplied)
{
    ctx().TableAccesFonctions[40] = 2;
    form.setTag(s("[FONCTION=7,40]"));
    ctx().TableAccesFonctions[7] = 2;
    auto* tel = boite(s("mskTel"), s("[MASQUE=TELEPHONE]"));
    auto* quantite = form.add<rt::Label>(s("lblQte"));
    quantite->setTag(s("[TYPE=NOMBRE(5,0,+)]"));
    auto* propre = form.add<rt::TextBox>(s("txtPropre"));
    propre->setTag(s("[FONCTION=40]"));
    preparer();
    // NOMBRE(5,0,+) gives five digit places without decimals, "####0", written back into the
    // label's own Tag.
    EXPECT_EQ(LIB_LireTag(quantite->tag(), s("FORMAT")), s("####0"));
    EXPECT_EQ(tel->mask(), LIB_Masque(s("TELEPHONE")).Masque);
    EXPECT_FALSE(propre->enabled());

    // Access mode 2 switches the function rights of controls off.
    rt::Form libre(s("frmLibre"));
    auto* ouvert = libre.add<rt::TextBox>(s("txtPropre"));
    ouvert->setTag(s("[FONCTION=40]"));
    // Same rights table and same control tag as above, where the text box was disabled; here mode
    // 2 must leave it enabled.
    LIB_InitFormSimple(libre, false, 2);
    EXPECT_TRUE(ouvert->enabled());
}
