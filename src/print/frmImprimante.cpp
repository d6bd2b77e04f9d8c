// The printer dialog: the printer, its paper format, bin and duplex mode from the printers
// collection, copies and page range, the page offsets of VORMRG01 and the kept settings.
#include "print/frmImprimante.h"

#include "print/libimpri.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/combos.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/dialogue.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/souris.h"
#include "core/textes.h"
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"

#include "printer/picturecanvas.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "runtime/controls.h"
#include "runtime/screen.h"

#include <cmath>

namespace vora {

namespace {

// Lets the user choose a job's printer and its settings, and shift the print on the paper.
// LoadForm notes the current printer's state, opens the request on the stored offsets and fills
// the printer list; xChangerImprimante then makes the selected printer current and rebuilds all
// that depends on it, as it does again at each change of printer. Choices act on the shared
// prn::printer() while the dialog is open, so leaving without OK has to put the noted state back.
// On OK, ShowForm stores the offsets, fills the shared ChoixImprimante and writes the kept
// settings. UnloadForm comes last and closes the request.
const QString kSection = QStringLiteral("frmImprimante");
const QString kFichierUsager = QStringLiteral("VORAUSR.INI");
// Code of the item shown when a list has nothing to offer. While a list holds it,
// xChangerImprimante keeps OK disabled and cboPapier_Click does nothing.
const QString kAucun = QStringLiteral("999999");
// One press of an arrow, in twips: 45 / 1440 is 1/32 of an inch.
constexpr float kPas = 45.0f;
constexpr float kPouce = 1440.0f;
// LoadForm accepts this status: the dialog then works without stored offsets. Any other failure to
// open makes it answer False.
constexpr int16_t kStatutTableAbsente = 204;

// Codes in the lists are six characters wide, so 7 becomes 000007; LIB_CLng or LIB_CInt turns them
// back into numbers.
QString code6(int32_t n)
{
    return Remplir(QVariant(n), QStringLiteral("0"), 6);
}

QString lireReglage(const QString& cle, const QString& defaut)
{
    QString valeur;
    LIB_LireProfile(kSection, cle, defaut, valeur, kFichierUsager);
    return valeur;
}

// A combo's item of that code selected; false when no item carries it.
bool choisir(rt::ComboBox* combo, const QString& code)
{
    const int16_t i = xLIB_ChercherCode(combo, code, false);
    // An unknown code leaves the selection as it was, since setListIndex is not called.
    return i >= 0 && combo->setListIndex(i);
}

void placeholder(rt::ComboBox* combo)
{
    LIB_ComboBox(combo, 1, kAucun, EntLib(4617));
    choisir(combo, kAucun);
}

} // namespace

// 11 gives 11, 8.5 gives 8½ and 8.3 keeps its one decimal. The exact comparison with 0.5 works
// because the sizes come already rounded to one decimal, and a half has an exact binary value.
QString xFormaterPouce(double pouces)
{
    const double entier = std::trunc(pouces);
    if (pouces == entier)
        return LIB_CStr(QVariant(entier));
    if (std::fabs(pouces - entier) == 0.5)
        return LIB_FormaterNombre(LIB_CStr(QVariant(entier)), false, 0) + QStringLiteral("½");
    return LIB_FormaterNombre(LIB_CStr(QVariant(pouces)), false, 1);
}

// Fills the list with one item a bin, a six-digit number followed by up to 24 characters of its
// name, and returns how many it wrote. Entries already in a longer list stay after those, so a
// caller goes by the count and not by the list's size.
int16_t IMP_RetourneMatSourceDePapier(QStringList& MatSourceDepapier)
{
    const QString nom = prn::printer().DeviceName();
    const int32_t n = prn::DeviceCapabilities(nom, prn::DC_BINNAMES);
    if (n <= 0)
        return 0;
    const auto caps = prn::deviceCapabilities(nom);
    if (!caps)
        return 0;
    int16_t compte = 0;
    for (const prn::PaperBinInfo& bac : caps->bins) {
        if (compte >= n)
            break;
        const QString item = code6(bac.number) + bac.name.left(24);
        if (compte < MatSourceDepapier.size())
            MatSourceDepapier[compte] = item;
        else
            MatSourceDepapier.append(item);
        ++compte;
    }
    return compte;
}

frmImprimante::frmImprimante() : rt::Form(QStringLiteral("frmImprimante"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Paramètres d'impression(L1729)"), 6360, 5520);

    auto* bande = add<rt::PictureBox>(QStringLiteral("Picture1"));
    bande->move(120, 60, 6060, 855);
    Label4 = add<rt::Label>(QStringLiteral("Label4"), -1, bande);
    Label4->setCaption(QStringLiteral("Format demandé(L4480)"));
    Label4->move(60, 60, 1800, 255);
    lblFormatDemander = add<rt::Label>(QStringLiteral("lblFormatDemander"), -1, bande);
    lblFormatDemander->setTag(QStringLiteral("[COULCH]"));
    lblFormatDemander->move(1920, 60, 4000, 735);

    ongImpression = add<rt::TabControl>(QStringLiteral("ongImpression"));
    ongImpression->move(120, 1000, 6060, 3660);
    ongImpression->setTabs(2);
    ongImpression->setTabCaption(0, QStringLiteral("Général(L1081)"));
    ongImpression->setTabCaption(1, QStringLiteral("Marges(L2055)"));
    // The builders name ongImpression as parent but no tab, so each one's tab is selected before
    // it runs. The first tab is selected again at the end, for display.
    ongImpression->setTab(0);
    construireGeneral();
    ongImpression->setTab(1);
    construireMarges();
    ongImpression->setTab(0);

    chkSavePrinter = add<rt::CheckBox>(QStringLiteral("chkSavePrinter"));
    chkSavePrinter->setCaption(QStringLiteral("Conserver l'imprimante et la source de papier (L4616)"));
    chkSavePrinter->move(120, 4720, 6060, 255);
    cmdOk = add<rt::CommandButton>(QStringLiteral("cmdOk"));
    cmdOk->setCaption(QStringLiteral("OK(L19)"));
    cmdOk->move(3300, 5040, 1365, 375);
    cmdOk->setDefault(true);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler(L20)"));
    cmdAnnuler->move(4800, 5040, 1365, 375);
    cmdAnnuler->setCancel(true);

    cmdOk->onClick = [this] { LIB_FrmBouton(*this, cmdOk); };
    cmdAnnuler->onClick = [this] { LIB_FrmBouton(*this, cmdAnnuler); };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    // Closing the window runs the Cancel button's own handler, so both ways out give ShowForm the
    // same answer.
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler->onClick();
    };
    ongImpression->onClick = [this] { LIB_Onglet(*this, ongImpression); };
}

void frmImprimante::construireGeneral()
{
    const auto etiquette = [this](const QString& nom, const QString& texte, int32_t haut) {
        auto* l = add<rt::Label>(nom, -1, ongImpression);
        l->setCaption(texte);
        l->move(240, haut, 2400, 255);
    };
    const auto liste = [this](const QString& nom, int32_t haut) {
        auto* c = add<rt::ComboBox>(nom, -1, ongImpression);
        c->setStyle(rt::vbComboDropdownList);
        c->setTag(QStringLiteral("[TABLE=MANUEL,6]"));
        c->move(2700, haut, 3120, 315);
        return c;
    };
    etiquette(QStringLiteral("lblImprimante"), QStringLiteral("Imprimante(L592)"), 540);
    cboImprimante = liste(QStringLiteral("cboImprimante"), 500);
    // Sorted by name, so an item's place says nothing of the printer's index in prn::Printers();
    // the item's code carries that index.
    cboImprimante->setSorted(true);
    etiquette(QStringLiteral("lblFormatPapier"), QStringLiteral("Format de papier(L1837)"), 1000);
    cboFormatPapier = liste(QStringLiteral("cboFormatPapier"), 960);
    etiquette(QStringLiteral("lblSourceDePapier"), QStringLiteral("Source de papier (L4094)"), 1460);
    cboSourceDePapier = liste(QStringLiteral("cboSourceDePapier"), 1420);
    etiquette(QStringLiteral("lblRectoVerso"), QStringLiteral("Imprimer en recto verso (L4095)"), 1920);
    cboRectoVerso = liste(QStringLiteral("cboRectoVerso"), 1880);
    etiquette(QStringLiteral("lblNbCopies"), QStringLiteral("Nombre de copies (L3032)"), 2380);
    txtNbCopies = add<rt::MaskEdBox>(QStringLiteral("txtNbCopies"), -1, ongImpression);
    txtNbCopies->setTag(QStringLiteral("[TYPE=NOMBRE(3,0,+)]"));
    txtNbCopies->move(2700, 2340, 600, 315);
    etiquette(QStringLiteral("lblPageDebut"), QStringLiteral("Imprimer de la page (L4574)"), 2840);
    txtPageDebut = add<rt::MaskEdBox>(QStringLiteral("txtPageDebut"), -1, ongImpression);
    txtPageDebut->setTag(QStringLiteral("[TYPE=NOMBRE(5,0,+)]"));
    txtPageDebut->move(2700, 2800, 800, 315);
    auto* a = add<rt::Label>(QStringLiteral("lblPageFin"), -1, ongImpression);
    a->setCaption(QStringLiteral("à (L115)"));
    a->move(3600, 2840, 500, 255);
    txtPageFin = add<rt::MaskEdBox>(QStringLiteral("txtPageFin"), -1, ongImpression);
    txtPageFin->setTag(QStringLiteral("[TYPE=NOMBRE(5,0,+)]"));
    txtPageFin->move(4200, 2800, 800, 315);

    // The duplex list has no handler: its choice reaches the printer only when ShowForm reads it
    // after OK. The paper and bin lists act on the printer at once, which lets it refuse a value
    // while the dialog is open.
    cboImprimante->onClick = [this] { cboImprimante_Click(); };
    cboFormatPapier->onClick = [this] { cboPapier_Click(cboFormatPapier, true); };
    cboSourceDePapier->onClick = [this] { cboPapier_Click(cboSourceDePapier, false); };
    for (rt::MaskEdBox* boite : {txtNbCopies, txtPageDebut, txtPageFin}) {
        boite->setBlankPrompt();
        boite->onGotFocus = [boite] { LIB_SelectionnerTexte(boite, true); };
        boite->onLostFocus = [this, boite] { nombre_LostFocus(boite); };
    }
}

// Controls left without a position here get theirs from xPositionnerPapier, because it depends on
// the paper's orientation.
void frmImprimante::construireMarges()
{
    shpPapier = add<rt::Shape>(QStringLiteral("shpPapier"), -1, ongImpression);
    shpPapier->setFillStyle(0);
    shpPapier->setFillColor(static_cast<int32_t>(0x80000010)); // the shadow colour
    picPapier = add<rt::PictureBox>(QStringLiteral("picPapier"), -1, ongImpression);
    picPapier->move(1200, 825, 1565, 2025);
    picPapier->setBackColor(0xFFFFFF);
    lblMarge1 = add<rt::Label>(QStringLiteral("lblMarge1"), -1, ongImpression);
    lblMarge1->setCaption(QStringLiteral("Haut (L2056)"));
    lblMargeHaut = add<rt::Label>(QStringLiteral("lblMargeHaut"), -1, ongImpression);
    lblMargeHaut->setTag(QStringLiteral("[COULCH]"));
    lblMarge2 = add<rt::Label>(QStringLiteral("lblMarge2"), -1, ongImpression);
    lblMarge2->setCaption(QStringLiteral("Gauche(L2017)"));
    lblMarge2->move(120, 1500, 1000, 255);
    lblMargeGauche = add<rt::Label>(QStringLiteral("lblMargeGauche"), -1, ongImpression);
    lblMargeGauche->setTag(QStringLiteral("[COULCH]"));
    lblMargeGauche->move(120, 1800, 1000, 255);

    const auto fleche = [this](const QString& nom, const QString& texte) {
        auto* b = add<rt::CommandButton>(nom, -1, ongImpression);
        b->setCaption(texte);
        b->setStyle(1);
        return b;
    };
    cmdHaut = fleche(QStringLiteral("cmdHaut"), QStringLiteral("FH"));
    cmdBas = fleche(QStringLiteral("cmdBas"), QStringLiteral("FB"));
    cmdGauche = fleche(QStringLiteral("cmdGauche"), QStringLiteral("FG"));
    cmdDroite = fleche(QStringLiteral("cmdDroite"), QStringLiteral("FD"));
    cmdDefaut = add<rt::CommandButton>(QStringLiteral("cmdDefaut"), -1, ongImpression);
    cmdDefaut->setCaption(QStringLiteral("Defaut(L1840)"));
    cmdDefaut->move(4350, 3000, 1215, 375);

    // Negative steps go up and left, matching offsets that are added to the top and left margins.
    cmdHaut->onClick = [this] { deplacer(0, -kPas); };
    cmdBas->onClick = [this] { deplacer(0, kPas); };
    cmdGauche->onClick = [this] { deplacer(-kPas, 0); };
    cmdDroite->onClick = [this] { deplacer(kPas, 0); };
    cmdDefaut->onClick = [this] { cmdDefaut_Click(); };
}

bool frmImprimante::LoadForm(bool Paysage, float LargeurPapierEnPouce, float HauteurPapierEnPouce,
                             bool PremettreChangementMarges, int32_t GestionRectoVerso,
                             const QString& CleSauvegardeMarges, bool PermettreIntervalleDebut,
                             int32_t PageMax)
{
    LIB_Souris(11);
    prn::Printer& p = prn::printer();
    p.setTrackDefault(true);
    // Taken before anything below touches the printer, since remettreImprimante returns to exactly
    // these values.
    avant_ = Avant{prn::findPrinter(p.DeviceName()), p.PaperSize(), p.PaperBin(), p.Copies(),
                   p.Duplex(), p.Orientation()};
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);

    LIB_AffecterCtrl(txtPageDebut, QStringLiteral("1"));
    LIB_AffecterCtrl(txtPageFin, LIB_CStr(QVariant(PageMax)));
    LIB_CtrlActif(txtPageDebut, PermettreIntervalleDebut);

    paysage_ = Paysage;
    largeur_ = LargeurPapierEnPouce;
    hauteur_ = HauteurPapierEnPouce;
    gestionRectoVerso_ = GestionRectoVerso;
    cle_ = CleSauvegardeMarges;
    // -1 means that offsets are neither read nor stored; xChangerImprimante and
    // enregistrerDecalages both test it.
    requete_ = -1;
    ongImpression->setTabVisible(1, PremettreChangementMarges);

    bool chargee = true;
    if (PremettreChangementMarges) {
        xPositionnerPapier();
        if (!cle_.isEmpty()) {
            const int16_t statut = LIB_OuvrirSqlEcriture(
                requete_, QStringLiteral("VORMRG01"),
                QStringLiteral("LOGICIEL = @LOGICIEL AND CODEIMPRESSION = @CODEIMPRESSION AND "
                               "NOMIMPRIMANTE = @NOMIMPRIMANTE ORDER BY VORMRG01_P"),
                false);
            if (statut == 0) {
                // Gives the request its three parameters at once, with an empty printer name.
                // xChangerImprimante puts in the real name before each read.
                xSubstituerImprimante(QString());
            } else {
                requete_ = -1;
                if (statut != kStatutTableAbsente) {
                    LIB_Message(EntLib(819) + u' ' + QString::number(statut), 13);
                    // The lists are still filled after this failure; only the answer tells the
                    // caller of it.
                    chargee = false;
                }
            }
        }
    }

    QString format = LIB_CStr(QVariant(largeur_)) + QStringLiteral(" (") + EntLib(209)
                     + QStringLiteral(")  x  ") + LIB_CStr(QVariant(hauteur_)) + QStringLiteral(" (")
                     + EntLib(369) + QStringLiteral(")\r\n") + (Paysage ? EntLib(1117) : EntLib(1116));
    if (GestionRectoVerso == 1)
        format += QStringLiteral("\r\n") + EntLib(4482);
    else if (GestionRectoVerso == 2)
        format += QStringLiteral("\r\n") + EntLib(4483);
    lblFormatDemander->setCaption(format);

    EnrChoixImprimante& choix = impression().ChoixImprimante;
    if (choix.Imprimante.isEmpty())
        choix.Imprimante = p.DeviceName();

    const bool garder = LIB_CBool(lireReglage(QStringLiteral("SaveNomImprimante"), QStringLiteral("-1")));
    chkSavePrinter->setValue(garder ? rt::vbChecked : rt::vbUnchecked);
    // With the box unticked the dialog starts from the current printer, one copy and no kept bin.
    // -1 then matches no bin with a number from 0 up, so the first bin is selected.
    if (garder) {
        imprimanteGardee_ = lireReglage(QStringLiteral("NomImprimante"), p.DeviceName());
        sourceGardee_ = LIB_CLng(lireReglage(QStringLiteral("NumeroPaperBin"), QStringLiteral("-1")));
        copiesGardees_ = LIB_CLng(lireReglage(QStringLiteral("NombreDeCopie"), QStringLiteral("1")));
    } else {
        imprimanteGardee_ = p.DeviceName();
        sourceGardee_ = -1;
        copiesGardees_ = 1;
    }

    // Selecting an item by code can fire the same click as the user would. The flag silences the
    // handlers while the lists are being filled.
    remplissage_ = true;
    LIB_ComboBox(cboImprimante, 0);
    const QList<prn::PrinterDevice>& imprimantes = prn::Printers();
    for (qsizetype i = 0; i < imprimantes.size(); ++i)
        LIB_ComboBox(cboImprimante, 1, code6(int32_t(i)), imprimantes[i].deviceName);
    // The kept printer may no longer be installed; the current one then takes its place.
    int index = prn::findPrinter(imprimanteGardee_);
    if (index < 0)
        index = prn::findPrinter(p.DeviceName());
    choisir(cboImprimante, code6(index));
    remplissage_ = false;

    // Called directly because the selection above was made with the handlers silenced, and
    // cboImprimante_Click also ignores clicks while the form is hidden.
    xChangerImprimante();
    LIB_Souris();
    return chargee;
}

// Names and values are two lists matched by position, each entry ended by a NUL, so both must keep
// the same order. Only the printer's name varies while the dialog is open.
void frmImprimante::xSubstituerImprimante(const QString& nom)
{
    // The lists replace the request's whole set of parameters: all three each time.
    LIB_SubstSQL(requete_, 3, QStringLiteral("LOGICIEL\0CODEIMPRESSION\0NOMIMPRIMANTE\0"),
                 ctx().PrefixeProduit + u'\0' + cle_ + u'\0' + nom + u'\0');
}

void frmImprimante::cboImprimante_Click()
{
    if (remplissage_ || !visible())
        return;
    if (!LIB_FrmDisponible(*this, false, cboImprimante))
        return;
    xChangerImprimante();
    LIB_FrmDisponible(*this, true);
}

// Setting the printer comes first: the capabilities, margins and lists that follow are all read
// from the current printer.
void frmImprimante::xChangerImprimante()
{
    LIB_Souris(11);
    prn::setPrinter(LIB_CLng(xLIB_LireCombo(cboImprimante)));
    prn::Printer& p = prn::printer();
    const QString nom = p.DeviceName();

    // A printer that makes one copy at most gets a fixed 1. copiesGardees_ is left alone, so the
    // user's count comes back on choosing a printer that can make several.
    if (prn::DeviceCapabilities(nom, prn::DC_COPIES) <= 1) {
        LIB_AffecterCtrl(txtNbCopies, QStringLiteral("1"));
        LIB_CtrlActif(txtNbCopies, false);
    } else {
        LIB_AffecterCtrl(txtNbCopies, LIB_CStr(QVariant(copiesGardees_)));
        LIB_CtrlActif(txtNbCopies, true);
    }

    // The mean of the two opposite unprintable edges serves as the margin without offset: 360 on
    // the left and 180 on the right give 270 twips.
    const QMarginsF marges = p.device().unprintableTwips;
    margeH_ = LIB_CInt(QVariant((marges.left() + marges.right()) / 2));
    margeV_ = LIB_CInt(QVariant((marges.top() + marges.bottom()) / 2));

    // Cleared first, so that a printer without a stored row starts from zero and not from the
    // previous printer's offsets. Offsets moved but not confirmed by OK are lost on a change of
    // printer.
    decalageGauche_ = 0;
    decalageHaut_ = 0;
    if (requete_ != -1) {
        xSubstituerImprimante(nom);
        if (LIB_LireSQL(requete_, SQL_PREMIER, SQL_NOLOCK) == 0) {
            decalageGauche_ = LIB_CSng(LIB_Champ(requete_, QStringLiteral("DECALAGEGAUCHE")));
            decalageHaut_ = LIB_CSng(LIB_Champ(requete_, QStringLiteral("DECALAGEHAUT")));
        }
    }
    // The values as read, kept so that enregistrerDecalages writes only when the user has changed
    // something.
    luGauche_ = decalageGauche_;
    luHaut_ = decalageHaut_;

    xAfficherMarges();
    remplissage_ = true;
    xRemplirFormatPapier();
    xRemplirSourceDePapier();
    xRemplirRectoVerso();
    remplissage_ = false;

    const bool ok = xLIB_LireCombo(cboRectoVerso) != kAucun && xLIB_LireCombo(cboFormatPapier) != kAucun
                    && xLIB_LireCombo(cboSourceDePapier) != kAucun;
    cmdOk->setEnabled(ok);
    // The lists were filled with their handlers silenced, so the selected bin and paper have not
    // reached the printer yet. Each is set only when it differs from what the printer already has.
    if (ok) {
        const int16_t bac = LIB_CInt(xLIB_LireCombo(cboSourceDePapier));
        if (p.PaperBin() != bac)
            p.setPaperBin(bac);
        const int16_t papier = LIB_CInt(xLIB_LireCombo(cboFormatPapier));
        if (p.PaperSize() != papier)
            p.setPaperSize(papier);
    }
    LIB_Souris(0);
}

// Lists the printer's formats and selects the one that fits the job's paper, or the first when
// none fits. A format that fits also locks the list.
void frmImprimante::xRemplirFormatPapier()
{
    LIB_ComboBox(cboFormatPapier, 0);
    const QString nom = prn::printer().DeviceName();
    const int32_t n = prn::DeviceCapabilities(nom, prn::DC_PAPERS);
    QString choisi;
    QString premier;
    if (n > 0) {
        const auto caps = prn::deviceCapabilities(nom);
        const QList<prn::PaperFormat> formats = caps ? caps->papers : QList<prn::PaperFormat>{};
        for (qsizetype i = 0; i < formats.size() && i < n; ++i) {
            const prn::PaperFormat& f = formats[i];
            // Tenths of a millimetre to inches, rounded to one decimal: 2159 x 2794 gives 8.5 x
            // 11, and 2100 x 2970 gives 8.3 x 11.7.
            const double w = LIB_Arrondir(f.tenthsOfMm.width() / 254.0, 1);
            const double h = LIB_Arrondir(f.tenthsOfMm.height() / 254.0, 1);
            const QString code = code6(f.code);
            if (premier.isEmpty())
                premier = code;
            LIB_ComboBox(cboFormatPapier, 1, code,
                         f.name.left(64) + QStringLiteral(" - (") + xFormaterPouce(w) + QStringLiteral(" x ")
                             + xFormaterPouce(h) + u' ' + EntLib(1842) + u')');
            // Letter (1) and legal (5) are recognised by code and exact size, and win over a
            // format of the same size met earlier. The loop ends there, so later formats are not
            // listed; the list is locked in that case anyway.
            if ((f.code == 1 && largeur_ == 8.5f && hauteur_ == 11.0f)
                || (f.code == 5 && largeur_ == 8.5f && hauteur_ == 14.0f)) {
                choisi = code;
                break;
            }
            // Otherwise the first format that agrees to one decimal is taken. A job of 8.27 x
            // 11.69 rounds to 8.3 x 11.7 and so finds a format of 2100 x 2970 tenths of a
            // millimetre.
            if (choisi.isEmpty() && w == LIB_Arrondir(largeur_, 1) && h == LIB_Arrondir(hauteur_, 1))
                choisi = code;
        }
    }
    if (premier.isEmpty())
        placeholder(cboFormatPapier);
    else
        choisir(cboFormatPapier, choisi.isEmpty() ? premier : choisi);
    LIB_CtrlActif(cboFormatPapier, choisi.isEmpty());
}

// Takes apart the items made by IMP_RetourneMatSourceDePapier: the first six characters are the
// code, the rest the text. A bin without a name gets a fixed text. The list can be used only when
// there are at least two bins.
void frmImprimante::xRemplirSourceDePapier()
{
    LIB_ComboBox(cboSourceDePapier, 0);
    QStringList bacs;
    const int16_t n = IMP_RetourneMatSourceDePapier(bacs);
    QString premier;
    bool gardeeTrouvee = false;
    for (int16_t i = 0; i < n; ++i) {
        const QString code = bacs[i].left(6);
        const QString texte = bacs[i].mid(6);
        LIB_ComboBox(cboSourceDePapier, 1, code, texte.isEmpty() ? EntLib(4618) : texte);
        if (premier.isEmpty())
            premier = code;
        if (LIB_CLng(code) == sourceGardee_)
            gardeeTrouvee = true;
    }
    LIB_CtrlActif(cboSourceDePapier, n > 1);
    // The kept bin is selected only on the printer it was kept for, because the same number can
    // mean another bin on another printer. Elsewhere, or when the bin is gone, the first one is
    // taken.
    if (n == 0)
        placeholder(cboSourceDePapier);
    else if (prn::printer().DeviceName() == imprimanteGardee_ && gardeeTrouvee)
        choisir(cboSourceDePapier, code6(sourceGardee_));
    else
        choisir(cboSourceDePapier, premier);
}

void frmImprimante::xRemplirRectoVerso()
{
    prn::Printer& p = prn::printer();
    const int32_t duplex = prn::DeviceCapabilities(p.DeviceName(), prn::DC_DUPLEX);
    LIB_ComboBox(cboRectoVerso, 0);
    QList<int16_t> essais;
    // What the job asks for sets the values to try: 0 leaves the choice open, 1 allows one side
    // only and 2 allows the two double-sided modes only.
    switch (gestionRectoVerso_) {
    case 0: essais = {1, 2, 3}; break;
    case 1: essais = {1}; break;
    case 2: essais = {2, 3}; break;
    default: break;
    }
    const int16_t avant = p.Duplex();
    QString premier;
    for (const int16_t valeur : essais) {
        // One-sided printing is offered without asking the printer. The other modes must be
        // reported by the printer and accepted by setDuplex, which changes the printer; hence the
        // mode noted before the loop and put back after it.
        const bool offert = valeur == 1 || (duplex != 0 && p.setDuplex(valeur));
        if (!offert)
            continue;
        const QString code = code6(valeur);
        LIB_ComboBox(cboRectoVerso, 1, code, valeur == 1 ? EntLib(513) : valeur == 2 ? EntLib(4096) : EntLib(4097));
        if (premier.isEmpty())
            premier = code;
    }
    p.setDuplex(avant);
    // Happens when the job wants both sides and the printer has no such mode. The user is told and
    // one-sided printing is selected; its code is a real one, so it does not keep OK disabled.
    if (premier.isEmpty()) {
        premier = code6(1);
        LIB_ComboBox(cboRectoVerso, 1, premier, EntLib(513));
        choisir(cboRectoVerso, premier);
        LIB_Message(EntLib(4623) + QStringLiteral("\r\n") + EntLib(4624), 6);
    } else {
        choisir(cboRectoVerso, premier);
    }
    LIB_CtrlActif(cboRectoVerso, cboRectoVerso->listCount() > 1 && xLIB_LireCombo(cboRectoVerso) != kAucun);
}

// Sets the small paper upright or on its side and places the controls around it. largeur_ and
// hauteur_ are the upright paper's, so they change places for landscape.
void frmImprimante::xPositionnerPapier()
{
    const int32_t haut = paysage_ ? 1050 : 825;
    const int32_t largeur = paysage_ ? 2025 : 1565;
    const int32_t hauteur = paysage_ ? 1565 : 2025;
    picPapier->move(picPapier->left(), haut, largeur, hauteur);
    prn::PictureCanvas& dessin = picPapier->drawing();
    dessin.setWidth(largeur);
    dessin.setHeight(hauteur);
    // The drawing is scaled to the real paper in twips: 8.5 x 11 inches upright gives 12240 x
    // 15840. xAfficherMarges can then draw its lines at the margins' own values.
    dessin.setScaleWidth((paysage_ ? hauteur_ : largeur_) * kPouce);
    dessin.setScaleHeight((paysage_ ? largeur_ : hauteur_) * kPouce);
    dessin.setForeColor(0x0000FF);
    dessin.setDrawStyle(2);
    shpPapier->move(picPapier->left() + 75, haut + 75, largeur, hauteur);
    lblMarge1->move(picPapier->left(), haut - 300, 800, 255);
    lblMargeHaut->move(picPapier->left() + 850, haut - 300, 800, 255);
    const int32_t g = paysage_ ? 4975 : 4575;
    cmdHaut->move(g, 1200, 375, 375);
    cmdBas->move(g, 2000, 375, 375);
    cmdGauche->move(paysage_ ? 4750 : 4350, 1600, 375, 375);
    cmdDroite->move(paysage_ ? 5200 : 4800, 1600, 375, 375);
    ongImpression->setTab(0);
}

// Shows each margin as the printer's own plus the offset: 270 twips and one step of 45 make 315,
// or 0.2188 inch. The labels, the two lines and the arrows are all renewed here, so each change of
// an offset ends with this call.
void frmImprimante::xAfficherMarges()
{
    const auto pouces = [](float twips) {
        return LIB_FormaterNombre(LIB_CStr(QVariant(LIB_Arrondir(twips / kPouce, 4))), false, 4);
    };
    xLIB_EcrireEtiquette(lblMargeGauche, pouces(margeH_ + decalageGauche_));
    xLIB_EcrireEtiquette(lblMargeHaut, pouces(margeV_ + decalageHaut_));

    prn::PictureCanvas& dessin = picPapier->drawing();
    // The lines of the previous position are wiped first, or they would stay beside the new ones.
    dessin.Cls();
    const double y = margeV_ + decalageHaut_;
    const double x = margeH_ + decalageGauche_;
    dessin.Line(0, y, dessin.ScaleWidth(), y);
    dessin.Line(x, 0, x, dessin.ScaleHeight());
    dessin.Refresh();

    // The arrows hold the offsets in range, as deplacer itself checks nothing. With a margin of
    // 270, up stops after six steps at -270, a margin of zero, and down after 22 steps at 270 +
    // 720 = 990.
    cmdHaut->setEnabled(decalageHaut_ > -margeV_);
    cmdBas->setEnabled(decalageHaut_ < margeV_ + 720);
    cmdGauche->setEnabled(decalageGauche_ > -margeH_);
    cmdDroite->setEnabled(decalageGauche_ < margeH_ + 720);
}

void frmImprimante::deplacer(float dx, float dy)
{
    decalageGauche_ += dx;
    decalageHaut_ += dy;
    xAfficherMarges();
}

// Only the offsets in memory go back to zero; a stored row is deleted by enregistrerDecalages once
// OK is given.
void frmImprimante::cmdDefaut_Click()
{
    if (!LIB_FrmDisponible(*this, false, cmdDefaut))
        return;
    decalageGauche_ = 0;
    decalageHaut_ = 0;
    xAfficherMarges();
    LIB_FrmDisponible(*this, true);
}

// Tries the choice on the printer at once. When the printer refuses it, the user is told and
// LIB_CtrlAnnuler is called with the handlers silenced, so that a selection put back is not tried
// in its turn.
void frmImprimante::cboPapier_Click(rt::ComboBox* combo, bool format)
{
    if (remplissage_)
        return;
    const QString code = xLIB_LireCombo(combo);
    if (code == kAucun)
        return;
    prn::Printer& p = prn::printer();
    bool accepte = format ? p.setPaperSize(LIB_CInt(code)) : p.setPaperBin(LIB_CInt(code));
    if (!accepte) {
        LIB_Message(EntLib(4617), 6);
        remplissage_ = true;
        LIB_CtrlAnnuler(combo, accepte);
        remplissage_ = false;
        return;
    }
    LIB_CtrlAnnuler(combo, accepte);
}

// A number of copies must be above zero. For the pages, the box just left must be above zero and
// the end not before the start, so 5 to 3 is refused whichever box was left last.
void frmImprimante::nombre_LostFocus(rt::MaskEdBox* boite)
{
    // Checked only, so that a value our own rule refuses can still give the previous one back.
    if (LIB_FrmAnnulerActif(*this) || !LIB_ValiderChamp(*this, boite, true))
        return;
    const int32_t valeur = LIB_CLng(LIB_LireCtrl(boite));
    bool accepte = true;
    QString message;
    if (boite == txtNbCopies) {
        accepte = valeur > 0;
        message = EntLib(3032);
    } else {
        const int32_t debut = LIB_CLng(LIB_LireCtrl(txtPageDebut));
        const int32_t fin = LIB_CLng(LIB_LireCtrl(txtPageFin));
        accepte = fin >= debut && valeur > 0;
        message = EntLib(4092);
    }
    LIB_CtrlAnnuler(boite, accepte, accepte ? QString() : message);
    // Remembered so that xChangerImprimante can propose the same count for the next printer.
    if (accepte && boite == txtNbCopies)
        copiesGardees_ = valeur;
}

bool frmImprimante::ShowForm(float& DecalageGauche, float& DecalageHaut)
{
    LIB_Souris(0);
    LIB_PosiCurseur(*this);
    show(rt::vbModal);
    LIB_Souris();
    // Without OK the caller's two offsets and ChoixImprimante stay untouched, and the printer
    // returns to its state from before LoadForm.
    if (!LIB_FrmOkActif(*this)) {
        remettreImprimante();
        return false;
    }

    prn::Printer& p = prn::printer();
    // Stores under the current printer's name, which is still the one chosen in the dialog.
    enregistrerDecalages();

    EnrChoixImprimante& choix = impression().ChoixImprimante;
    choix.Imprimante = p.DeviceName();
    choix.SourceDePapier = p.PaperBin();
    // Copies and duplex mode are set on the printer and then read back, so ChoixImprimante holds
    // what the printer has and not merely what was asked.
    p.setCopies(LIB_CInt(LIB_LireCtrl(txtNbCopies)));
    choix.NbCopies = p.Copies();
    p.setDuplex(LIB_CInt(xLIB_LireCombo(cboRectoVerso)));
    choix.RectoVerso = p.Duplex();
    choix.PageDebut = LIB_CLng(LIB_LireCtrl(txtPageDebut));
    choix.PageFin = LIB_CLng(LIB_LireCtrl(txtPageFin));

    DecalageGauche = decalageGauche_;
    DecalageHaut = decalageHaut_;

    const bool garder = chkSavePrinter->value() == rt::vbChecked;
    LIB_EcrireProfile(kSection, QStringLiteral("SaveNomImprimante"),
                      garder ? QStringLiteral("True") : QStringLiteral("False"), kFichierUsager);
    // With the box unticked only the flag is written; the printer, bin and copies kept earlier
    // stay in the file, and LoadForm ignores them.
    if (garder) {
        LIB_EcrireProfile(kSection, QStringLiteral("NomImprimante"), p.DeviceName(), kFichierUsager);
        LIB_EcrireProfile(kSection, QStringLiteral("NumeroPaperBin"), LIB_CStr(QVariant(p.PaperBin())),
                          kFichierUsager);
        LIB_EcrireProfile(kSection, QStringLiteral("NombreDeCopie"),
                          QString::number(LIB_CLng(LIB_LireCtrl(txtNbCopies))), kFichierUsager);
    }
    return true;
}

// Writes nothing when there is no request or the offsets are as read. Both back at zero delete the
// row, since a printer without a row starts from zero anyway; other values change the row or add
// it.
void frmImprimante::enregistrerDecalages()
{
    if (requete_ == -1 || (decalageGauche_ == luGauche_ && decalageHaut_ == luHaut_))
        return;
    const QString nom = prn::printer().DeviceName();
    if (decalageGauche_ == 0 && decalageHaut_ == 0) {
        xLIB_SupprimerEnrParametres(
            QStringLiteral("VORMRG01"),
            QStringLiteral("LOGICIEL = @LOGICIEL AND CODEIMPRESSION = @CODEIMPRESSION AND NOMIMPRIMANTE = @NOMIMPRIMANTE"),
            {{QStringLiteral("LOGICIEL"), ctx().PrefixeProduit}, {QStringLiteral("CODEIMPRESSION"), cle_},
             {QStringLiteral("NOMIMPRIMANTE"), nom}},
            true);
        return;
    }
    // The request is pointed at the chosen printer and read again: status 0 leads to a change of
    // the row found, 9 to a new row with its three keys. Any other status writes nothing.
    xSubstituerImprimante(nom);
    const int16_t statut = LIB_LireSQL(requete_, SQL_PREMIER, 1024);
    if (statut == 0) {
        LIB_InitChamp(requete_, QStringLiteral("DECALAGEGAUCHE"), QVariant(decalageGauche_));
        LIB_InitChamp(requete_, QStringLiteral("DECALAGEHAUT"), QVariant(decalageHaut_));
        LIB_ModifierEnr(requete_, true);
    } else if (statut == 9) {
        LIB_InitEnr(requete_);
        LIB_InitChamp(requete_, QStringLiteral("LOGICIEL"), ctx().PrefixeProduit);
        LIB_InitChamp(requete_, QStringLiteral("CODEIMPRESSION"), cle_);
        LIB_InitChamp(requete_, QStringLiteral("NOMIMPRIMANTE"), nom);
        LIB_InitChamp(requete_, QStringLiteral("DECALAGEGAUCHE"), QVariant(decalageGauche_));
        LIB_InitChamp(requete_, QStringLiteral("DECALAGEHAUT"), QVariant(decalageHaut_));
        LIB_AjouterEnr(requete_, true);
    }
}

// The printer must be made current before its settings are put back, as they are set on whichever
// printer is current. If it was not found at loading or cannot be selected now, nothing is
// touched, so another printer does not receive these values.
void frmImprimante::remettreImprimante()
{
    if (avant_.index < 0 || !prn::setPrinter(avant_.index))
        return;
    prn::Printer& p = prn::printer();
    p.setPaperSize(avant_.papier);
    p.setPaperBin(avant_.source);
    p.setCopies(avant_.copies);
    p.setDuplex(avant_.rectoVerso);
    p.setOrientation(avant_.orientation);
}

// The request is closed while its number can still be read from the instance; after liberer no
// member may be used.
void frmImprimante::UnloadForm()
{
    LIB_FermerSQL(requete_);
    unload();
    InstanceGlobale<frmImprimante>::liberer(this);
}

} // namespace vora
