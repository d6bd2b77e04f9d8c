// The print set-up dialog of the hand-filled grid: its life cycle, and the grid's side of the
// column list, the row range, the output choice and the run.
#include "gridprint/frmParamImpBrsMan.h"

#include "gridprint/compositionMan.h"

#include "grids/clsBrowserMan.h"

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

namespace vora {

namespace {

// Runs the print set-up of one hand-filled grid from loading to release, while the shared base
// class supplies most of the controls and settings. LoadForm stores the grid pointer that the
// overrides below work from, ShowForm presets the row range and shows the dialog, and UnloadForm
// saves and releases the instance. While it is shown, the overrides supply the column list, the
// range checks, the options and the composition. The grid must therefore stay alive from LoadForm
// until UnloadForm.
frmParamImpBrs::Onglets ongletsMan()
{
    // Four tabs, then the indexes of the column, layout, clipboard and file tabs; the row range
    // shares tab 0 with the columns.
    return frmParamImpBrs::Onglets{4, 0, 1, 2, 3};
}

int32_t nombre(const rt::Control* c)
{
    return xLireNombre(c);
}

} // namespace

// The grid class only receives a function pointer, so its own code needs no knowledge of this
// dialog.
void frmParamImpBrsMan::Installer()
{
    clsBrowserMan::DialogueImpression() = &frmParamImpBrsMan::ImprimerGrilleDe;
}

// Without an owner form it returns before instance() is called, so there is nothing to unload.
// After that point UnloadForm runs whatever LoadForm answered, and `dialogue` must not be used
// once it has returned.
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
    // Tab 0 is made current before the controls are added, because the add calls name the tab
    // control but not a page.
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
        // Registers the box with the base's number checking; xValiderNombre below has a branch for
        // both range boxes.
        surveillerNombre(t);
        return t;
    };
    lblRangeDeb = etiquette(QStringLiteral("lblRangeDeb"), QStringLiteral("Ligne de debut(L2679)"), 120);
    txtRangeDeb = boite(QStringLiteral("txtRangeDeb"), 1680);
    lblRangeFin = etiquette(QStringLiteral("lblRangeFin"), QStringLiteral("Ligne de fin(L2680)"), 3000);
    txtRangeFin = boite(QStringLiteral("txtRangeFin"), 4560);
    ongParametre->setTab(0);

    cmdMiseEnPage->onClick = [this] { cmdMiseEnPage_Click(false); };
}

bool frmParamImpBrsMan::LoadForm(rt::Form& pNomForm, clsBrowserMan& pBrwImprimer, bool pSaveDescImpression)
{
    ChargementEnCours = true;
    // Set before the lists are filled: xRemplirListeColonnes dereferences this pointer and
    // xNomGrid takes the grid's name from it.
    grille_ = &pBrwImprimer;
    NomForm = &pNomForm;
    SaveDescImpression = pSaveDescImpression;
    LIB_Souris(11);
    LIB_InitFormSimple(*this, false, 0);
    LIB_FrmLirePosi(*this);
    xRemplirListes();
    xLireReglages(false);
    LIB_Souris();
    ChargementEnCours = false;
    return true;
}

bool frmParamImpBrsMan::ShowForm(const QString& pDescImpression, const QString& pDescOrganisme)
{
    // Limits the displayed title to 64 characters, where the query grid's dialog passes -1 to show
    // it whole.
    constexpr qsizetype kLongueurTitre = 64;
    xPreparerAffichage(pDescImpression, pDescOrganisme, kLongueurTitre);
    // Shading needs fixed columns: a type of "1" is enough with a count of 0, and so is a count of
    // 2 with any other type.
    LIB_CtrlActif(chkOmbragerColFixe,
                  LIB_LireCtrl(cboTypeColonneFixe) == QStringLiteral("1") || nombre(txtColonneFixe) != 0);
    // Each showing starts from the full range, so a grid of 40 rows gives 1 to 40.
    LIB_AffecterCtrl(txtRangeDeb, QStringLiteral("1"));
    LIB_AffecterCtrl(txtRangeFin, LIB_CStr(QVariant(grille_->NbRow())));
    xAfficherDialogue();
    return false;
}

void frmParamImpBrsMan::UnloadForm()
{
    xEnregistrerReglages();
    LIB_FrmEcrirePosi(*this);
    InstanceGlobale<frmParamImpBrsMan>::liberer(this);
}

// Adds the range to the base's options as typed, without checking it; the limits are enforced by
// xValiderRangees.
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
    // Read before the list is emptied, then compared at the end with the new number of selected
    // columns.
    const int32_t n0 = nombre(txtColonneFixe);
    lstColonneImp->clear();
    const bool sansReduites = LIB_CBool(LIB_LireCtrl(chkColonnesReduites));
    for (int16_t i = 0; i < grille_->NbCol(); ++i) {
        const QVariant col(static_cast<int>(i));
        // When narrow columns are left out, a width of exactly 150 is dropped and 151 is kept.
        if (!grille_->VisibleCol(col) || (sansReduites && grille_->LargeurCol(col) <= 150))
            continue;
        const QString titre = xRemplacerSautLigne(grille_->DescEnteteCol(col), QStringLiteral(" ")).trimmed();
        lstColonneImp->addItem(titre);
        const auto item = static_cast<int16_t>(lstColonneImp->listCount() - 1);
        // The item keeps its grid column index because skipped columns shift the positions: with
        // column 1 hidden, items 0 and 1 stand for columns 0 and 2.
        lstColonneImp->setItemData(item, i);
        lstColonneImp->setSelected(item, xTitreSelectionne(titre));
    }
    // When no title matches the remembered selection, every listed column is selected rather than
    // none.
    if (lstColonneImp->selCount() == 0)
        for (int16_t i = 0; i < lstColonneImp->listCount(); ++i)
            lstColonneImp->setSelected(i, true);
    RemplissageListe = false;
    lstColonneImp_Click();
    // A count above the selection falls back to 1: 3 fixed columns with 2 selected gives 1, while
    // 2 with 2 is kept.
    LIB_AffecterCtrl(txtColonneFixe, n0 > lstColonneImp->selCount() ? QStringLiteral("1") : QString::number(n0));
}

std::unique_ptr<CompositionGrille> frmParamImpBrsMan::xComposition(const OptionsImpression& options,
                                                                  EtatImpressionGrille& etat)
{
    if (grille_ == nullptr)
        return nullptr;
    return std::make_unique<CompositionGrilleMan>(*grille_, options, etat);
}

bool frmParamImpBrsMan::xValiderRangees(QString& message) const
{
    const QString deb = xLireTexteNombre(txtRangeDeb);
    const QString fin = xLireTexteNombre(txtRangeFin);
    // Tested on the text, since toInt would turn an empty box into 0 and lead to the wrong
    // message.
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
    // On a 10-row grid, 3 to 12 stops here and 8 to 5 at the next test, while 5 to 5 is a valid
    // single row.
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
    // Both boxes are checked as a pair, so with 1 to 5 entered a start of 8 is refused until the
    // end has been raised.
    if (boite == txtRangeDeb || boite == txtRangeFin)
        return xValiderRangees(message);
    const bool accepte = frmParamImpBrs::xValiderNombre(boite, valeur, message);
    // The shading box follows the count only once the base has accepted it, so a refused value
    // leaves it unchanged.
    if (accepte && boite == txtColonneFixe)
        LIB_CtrlActif(chkOmbragerColFixe, valeur.toInt() != 0);
    return accepte;
}

void frmParamImpBrsMan::xActiverSelonSortie(bool impression)
{
    LIB_CtrlActif(txtLignesSup, impression);
    LIB_CtrlActif(lblEntLigneSup, impression);
}

bool frmParamImpBrsMan::xPreparerRangees()
{
    // With no rows, no range could pass xValiderRangees (start at least 1, end at most 0), so this
    // case has its own message.
    if (grille_->NbRow() > 0)
        return true;
    LIB_Message(EntLib(2810), 6);
    return false;
}

} // namespace vora
