// The frame of the grid print set-up dialogs: controls, form state, the rules of the option
// controls, the path chooser, the page set-up and the start of a print job.
#include "gridprint/frmParamImpBrs.h"

#include "gridprint/frmMiseEnPageImpression.h"
#include "gridprint/parametresimpression.h"

#include "print/libimpri.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/frmCheminFichier.h"
#include "core/masques.h"
#include "core/textes.h"
#include "runtime/controls.h"

namespace vora {

namespace {

// Builds the tabbed window of the grid print set-up and applies the rules that tie its option
// controls together. The constructor creates only the tabs whose index is not negative, so the
// controls of an absent tab stay null and shared code tests for that. Click and focus handlers
// then keep the number of fixed columns within what can be printed and refresh the preview and the
// page count. The column choice is kept as delimited text, and paper and margins as members
// changed by the page set-up. xLireOptions gathers controls and members into one set of options,
// while xInitialiserImpression opens the print job from the output, orientation and paper.
const QString kTagCase = QStringLiteral("[SAVEINI=0,!PASVIDE!]");
const QString kTagCaseCochee = QStringLiteral("[SAVEINI=-1,!PASVIDE!]");
const QString kTagIntervalle = QStringLiteral("[ANCVALEUR=][SAVEINI=1,!PASVIDE!][TYPE=NOMBRE(2),+]");
// Vertical step between two rows of the appearance frame; it exceeds the tallest control (315), so
// rows do not overlap.
constexpr int32_t kLigne = 330;

} // namespace

// The controls are created first and the handlers attached last, so the initial values set by the
// builders run no handler. A tab count of 4 selects the fuller variant, with the type of fixed
// columns and the bold last line.
frmParamImpBrs::frmParamImpBrs(const QString& nom, const Onglets& onglets) : rt::Form(nom), onglets_(onglets)
{
    setCaption(QStringLiteral("Imprimer - Description de l'impression"));
    setMinButton(false);
    setTag(QStringLiteral("[SAUVEPOSI]"));
    move(0, 0, 7200, 6840);

    lblEntSortie = add<rt::Label>(QStringLiteral("lblEntSortie"));
    lblEntSortie->setCaption(QStringLiteral("Sortie(L1320)"));
    lblEntSortie->move(120, 160, 1200, 255);
    cboSortie = add<rt::ComboBox>(QStringLiteral("cboSortie"));
    cboSortie->setStyle(rt::vbComboDropdownList);
    cboSortie->setTag(QStringLiteral("[TABLE=MANUEL,1]"));
    cboSortie->move(1400, 120, 2800, 315);

    ongParametre = add<rt::TabControl>(QStringLiteral("ongParametre"));
    ongParametre->setTag(QStringLiteral("[RESIZE=HW]"));
    ongParametre->move(120, 540, 6840, 4980);
    // The pages must exist before the builders below, each of which selects its own page by index.
    ongParametre->setTabs(onglets.nombre);

    if (onglets.colonnes >= 0)
        construireColonnes(onglets.colonnes);
    if (onglets.apparence >= 0)
        construireApparence(onglets.apparence, onglets.nombre == 4, onglets.nombre == 4);
    if (onglets.pressePapiers >= 0)
        construirePressePapiers(onglets.pressePapiers);
    if (onglets.fichier >= 0)
        construireFichier(onglets.fichier);
    // Each builder leaves its own page selected, so the first one is brought back here.
    ongParametre->setTab(0);

    lblEntNbPageHorizontale = add<rt::Label>(QStringLiteral("lblEntNbPageHorizontale"));
    lblEntNbPageHorizontale->setCaption(QStringLiteral("Nb. pages horizontales(L2780)"));
    lblEntNbPageHorizontale->setTag(QStringLiteral("[RESIZE=L]"));
    lblEntNbPageHorizontale->move(3600, 5640, 2000, 255);
    lblNbPageHorizontale = add<rt::Label>(QStringLiteral("lblNbPageHorizontale"));
    lblNbPageHorizontale->setCaption(QStringLiteral("Ne s'applique pas"));
    lblNbPageHorizontale->setTag(QStringLiteral("[RESIZE=L]"));
    lblNbPageHorizontale->move(5640, 5640, 1320, 255);

    cmdMiseEnPage = add<rt::CommandButton>(QStringLiteral("cmdMiseEnPage"));
    cmdMiseEnPage->setCaption(QStringLiteral("Mise en page(L2054)"));
    cmdMiseEnPage->setTag(QStringLiteral("[RESIZE=T]"));
    cmdMiseEnPage->move(120, 6000, 1600, 375);
    cmdImprimer = add<rt::CommandButton>(QStringLiteral("cmdImprimer"));
    cmdImprimer->setCaption(QStringLiteral("Imprimer(L485)"));
    cmdImprimer->setTag(QStringLiteral("[RESIZE=TL]"));
    cmdImprimer->move(4200, 6000, 1320, 375);
    cmdImprimer->setDefault(true);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Fermer(L52)"));
    cmdAnnuler->setTag(QStringLiteral("[RESIZE=TL]"));
    cmdAnnuler->move(5640, 6000, 1320, 375);
    cmdAnnuler->setCancel(true);

    cboSortie->onClick = [this] { cboSortie_Click(); };
    cmdImprimer->onClick = [this] { cmdImprimer_Click(); };
    cmdAnnuler->onClick = [this] { cmdAnnuler_Click(); };
    // The button exists only when the file tab was built.
    if (cmdSelChemin != nullptr)
        cmdSelChemin->onClick = [this] { cmdSelChemin_Click(); };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    onResize = [this] { LIB_FrmResize(*this); };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler_Click();
    };
    ongParametre->onClick = [this] {
        LIB_Onglet(*this, ongParametre);
        // The preview picture is on this page, so it is redrawn on arrival and shows the options
        // as they stand now.
        if (ongParametre->tab() == onglets_.apparence)
            xAfficherApercu();
    };
    // construireColonnes creates the list and the check box together, so one test covers both.
    if (lstColonneImp != nullptr) {
        lstColonneImp->onClick = [this] { lstColonneImp_Click(); };
        chkColonnesReduites->onClick = [this] { chkColonnesReduites_Click(); };
    }
    // Ties a check box to the label and number box of its interval: unticked, both are disabled,
    // and the preview follows. The pointers are captured by value because the handler outlives
    // this call.
    const auto regleIntervalle = [this](rt::CheckBox* c, rt::Label* l, rt::MaskEdBox* t) {
        c->onClick = [this, c, l, t] {
            const bool actif = LIB_CBool(LIB_LireCtrl(c));
            LIB_CtrlActif(l, actif);
            LIB_CtrlActif(t, actif);
            xAfficherApercu();
        };
    };
    regleIntervalle(chkLignesHorizontales, lblIntervalleLigneHor, txtIntervalleLigneHor);
    regleIntervalle(chkImpIntervalleOmbrage, lblIntervalleOmbrage, txtIntervalleOmbrage);
    // The loop skips null entries: chkImpLigneTotal, for one, exists only in the four-tab variant.
    for (rt::CheckBox* c : {chkImpGrille, chkLignesVerticales, chkOmbragerColFixe, chkOmbragerEntete, chkImpLigneTotal})
        if (c != nullptr)
            c->onClick = [this] { xAfficherApercu(); };
    if (cboTypeColonneFixe != nullptr)
        cboTypeColonneFixe->onClick = [this] {
            // The number of fixed columns can be typed only while the type's code is "0"; any
            // other code disables the box.
            LIB_CtrlActif(txtColonneFixe, LIB_LireCtrl(cboTypeColonneFixe) == QStringLiteral("0"));
        };
    // txtLignesSup is included for the general field check and the text selection, although
    // xValiderNombre has no rule of its own for it.
    for (rt::MaskEdBox* b : {txtIntervalleLigneHor, txtIntervalleOmbrage, txtColonneFixe, txtLignesSup})
        surveillerNombre(b);
}

// Gives a number box its behaviour on entering and leaving. The blank prompt set here goes with
// xLireTexteNombre, which removes underscores before a value is used.
void frmParamImpBrs::surveillerNombre(rt::MaskEdBox* boite)
{
    boite->setBlankPrompt();
    boite->onGotFocus = [boite] { LIB_SelectionnerTexte(boite, true); };
    boite->onLostFocus = [this, boite] { nombre_LostFocus(boite); };
}

// Builds the page with the list of columns to print and its two check boxes. The page's title
// depends on the variant, four tabs or not.
void frmParamImpBrs::construireColonnes(int16_t page)
{
    ongParametre->setTab(page);
    ongParametre->setTabCaption(page, onglets_.nombre == 4 ? QStringLiteral("Gén.(L2683)") : QStringLiteral("Rest(L95)"));
    fraColonnes = add<rt::Frame>(QStringLiteral("fraColonnes"), -1, ongParametre);
    fraColonnes->setCaption(QStringLiteral("Champs à imprimer(L2763)"));
    fraColonnes->move(120, 1260, 6600, 3120);
    lstColonneImp = add<rt::ListBox>(QStringLiteral("lstColonneImp"), -1, fraColonnes);
    // Several rows can be selected at once, which is why lstColonneImp_Click goes through the
    // whole list instead of reading one current row.
    lstColonneImp->setMultiSelect(2);
    lstColonneImp->move(120, 300, 6360, 2340);
    chkColonnesReduites = add<rt::CheckBox>(QStringLiteral("chkColonnesReduites"), -1, fraColonnes);
    chkColonnesReduites->setCaption(QStringLiteral("Ignorer les colonnes réduites(L2697)"));
    chkColonnesReduites->setTag(kTagCase);
    chkColonnesReduites->setValue(true);
    chkColonnesReduites->move(120, 2700, 5000, 255);
    chkImpEnteteSup = add<rt::CheckBox>(QStringLiteral("chkImpEnteteSup"), -1, ongParametre);
    chkImpEnteteSup->setCaption(QStringLiteral("Imprimer les en-têtes supplémentaires(L4076)"));
    chkImpEnteteSup->setTag(kTagCaseCochee);
    chkImpEnteteSup->setValue(true);
    chkImpEnteteSup->move(120, 4500, 6000, 255);
}

// Lays out the appearance frame from top to bottom, then the preview, the extra lines and the
// print title. The two flags add a row each, and the rows after an added one move down by kLigne.
void frmParamImpBrs::construireApparence(int16_t page, bool avecTypeColonneFixe, bool avecLigneTotal)
{
    ongParametre->setTab(page);
    ongParametre->setTabCaption(page, QStringLiteral("Imp / Ecran(L2684)"));
    fraApparence = add<rt::Frame>(QStringLiteral("fraApparence"), -1, ongParametre);
    fraApparence->setCaption(QStringLiteral("Apparence(L2774)"));
    fraApparence->move(120, 420, 3960, 3420);
    int32_t haut = 300;
    // Places a check box at the current row and moves haut, captured by reference, to the next
    // one. The order of the calls is therefore the order on the screen: 300, 630, 960 and so on.
    const auto caseACocher = [this, &haut](const QString& nom, const QString& texte) {
        auto* c = add<rt::CheckBox>(nom, -1, fraApparence);
        c->setCaption(texte);
        c->setTag(kTagCase);
        c->setValue(true);
        c->move(120, haut, 2700, 255);
        haut += kLigne;
        return c;
    };
    const auto nombre = [this](const QString& nom, const QString& tag, int32_t h) {
        auto* t = add<rt::MaskEdBox>(nom, -1, fraApparence);
        t->setTag(tag);
        t->move(3300, h - 30, 480, 315);
        return t;
    };
    // The width is worked out so that the label ends at 3240, just before the number boxes at
    // 3300: a label starting at 2880 is 360 wide.
    const auto etiquette = [this](const QString& nom, const QString& texte, int32_t gauche, int32_t h) {
        auto* l = add<rt::Label>(nom, -1, fraApparence);
        l->setCaption(texte);
        l->move(gauche, h, 3240 - gauche, 255);
        return l;
    };
    chkOmbragerEntete = caseACocher(QStringLiteral("chkOmbragerEntete"), QStringLiteral("Ombrager les titres(L2775)"));
    chkImpGrille = caseACocher(QStringLiteral("chkImpGrille"), QStringLiteral("Imprimer la bordure(L2670)"));
    chkLignesVerticales =
        caseACocher(QStringLiteral("chkLignesVerticales"), QStringLiteral("Imprimer les sep. verticales(L2777)"));
    // The row is noted before caseACocher moves on, so that the label and number box land beside
    // the check box: after three check boxes it is 300 + 3 x 330 = 1290.
    const int32_t hHor = haut;
    chkLignesHorizontales =
        caseACocher(QStringLiteral("chkLignesHorizontales"), QStringLiteral("Imprimer les sep. horizont.(L2776)"));
    lblIntervalleLigneHor = etiquette(QStringLiteral("lblIntervalleLigneHor"), QStringLiteral("Int.(L2678)"), 2880, hHor);
    txtIntervalleLigneHor = nombre(QStringLiteral("txtIntervalleLigneHor"), kTagIntervalle, hHor);
    if (avecTypeColonneFixe) {
        lblTypeColonneFixe = etiquette(QStringLiteral("lblTypeColonneFixe"), QStringLiteral("Nb. colonnes fixes(L2690)"), 120, haut);
        cboTypeColonneFixe = add<rt::ComboBox>(QStringLiteral("cboTypeColonneFixe"), -1, fraApparence);
        cboTypeColonneFixe->setStyle(rt::vbComboDropdownList);
        cboTypeColonneFixe->setTag(QStringLiteral("[TABLE=MANUEL,1]"));
        cboTypeColonneFixe->move(1800, haut - 30, 1980, 315);
        // The helpers for labels and number boxes do not move haut, so a row without a check box
        // has to do it itself.
        haut += kLigne;
    }
    lblNbColFixe = etiquette(QStringLiteral("lblNbColFixe"), QStringLiteral("Nombre de colonnes fixes(L2764)"), 120, haut);
    txtColonneFixe = nombre(QStringLiteral("txtColonneFixe"), QStringLiteral("[ANCVALEUR=][TYPE=NOMBRE(1),+]"), haut);
    haut += kLigne;
    chkOmbragerColFixe = caseACocher(QStringLiteral("chkOmbragerColFixe"), QStringLiteral("Ombrager les col. fixes(L2783)"));
    // Same precaution as for the horizontal lines: the row is 2610 with the type of fixed columns
    // shown and 2280 without it.
    const int32_t hOmbre = haut;
    chkImpIntervalleOmbrage =
        caseACocher(QStringLiteral("chkImpIntervalleOmbrage"), QStringLiteral("Imprimer un int. d'ombrage(L2784)"));
    lblIntervalleOmbrage = etiquette(QStringLiteral("lblIntervalleOmbrage"), QStringLiteral("Int.(L2678)"), 2880, hOmbre);
    txtIntervalleOmbrage = nombre(QStringLiteral("txtIntervalleOmbrage"), kTagIntervalle, hOmbre);
    // The last row, at 2940 when both flags are set, ends at 3195 and still fits the frame's
    // height of 3420; a further row would not.
    if (avecLigneTotal)
        chkImpLigneTotal = caseACocher(QStringLiteral("chkImpLigneTotal"), QStringLiteral("Dernière ligne en gras(L2672)"));

    fraApercu = add<rt::Frame>(QStringLiteral("fraApercu"), -1, ongParametre);
    fraApercu->setCaption(QStringLiteral("Aperçu(L2021)"));
    fraApercu->move(4200, 420, 2520, 2700);
    picAppercu = add<rt::PictureBox>(QStringLiteral("picAppercu"), -1, fraApercu);
    picAppercu->move(120, 300, 2280, 2280);
    lblEntLigneSup = add<rt::Label>(QStringLiteral("lblEntLigneSup"), -1, ongParametre);
    lblEntLigneSup->setCaption(QStringLiteral("Lignes supplémentaires(L2686)"));
    lblEntLigneSup->move(4200, 3300, 1800, 255);
    txtLignesSup = add<rt::MaskEdBox>(QStringLiteral("txtLignesSup"), -1, ongParametre);
    txtLignesSup->setTag(onglets_.nombre == 4 ? QStringLiteral("[ANCVALEUR=][SAVEINI=0,!PASVIDE!][TYPE=NOMBRE(1),+]")
                                              : QStringLiteral("[ANCVALEUR=][SAVEINI=0,!PASVIDE!][TYPE=NOMBRE(2),+]"));
    txtLignesSup->move(6120, 3270, 480, 315);
    lblDescriptionImpression = add<rt::Label>(QStringLiteral("lblDescriptionImpression"), -1, ongParametre);
    lblDescriptionImpression->setCaption(QStringLiteral("Titre de l'impression(L2778)"));
    lblDescriptionImpression->move(120, 4020, 2000, 255);
    txtDescriptionImpression = add<rt::TextBox>(QStringLiteral("txtDescriptionImpression"), -1, ongParametre);
    txtDescriptionImpression->setMaxLength(64);
    txtDescriptionImpression->move(2160, 3990, 4560, 315);
}

// Builds the clipboard page: titles or not, and the conversion. The list's tag depends on the
// variant, as does that of cboConversion on the file page, so the two change together.
void frmParamImpBrs::construirePressePapiers(int16_t page)
{
    ongParametre->setTab(page);
    ongParametre->setTabCaption(page, QStringLiteral("P.-p.(L2669)"));
    chkEnteteClipBoard = add<rt::CheckBox>(QStringLiteral("chkEnteteClipBoard"), -1, ongParametre);
    chkEnteteClipBoard->setCaption(QStringLiteral("Imprimer les en-têtes(L2693)"));
    chkEnteteClipBoard->setTag(kTagCaseCochee);
    chkEnteteClipBoard->setValue(true);
    chkEnteteClipBoard->move(240, 600, 4000, 255);
    lblConversionClipBoard = add<rt::Label>(QStringLiteral("lblConversionClipBoard"), -1, ongParametre);
    lblConversionClipBoard->setCaption(QStringLiteral("Conversion(L834)"));
    lblConversionClipBoard->move(240, 1020, 2000, 255);
    cboConversionClipBoard = add<rt::ComboBox>(QStringLiteral("cboConversionClipBoard"), -1, ongParametre);
    cboConversionClipBoard->setStyle(rt::vbComboDropdownList);
    cboConversionClipBoard->setTag(onglets_.nombre == 4 ? QStringLiteral("[TABLE=MANUEL,2]")
                                                        : QStringLiteral("[TABLE=VORTAB01,CONVCAR,DC,2]"));
    cboConversionClipBoard->move(2400, 980, 3000, 315);
}

// Builds the file page in rows 420 apart (600, 1020, 1440, 1860). The path button is created here
// only, hence the null test in the constructor.
void frmParamImpBrs::construireFichier(int16_t page)
{
    ongParametre->setTab(page);
    ongParametre->setTabCaption(page, QStringLiteral("Fic.(L260)"));
    const auto etiquette = [this](const QString& nom, const QString& texte, int32_t h) {
        auto* l = add<rt::Label>(nom, -1, ongParametre);
        l->setCaption(texte);
        l->move(240, h, 2000, 255);
        return l;
    };
    const auto liste = [this](const QString& nom, const QString& tag, int32_t h) {
        auto* c = add<rt::ComboBox>(nom, -1, ongParametre);
        c->setStyle(rt::vbComboDropdownList);
        c->setTag(tag);
        c->move(2400, h - 40, 3000, 315);
        return c;
    };
    lblNomFichier = etiquette(QStringLiteral("lblNomFichier"), QStringLiteral("Nom du fichier(L1727)"), 600);
    txtNomFichier = add<rt::TextBox>(QStringLiteral("txtNomFichier"), -1, ongParametre);
    txtNomFichier->setMaxLength(255);
    txtNomFichier->move(2400, 560, 3840, 315);
    cmdSelChemin = add<rt::CommandButton>(QStringLiteral("cmdSelChemin"), -1, ongParametre);
    cmdSelChemin->setCaption(QStringLiteral("..."));
    cmdSelChemin->move(6300, 560, 360, 315);
    lblDelimiteur = etiquette(QStringLiteral("lblDelimiteur"), QStringLiteral("Délimiteur(L1266)"), 1020);
    cboDelimiteur = liste(QStringLiteral("cboDelimiteur"), QStringLiteral("[TABLE=MANUEL,3]"), 1020);
    lblTableCar = etiquette(QStringLiteral("lblTableCar"), QStringLiteral("Table de caractères(L1322)"), 1440);
    cboTableCar = liste(QStringLiteral("cboTableCar"), QStringLiteral("[TABLE=MANUEL,2]"), 1440);
    lblConversion = etiquette(QStringLiteral("lblConversion"), QStringLiteral("Conversion(L834)"), 1860);
    cboConversion = liste(QStringLiteral("cboConversion"),
                          onglets_.nombre == 4 ? QStringLiteral("[TABLE=MANUEL,2]")
                                               : QStringLiteral("[TABLE=VORTAB01,CONVCAR,DC,2]"),
                          1860);
    chkImpEntete = add<rt::CheckBox>(QStringLiteral("chkImpEntete"), -1, ongParametre);
    chkImpEntete->setCaption(QStringLiteral("Imprimer les en-têtes(L2693)"));
    chkImpEntete->setTag(kTagCaseCochee);
    chkImpEntete->setValue(true);
    chkImpEntete->move(240, 2280, 4000, 255);
}

// Turns the code of the output list into a number. An empty or unreadable code gives 0, so callers
// need no separate test for a missing choice.
int16_t frmParamImpBrs::xSortie() const
{
    const QString code = LIB_LireCtrl(cboSortie).trimmed();
    bool ok = false;
    const int valeur = code.toInt(&ok);
    return ok ? static_cast<int16_t>(valeur) : int16_t{0};
}

namespace {

// A control that this variant does not have counts as unticked, so xLireOptions can read every
// option without knowing which tabs were built.
bool caseCochee(const rt::CheckBox* c)
{
    return c != nullptr && LIB_CBool(LIB_LireCtrl(c));
}

// The default serves both for a null control and for a box left blank, through xLireNombre.
int16_t entier(const rt::Control* c, int16_t defaut = 0)
{
    return static_cast<int16_t>(xLireNombre(c, defaut));
}

} // namespace

QString xLireTexteNombre(const rt::Control* controle)
{
    if (controle == nullptr)
        return QString();
    QString t = LIB_LireCtrl(controle);
    // Underscores are the prompt of an unfilled position: "1_" gives "1" and "__" gives an empty
    // text, which the validation then sees as blank.
    return t.remove(u'_').trimmed();
}

// Text that is not a whole number, the empty text included, gives the default; "7_" gives 7, since
// the prompt is removed first.
int32_t xLireNombre(const rt::Control* controle, int32_t defaut)
{
    bool ok = false;
    const int32_t v = xLireTexteNombre(controle).toInt(&ok);
    return ok ? v : defaut;
}

// Takes a snapshot of the set-up without changing anything. Ticks and numbers come from the
// controls at the time of the call; the column list, paper, margins and titles come from members
// that the handlers and the dialogs keep up to date.
OptionsImpression frmParamImpBrs::xLireOptions() const
{
    OptionsImpression o;
    o.Sortie = xSortie();
    o.OmbragerEntete = caseCochee(chkOmbragerEntete);
    o.ImprimerBordure = caseCochee(chkImpGrille);
    o.LignesVerticales = caseCochee(chkLignesVerticales);
    o.LignesHorizontales = caseCochee(chkLignesHorizontales);
    // A blank interval reads as 1, unlike the other numbers, which read as 0: xValiderNombre
    // accepts no interval below 1.
    o.IntervalleLigneHor = entier(txtIntervalleLigneHor, 1);
    o.TypeColonneFixe = entier(cboTypeColonneFixe);
    o.ColonneFixe = entier(txtColonneFixe);
    o.OmbragerColFixe = caseCochee(chkOmbragerColFixe);
    o.ImpIntervalleOmbrage = caseCochee(chkImpIntervalleOmbrage);
    o.IntervalleOmbrage = entier(txtIntervalleOmbrage, 1);
    o.ImpLigneTotal = caseCochee(chkImpLigneTotal);
    o.ColonnesReduites = caseCochee(chkColonnesReduites);
    o.LignesSup = entier(txtLignesSup);
    o.ListeColonnesImp = ListeColonnesImp;
    // This is the column number of the last selected row, not its position in the list.
    o.DerniereColonne = xDerniereColonneSelectionnee();
    o.FormatPapier = FormatPapier;
    o.OrientationPapier = OrientationPapier;
    o.MargeGauche = MargeGauche;
    o.MargeDroite = MargeDroite;
    o.TitreImpression = TitreImpression;
    o.OrganismeImpression = OrganismeImpression;
    o.ImprimerEntetesSup = ImprimerEntetesSup;
    return o;
}

bool frmParamImpBrs::xTitreSelectionne(const QString& titre) const
{
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function that takes the list of titles.
    return vora::xTitreSelectionne(ListeTitresImp, titre);
}

// Searches from the bottom, so the first hit is the last selected row, and returns the number
// stored with it. An empty list or one with no selection gives -1.
int16_t frmParamImpBrs::xDerniereColonneSelectionnee() const
{
    for (int16_t i = static_cast<int16_t>(lstColonneImp->listCount() - 1); i >= 0; --i)
        if (lstColonneImp->selected(i))
            return static_cast<int16_t>(lstColonneImp->itemData(i));
    return -1;
}

// Rebuilds both column lists from the selection, then brings the options that depend on it back in
// line.
void frmParamImpBrs::lstColonneImp_Click()
{
    // While the list is being filled, the flag keeps each change of selection from rebuilding the
    // texts from a half-filled list.
    if (RemplissageListe)
        return;
    ListeColonnesImp.clear();
    ListeTitresImp.clear();
    int16_t nbChoisis = 0;
    for (int16_t i = 0; i < lstColonneImp->listCount(); ++i) {
        if (!lstColonneImp->selected(i))
            continue;
        ++nbChoisis;
        // Each number has a "~" on both sides: columns 3 and 12 give "~3~~12~", so a search for
        // "~2~" cannot match inside 12.
        ListeColonnesImp += u'~' + QString::number(lstColonneImp->itemData(i)) + u'~';
        // Titles have only a closing "~" and are converted first: "Nom" and "Ville" give
        // "NOM~VILLE~".
        ListeTitresImp += LIB_MajSansAccent(lstColonneImp->list(i)) + u'~';
    }
    // There cannot be more fixed columns than chosen ones: with 3 fixed and 2 chosen, the box goes
    // down to 2. Choosing more columns later does not raise it again.
    if (nbChoisis < entier(txtColonneFixe)) {
        LIB_AffecterCtrl(txtColonneFixe, QString::number(nbChoisis));
        xAfficherApercu();
    }
    // The page count is left out during loading, when each change would otherwise work it out
    // again.
    if (!ChargementEnCours)
        xAfficherNbPagesHorizontales();
}

// Ticking the box can lower the number of printable columns, so the fixed columns are checked
// again; unticking it needs no such check.
void frmParamImpBrs::chkColonnesReduites_Click()
{
    if (!caseCochee(chkColonnesReduites))
        return;
    const int16_t n = xNbColonnesImprimables();
    // Only lowers the value: with 4 fixed columns and 3 printable ones, the box becomes 3.
    if (n < entier(txtColonneFixe))
        LIB_AffecterCtrl(txtColonneFixe, QString::number(n));
    // A blank box reads as 0 in the comparison above and passes it unnoticed, so it is filled with
    // an explicit "0" here.
    if (xLireTexteNombre(txtColonneFixe).isEmpty())
        LIB_AffecterCtrl(txtColonneFixe, QStringLiteral("0"));
}

// Reveals the page that belongs to an output and hides none. The printer and the screen share the
// appearance page; an unknown code, such as the 0 of xSortie, reveals nothing.
void frmParamImpBrs::xMontrerOngletsSortie(int16_t sortie)
{
    switch (sortie) {
    case SortieImprimante:
    case SortieEcran:
        ongParametre->setTabVisible(onglets_.apparence, true);
        break;
    case SortieFichier:
        ongParametre->setTabVisible(onglets_.fichier, true);
        break;
    case SortiePressePapiers:
        ongParametre->setTabVisible(onglets_.pressePapiers, true);
        break;
    default:
        break;
    }
}

// Applies the rule of each number box to its text without prompts. A refusal sets the message; an
// accepted value leaves it as it was, and the preview is redrawn only for an accepted interval or
// number of fixed columns.
bool frmParamImpBrs::xValiderNombre(rt::MaskEdBox* boite, const QString& valeur, QString& message)
{
    if (boite == txtIntervalleLigneHor || boite == txtIntervalleOmbrage) {
        if (valeur.isEmpty()) {
            message = EntLib(2765);
            return false;
        }
        // toInt gives 0 for text it cannot read, so such text is refused here together with 0.
        if (valeur.toInt() < 1) {
            message = EntLib(2766) + QStringLiteral(" 1");
            return false;
        }
        xAfficherApercu();
        return true;
    }
    if (boite == txtColonneFixe) {
        if (valeur.isEmpty()) {
            message = EntLib(2781);
            return false;
        }
        // The limit is the number of printable columns, itself allowed: with 5 of them, 5 passes
        // and 6 is refused. Zero means no fixed column and passes too.
        if (valeur.toInt() > xNbColonnesImprimables()) {
            message = EntLib(2707);
            return false;
        }
        xAfficherApercu();
        return true;
    }
    // Other boxes, such as txtLignesSup, have only the general check made before this call.
    return true;
}

// The general check runs first and ends the handling when it refuses. The box's own rule then
// decides, and LIB_CtrlAnnuler receives the verdict with its message, empty when the value is
// accepted.
void frmParamImpBrs::nombre_LostFocus(rt::MaskEdBox* boite)
{
    if (!LIB_ValiderChamp(*this, boite, true))
        return;
    QString message;
    bool accepter = xValiderNombre(boite, xLireTexteNombre(boite), message);
    LIB_CtrlAnnuler(boite, accepter, message);
}

void frmParamImpBrs::cmdSelChemin_Click()
{
    // Reserves the form for this button while the path dialog is open. Once it is granted, every
    // path must reach the release at the end.
    if (!LIB_FrmDisponible(*this, false, cmdSelChemin))
        return;
    frmCheminFichier::instance().LoadForm();
    const QString chemin =
        frmCheminFichier::instance().ShowForm(EntLib(290), QString(), QString(), false, false, QString());
    // An empty answer, as when no path was chosen, keeps the file name already typed.
    if (!chemin.trimmed().isEmpty())
        LIB_AffecterCtrl(txtNomFichier, chemin);
    frmCheminFichier::instance().UnloadForm();
    LIB_FrmDisponible(*this, true);
}

// Shared by the Close button and by the window's close request, so both end the dialog in the same
// way.
void frmParamImpBrs::cmdAnnuler_Click()
{
    LIB_FrmBouton(*this, cmdAnnuler);
}

// Opens the page set-up on this form's own paper and margin members. A caller that already holds
// the form passes False: the form is then neither reserved nor released here.
void frmParamImpBrs::cmdMiseEnPage_Click(bool occuper)
{
    if (occuper && !LIB_FrmDisponible(*this, false, cmdMiseEnPage))
        return;
    frmMiseEnPageImpression& dialogue = frmMiseEnPageImpression::instance();
    // ShowForm writes straight into the members and only on OK, so the preview is redrawn just in
    // that case; a failed LoadForm skips ShowForm.
    if (dialogue.LoadForm() && dialogue.ShowForm(FormatPapier, OrientationPapier, MargeGauche, MargeDroite))
        xAfficherApercu();
    // Runs whatever the answer was. The reference is dead afterwards and must not be used again.
    dialogue.UnloadForm();
    if (occuper)
        LIB_FrmDisponible(*this, true);
}

// Opens the print job and returns the answer of IMP_Initialise. The arguments are positional, so
// their order must follow that routine's declaration.
bool frmParamImpBrs::xInitialiserImpression(bool sansDialogue) const
{
    const int16_t sortie = xSortie();
    // Only the code "2" gives landscape; anything else, a blank included, prints in portrait.
    return IMP_Initialise(QVariant(sortie == SortieEcran), QVariant(OrientationPapier.trimmed() == QStringLiteral("2")),
                          QVariant(FormatPapier.trimmed() == QStringLiteral("1") ? 1 : 5), sansDialogue ? QVariant(true) : QVariant(),
                          QVariant(), QVariant(), QVariant(false), QString(), QString(), 0, true, 0, false, 0, false,
                          QString());
}

} // namespace vora
