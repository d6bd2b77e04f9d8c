// The message list form: its controls, the building members handed to the lists, ShowForm,
// the caller's buttons and the form's events.
#include "messages/frmMessages.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/combos.h"
#include "core/controles.h"
#include "core/disposition.h"
#include "core/message.h"
#include "core/souris.h"
#include "core/textes.h"
#include "datagrid/datagrid.h"
#include "runtime/buttons.h"
#include "runtime/controls.h"
#include "runtime/shapes.h"
#include "runtime/timer.h"

namespace vora {

namespace {

const QChar kNul(0);
constexpr int32_t kLargeurBouton = 1215;
constexpr int32_t kGris = 0x808080;
constexpr int32_t kBlanc = 0xFFFFFF;

} // namespace

// Builds the controls once. The members of index 0 (substitution label and combo, closing button,
// sort entry) are also the models from which the further members are loaded later, so they have to
// stay in place for the life of the form.
frmMessages::frmMessages() : rt::Form(QStringLiteral("frmMessages"))
{
    setMinButton(false);
    move(0, 0, 6690, 3690);

    lblEntVue = add<rt::Label>(QStringLiteral("lblEntVue"));
    lblEntVue->setCaption(QStringLiteral("Vue (L4195)"));
    lblEntVue->move(75, 150, 375, 195);
    lblEntVue->setAutoSize(true);
    cboVue = add<rt::ComboBox>(QStringLiteral("cboVue"));
    cboVue->setStyle(rt::vbComboDropdownList);
    cboVue->move(525, 75, 1605, 315);
    cboVue->setTag(QStringLiteral("[TABLE=MANUEL,2] [ANCVALEUR=]"));
    cboVue->setTabIndex(0);
    Line2 = add<rt::Line>(QStringLiteral("Line2"));
    Line2->setEnds(0, 435, 6750, 435);
    Line2->setBorderColor(kGris);
    Line2->setTag(QStringLiteral("[RESIZE=W]"));
    Line1 = add<rt::Line>(QStringLiteral("Line1"));
    Line1->setEnds(-75, 450, 6675, 450);
    Line1->setBorderColor(kBlanc);
    Line1->setTag(QStringLiteral("[RESIZE=W]"));
    lblEntChampSubst.append(add<rt::Label>(QStringLiteral("lblEntChampSubst"), 0));
    lblEntChampSubst[0]->move(75, 600, 1335, 195);
    lblEntChampSubst[0]->setAutoSize(true);
    cboChampSubst.append(add<rt::ComboBox>(QStringLiteral("cboChampSubst"), 0));
    cboChampSubst[0]->setStyle(rt::vbComboDropdownList);
    cboChampSubst[0]->move(1500, 525, 1605, 315);
    auto* grille = add<rt::DataGrid>(QStringLiteral("grdMessage"), 0);
    grille->move(75, 900, 6555, 2340);
    grille->setTag(QStringLiteral("[RESIZE=HW]"));
    grille->setTabIndex(1);
    cmdRecherche = add<rt::CommandButton>(QStringLiteral("cmdRecherche"));
    cmdRecherche->setCaption(QStringLiteral("RE"));
    cmdRecherche->setStyle(rt::vbButtonGraphical);
    cmdRecherche->move(75, 3300, 480, 330);
    cmdRecherche->setTag(QStringLiteral("[RESIZE=T]"));
    cmdRecherche->setTabIndex(2);
    cmdImprimerBrsMAn = add<rt::CommandButton>(QStringLiteral("cmdImprimerBrsMAn"));
    cmdImprimerBrsMAn->setCaption(QStringLiteral("IM"));
    cmdImprimerBrsMAn->setStyle(rt::vbButtonGraphical);
    cmdImprimerBrsMAn->move(600, 3300, 480, 330);
    cmdImprimerBrsMAn->setTag(QStringLiteral("[RESIZE=T]"));
    cmdFermer.append(add<rt::CommandButton>(QStringLiteral("cmdFermer"), 0));
    cmdFermer[0]->setCaption(QStringLiteral("Fermer(L52)"));
    cmdFermer[0]->move(5400, 3300, kLargeurBouton, 330);
    cmdFermer[0]->setTag(QStringLiteral("[RESIZE=LT]"));
    tmrAffiche = add<rt::Timer>(QStringLiteral("tmrAffiche"));
    // One-shot timer: started by the last substitution combo, it fires once the events in progress
    // are done. Several starts before that tick give a single refill of the grid.
    tmrAffiche->setInterval(1);
    tmrAffiche->setEnabled(false);

    MnuAff = add<rt::Menu>(QStringLiteral("MnuAff"));
    MnuAff->setCaption(QStringLiteral("Affichage(L48)"));
    mnuTris = add<rt::Menu>(QStringLiteral("mnuTris"), -1, MnuAff);
    mnuTris->setCaption(QStringLiteral("Tri(L49)"));
    mnuTri.append(add<rt::Menu>(QStringLiteral("mnuTri"), 0, mnuTris));
    mnuTri[0]->setCaption(QStringLiteral("Tri"));
    MnuSepare = add<rt::Menu>(QStringLiteral("MnuSepare"), -1, MnuAff);
    MnuSepare->setCaption(QStringLiteral("-"));
    MnuDefaut = add<rt::Menu>(QStringLiteral("MnuDefaut"), -1, MnuAff);
    MnuDefaut->setCaption(QStringLiteral("Largeur de champ par défaut(L50)"));

    // The model receives the form and the first grid here, before LoadForm builds any view.
    modele_.setEcran(this, grille);

    cboVue->onClick = [this] { cboVue_Click(); };
    cboChampSubst[0]->onClick = [this] { cboChampSubst_Click(0); };
    // Stopped before the work, otherwise it would tick again and again at its interval.
    tmrAffiche->onTimer = [this] {
        tmrAffiche->setEnabled(false);
        xAppliquerChoixSubst();
    };
    cmdFermer[0]->onClick = [this] { cmdFermer_Click(0); };
    cmdImprimerBrsMAn->onClick = [this] { cmdImprimerBrsMAn_Click(); };
    cmdRecherche->onClick = [this] {
        if (NbVues() > 0)
            modele_.vue().Browser->Recherche();
    };
    mnuTri[0]->onClick = [this] { mnuTri_Click(0); };
    MnuDefaut->onClick = [this] {
        if (NbVues() > 0)
            modele_.vue().Browser->LargeurColDefaut();
    };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    onResize = [this] { LIB_FrmResize(*this, hauteurMinimale_, largeurMinimale_); };
    // The close box counts as the last button: with three captions it presses index 2 and ShowForm
    // returns 3. It is also held back by views not yet looked at. Before the first ShowForm there
    // is no button count, and nothing is pressed.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode) && nbBoutons_ > 0)
            cmdFermer_Click(static_cast<int16_t>(nbBoutons_ - 1));
    };
}

bool frmMessages::LoadForm(int16_t iLargeurChampMessage, const QString& sTitresVues,
                           const std::optional<QString>& descOrganismeImpression, int16_t pModeInstance)
{
    // The form is loaded first, then the views are built, and only then can their grids be
    // connected.
    load();
    const bool ouvert = modele_.LoadForm(iLargeurChampMessage, sTitresVues, descOrganismeImpression, pModeInstance);
    xRelierGrilles();
    return ouvert;
}

void frmMessages::AjouterVue(const QString& pTitresVues, int16_t pLargeurChampMessage)
{
    modele_.AjouterVue(pTitresVues, pLargeurChampMessage);
    // Connects the new view's grid; the handlers of the earlier views are replaced by equal ones,
    // not added to.
    xRelierGrilles();
}

void frmMessages::UnloadForm()
{
    // The timer goes first: a tick after the views are released would make xAppliquerChoixSubst
    // work on a view that is gone.
    tmrAffiche->setEnabled(false);
    modele_.UnloadForm();
    unload();
    // The mode is read from the model while the form still exists; after liberer no member may be
    // touched.
    if (modele_.ModeInstance() == 0)
        InstanceGlobale<frmMessages>::liberer(this);
}

// Each view's grid relays its events to the view's grid object, looked up at each event: a
// grid outlives the lists of an unloaded form.
void frmMessages::xRelierGrilles()
{
    for (int16_t v = 0; v < NbVues(); ++v) {
        rt::DataGrid* g = modele_.vue(v).Grille;
        if (g == nullptr)
            continue;
        // Captures the view number, not the grid object, so that an event arriving after the views
        // were released finds null and is dropped.
        const auto grille = [this, v]() -> clsBrowserMan* {
            return v < NbVues() ? modele_.vue(v).Browser.get() : nullptr;
        };
        g->onUnboundReadData = [grille](rt::RowBuffer& b, const QVariant& d, bool avant) {
            if (clsBrowserMan* brs = grille())
                brs->UnboundReadData(b, d, avant);
        };
        g->onUnboundPositionData = [grille](const QVariant& d, int32_t n, QVariant& r) {
            if (clsBrowserMan* brs = grille())
                brs->UnboundPositionData(d, n, r);
        };
        g->onRowLoaded = [grille](const QVariant& b) {
            if (clsBrowserMan* brs = grille())
                brs->RowLoaded(b);
        };
        g->onKeyDown = [grille](int16_t& k, int16_t shift) {
            if (clsBrowserMan* brs = grille())
                brs->KeyDown(k, shift);
        };
        // Key presses pass through the form, which checks the current sort before opening the
        // search.
        g->onKeyPress = [this, v](int16_t& k) {
            if (v < NbVues())
                grdMessage_KeyPress(v, k);
        };
    }
}

// Typing in a grid opens its search, unless its current sort has nothing to search on.
void frmMessages::grdMessage_KeyPress(int16_t vue, int16_t& keyAscii)
{
    const ModeleMessages::Vue& v = modele_.vue(vue);
    // A sort number may be negative or beyond the view's sorts; both are treated like a sort
    // without a title, and the key is left alone.
    const int16_t tri = v.Browser->NoTri();
    if (tri < 0 || static_cast<size_t>(tri) >= v.Tris.size() || v.Tris[static_cast<size_t>(tri)].Titre.isEmpty())
        return;
    v.Browser->Recherche(keyAscii);
}

int16_t frmMessages::ShowForm(const QString& sTitreForm, bool, bool, const std::optional<QString>& sEntetesBoutons,
                              const std::optional<QString>& sEnteteBoutonCancel)
{
    LIB_Souris(11);
    setCaption(sTitreForm);
    // The default is one caption followed by its NUL, the form xInitBoutons expects.
    const QString entetes = sEntetesBoutons.value_or(EntLib(52) + kNul);
    const QString annuler = sEnteteBoutonCancel.value_or(EntLib(52));

    LIB_ComboBox(cboVue, 0);
    cboVue->setTag(LIB_EcrireTag(cboVue->tag(), QStringLiteral("ANCVALEUR"), QString()));
    // Starts from 1 so that the combo shrinks as well as grows: the loop widens it to the longest
    // title offered, plus 390 twips.
    cboVue->setWidth(1);
    largeurMinimale_ = 0;
    int16_t plusDeChamps = 0;
    int16_t vuesOffertes = 0;
    for (int16_t no = 0; no < NbVues(); ++no) {
        // xAjusterLargeurs and nbChampsSubst work on the current view, so each view is made
        // current in turn.
        modele_.setVueCourante(no);
        ModeleMessages::Vue& v = modele_.vue();
        // -1 stands for the lines of all groups, the state in which every view starts.
        v.GroupeAffiche = -1;
        if (v.Browser->NbRow() < 1) {
            // An empty view is not put in the combo, so the user could never open it; left
            // unmarked, it would keep cmdFermer_Click from closing the form.
            v.Consultee = true;
        } else {
            // The code is the view number on two digits, "03" for view 3, which cboVue_Click turns
            // back into a number.
            LIB_ComboBox(cboVue, 1, QStringLiteral("%1").arg(no, 2, 10, QLatin1Char('0')), v.Titre);
            ++vuesOffertes;
            const auto largeur = static_cast<int32_t>(std::lround(largeurTexte(v.Titre) + 390));
            if (cboVue->width() < largeur)
                cboVue->setWidth(largeur);
            // Widths are settled before Affiche, and largeurMinimale_ grows from view to view to
            // the widest need.
            xAjusterLargeurs();
            plusDeChamps = std::max(plusDeChamps, nbChampsSubst());
            v.Consultee = false;
            v.Browser->Affiche();
        }
        v.Browser->DescImpression = sTitreForm;
    }
    // Sized for the view with the most substitution fields: two fields give 2925 + 780 = 3705, and
    // the row of the view combo adds 465 below.
    hauteurMinimale_ = 2925.0F + 390.0F * static_cast<float>(plusDeChamps);
    // With nothing to show, the form stays hidden and the buttons are not rebuilt.
    if (vuesOffertes == 0) {
        boutonChoisi_ = -1;
        LIB_Souris();
        return -1;
    }

    // The combo is hidden only for a single view without a title.
    const bool avecVues = !modele_.vue(0).Titre.isEmpty() || NbVues() >= 2;
    LIB_CtrlVisible(lblEntVue, avecVues);
    LIB_CtrlVisible(cboVue, avecVues);
    if (avecVues)
        hauteurMinimale_ += 465;
    // Position of the first substitution combo; xInitChampsSubst places the other combos, the
    // labels and the grid from it.
    cboChampSubst[0]->setTop(avecVues ? 540 : 75);

    // Has to come before the first view is selected: xInitChampsSubst numbers the tab order from
    // the last button.
    xInitBoutons(entetes, annuler);

    // The loop left the last view current; cboVue_Click takes the current view as the one being
    // left, so it starts from view 0.
    modele_.setVueCourante(0);
    cboVue->setListIndex(0);
    // The first entry is not always view 0: if that one is empty, the combo starts at "01" and
    // view 1 is the one marked.
    modele_.vue(static_cast<int16_t>(xLIB_LireCombo(cboVue).toInt())).Consultee = true;

    LIB_PosiCurseur(*this);
    LIB_Souris();
    // Blocks until a button hides the form; cmdFermer_Click has set boutonChoisi_ by then.
    show(rt::vbModal);
    LIB_Souris(11);
    // Cancels a refill still waiting when the form was closed.
    tmrAffiche->setEnabled(false);
    LIB_Souris();
    return boutonChoisi_;
}

void frmMessages::xInitBoutons(const QString& sEntetesBoutons, const QString& sEnteteBoutonCancel)
{
    // One place more than there are NULs, enough even if the last caption lacks its own; the list
    // is then cut to the number of captions extracted.
    QStringList captions(static_cast<qsizetype>(sEntetesBoutons.count(kNul) + 1));
    const int16_t n = LIB_ExtraireValeur(sEntetesBoutons, captions, QString(kNul));
    captions = captions.mid(0, n);
    if (captions.isEmpty())
        captions.append(EntLib(52));
    nbBoutons_ = static_cast<int16_t>(captions.size());

    // Buttons remain from one showing to the next, so only the missing ones are loaded. Each
    // handler keeps its own index by value.
    while (cmdFermer.size() < nbBoutons_) {
        const auto i = static_cast<int16_t>(cmdFermer.size());
        rt::CommandButton* b = load(*cmdFermer[0], i);
        b->onClick = [this, i] { cmdFermer_Click(i); };
        cmdFermer.append(b);
    }
    // Surplus buttons leave the list before they are unloaded. The first always stays, since at
    // least one caption is guaranteed above.
    while (cmdFermer.size() > nbBoutons_)
        unloadControl(cmdFermer.takeLast());

    for (int16_t i = 0; i < nbBoutons_; ++i) {
        rt::CommandButton* b = cmdFermer[i];
        b->setVisible(true);
        b->setCaption(captions.at(i));
        // Set on each button, so that one which answered Esc in an earlier showing loses that
        // role. If no caption matches, none answers Esc.
        b->setCancel(captions.at(i) == sEnteteBoutonCancel);
        // Follows the tab indexes 0 to 2 of the view combo, the grid and the search button.
        b->setTabIndex(static_cast<int16_t>(i + 3));
    }
    // From the right edge leftwards: each button 75 twips left of its neighbour.
    cmdFermer.last()->setLeft(width() - 1395);
    // With a form width of 6690 the last button starts at 5295 and its neighbour at 5295 - 1215 -
    // 75 = 4005.
    for (int16_t i = static_cast<int16_t>(nbBoutons_ - 2); i >= 0; --i)
        cmdFermer[i]->setLeft(cmdFermer[i + 1]->left() - kLargeurBouton - 75);
    // 1290 is one button and its gap; the two extra places leave room for the search and print
    // buttons on the left. Three buttons need 6450.
    largeurMinimale_ = std::max(largeurMinimale_, static_cast<float>((nbBoutons_ + 2) * 1290));
}

void frmMessages::cmdFermer_Click(int16_t index)
{
    if (index < 0 || index >= cmdFermer.size() || !LIB_FrmSortir(*this, cmdFermer[index], true))
        return;
    // All views must have been opened, whichever button is pressed; otherwise the message is shown
    // and the form stays open.
    for (int16_t no = 0; no < NbVues(); ++no) {
        if (!modele_.vue(no).Consultee) {
            LIB_Message(QStringLiteral("Il y a au moins une vue que vous n'avez pas consulté"), 6);
            return;
        }
    }
    // The result counts from 1, and it is stored before hide() lets ShowForm continue.
    boutonChoisi_ = static_cast<int16_t>(index + 1);
    hide();
}

void frmMessages::cmdImprimerBrsMAn_Click()
{
    if (!LIB_FrmDisponible(*this, false, cmdImprimerBrsMAn))
        return;
    // The grid object prints its view with its own title and organisation line.
    if (NbVues() > 0)
        modele_.vue().Browser->ImprimerGrille();
    // Pairs with the call with false above and is reached even when there is no view to print.
    LIB_FrmDisponible(*this, true);
}

} // namespace vora
