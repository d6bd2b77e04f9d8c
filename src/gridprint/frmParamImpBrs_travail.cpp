// The run of a grid print set-up dialog: the print button's job under the progress panel,
// the job the panel calls back (the page composition, or the export to a file or the
// clipboard), and the counts the dialog shows from its grid's composition.
#include "gridprint/frmParamImpBrs.h"

#include "gridprint/compositionGrille.h"

#include "print/libimpri.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/message.h"
#include "core/souris.h"
#include "runtime/controls.h"
#include "runtime/system.h"

namespace vora {

// Works on a local state, so that counting the columns leaves the dialog's Etat alone. No
// composition counts as 0 columns.
int16_t frmParamImpBrs::xNbColonnesImprimables()
{
    EtatImpressionGrille etat;
    const std::unique_ptr<CompositionGrille> composition = xComposition(xLireOptions(), etat);
    return composition == nullptr ? int16_t{0} : composition->xNbColonnesImprimables();
}

// The count comes from a trial run of the composition with the current options. Only the printer
// and the screen have pages; the other outputs show a catalogue text instead of a number.
void frmParamImpBrs::xAfficherNbPagesHorizontales()
{
    const int16_t sortie = xSortie();
    if (sortie != SortieImprimante && sortie != SortieEcran) {
        xLIB_EcrireEtiquette(lblNbPageHorizontale, EntLib(2785));
        return;
    }
    const std::unique_ptr<CompositionGrille> composition = xComposition(xLireOptions(), Etat);
    // Here the argument is true for a measure, where cmdImprimer_Click passes false for the real
    // job. The label keeps its previous text when there is no composition or the printing cannot
    // be initialised.
    if (composition != nullptr && xInitialiserImpression(true)) {
        composition->xPreparerMiseEnPage(false);
        xLIB_EcrireEtiquette(lblNbPageHorizontale, LIB_CStr(QVariant(composition->xCalculerNbPagesHorizontales())));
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

// A null composition counts as a success with nothing printed. panneau_ is the panel that
// cmdImprimer_Click sets for the length of the run.
bool frmParamImpBrs::ImprimerGrille(bool& AnnulerPrint)
{
    const std::unique_ptr<CompositionGrille> composition = xComposition(xLireOptions(), Etat);
    return composition == nullptr || composition->ImprimerGrille(AnnulerPrint, panneau_);
}

// The output is read again from the dialog to choose the job. FinTraitement is handed down by
// reference, so a cancel is seen both by the running job and by the tests made here after it.
void frmParamImpBrs::PG_TraitementMassif(bool& FinTraitement)
{
    xReinitRangees();
    switch (xSortie()) {
    case SortieImprimante:
    case SortieEcran:
        // A page that was begun is ended here, but only after a successful run; when no page is
        // under way, no extra one is asked for.
        if (ImprimerGrille(FinTraitement) && Etat.PageEntamee)
            IMP_NouvellePage();
        break;
    case SortieFichier: {
        const bool ecrit = xExporterGrille(FinTraitement);
        xReinitRangees();
        // No end message after a cancel, nor after a write error, which has shown its own.
        if (ecrit && !FinTraitement)
            LIB_Message(EntLib(2706) + u' ' + LIB_LireCtrl(txtNomFichier), 6);
        break;
    }
    case SortiePressePapiers:
        // The buffer is emptied first, otherwise the text of an earlier export would stay in front
        // of the new one. The clipboard then receives what the buffer holds, whatever
        // xExporterGrille returned.
        TamponPressePapiers.clear();
        rt::Clipboard().clear();
        xExporterGrille(FinTraitement);
        rt::Clipboard().setText(TamponPressePapiers);
        xReinitRangees();
        break;
    default:
        break;
    }
}

// Prepares the rows, opens the output, runs the job under the panel and then closes things again.
// LIB_FrmDisponible(false) at the start is matched by the call with true at the end, which is also
// reached when xPreparerRangees fails.
void frmParamImpBrs::cmdImprimer_Click()
{
    LIB_Souris(11);
    TitreImpression = LIB_LireCtrl(txtDescriptionImpression);
    ImprimerEntetesSup = LIB_CBool(LIB_LireCtrl(chkImpEnteteSup));
    if (!LIB_FrmDisponible(*this, false, cmdImprimer)) {
        LIB_Souris();
        return;
    }
    if (xPreparerRangees()) {
        frmFlood& panneau = frmFlood::instance();
        panneau.LoadForm(*this, caption(), true, false);
        // The panel is not owned: the pointer is valid only until UnloadForm below and is then
        // cleared.
        panneau_ = &panneau;
        // Sets up the panel's label for the job, and its progress bar only when barreProgression_
        // is set.
        const auto lignes = [this, &panneau](const QString& etiquette, int32_t titre, const QString& barre) {
            panneau.InitLabel(etiquette, EntLib(titre));
            if (barreProgression_)
                panneau.InitFlood(barre, EntLib(1716));
        };
        bool demarre = true;
        const int16_t sortie = xSortie();
        if (sortie == SortieImprimante || sortie == SortieEcran) {
            demarre = xInitialiserImpression(false);
            if (demarre)
                lignes(QStringLiteral("LblPageImpression"), 487, QStringLiteral("FldPageImpression"));
        } else if (sortie == SortieFichier || sortie == SortiePressePapiers) {
            if (sortie == SortieFichier)
                demarre = xOuvrirFichierExport();
            if (demarre)
                lignes(QStringLiteral("LblLigneImpression"), 1773, QStringLiteral("FldLigneImpression"));
        }
        // When the output could not be opened, the panel is unloaded without having been shown.
        if (demarre)
            panneau.ShowForm();
        panneau.UnloadForm();
        panneau_ = nullptr;
        const int16_t apres = xSortie();
        // The print job is ended only if it was started, whereas closing the export file needs no
        // such test because xFermerFichierExport accepts a null file.
        if ((apres == SortieImprimante || apres == SortieEcran) && demarre) {
            IMP_FinDocument();
            IMP_fin();
        } else if (apres == SortieFichier) {
            xFermerFichierExport();
        }
        // Stays inside the block, so rows are closed only after xPreparerRangees has succeeded.
        xFermerRangees();
    }
    LIB_FrmDisponible(*this, true);
    LIB_Souris();
}

} // namespace vora
