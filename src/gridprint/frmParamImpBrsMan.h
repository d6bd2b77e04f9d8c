// frmParamImpBrsMan: the print set-up dialog of the hand-filled grid (clsBrowserMan). The
// grid's ImprimerGrille loads it with its owner form, shows it with its title and
// organisation line, and unloads it; meanwhile the user prints, previews or exports the grid
// any number of times. Tabs: 0 "Gén." (row range, columns, extra header lines), 1 "Imp /
// Ecran" (layout), 2 "P.-p." (clipboard), 3 "Fic." (file).
//
// Calling order: LoadForm; ShowForm when it answered True; UnloadForm in every case.
// Installer() makes it the dialog of every hand-filled grid (clsBrowserMan::DialogueImpression).
#pragma once

#include "gridprint/frmParamImpBrs.h"

#include "core/instanceglobale.h"

#include <QString>
#include <cstdint>

namespace vora {

class clsBrowserMan;

class frmParamImpBrsMan : public frmParamImpBrs, public InstanceGlobale<frmParamImpBrsMan> {
    Q_OBJECT

public:
    // Installs the dialog on the hand-filled grid's ImprimerGrille.
    static void Installer();
    // What the grid's ImprimerGrille runs: LoadForm, ShowForm, UnloadForm.
    static void ImprimerGrilleDe(clsBrowserMan& grille);

    // Prepares the dialog (lists, saved options, the grid's page set-up); True when it can be
    // shown.
    bool LoadForm(rt::Form& pNomForm, clsBrowserMan& pBrwImprimer, bool pSaveDescImpression);
    // Shows the dialog modally until "Fermer" or the close box; always False.
    bool ShowForm(const QString& pDescImpression, const QString& pDescOrganisme);
    // Saves the options, the page set-up string and the position; releases the instance:
    // `this` is gone after.
    void UnloadForm();

    rt::Label* lblRangeDeb = nullptr;
    rt::MaskEdBox* txtRangeDeb = nullptr;
    rt::Label* lblRangeFin = nullptr;
    rt::MaskEdBox* txtRangeFin = nullptr;

    clsBrowserMan* Grille() const { return grille_; }

    OptionsImpression xLireOptions() const override;
    QString xNomGrid() const override;
    std::unique_ptr<CompositionGrille> xComposition(const OptionsImpression& options,
                                                   EtatImpressionGrille& etat) override;
    std::unique_ptr<SourceExport> xSourceExport() override;
    // The row range of the start and end boxes against the grid's row count; the message of
    // the first rule broken (799, 2698, 2699 and the count, 2700).
    bool xValiderRangees(QString& message) const;
    // Fills the column list with the grid's visible columns (titles on one line).
    void xRemplirListeColonnes() override;

private:
    friend class InstanceGlobale<frmParamImpBrsMan>;
    frmParamImpBrsMan();

    // The grid has rows (else message 2810).
    bool xPreparerRangees() override;
    // The extra lines box and its label: printer and screen only.
    void xActiverSelonSortie(bool impression) override;
    bool xValiderNombre(rt::MaskEdBox* boite, const QString& valeur, QString& message) override;

    clsBrowserMan* grille_ = nullptr;
};

} // namespace vora
