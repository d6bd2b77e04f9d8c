// frmFactures: the invoices of the demo database in a query grid; the customer's reference of
// the invoice under the cursor in a box, saved with "Enregistrer" (another program editing the
// same invoice gets the in-use answer, and so does this one), and "Imprimer" prints the list to
// a PDF file of the print folder.
#pragma once

#include "grids/clsBrowser.h"
#include "runtime/form.h"

namespace rt {
class CommandButton;
class DataGrid;
class Label;
class TextBox;
class VScrollBar;
} // namespace rt

namespace commandes {

class frmFactures : public rt::Form {
public:
    frmFactures();

    // Prepares the form and fills the grid.
    void LoadForm();
    // Ends the grid (its layout is saved) and unloads the form.
    void UnloadForm();

    // The invoice under the grid's cursor (0 for none), and its reference into the box.
    int32_t FactureCourante() const;
    // Moves the grid's cursor down from the first row to the invoice; false when no row holds it.
    bool AllerA(int32_t facture);
    void AfficherReference();
    // The buttons' work: the box's text saved into the invoice under the cursor (the data
    // layer's status), and the list printed into `fichierPdf` (true when written).
    int16_t Enregistrer();
    bool Imprimer(const QString& fichierPdf);

    rt::DataGrid* grdFactures = nullptr;
    rt::VScrollBar* vsbFactures = nullptr;
    rt::Label* lblReference = nullptr;
    rt::TextBox* txtReference = nullptr;
    rt::CommandButton *cmdEnregistrer = nullptr, *cmdImprimer = nullptr, *cmdFermer = nullptr;

private:
    vora::clsBrowser grille_;
};

} // namespace commandes
