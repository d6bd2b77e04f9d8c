// The print set-up dialog of the query grid: its life cycle, and the grid's side of the column
// list, the output choice and the run on the print request.
#include "gridprint/frmParamImpBrsSql.h"

#include "gridprint/compositionSql.h"
#include "gridprint/exportBrowserSql.h"

#include "grids/clsBrowser.h"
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

namespace vora {

namespace {

// The request the dialog keeps open while it is loaded (it never reads it).
const QString kRequeteAbreviation =
    QStringLiteral("SELECT ABREVIATION FROM VORDES01 WHERE LANGUE = @Langue AND CHAMP = TRUE AND NOMCHAMPBD = "
                   "@NomChampBD ORDER BY VORDES01_A01");

} // namespace

// Registers the static entry point below as the grid's print action; the dialog instance itself is
// only obtained when a grid asks to print.
void frmParamImpBrsSql::Installer()
{
    clsBrowser::DialogueImpression() = &frmParamImpBrsSql::ImprimerGrilleDe;
}

// Collects from the grid what ShowForm needs and runs the whole life cycle. Once instance() has
// been called, UnloadForm is reached on both outcomes of LoadForm, so a failed load still releases
// the instance.
void frmParamImpBrsSql::ImprimerGrilleDe(clsBrowser& grille)
{
    rt::Form* proprietaire = grille.NomForm();
    if (proprietaire == nullptr)
        return;
    frmParamImpBrsSql& dialogue = instance();
    if (dialogue.LoadForm(*proprietaire, grille, grille.PermettreBorneImp, grille.SaveDescImpression,
                          grille.UtiliserPG_RowLoaded())) {
        // The request records a descending flag while ShowForm expects an ascending one, hence the
        // inversion below.
        const bool decroissant = LIB_CBool(LIB_InfoReq(grille.NoRequete(), QStringLiteral("BRSDECROISSANT")));
        // Local copies, because ShowForm takes the request number, query, direction and key by
        // non-const reference.
        int16_t noReq = grille.NoRequete();
        const DescTri& tri = grille.Tri(grille.NoTri());
        QString requeteInit = tri.Requete;
        bool croissant = !decroissant;
        // Only fills the signature: ShowForm leaves this parameter unnamed and never reads it.
        int16_t keyAscii = 6;
        QString message;
        QString listeSubst;
        QString valeursSubst;
        // Fills the two lists and returns their count, so it has to run before the three are
        // passed to ShowForm.
        const int16_t nbSubst = grille.Substitution(listeSubst, valeursSubst);
        dialogue.ShowForm(grille.DescImpression, grille.DescOrganisme, noReq, tri, requeteInit, croissant, keyAscii,
                          message, grille.Identification(), proprietaire, grille.SauveRecherche, nbSubst, listeSubst,
                          valeursSubst);
    }
    dialogue.UnloadForm();
}

// Five tabs, then the indexes of the column, layout, clipboard, file and bounds tabs. Only the
// first bounds line is created here; the others are added when the number of sort fields is known.
frmParamImpBrsSql::frmParamImpBrsSql()
    : frmParamImpBrs(QStringLiteral("frmParamImpBrsSql"), Onglets{5, 1, 2, 3, 4, 0})
{
    // The export callback in xSourceExport receives a row count without a total, so it updates a
    // label and no bar.
    barreProgression_ = false;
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
    // Called once all four lists hold an element 0, because it indexes the start and end boxes
    // directly.
    xRelierLigne(0);
    ongParametre->setTab(0);

    cmdMiseEnPage->onClick = [this] { cmdMiseEnPage_Click(true); };
    // The list is rebuilt before the base handler runs, so that handler already sees the columns
    // that match the new state of the box.
    chkColonnesReduites->onClick = [this] {
        xRemplirListeColonnes();
        chkColonnesReduites_Click();
    };
}

bool frmParamImpBrsSql::LoadForm(rt::Form& pNomForm, clsBrowser& pBrwImprimer, bool pPermettreBorne,
                                 bool pSaveDescImpression, const QString& pUtiliserPG_RowLoaded)
{
    LIB_Souris(11);
    // Stored before the lists are filled, because xRemplirListeColonnes uses it to decide whether
    // constant columns are offered.
    UtiliserPG_RowLoaded = pUtiliserPG_RowLoaded;
    ChargementEnCours = true;
    grille_ = &pBrwImprimer;
    NomForm = &pNomForm;
    SaveDescImpression = pSaveDescImpression;
    PermettreBorne = pPermettreBorne;
    // A status of 0 means the request is open. On any other status the controls are left
    // unprepared, yet the loading flag and the mouse pointer are still restored below.
    bool pret = LIB_OuvrirSQL(NoReqAbreviation, kRequeteAbreviation, true, SQL_LECTURE) == 0;
    if (pret) {
        LIB_InitFormSimple(*this, false, 0);
        LIB_FrmLirePosi(*this);
        xRemplirListes();
        xLireReglages(true);
        // The visibility of tab 0 is more than display: xOuvrirRequeteImpression and
        // AnalyseRequete read it to decide whether the bounds apply.
        ongParametre->setTabVisible(0, PermettreBorne);
        LIB_CtrlActif(txtRecherche[0], PermettreBorne);
        LIB_CtrlActif(txtRechercheFin[0], PermettreBorne);
    }
    ChargementEnCours = false;
    LIB_Souris();
    return pret;
}

// Keeps the direction and the substitution values in members, since the print request is only
// opened later, when the user starts a run. The bounds must be built before the dialog appears,
// and a refused sort order ends here without showing it.
bool frmParamImpBrsSql::ShowForm(QString& pDescImpression, QString& pDescOrganisme, int16_t& TNoReq,
                                 const DescTri& TNomChamp, QString& RequeteInit, bool& TrierCroissant, int16_t&,
                                 QString& MessageDansGrid, const QString&, rt::Form*, bool&, int16_t TSubstNb,
                                 const QString& TSubstVarListe, const QString& TSubstValeur,
                                 const std::optional<QVariant>&, const std::optional<QVariant>&, bool)
{
    TrierCroissant_ = TrierCroissant;
    // The whole title shows.
    xPreparerAffichage(pDescImpression, pDescOrganisme, -1);
    // Closes any earlier print request, so that each showing starts without one.
    requete_.fermer();
    substitution_ = {TSubstNb, TSubstVarListe, TSubstValeur};
    if (!xInitBornes(TNoReq, TNomChamp, RequeteInit, MessageDansGrid)) {
        LIB_Souris();
        return false;
    }
    xAfficherDialogue();
    return true;
}

void frmParamImpBrsSql::UnloadForm()
{
    // Saved while grille_ is still set, because xNomGrid answers an empty name once the pointer is
    // cleared.
    xEnregistrerReglages();
    grille_ = nullptr;
    LIB_FermerSQL(NoReqAbreviation);
    requete_.fermer();
    LIB_FrmEcrirePosi(*this);
    // Comes last because it releases this object; the requests and the position need members that
    // are still alive.
    InstanceGlobale<frmParamImpBrsSql>::liberer(this);
}

QString frmParamImpBrsSql::xNomGrid() const
{
    return grille_ == nullptr || grille_->NomGrid() == nullptr ? QString() : grille_->NomGrid()->name();
}

// Walks the fields of the grid's own request, not of the print request, which is not needed to
// fill the list. Each item keeps its field index, as skipped fields make list positions differ
// from field numbers.
void frmParamImpBrsSql::xRemplirListeColonnes()
{
    RemplissageListe = true;
    lstColonneImp->clear();
    const bool sansReduites = LIB_CBool(LIB_LireCtrl(chkColonnesReduites));
    const int16_t noReq = grille_->NoRequete();
    const int16_t n = LIB_CInt(LIB_InfoReq(noReq, QStringLiteral("NBCHAMPS")));
    const QString requete = LIB_InfoReq(noReq, QStringLiteral("REQUETE")).toString();
    // A blank value means that no owner routine fills constant columns, so they are skipped below
    // rather than offered for printing.
    const bool constantesRemplies = !UtiliserPG_RowLoaded.trimmed().isEmpty();
    for (int16_t i = 0; i < n; ++i) {
        // InfoColonne is read with 1 for visibility and 2 for width; a width of 150 or less counts
        // as reduced.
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
    // If no title was selected before, all are selected; a list left empty by the filters stays
    // empty.
    if (lstColonneImp->selCount() == 0)
        for (int16_t i = 0; i < lstColonneImp->listCount(); ++i)
            lstColonneImp->setSelected(i, true);
    // Lowered before the explicit click call, so the handler runs once on the finished list.
    RemplissageListe = false;
    lstColonneImp_Click();
}

std::unique_ptr<CompositionGrille> frmParamImpBrsSql::xComposition(const OptionsImpression& options,
                                                                  EtatImpressionGrille& etat)
{
    if (grille_ == nullptr)
        return nullptr;
    // The composition works on the dialog's own row source, which xPreparerRangees must have
    // filled first.
    return std::make_unique<CompositionGrilleSql>(*grille_, source_, options, etat);
}

std::unique_ptr<SourceExport> frmParamImpBrsSql::xSourceExport()
{
    if (grille_ == nullptr)
        return nullptr;
    frmFlood* panneau = panneau_;
    // Captures a copy of the panel pointer rather than the dialog, so the panel has to outlive the
    // export source.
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
    // An empty box is refused here, while the hand-filled grid's dialog replaces it with 0.
    if (boite == txtLignesSup) {
        if (!valeur.isEmpty())
            return true;
        message = EntLib(2782);
        return false;
    }
    return frmParamImpBrs::xValiderNombre(boite, valeur, message);
}

void frmParamImpBrsSql::xMontrerOngletsFixes()
{
    ongParametre->setTabVisible(onglets_.bornes, PermettreBorne);
    ongParametre->setTabVisible(onglets_.colonnes, true);
    // When bounds are not allowed their tab is hidden, so the column tab becomes the current one.
    ongParametre->setTab(PermettreBorne ? onglets_.bornes : onglets_.colonnes);
}

// Copies the number and text of the print request, so it must run after the request has been
// opened.
void frmParamImpBrsSql::xPreparerSource()
{
    source_.NoReqImpression = requete_.numero();
    source_.RequeteImpression = requete_.texte();
    source_.TrierCroissant = TrierCroissant_;
    source_.AfficherChampTimeHrMin = grille_->AfficherChampTimeHrMin();
    source_.UtiliserPG_RowLoaded = UtiliserPG_RowLoaded;
    // Yields null when the owner form does not implement the AppelsBrowser interface.
    source_.Appels = dynamic_cast<AppelsBrowser*>(NomForm);
}

bool frmParamImpBrsSql::xPreparerRangees()
{
    Etat.RangeeCourante = 0;
    const int16_t statut = xOuvrirRequeteImpression();
    if (statut != 0) {
        // Only the empty end bound has its own message; every other non-zero status, data layer
        // errors included, shows 2768.
        LIB_Message(EntLib(statut == kStatutFinBorneVide ? 2767 : 2768), 6);
        return false;
    }
    // The row source is prepared only after this test, so it is never pointed at a request found
    // to be empty.
    if (requete_.xRequeteContientEnr() <= 0) {
        LIB_Message(EntLib(2810), 6);
        requete_.fermer();
        return false;
    }
    xPreparerSource();
    return true;
}

void frmParamImpBrsSql::xFermerRangees()
{
    requete_.fermer();
}

void frmParamImpBrsSql::xReinitRangees()
{
    source_.xReinitLignes();
    source_.viderTampon();
}

} // namespace vora
