// The print set-up dialog of the hand-filled grid: its life cycle, the output choice, the
// print button's run under the progress panel, and the grid's side of the column list, the
// row range and the page counts.
#include "gridprint/frmParamImpBrsMan.h"

#include "gridprint/ConstImpBrs.h"
#include "gridprint/compositionMan.h"

#include "grids/clsBrowserMan.h"
#include "print/libimpri.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/souris.h"
#include "runtime/controls.h"
#include "runtime/system.h"

namespace vora {

namespace {

const QString kSection = QStringLiteral("IMPRESSION_BRS_MAN");
const QString kFichier = QStringLiteral("VORAUSR.INI");
const QChar kNul(u'\0');

// "a\0b\0..." from the items.
QString liste(const QStringList& items)
{
    QString texte;
    for (const QString& item : items)
        texte += item + kNul;
    return texte;
}

QString textes(std::initializer_list<int32_t> numeros)
{
    QStringList items;
    for (int32_t n : numeros)
        items.append(EntLib(n));
    return items.join(u' ');
}

frmParamImpBrs::Onglets ongletsMan()
{
    return frmParamImpBrs::Onglets{4, 0, 1, 2, 3};
}

int32_t nombre(const rt::Control* c)
{
    return xLireNombre(c);
}

} // namespace

void frmParamImpBrsMan::Installer()
{
    clsBrowserMan::DialogueImpression() = &frmParamImpBrsMan::ImprimerGrilleDe;
}

void frmParamImpBrsMan::ImprimerGrilleDe(clsBrowserMan& grille)
{
    rt::Form* proprietaire = grille.NomForm();
    if (proprietaire == nullptr)
        return;
    frmParamImpBrsMan& dialogue = instance();
    if (dialogue.LoadForm(*proprietaire, grille, grille.SaveDescImpression()))
        dialogue.ShowForm(grille.DescImpression, grille.DescOrganisme);
    dialogue.UnloadForm();
}

frmParamImpBrsMan::frmParamImpBrsMan() : frmParamImpBrs(QStringLiteral("frmParamImpBrsMan"), ongletsMan())
{
    ongParametre->setTab(0);
    const auto etiquette = [this](const QString& nom, const QString& texte, int32_t gauche) {
        auto* l = add<rt::Label>(nom, -1, ongParametre);
        l->setCaption(texte);
        l->move(gauche, 540, 1500, 255);
        return l;
    };
    const auto boite = [this](const QString& nom, int32_t gauche) {
        auto* t = add<rt::MaskEdBox>(nom, -1, ongParametre);
        t->setTag(QStringLiteral("[ANCVALEUR=][TYPE=NOMBRE(6),+]"));
        t->move(gauche, 500, 1000, 315);
        surveillerNombre(t);
        return t;
    };
    lblRangeDeb = etiquette(QStringLiteral("lblRangeDeb"), QStringLiteral("Ligne de debut(L2679)"), 120);
    txtRangeDeb = boite(QStringLiteral("txtRangeDeb"), 1680);
    lblRangeFin = etiquette(QStringLiteral("lblRangeFin"), QStringLiteral("Ligne de fin(L2680)"), 3000);
    txtRangeFin = boite(QStringLiteral("txtRangeFin"), 4560);
    ongParametre->setTab(0);

    cboSortie->onClick = [this] { cboSortie_Click(); };
    cmdImprimer->onClick = [this] { cmdImprimer_Click(); };
    cmdMiseEnPage->onClick = [this] { cmdMiseEnPage_Click(false); };
}

bool frmParamImpBrsMan::LoadForm(rt::Form& pNomForm, clsBrowserMan& pBrwImprimer, bool pSaveDescImpression)
{
    ChargementEnCours = true;
    grille_ = &pBrwImprimer;
    NomForm = &pNomForm;
    SaveDescImpression = pSaveDescImpression;
    LIB_Souris(11);
    LIB_InitFormSimple(*this, false, 0);
    LIB_FrmLirePosi(*this);

    RemplirComboImp(cboSortie, liste({"1", "2", "3", "4"}),
                    liste({EntLib(592), EntLib(593), EntLib(260), EntLib(2669)}));
    RemplirComboImp(cboTypeColonneFixe, liste({"0", "1"}), liste({EntLib(2688), EntLib(2689)}));
    RemplirComboImp(cboDelimiteur, liste({"009", "032", "044", "059", "126", "064", "000"}),
                    liste({EntLib(2694), EntLib(1339), ",", ";", "~", "@", EntLib(513)}));
    RemplirComboImp(cboConversionClipBoard, liste({"01", "02"}), liste({EntLib(2187), EntLib(3335)}));
    RemplirComboImp(cboConversion, liste({"01", "02"}), liste({EntLib(2187), EntLib(3335)}));
    RemplirComboImp(cboTableCar, liste({"01", "02", "03"}),
                    liste({EntLib(2187), textes({3336, 4079, 3337}), textes({3337, 4079, 3336})}));

    xLireValeurParDefautDansIni(kSection, kFichier);
    QString section = name();
    xLireMiseEnPageDansIni(section);

    LIB_Souris();
    ChargementEnCours = false;
    return true;
}

bool frmParamImpBrsMan::ShowForm(const QString& pDescImpression, const QString& pDescOrganisme)
{
    LIB_Souris(11);
    const QString saisi = LIB_LireCtrl(txtDescriptionImpression);
    if (!saisi.trimmed().isEmpty())
        TitreImpression = saisi;
    else if (!pDescImpression.trimmed().isEmpty())
        TitreImpression = pDescImpression;
    else
        TitreImpression = NomForm->caption();
    setCaption(EntLib(485) + QStringLiteral(" - ") + TitreImpression);
    OrganismeImpression = pDescOrganisme;
    LIB_AffecterCtrl(txtDescriptionImpression, TitreImpression.left(64));

    xRemplirListeColonnes();
    LIB_AffecterCtrl(txtLignesSup, QStringLiteral("0"));
    LIB_AffecterCtrl(cboDelimiteur, QStringLiteral("009"));
    LIB_AffecterCtrl(cboConversion, QStringLiteral("01"));
    LIB_AffecterCtrl(cboTableCar, QStringLiteral("01"));
    LIB_AffecterCtrl(cboConversionClipBoard, QStringLiteral("01"));
    if (lstColonneImp->selCount() < nombre(txtColonneFixe))
        LIB_AffecterCtrl(txtColonneFixe, QString::number(lstColonneImp->selCount()));
    if (xLireTexteNombre(txtColonneFixe).isEmpty())
        LIB_AffecterCtrl(txtColonneFixe, QStringLiteral("0"));
    LIB_CtrlActif(chkOmbragerColFixe,
                  LIB_LireCtrl(cboTypeColonneFixe) == QStringLiteral("1") || nombre(txtColonneFixe) != 0);
    for (rt::MaskEdBox* b : {txtIntervalleOmbrage, txtIntervalleLigneHor}) {
        const QString v = xLireTexteNombre(b);
        if (v.isEmpty() || v == QStringLiteral("0"))
            LIB_AffecterCtrl(b, QStringLiteral("1"));
    }
    LIB_AffecterCtrl(txtRangeDeb, QStringLiteral("1"));
    LIB_AffecterCtrl(txtRangeFin, LIB_CStr(QVariant(grille_->NbRow())));
    xAfficherApercu();
    xAfficherNbPagesHorizontales();
    Etat.NbLignesEntetesSup = 0;
    LIB_PosiCurseur(*this, false);
    LIB_Souris();
    LIB_FrmAfficher(*this);
    return false;
}

void frmParamImpBrsMan::UnloadForm()
{
    xEcrireValeurParDefautDansIni(kSection, kFichier);
    QString section = name();
    xEcrireMiseEnPageDansIni(section);
    LIB_FrmEcrirePosi(*this);
    InstanceGlobale<frmParamImpBrsMan>::liberer(this);
}

OptionsImpression frmParamImpBrsMan::xLireOptions() const
{
    OptionsImpression o = frmParamImpBrs::xLireOptions();
    o.RangeDeb = nombre(txtRangeDeb);
    o.RangeFin = nombre(txtRangeFin);
    return o;
}

QString frmParamImpBrsMan::xNomGrid() const
{
    return grille_ == nullptr ? QString() : grille_->NomGrid();
}

void frmParamImpBrsMan::xRemplirListeColonnes()
{
    RemplissageListe = true;
    const int32_t n0 = nombre(txtColonneFixe);
    lstColonneImp->clear();
    const bool sansReduites = LIB_CBool(LIB_LireCtrl(chkColonnesReduites));
    for (int16_t i = 0; i < grille_->NbCol(); ++i) {
        const QVariant col(static_cast<int>(i));
        if (!grille_->VisibleCol(col) || (sansReduites && grille_->LargeurCol(col) <= 150))
            continue;
        const QString titre = xRemplacerSautLigne(grille_->DescEnteteCol(col), QStringLiteral(" ")).trimmed();
        lstColonneImp->addItem(titre);
        const auto item = static_cast<int16_t>(lstColonneImp->listCount() - 1);
        lstColonneImp->setItemData(item, i);
        lstColonneImp->setSelected(item, xTitreSelectionne(titre));
    }
    if (lstColonneImp->selCount() == 0)
        for (int16_t i = 0; i < lstColonneImp->listCount(); ++i)
            lstColonneImp->setSelected(i, true);
    RemplissageListe = false;
    lstColonneImp_Click();
    LIB_AffecterCtrl(txtColonneFixe, n0 > lstColonneImp->selCount() ? QStringLiteral("1") : QString::number(n0));
}

int16_t frmParamImpBrsMan::xNbColonnesImprimables() const
{
    if (grille_ == nullptr)
        return 0;
    EtatImpressionGrille etat;
    const OptionsImpression options = xLireOptions();
    return CompositionGrilleMan(*grille_, options, etat).xNbColonnesImprimables();
}

void frmParamImpBrsMan::xAfficherNbPagesHorizontales()
{
    const int16_t sortie = xSortie();
    if (sortie != SortieImprimante && sortie != SortieEcran) {
        xLIB_EcrireEtiquette(lblNbPageHorizontale, EntLib(2785));
        return;
    }
    if (xInitialiserImpression(true)) {
        const OptionsImpression options = xLireOptions();
        CompositionGrilleMan composition(*grille_, options, Etat);
        composition.xPreparerMiseEnPage(false);
        xLIB_EcrireEtiquette(lblNbPageHorizontale, LIB_CStr(QVariant(composition.xCalculerNbPagesHorizontales())));
    }
    // The measure draws nothing: the printer starts no document and a screen job leaves no
    // print file behind.
    EtatImpression& e = impression();
    if (e.SortieImpression && e.SortieImpression->SortieEcran()) {
        e.SortieImpression->FermerFicImpression();
        e.SortieImpression->SupprimerFicImpression();
    }
    IMP_FinDocument();
    IMP_fin();
}

bool frmParamImpBrsMan::xValiderRangees(QString& message) const
{
    const QString deb = xLireTexteNombre(txtRangeDeb);
    const QString fin = xLireTexteNombre(txtRangeFin);
    if (deb.isEmpty() || fin.isEmpty()) {
        message = EntLib(799);
        return false;
    }
    const int32_t d = deb.toInt();
    const int32_t f = fin.toInt();
    if (d <= 0) {
        message = EntLib(2698);
        return false;
    }
    if (f > grille_->NbRow()) {
        message = EntLib(2699) + u' ' + QString::number(grille_->NbRow());
        return false;
    }
    if (f < d) {
        message = EntLib(2700);
        return false;
    }
    return true;
}

bool frmParamImpBrsMan::xValiderNombre(rt::MaskEdBox* boite, const QString& valeur, QString& message)
{
    if (boite == txtLignesSup) {
        if (valeur.isEmpty())
            LIB_AffecterCtrl(txtLignesSup, QStringLiteral("0"));
        return true;
    }
    if (boite == txtRangeDeb || boite == txtRangeFin)
        return xValiderRangees(message);
    const bool accepte = frmParamImpBrs::xValiderNombre(boite, valeur, message);
    if (accepte && boite == txtColonneFixe)
        LIB_CtrlActif(chkOmbragerColFixe, valeur.toInt() != 0);
    return accepte;
}

void frmParamImpBrsMan::cboSortie_Click()
{
    ongParametre->setTabVisible(0, true);
    ongParametre->setTab(0);
    for (int16_t t = 1; t <= 3; ++t)
        ongParametre->setTabVisible(t, false);
    LIB_CtrlActif(txtLignesSup, false);
    LIB_CtrlActif(lblEntLigneSup, false);
    LIB_CtrlActif(cmdMiseEnPage, false);
    const int16_t sortie = xSortie();
    if (sortie < SortieImprimante || sortie > SortiePressePapiers)
        return;
    xMontrerOngletsSortie(sortie);
    if (sortie == SortieImprimante || sortie == SortieEcran) {
        LIB_CtrlActif(txtLignesSup, true);
        LIB_CtrlActif(lblEntLigneSup, true);
    }
    if (!ChargementEnCours)
        xAfficherNbPagesHorizontales();
    if (sortie == SortieImprimante || sortie == SortieEcran)
        LIB_CtrlActif(cmdMiseEnPage, true);
}

void frmParamImpBrsMan::cmdImprimer_Click()
{
    LIB_Souris(11);
    TitreImpression = LIB_LireCtrl(txtDescriptionImpression);
    ImprimerEntetesSup = LIB_CBool(LIB_LireCtrl(chkImpEnteteSup));
    if (!LIB_FrmDisponible(*this, false, cmdImprimer)) {
        LIB_Souris();
        return;
    }
    if (grille_->NbRow() <= 0) {
        LIB_Message(EntLib(2810), 6);
    } else {
        frmFlood& panneau = frmFlood::instance();
        panneau.LoadForm(*this, caption(), true, false);
        panneau_ = &panneau;
        bool demarre = true;
        const int16_t sortie = xSortie();
        if (sortie == SortieImprimante || sortie == SortieEcran) {
            demarre = xInitialiserImpression(false);
            if (demarre) {
                panneau.InitLabel(QStringLiteral("LblPageImpression"), EntLib(487));
                panneau.InitFlood(QStringLiteral("FldPageImpression"), EntLib(1716));
            }
        } else if (sortie == SortieFichier || sortie == SortiePressePapiers) {
            if (sortie == SortieFichier)
                demarre = xOuvrirFichierExport();
            if (demarre) {
                panneau.InitLabel(QStringLiteral("LblLigneImpression"), EntLib(1773));
                panneau.InitFlood(QStringLiteral("FldLigneImpression"), EntLib(1716));
            }
        }
        if (demarre)
            panneau.ShowForm();
        panneau.UnloadForm();
        panneau_ = nullptr;
        const int16_t apres = xSortie();
        if ((apres == SortieImprimante || apres == SortieEcran) && demarre) {
            IMP_FinDocument();
            IMP_fin();
        } else if (apres == SortieFichier) {
            xFermerFichierExport();
        }
    }
    LIB_FrmDisponible(*this, true);
    LIB_Souris();
}

bool frmParamImpBrsMan::ImprimerGrille(bool& AnnulerPrint)
{
    const OptionsImpression options = xLireOptions();
    CompositionGrilleMan composition(*grille_, options, Etat);
    return composition.ImprimerGrille(AnnulerPrint, panneau_);
}

void frmParamImpBrsMan::PG_TraitementMassif(bool& FinTraitement)
{
    switch (xSortie()) {
    case SortieImprimante:
    case SortieEcran:
        if (ImprimerGrille(FinTraitement) && Etat.PageEntamee)
            IMP_NouvellePage();
        break;
    case SortieFichier:
        // No end message after a cancel, nor after a write error, which has shown its own.
        if (xExporterGrille(FinTraitement) && !FinTraitement)
            LIB_Message(EntLib(2706) + u' ' + LIB_LireCtrl(txtNomFichier), 6);
        break;
    case SortiePressePapiers:
        TamponPressePapiers.clear();
        rt::Clipboard().clear();
        xExporterGrille(FinTraitement);
        rt::Clipboard().setText(TamponPressePapiers);
        break;
    default:
        break;
    }
}

} // namespace vora
