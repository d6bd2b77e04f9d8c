// The control-helper test form: its controls on five tabs, its preparation and its handlers.
#include "testharness/frmTestControles.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/combos.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/masques.h"
#include "database/liaison.h"
#include "database/valeurs.h"
#include "datagrid/datagrid.h"
#include "runtime/controls.h"
#include "runtime/menu.h"
#include "runtime/scrollbar.h"
#include "runtime/shapes.h"
#include "runtime/tabcontrol.h"
#include "runtime/threed.h"
#include "testharness/Form2b.h"

namespace vora {
namespace {

// Builds a five-tab form whose controls carry bracketed Tags, and lets the library helpers
// prepare, check and resize them from those Tags. The constructor only creates controls and wires
// events; LoadForm then has the Tags processed, starts the picture wrapper and the query grid, and
// puts in sample values, in that order. While the form is shown, clicks in two combo boxes send a
// language and a table name to the grid, which consults this form about each record, and the two
// "..." buttons open the shared selection list. UnloadForm ends these helpers before the form
// itself goes.
const QChar nul(u'\0');

// A masked box as the form designer left it: blank prompts, not part of the text.
rt::MaskEdBox* boiteMasquee(rt::MaskEdBox* boite)
{
    // Handing the pointer back lets a call wrap add() directly, so a masked box is created and set
    // up in one expression.
    boite->setBlankPrompt();
    return boite;
}

} // namespace

// Looks for the trimmed value as a piece of one string, not as a whole entry between stars. " 002
// " is refused and "001" is accepted, since those three characters do not follow each other
// anywhere in it.
bool xValeurTestAcceptee(const QString& valeur)
{
    return !QStringLiteral("000*002*010*").contains(valeur.trimmed());
}

// The order matters: construireGrille adds its controls to the ongTest that construireOnglets
// creates, and relierEvenementsForme dereferences controls made by all three builders, mnuTest[0]
// among them.
frmTestControles::frmTestControles() : rt::Form(QStringLiteral("frmTestControles"))
{
    setCaption(QStringLiteral("Test Controles"));
    move(1500, 1200, 9600, 7200);
    construireOnglets();
    construireGrille();
    construireCadre();
    relierEvenementsForme();
}

// Controls reach their page in two ways: by an explicit setPageOf, through surPage, or by being
// added while setTab has their page current. A control added without either care lands on
// whichever page is current at that moment.
void frmTestControles::construireOnglets()
{
    ongTest = add<rt::TabControl>(QStringLiteral("ongTest"));
    ongTest->setTag(QStringLiteral("[RESIZE=WH]"));
    ongTest->move(120, 120, 9240, 4800);
    ongTest->setTabs(5);
    // The loop below reads one caption per tab, so this list must hold as many entries as setTabs
    // asks for, here five.
    const QStringList captions = {QStringLiteral("Combo (L1)"), QStringLiteral("Spin + MoreBtn"),
                                  QStringLiteral("(1392)Graphique"), QStringLiteral("Image"),
                                  QStringLiteral("Browser")};
    for (int16_t t = 0; t < 5; ++t)
        ongTest->setTabCaption(t, captions[t]);

    const auto surPage = [this](rt::Control* c, int16_t page) {
        ongTest->setPageOf(*c, page);
        return c;
    };
    // These lambdas capture by reference the local surPage, so they are usable only inside this
    // method.
    const auto etiquette = [&](const QString& nom, const QString& caption, int16_t page, int32_t x, int32_t y) {
        auto* l = add<rt::Label>(nom, -1, ongTest);
        l->setCaption(caption);
        l->move(x, y, 2200, 255);
        surPage(l, page);
        return l;
    };
    const auto combo = [&](const QString& nom, int16_t style, bool trie, const QString& tag, int16_t page, int32_t x,
                           int32_t y) {
        auto* c = add<rt::ComboBox>(nom, -1, ongTest);
        c->setStyle(style);
        c->setSorted(trie);
        c->setTag(tag);
        c->move(x, y, 3000, 315);
        surPage(c, page);
        return c;
    };

    // Tab 0: combo boxes from their Tags.
    etiquette(QStringLiteral("Label1"), QStringLiteral("Dropdown avec Blanc"), 0, 240, 600);
    etiquette(QStringLiteral("Label2"), QStringLiteral("Dropdown sans Blanc"), 0, 240, 1080);
    etiquette(QStringLiteral("Label3"), QStringLiteral("Drop Combo sans Blanc"), 0, 240, 1560);
    etiquette(QStringLiteral("Label4"), QStringLiteral("DropDown \"a bras\""), 0, 240, 2040);
    etiquette(QStringLiteral("Label6"), QStringLiteral("DropDown \"Vorche01\""), 0, 240, 2520);
    // The first three combos name the same table and the same LANGUE key; they differ in their
    // style and in the other Tag fields, so a difference between them on screen comes from there.
    cboLangue = combo(QStringLiteral("cboLangue"), rt::vbComboDropdownList, true,
                      QStringLiteral("[TABLE=VORTAB01,LANGUE,DS,3,T]"), 0, 2640, 570);
    cboLangue2 = combo(QStringLiteral("cboLangue2"), rt::vbComboDropdownList, true,
                       QStringLiteral("[TABLE=VORTAB01,LANGUE,DC,3]"), 0, 2640, 1050);
    cboLangue3 = combo(QStringLiteral("cboLangue3"), rt::vbComboDropdown, true,
                       QStringLiteral("[TABLE=VORTAB01,LANGUE,VDS,3]"), 0, 2640, 1530);
    // A vbComboDropdown accepts typed text, unlike the vbComboDropdownList boxes around it. That
    // is why this one can be given a text here and is also checked by LIB_ValiderChamp when it
    // loses the focus.
    cboLangue3->setText(QStringLiteral("cboLangue3"));
    // The MANUEL Tag names no database table: LoadForm adds the entries "001" to "004" one by one.
    cboLangue4 = combo(QStringLiteral("cboLangue4"), rt::vbComboDropdownList, true,
                       QStringLiteral("[TABLE=MANUEL,3,T]"), 0, 2640, 2010);
    cboChe01 = combo(QStringLiteral("cboChe01"), rt::vbComboDropdownList, true,
                     QStringLiteral("[TABLE1=VORCHE01,CHEMIN,,V,30][WHERE=CHEMIN <> '']"), 0, 2640, 2490);

    // Tab 1: typed boxes and code-table checks.
    ongTest->setTab(1);
    // Page 1 is current from here on, so these boxes, buttons and frames need no surPage call.
    txtLangue = boiteMasquee(add<rt::MaskEdBox>(QStringLiteral("txtLangue"), -1, ongTest));
    txtLangue->move(2640, 570, 900, 315);
    cmdSelLangue = add<rt::CommandButton>(QStringLiteral("cmdSelLangue"), -1, ongTest);
    cmdSelLangue->setCaption(QStringLiteral("..."));
    cmdSelLangue->move(3600, 570, 315, 315);
    lblSelLangue = add<rt::Label>(QStringLiteral("lblSelLangue"), -1, ongTest);
    lblSelLangue->move(4020, 600, 3000, 255);
    txtBatisse = boiteMasquee(add<rt::MaskEdBox>(QStringLiteral("txtBatisse"), -1, ongTest));
    txtBatisse->move(2640, 1050, 900, 315);
    cmdSelBatisse = add<rt::CommandButton>(QStringLiteral("cmdSelBatisse"), -1, ongTest);
    cmdSelBatisse->setCaption(QStringLiteral("..."));
    cmdSelBatisse->move(3600, 1050, 315, 315);
    lblSelBatisse = add<rt::Label>(QStringLiteral("lblSelBatisse"), -1, ongTest);
    lblSelBatisse->move(4020, 1080, 3000, 255);
    // No page is given, so the box goes to the current page of the container. The Tag must be in
    // place before LoadForm, which has the Tags processed.
    const auto boite = [&](const QString& nom, const QString& tag, int32_t y, rt::Control* conteneur) {
        auto* b = boiteMasquee(add<rt::MaskEdBox>(nom, -1, conteneur));
        b->setTag(tag);
        b->move(2640, y, 1500, 315);
        return b;
    };
    // These three boxes get their type from the Tag alone; relierEvenementsForme also gives them
    // text selection on entry and validation on leaving.
    txtNombre = boite(QStringLiteral("txtNombre"), QStringLiteral("[TYPE=NOMBRE(3,0,+-)]"), 1530, ongTest);
    txtChampDate = boite(QStringLiteral("txtChampDate"), QStringLiteral("[TYPE=DATE]"), 2010, ongTest);
    txtChampHrMin = boite(QStringLiteral("txtChampHrMin"), QStringLiteral("[TYPE=HRMIN]"), 2490, ongTest);
    etiquette(QStringLiteral("Label5"), QStringLiteral("ValiderSel"), 1, 240, 600);
    etiquette(QStringLiteral("Label10"), QStringLiteral("ValiderSel"), 1, 240, 1080);
    etiquette(QStringLiteral("Label7"), QStringLiteral("ValiderNombre "), 1, 240, 1560);
    etiquette(QStringLiteral("Label9"), QStringLiteral("ValiderDate"), 1, 240, 2040);
    etiquette(QStringLiteral("Label11"), QStringLiteral("ValiderHeure"), 1, 240, 2520);
    // Check1 and txtTestSpin have the frame as container: their positions count from its corner,
    // and they show and hide with it.
    Frame1 = add<rt::Frame>(QStringLiteral("Frame1"), -1, ongTest);
    Frame1->setCaption(QStringLiteral("Test frame"));
    Frame1->move(240, 3000, 3600, 1500);
    Check1 = add<rt::CheckBox>(QStringLiteral("Check1"), -1, Frame1);
    Check1->setCaption(QStringLiteral("Check1"));
    Check1->move(120, 300, 1500, 255);
    txtTestSpin = boiteMasquee(add<rt::MaskEdBox>(QStringLiteral("txtTestSpin"), -1, Frame1));
    txtTestSpin->move(120, 720, 1500, 315);
    Frame2 = add<rt::Frame>(QStringLiteral("Frame2"), -1, ongTest);
    Frame2->setCaption(QStringLiteral("Statut"));
    Frame2->move(4200, 3000, 3000, 1500);
    // The two buttons form a control array, one name with indexes 0 and 1, at heights 300 and 300
    // + 420 = 720. optStatut is filled in the same order, so its position equals the index.
    for (int16_t i = 0; i < 2; ++i) {
        auto* o = add<rt::OptionButton>(QStringLiteral("optStatut"), i, Frame2);
        o->setCaption(i == 0 ? QStringLiteral("Actif") : QStringLiteral("Inactif"));
        o->move(120, 300 + 420 * i, 1500, 255);
        optStatut << o;
    }
    // Starts the group on "Actif", so that one of the two choices is set from the beginning.
    optStatut[0]->setValue(true);

    // Tab 3: the picture.
    ongTest->setTab(3);
    imaTest = add<rt::Image>(QStringLiteral("imaTest"), -1, ongTest);
    imaTest->setTag(QStringLiteral("[RESIZE=WH]"));
    imaTest->setBorderStyle(1);
    imaTest->move(240, 480, 8700, 4100);
    // Makes the first page current again, so the form opens on it and not on the last page that
    // was filled.
    ongTest->setTab(0);
}

// Needs ongTest to exist already. It fills page 4 through the current-page method and puts page 0
// back at the end.
void frmTestControles::construireGrille()
{
    ongTest->setTab(4);
    cboSelLangue = add<rt::ComboBox>(QStringLiteral("cboSelLangue"), -1, ongTest);
    cboSelLangue->setStyle(rt::vbComboDropdownList);
    cboSelLangue->setTag(QStringLiteral("[TABLE=VORTAB01,LANGUE,DC,3]"));
    cboSelLangue->move(240, 480, 2400, 315);
    cboNomTable = add<rt::ComboBox>(QStringLiteral("cboNomTable"), -1, ongTest);
    cboNomTable->setStyle(rt::vbComboDropdownList);
    // The second field is blank where the language combos have LANGUE. The entries are table
    // names: LoadForm selects "LANGUE" here, and afficherGrille passes the choice on as NOMTABLE.
    cboNomTable->setTag(QStringLiteral("[TABLE=VORTAB01,          ,DC,10][RESIZE=L]"));
    cboNomTable->move(2760, 480, 2400, 315);
    grdTest = add<rt::DataGrid>(QStringLiteral("grdTest"), -1, ongTest);
    grdTest->move(240, 900, 8400, 3600);
    // The scroll bar is a control apart from the grid and must touch it: 240 + 8400 = 8640 is its
    // left edge, with the same top and height. Moving or sizing the grid means changing these
    // figures too.
    vsbTest = add<rt::VScrollBar>(QStringLiteral("vsbTest"), -1, ongTest);
    vsbTest->setTag(QStringLiteral("[RESIZE=LH]"));
    vsbTest->move(8640, 900, 255, 3600);
    cmdRecherche = add<rt::Button3D>(QStringLiteral("cmdRecherche"), -1, ongTest);
    // The search code: the preparation gives the button its picture and its tooltip.
    cmdRecherche->setCaption(QStringLiteral("RE"));
    cmdRecherche->setTag(QStringLiteral("[RESIZE=T]"));
    cmdRecherche->move(5280, 480, 480, 315);
    ongTest->setTab(0);
}

// Apart from the label pair inside panMasque and the nested menus, these controls sit directly on
// the form and stay visible whichever tab is chosen.
void frmTestControles::construireCadre()
{
    panMasque = add<rt::Panel3D>(QStringLiteral("panMasque"));
    panMasque->move(120, 5040, 4200, 435);
    auto* label8 = add<rt::Label>(QStringLiteral("Label8"), -1, panMasque);
    label8->setCaption(QStringLiteral("Test de masque"));
    label8->move(60, 90, 1500, 255);
    lblTstMasque = add<rt::Label>(QStringLiteral("lblTstMasque"), -1, panMasque);
    lblTstMasque->setCaption(QStringLiteral("**********"));
    lblTstMasque->setTag(QStringLiteral("[MASQUE=MSKTST]COULCLE"));
    lblTstMasque->move(1680, 90, 2400, 255);
    txtBogue = boiteMasquee(add<rt::MaskEdBox>(QStringLiteral("txtBogue")));
    txtBogue->setTag(QStringLiteral("[RESIZE=T]"));
    txtBogue->move(4440, 5100, 1200, 315);
    LBLMONTANT = add<rt::Label>(QStringLiteral("LBLMONTANT"));
    // One Tag can hold several bracketed keys side by side: here a number type and a resize rule.
    LBLMONTANT->setTag(QStringLiteral("[TYPE=NOMBRE(10,2)][RESIZE=T]"));
    LBLMONTANT->move(5760, 5130, 1800, 255);
    MaskEdBox1 = boiteMasquee(add<rt::MaskEdBox>(QStringLiteral("MaskEdBox1")));
    MaskEdBox1->move(7680, 5100, 1200, 315);
    Command1 = add<rt::CommandButton>(QStringLiteral("Command1"));
    Command1->setCaption(QStringLiteral("Command1"));
    Command1->move(120, 6000, 1500, 375);
    Command2 = add<rt::CommandButton>(QStringLiteral("Command2"));
    Command2->setCaption(QStringLiteral("Command2"));
    Command2->move(1740, 6000, 1500, 375);
    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer"));
    cmdFermer->setTag(QStringLiteral("[RESIZE=TL]"));
    cmdFermer->move(7860, 6000, 1500, 375);
    // Entry i belongs to Line(i + 1), so the two horizontal lines must come first and the two
    // vertical ones after.
    const QStringList tags = {QStringLiteral("[RESIZE=TW]"), QStringLiteral("[RESIZE=TW]"),
                              QStringLiteral("[RESIZE=TH]"), QStringLiteral("[RESIZE=TH]")};
    // For i = 0 and 1 the lines are horizontal at heights 5700 and 5760; for i = 2 and 3 they are
    // vertical at 9420 and 9480. Each pair is 60 apart and makes a double rule.
    for (int i = 0; i < 4; ++i) {
        auto* l = add<rt::Line>(QStringLiteral("Line%1").arg(i + 1));
        l->setTag(tags[i]);
        if (i < 2)
            l->setEnds(120, 5700 + 60 * i, 9360, 5700 + 60 * i);
        else
            l->setEnds(9420 + 60 * (i - 2), 120, 9420 + 60 * (i - 2), 5600);
        lignes << l;
    }

    mnuAffichage = add<rt::Menu>(QStringLiteral("mnuAffichage"));
    mnuAffichage->setCaption(QStringLiteral("Affichage"));
    mnuTri = add<rt::Menu>(QStringLiteral("mnuTri"), -1, mnuAffichage);
    mnuTri->setCaption(QStringLiteral("Tri"));
    // Index 0 makes this the first element of a menu array. The click handler and brs_.Initialise
    // both use mnuTest[0], so the list must not be empty.
    auto* tri0 = add<rt::Menu>(QStringLiteral("mnuTest"), 0, mnuTri);
    tri0->setCaption(QStringLiteral("tri0"));
    mnuTest << tri0;
    mnuLargeurDefaut = add<rt::Menu>(QStringLiteral("mnuLargeurDefaut"), -1, mnuAffichage);
    mnuLargeurDefaut->setCaption(QStringLiteral("Largeur de champs par defaut"));
}

// Runs at the end of the constructor, before LoadForm. The lambdas keep only pointers and this, so
// they see the state brs_ has when the event comes, not the one it has here.
void frmTestControles::relierEvenementsForme()
{
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    onResize = [this] { LIB_FrmResize(*this); };
    ongTest->onClick = [this] { LIB_Onglet(*this, ongTest); };
    cmdFermer->onClick = [this] { LIB_FrmBouton(*this, cmdFermer); };
    // When the library answers true, closing is handed to the click of cmdFermer, so the close box
    // and the button follow the same route. The library can stop the close through cancel.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdFermer->raiseClick();
    };
    Command1->onClick = [this] { Command1_Click(); };
    Command2->onClick = [] { Form2b::ShowModal(); };
    cmdSelLangue->onClick = [this] { cmdSelLangue_Click(); };
    cmdSelBatisse->onClick = [this] { cmdSelBatisse_Click(); };

    cboSelLangue->onClick = [this] { afficherGrille(cboSelLangue); };
    cboNomTable->onClick = [this] { afficherGrille(cboLangue); };
    // The key handler is assigned after this call, so it is the one in place whatever the call
    // attaches.
    relierEvenements(brs_, *grdTest, *vsbTest);
    grdTest->onKeyPress = [this](int16_t& keyAscii) {
        brs_.Recherche(keyAscii, std::nullopt, std::nullopt, false, true);
    };
    // The same search as from the keyboard, with no key to start from.
    cmdRecherche->onClick = [this] { brs_.Recherche(std::nullopt, std::nullopt, std::nullopt, false, true); };
    // The menu element, the index checked and the sort number are all 0 and must stay in step; a
    // further sort would need its own element and number.
    mnuTest[0]->onClick = [this] {
        LIB_CocherMenu(*mnuTest[0], 0);
        brs_.setNoTri(0);
    };
    mnuLargeurDefaut->onClick = [this] { brs_.LargeurColDefaut(); };

    // The explicit initializer_list type is required, as the pointers have different classes and
    // the compiler could not deduce a common one. c is captured by value because the loop variable
    // is gone when the event comes.
    for (rt::Control* c : std::initializer_list<rt::Control*>{cboLangue3, txtChampDate, txtChampHrMin, txtNombre})
        c->onLostFocus = [this, c] { LIB_ValiderChamp(*this, c); };
    for (rt::Control* c : std::initializer_list<rt::Control*>{txtChampDate, txtChampHrMin, txtNombre})
        c->onGotFocus = [c] { LIB_SelectionnerTexte(c, false); };
    // These two are checked against the language table, not by LIB_ValiderChamp alone.
    txtLangue->onLostFocus = [this] { validerLangue(txtLangue); };
    txtBogue->onLostFocus = [this] { validerLangue(txtBogue); };
}

// Preparation comes before values: the Tags are processed first, then the helpers are started, and
// a combo gets its value only once it has entries to choose from.
void frmTestControles::LoadForm()
{
    ctx().CodeProjet = QStringLiteral("VORRAP");
    load();
    LIB_InitFormSimple(*this, true, 0);
    // The selection list is loaded once here; the "..." buttons then only initialise and show it,
    // and UnloadForm unloads it.
    frmSelectionner::instance().LoadForm();
    LIB_AffecterCtrl(cboLangue, QStringLiteral("FRA"));
    LIB_AffecterCtrl(LBLMONTANT, QStringLiteral("-1000.23"));
    LIB_AffecterCtrl(cboLangue2, QStringLiteral("FRA"));
    LIB_AffecterCtrl(cboLangue3, QStringLiteral("FRA"));
    // The list is built before "002" is assigned below, since a code can be selected only when its
    // entry exists.
    LIB_ComboBox(cboLangue4, 0);
    LIB_ComboBox(cboLangue4, 1, QStringLiteral("001"), QStringLiteral("Premier"));
    LIB_ComboBox(cboLangue4, 1, QStringLiteral("002"), QStringLiteral("Deuxieme"));
    LIB_ComboBox(cboLangue4, 1, QStringLiteral("003"), QStringLiteral("Troisieme"));
    LIB_ComboBox(cboLangue4, 1, QStringLiteral("004"), QStringLiteral("Quatrieme"));
    LIB_AffecterCtrl(cboLangue4, QStringLiteral("002"));
    LIB_AffecterCtrl(txtLangue, QStringLiteral("FRA"));
    // Assigning a value moves no focus, so the onLostFocus check does not run; this call brings
    // the description into lblSelLangue.
    LIB_ValiderSel(txtLangue, QStringLiteral("VORTAB01"), QStringLiteral("VALEUR"), QStringLiteral("LANGUE"),
                   lblSelLangue, QStringLiteral("DESCRIPTION"));
    LIB_AffecterCtrl(txtBogue, QStringLiteral("FRA"));
    photo_.Initialise(*this, *imaTest);
    brs_.Initialise(*this, *grdTest, *vsbTest, QString(), true, mnuTest[0], QString(), std::nullopt, QString(), true);
    // @LANGUE and @NOMTABLE must match the names afficherGrille sends. The sort is registered
    // before the two combos get their values, so brs_ is ready if their onClick is raised.
    brs_.AjouterTri(QStringLiteral("LANGUE"),
                    QStringLiteral("SELECT * FROM VORTAB01 WHERE LANGUE = @LANGUE AND NOMTABLE = @NOMTABLE"));
    LIB_AffecterCtrl(cboSelLangue, QStringLiteral("FRA"));
    LIB_AffecterCtrl(cboNomTable, QStringLiteral("LANGUE"));
    LIB_AffecterCtrl(lblTstMasque, QStringLiteral("123456789"));
    LIB_AffecterCtrl(txtNombre, QStringLiteral("-1"));
    // Date and time go in as bare digits, year-month-day and hour-minute, without the separators a
    // user would see.
    LIB_AffecterCtrl(txtChampDate, QStringLiteral("19980224"));
    LIB_AffecterCtrl(txtChampHrMin, QStringLiteral("0854"));
}

// The cursor is placed before show, because a modal show returns only once the form has closed.
void frmTestControles::ShowForm()
{
    LIB_PosiCurseur(*this);
    show(rt::vbModal);
}

void frmTestControles::UnloadForm()
{
    // instanceExistante() gives null when there is no list, whereas instance() would be the wrong
    // call here: it is the one used to obtain a list.
    if (frmSelectionner* selection = frmSelectionner::instanceExistante())
        selection->UnloadForm();
    // The grid and picture helpers hold controls of this form, so they are ended while those
    // controls still exist.
    brs_.Terminer();
    photo_.Terminer();
    LIB_FrmTerminer(*this);
    // The last statement: the instance goes with it.
    InstanceGlobale<frmTestControles>::liberer(this);
}

// Builds two parallel lists in which every item ends with a nul, the last one too. With "FRA" and
// "LANGUE" chosen they are "LANGUE", nul, "NOMTABLE", nul and "FRA", nul, "LANGUE", nul. The 2 is
// the number of pairs, so a new parameter changes all three arguments together.
void frmTestControles::afficherGrille(const rt::ComboBox* langue)
{
    const QString noms = QStringLiteral("LANGUE") + nul + QStringLiteral("NOMTABLE") + nul;
    const QString valeurs = LIB_LireCtrl(langue) + nul + LIB_LireCtrl(cboNomTable) + nul;
    brs_.Affiche(2, noms, valeurs);
}

// The verdict travels through EnrValide; the return value is true whatever the record holds. A
// record whose VALEUR is "002" is refused, one with "FRA" is kept.
bool frmTestControles::PG_clsBrowserValiderEnr(int16_t& NoRequete, bool& EnrValide)
{
    EnrValide = xValeurTestAcceptee(LIB_Champ(NoRequete, QStringLiteral("VALEUR")));
    return true;
}

// The index is ignored, so both option buttons do the same thing, and the result of Champ is
// dropped.
bool frmTestControles::PG_frmSelectionnerOption(int16_t&)
{
    frmSelectionner::instance().Champ(QStringLiteral("NIC"));
    return true;
}

void frmTestControles::cmdSelLangue_Click()
{
    frmSelectionner& selection = frmSelectionner::instance();
    // The callback argument is nullptr: this list has no option buttons, so nothing needs to come
    // back to the form.
    selection.Initialise(txtLangue, QString(), lblSelLangue, QString(), QStringLiteral("VORTAB01"),
                         QStringLiteral("LANGUE"), QString(), nullptr, QString(), QStringLiteral("LANGUE"));
    selection.ShowForm(nullptr, std::nullopt, std::nullopt, true, false);
}

void frmTestControles::cmdSelBatisse_Click()
{
    frmSelectionner& selection = frmSelectionner::instance();
    // The table names are left empty because the query comes from AjouterTri, and this is passed
    // so that the option buttons reach PG_frmSelectionnerOption. Options and sort must be added
    // between Initialise and ShowForm.
    selection.Initialise(txtBatisse, QStringLiteral("POSTEBUD"), lblSelBatisse, QStringLiteral("POSTEBUD"), QString(),
                         QString(), QString(), this);
    selection.AjouterOption(QStringLiteral("Test0"));
    selection.AjouterOption(QStringLiteral("Test1"));
    selection.AjouterTri(QStringLiteral("POSTEBUD"), QStringLiteral("SELECT * FROM QWCPOS01 ORDER BY QWCPOS01_P"),
                         QString(), true);
    selection.ShowForm(nullptr, std::nullopt, std::nullopt, true, false);
}

// Works on the entries LoadForm put in cboLangue4. The searches come after the two calls with 2,
// so they run on the list as those calls leave it.
void frmTestControles::Command1_Click()
{
    LIB_ComboBox(cboLangue4, 2, QStringLiteral("001"));
    LIB_ComboBox(cboLangue4, 2, QStringLiteral("003"));
    for (const char* code : {"001", "002", "003"})
        LIB_ComboTrouver(cboLangue4, QString::fromLatin1(code));
}

// The field check comes first, and a failure there ends the method before the table is read. Both
// boxes share lblSelLangue, so leaving txtBogue replaces the description shown for txtLangue.
void frmTestControles::validerLangue(rt::Control* boite)
{
    if (!LIB_ValiderChamp(*this, boite, true))
        return;
    bool accepter = LIB_ValiderSel(boite, QStringLiteral("VORTAB01"), QStringLiteral("VALEUR"),
                                   QStringLiteral("LANGUE"), lblSelLangue, QStringLiteral("DESCRIPTION"));
    // Called for both outcomes; the name "Langue" is given only when the value was refused.
    LIB_CtrlAnnuler(boite, accepter, accepter ? QString() : QStringLiteral("Langue"));
}

} // namespace vora
