// The print set-up dialog of the query grid: its life cycle, the output choice, the print
// button's run on the print request, and the grid's side of the column list and page counts.
#include "gridprint/frmParamImpBrsSql.h"

#include "gridprint/ConstImpBrs.h"
#include "gridprint/compositionSql.h"
#include "gridprint/exportBrowserSql.h"

#include "grids/clsBrowser.h"
#include "print/libimpri.h"
#include "datagrid/datagrid.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/souris.h"
#include "database/requetes.h"
#include "runtime/controls.h"
#include "runtime/system.h"

namespace vora {

namespace {

const QString kSection = QStringLiteral("IMPRESSION_BRS_MAN");
const QString kFichier = QStringLiteral("VORAUSR.INI");
const QChar kNul(u'\0');
// The request the dialog keeps open while it is loaded (it never reads it).
const QString kRequeteAbreviation =
    QStringLiteral("SELECT ABREVIATION FROM VORDES01 WHERE LANGUE = @Langue AND CHAMP = TRUE AND NOMCHAMPBD = "
                   "@NomChampBD ORDER BY VORDES01_A01");

QString liste(const QStringList& items)
{
    QString texte;
    for (const QString& item : items)
        texte += item + kNul;
    return texte;
}

} // namespace

void frmParamImpBrsSql::Installer()
{
    clsBrowser::DialogueImpression() = &frmParamImpBrsSql::ImprimerGrilleDe;
}

void frmParamImpBrsSql::ImprimerGrilleDe(clsBrowser& grille)
{
    rt::Form* proprietaire = grille.NomForm();
    if (proprietaire == nullptr)
        return;
    frmParamImpBrsSql& dialogue = instance();
    if (dialogue.LoadForm(*proprietaire, grille, grille.PermettreBorneImp, grille.SaveDescImpression,
                          grille.UtiliserPG_RowLoaded())) {
        const bool decroissant = LIB_CBool(LIB_InfoReq(grille.NoRequete(), QStringLiteral("BRSDECROISSANT")));
        int16_t noReq = grille.NoRequete();
        const DescTri& tri = grille.Tri(grille.NoTri());
        QString requeteInit = tri.Requete;
        bool croissant = !decroissant;
        int16_t keyAscii = 6;
        QString message;
        QString listeSubst;
        QString valeursSubst;
        const int16_t nbSubst = grille.Substitution(listeSubst, valeursSubst);
        dialogue.ShowForm(grille.DescImpression, grille.DescOrganisme, noReq, tri, requeteInit, croissant, keyAscii,
                          message, grille.Identification(), proprietaire, grille.SauveRecherche, nbSubst, listeSubst,
                          valeursSubst);
    }
    dialogue.UnloadForm();
}

frmParamImpBrsSql::frmParamImpBrsSql()
    : frmParamImpBrs(QStringLiteral("frmParamImpBrsSql"), Onglets{5, 1, 2, 3, 4})
{
    ongParametre->setTab(0);
    ongParametre->setTabCaption(0, QStringLiteral("Borne(L2762)"));
    const auto titre = [this](const QString& nom, const QString& texte, int32_t gauche) {
        auto* l = add<rt::Label>(nom, -1, ongParametre);
        l->setCaption(texte);
        l->setTag(QStringLiteral("[COULCLE]"));
        l->move(gauche, 450, 2000, 255);
        return l;
    };
    Label6 = titre(QStringLiteral("Label6"), QStringLiteral("Champs(L744)"), 150);
    Label5 = titre(QStringLiteral("Label5"), QStringLiteral("Valeur de début (L2912)"), 2250);
    Label4 = titre(QStringLiteral("Label4"), QStringLiteral("Valeur de fin (L2913)"), 5550);
    lblRecherche << add<rt::Label>(QStringLiteral("lblRecherche"), 0, ongParametre);
    lblRecherche[0]->setCaption(QStringLiteral("label de recherche"));
    lblRecherche[0]->move(150, 825, 1440, 285);
    txtRecherche << add<rt::MaskEdBox>(QStringLiteral("txtRecherche"), 0, ongParametre);
    txtRecherche[0]->move(2250, 825, 3090, 285);
    txtRechercheFin << add<rt::MaskEdBox>(QStringLiteral("txtRechercheFin"), 0, ongParametre);
    txtRechercheFin[0]->move(5475, 825, 3090, 285);
    chkRecherche << add<rt::CheckBox>(QStringLiteral("chkRecherche"), 0, ongParametre);
    chkRecherche[0]->setTag(QStringLiteral("[SAVEINI=0,!PASVIDE!]"));
    chkRecherche[0]->move(2235, 900, 210, 195);
    xRelierLigne(0);
    ongParametre->setTab(0);

    cboSortie->onClick = [this] { cboSortie_Click(); };
    cmdImprimer->onClick = [this] { cmdImprimer_Click(); };
    cmdMiseEnPage->onClick = [this] { cmdMiseEnPage_Click(true); };
    chkColonnesReduites->onClick = [this] {
        xRemplirListeColonnes();
        chkColonnesReduites_Click();
    };
}

bool frmParamImpBrsSql::LoadForm(rt::Form& pNomForm, clsBrowser& pBrwImprimer, bool pPermettreBorne,
                                 bool pSaveDescImpression, const QString& pUtiliserPG_RowLoaded)
{
    LIB_Souris(11);
    UtiliserPG_RowLoaded = pUtiliserPG_RowLoaded;
    ChargementEnCours = true;
    grille_ = &pBrwImprimer;
    NomForm = &pNomForm;
    SaveDescImpression = pSaveDescImpression;
    PermettreBorne = pPermettreBorne;
    bool pret = LIB_OuvrirSQL(NoReqAbreviation, kRequeteAbreviation, true, SQL_LECTURE) == 0;
    if (pret) {
        LIB_InitFormSimple(*this, false, 0);
        LIB_FrmLirePosi(*this);
        RemplirComboImp(cboSortie, liste({"1", "2", "3", "4"}),
                        liste({EntLib(592), EntLib(593), EntLib(260), EntLib(2669)}));
        RemplirComboImp(cboDelimiteur, liste({"009", "032", "044", "059", "126", "064", "000"}),
                        liste({EntLib(2694), EntLib(1339), ",", ";", "~", "@", EntLib(513)}));
        RemplirComboImp(cboTableCar, liste({"01", "02", "03"}),
                        liste({EntLib(2187), EntLib(3336) + u' ' + EntLib(4079) + u' ' + EntLib(3337),
                               EntLib(3337) + u' ' + EntLib(4079) + u' ' + EntLib(3336)}));
        RemplirComboImp(cboConversion, liste({"01", "02"}), liste({EntLib(2187), EntLib(3335)}));
        RemplirComboImp(cboConversionClipBoard, liste({"01", "02"}), liste({EntLib(2187), EntLib(3335)}));
        QString section = name();
        xLireMiseEnPageDansIni(section);
        xLireValeurParDefautDansIni(kSection, kFichier);
        ongParametre->setTabVisible(0, PermettreBorne);
        LIB_CtrlActif(txtRecherche[0], PermettreBorne);
        LIB_CtrlActif(txtRechercheFin[0], PermettreBorne);
    }
    ChargementEnCours = false;
    LIB_Souris();
    return pret;
}

bool frmParamImpBrsSql::ShowForm(QString& pDescImpression, QString& pDescOrganisme, int16_t& TNoReq,
                                 const DescTri& TNomChamp, QString& RequeteInit, bool& TrierCroissant, int16_t&,
                                 QString& MessageDansGrid, const QString&, rt::Form*, bool&, int16_t TSubstNb,
                                 const QString& TSubstVarListe, const QString& TSubstValeur,
                                 const std::optional<QVariant>&, const std::optional<QVariant>&, bool)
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
    LIB_AffecterCtrl(txtDescriptionImpression, TitreImpression);
    TrierCroissant_ = TrierCroissant;

    xRemplirListeColonnes();
    LIB_AffecterCtrl(txtLignesSup, QStringLiteral("0"));
    LIB_AffecterCtrl(cboDelimiteur, QStringLiteral("009"));
    LIB_AffecterCtrl(cboConversion, QStringLiteral("01"));
    LIB_AffecterCtrl(cboTableCar, QStringLiteral("01"));
    LIB_AffecterCtrl(cboConversionClipBoard, QStringLiteral("01"));
    if (lstColonneImp->selCount() < xLireNombre(txtColonneFixe))
        LIB_AffecterCtrl(txtColonneFixe, QString::number(lstColonneImp->selCount()));
    if (xLireTexteNombre(txtColonneFixe).isEmpty())
        LIB_AffecterCtrl(txtColonneFixe, QStringLiteral("0"));
    for (rt::MaskEdBox* b : {txtIntervalleOmbrage, txtIntervalleLigneHor}) {
        const QString v = xLireTexteNombre(b);
        if (v.isEmpty() || v == QStringLiteral("0"))
            LIB_AffecterCtrl(b, QStringLiteral("1"));
    }
    requete_.fermer();
    Etat.NbLignesEntetesSup = 0;
    substitution_ = {TSubstNb, TSubstVarListe, TSubstValeur};
    if (!xInitBornes(TNoReq, TNomChamp, RequeteInit, MessageDansGrid)) {
        LIB_Souris();
        return false;
    }
    xAfficherApercu();
    xAfficherNbPagesHorizontales();
    LIB_PosiCurseur(*this, false);
    LIB_Souris();
    LIB_FrmAfficher(*this);
    return true;
}

void frmParamImpBrsSql::UnloadForm()
{
    xEcrireValeurParDefautDansIni(kSection, kFichier);
    QString section = name();
    xEcrireMiseEnPageDansIni(section);
    grille_ = nullptr;
    LIB_FermerSQL(NoReqAbreviation);
    requete_.fermer();
    LIB_FrmEcrirePosi(*this);
    InstanceGlobale<frmParamImpBrsSql>::liberer(this);
}

QString frmParamImpBrsSql::xNomGrid() const
{
    return grille_ == nullptr || grille_->NomGrid() == nullptr ? QString() : grille_->NomGrid()->name();
}

void frmParamImpBrsSql::xRemplirListeColonnes()
{
    RemplissageListe = true;
    lstColonneImp->clear();
    const bool sansReduites = LIB_CBool(LIB_LireCtrl(chkColonnesReduites));
    const int16_t noReq = grille_->NoRequete();
    const int16_t n = LIB_CInt(LIB_InfoReq(noReq, QStringLiteral("NBCHAMPS")));
    const QString requete = LIB_InfoReq(noReq, QStringLiteral("REQUETE")).toString();
    const bool constantesRemplies = !UtiliserPG_RowLoaded.trimmed().isEmpty();
    for (int16_t i = 0; i < n; ++i) {
        if (!LIB_CBool(grille_->InfoColonne(i, 1)) || (sansReduites && grille_->InfoColonne(i, 2).toFloat() <= 150))
            continue;
        const QString nom = LIB_InfoReq(noReq, QStringLiteral("NOM"), i).toString();
        if (!constantesRemplies && xEstColonneConstante(nom, requete))
            continue;
        const QString titre = grille_->DescEnteteCol(i);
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
}

int16_t frmParamImpBrsSql::xNbColonnesImprimables() const
{
    if (grille_ == nullptr)
        return 0;
    EtatImpressionGrille etat;
    const OptionsImpression options = xLireOptions();
    return CompositionGrilleSql(*grille_, const_cast<SourceLignesSql&>(source_), options, etat).xNbColonnesImprimables();
}

void frmParamImpBrsSql::xAfficherNbPagesHorizontales()
{
    const int16_t sortie = xSortie();
    if (sortie != SortieImprimante && sortie != SortieEcran) {
        xLIB_EcrireEtiquette(lblNbPageHorizontale, EntLib(2785));
        return;
    }
    if (grille_ != nullptr && xInitialiserImpression(true)) {
        const OptionsImpression options = xLireOptions();
        CompositionGrilleSql composition(*grille_, source_, options, Etat);
        composition.xPreparerMiseEnPage(false);
        xLIB_EcrireEtiquette(lblNbPageHorizontale, LIB_CStr(QVariant(composition.xCalculerNbPagesHorizontales())));
    }
    EtatImpression& e = impression();
    if (e.SortieImpression && e.SortieImpression->SortieEcran()) {
        e.SortieImpression->FermerFicImpression();
        e.SortieImpression->SupprimerFicImpression();
    }
    IMP_FinDocument();
    IMP_fin();
}

std::unique_ptr<SourceExport> frmParamImpBrsSql::xSourceExport()
{
    if (grille_ == nullptr)
        return nullptr;
    frmFlood* panneau = panneau_;
    const auto progres = [panneau](int32_t rangees) {
        if (panneau != nullptr)
            panneau->AfficheLabel(QStringLiteral("LblLigneImpression"), LIB_CStr(QVariant(rangees)));
    };
    return std::make_unique<SourceBrowserSql>(*grille_, source_, xLireOptions(), progres);
}

void frmParamImpBrsSql::xReglesExport(OptionsExport& o) const
{
    o.partiesRognees = false;
    o.lignesSansColonne = false;
}

bool frmParamImpBrsSql::xValiderNombre(rt::MaskEdBox* boite, const QString& valeur, QString& message)
{
    if (boite == txtLignesSup) {
        if (!valeur.isEmpty())
            return true;
        message = EntLib(2782);
        return false;
    }
    return frmParamImpBrs::xValiderNombre(boite, valeur, message);
}

void frmParamImpBrsSql::cboSortie_Click()
{
    ongParametre->setTabVisible(0, PermettreBorne);
    ongParametre->setTabVisible(1, true);
    ongParametre->setTab(PermettreBorne ? 0 : 1);
    for (int16_t t = 2; t <= 4; ++t)
        ongParametre->setTabVisible(t, false);
    LIB_CtrlActif(cmdMiseEnPage, false);
    const QString sortie = LIB_LireCtrl(cboSortie);
    if (sortie != u"1" && sortie != u"2" && sortie != u"3" && sortie != u"4")
        return;
    xMontrerOngletsSortie(int16_t(sortie.toInt()));
    if (!ChargementEnCours)
        xAfficherNbPagesHorizontales();
    if (sortie == u"1" || sortie == u"2")
        LIB_CtrlActif(cmdMiseEnPage, true);
}

void frmParamImpBrsSql::xPreparerSource()
{
    source_.NoReqImpression = requete_.numero();
    source_.RequeteImpression = requete_.texte();
    source_.TrierCroissant = TrierCroissant_;
    source_.AfficherChampTimeHrMin = grille_->AfficherChampTimeHrMin();
    source_.UtiliserPG_RowLoaded = UtiliserPG_RowLoaded;
    source_.Appels = dynamic_cast<AppelsBrowser*>(NomForm);
}

void frmParamImpBrsSql::cmdImprimer_Click()
{
    Etat.RangeeCourante = 0;
    LIB_Souris(11);
    TitreImpression = LIB_LireCtrl(txtDescriptionImpression);
    ImprimerEntetesSup = LIB_CBool(LIB_LireCtrl(chkImpEnteteSup));
    if (!LIB_FrmDisponible(*this, false, cmdImprimer)) {
        LIB_Souris();
        return;
    }
    const int16_t statut = xOuvrirRequeteImpression();
    if (statut != 0) {
        LIB_Message(EntLib(statut == kStatutFinBorneVide ? 2767 : 2768), 6);
    } else if (requete_.xRequeteContientEnr() <= 0) {
        LIB_Message(EntLib(2810), 6);
        requete_.fermer();
    } else {
        xPreparerSource();
        frmFlood& panneau = frmFlood::instance();
        panneau.LoadForm(*this, caption(), true, false);
        panneau_ = &panneau;
        bool demarre = true;
        const QString sortie = LIB_LireCtrl(cboSortie);
        if (sortie == u"1" || sortie == u"2") {
            demarre = xInitialiserImpression(false);
            if (demarre)
                panneau.InitLabel(QStringLiteral("LblPageImpression"), EntLib(487));
        } else if (sortie == u"3" || sortie == u"4") {
            if (sortie == u"3")
                demarre = xOuvrirFichierExport();
            if (demarre)
                panneau.InitLabel(QStringLiteral("LblLigneImpression"), EntLib(1773));
        }
        if (demarre)
            panneau.ShowForm();
        panneau.UnloadForm();
        panneau_ = nullptr;
        const QString apres = LIB_LireCtrl(cboSortie);
        if ((apres == u"1" || apres == u"2") && demarre) {
            IMP_FinDocument();
            IMP_fin();
        } else if (apres == u"3") {
            xFermerFichierExport();
        }
        requete_.fermer();
    }
    LIB_FrmDisponible(*this, true);
    LIB_Souris();
}

bool frmParamImpBrsSql::ImprimerGrille(bool& AnnulerPrint)
{
    const OptionsImpression options = xLireOptions();
    CompositionGrilleSql composition(*grille_, source_, options, Etat);
    return composition.ImprimerGrille(AnnulerPrint, panneau_);
}

void frmParamImpBrsSql::PG_TraitementMassif(bool& FinTraitement)
{
    source_.xReinitLignes();
    source_.viderTampon();
    const QString sortie = LIB_LireCtrl(cboSortie);
    if (sortie == u"1" || sortie == u"2") {
        if (ImprimerGrille(FinTraitement) && Etat.PageEntamee)
            IMP_NouvellePage();
    } else if (sortie == u"3") {
        const bool ecrit = xExporterGrille(FinTraitement);
        source_.xReinitLignes();
        // No end message after a cancel, nor after a write error, which has shown its own.
        if (ecrit && !FinTraitement)
            LIB_Message(EntLib(2706) + u' ' + LIB_LireCtrl(txtNomFichier), 6);
    } else if (sortie == u"4") {
        TamponPressePapiers.clear();
        rt::Clipboard().clear();
        xExporterGrille(FinTraitement);
        rt::Clipboard().setText(TamponPressePapiers);
        source_.xReinitLignes();
    }
}

} // namespace vora
