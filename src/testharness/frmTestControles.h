// frmTestControles: the control helpers of the library on live controls over the open test
// database: combo boxes filled from their Tag key TABLE (code tables of VORTAB01, a
// hand-filled list, a column of another table), masked boxes typed by the Tag key TYPE with
// their focus and validation helpers, the check of a value against a code table, a label shown
// through the named mask MSKTST, the picture wrapper, and the query grid over VORTAB01 with its
// two "@" parameters and its veto, and two selection lists: "..." beside txtLangue lists the
// languages of the code table, "..." beside txtBatisse the budget items of QWCPOS01 with two
// option buttons. Command2 opens Form2b.
// The main test form opens the test database, then calls LoadForm, ShowForm and UnloadForm.
#pragma once

#include "core/clsPhoto.h"
#include "core/instanceglobale.h"
#include "grids/clsBrowser.h"
#include "grids/frmSelectionner.h"
#include "runtime/form.h"

#include <QList>
#include <memory>

namespace rt {
class Button3D;
class CheckBox;
class ComboBox;
class CommandButton;
class DataGrid;
class Frame;
class Image;
class Label;
class Line;
class MaskEdBox;
class Menu;
class OptionButton;
class Panel3D;
class TabControl;
class VScrollBar;
} // namespace rt

namespace vora {

// The veto of the test grid: False for a VALEUR (blanks at both ends removed) found anywhere
// in "000*002*010*" (so also an empty value, "0", "10" ...), True otherwise.
bool xValeurTestAcceptee(const QString& valeur);

class frmTestControles : public rt::Form, public InstanceGlobale<frmTestControles>, public AppelsBrowser, public AppelsSelection {
    Q_OBJECT

public:
    rt::TabControl* ongTest = nullptr;
    // Tab 0.
    rt::ComboBox *cboLangue = nullptr, *cboLangue2 = nullptr, *cboLangue3 = nullptr, *cboLangue4 = nullptr,
                 *cboChe01 = nullptr;
    // Tab 1.
    rt::MaskEdBox *txtLangue = nullptr, *txtBatisse = nullptr;
    rt::CommandButton *cmdSelLangue = nullptr, *cmdSelBatisse = nullptr;
    rt::Label *lblSelLangue = nullptr, *lblSelBatisse = nullptr;
    rt::MaskEdBox *txtNombre = nullptr, *txtChampDate = nullptr, *txtChampHrMin = nullptr, *txtTestSpin = nullptr;
    rt::Frame *Frame1 = nullptr, *Frame2 = nullptr;
    rt::CheckBox* Check1 = nullptr;
    QList<rt::OptionButton*> optStatut;
    // Tab 3.
    rt::Image* imaTest = nullptr;
    // Tab 4.
    rt::ComboBox *cboSelLangue = nullptr, *cboNomTable = nullptr;
    rt::DataGrid* grdTest = nullptr;
    rt::VScrollBar* vsbTest = nullptr;
    rt::Button3D* cmdRecherche = nullptr;
    // Outside the tabs.
    rt::Panel3D* panMasque = nullptr;
    rt::Label* lblTstMasque = nullptr;
    rt::MaskEdBox *txtBogue = nullptr, *MaskEdBox1 = nullptr;
    rt::Label* LBLMONTANT = nullptr;
    rt::CommandButton *Command1 = nullptr, *Command2 = nullptr, *cmdFermer = nullptr;
    QList<rt::Line*> lignes;
    rt::Menu *mnuAffichage = nullptr, *mnuTri = nullptr, *mnuLargeurDefaut = nullptr;
    QList<rt::Menu*> mnuTest;

    // Prepares the form on the open test database (CodeProjet becomes "VORRAP" for good).
    void LoadForm();
    // Shows the form modally until "Fermer" or the close box.
    void ShowForm();
    // Ends the grid and the picture wrapper, saves what the Tags ask for, unloads the form and
    // forgets the instance.
    void UnloadForm();

    bool PG_clsBrowserValiderEnr(int16_t& NoRequete, bool& EnrValide) override;
    // The selection list's option buttons: asks for a field the list does not return, and
    // leaves the list as it is.
    bool PG_frmSelectionnerOption(int16_t& Index) override;

    clsBrowser& browser() { return brs_; }

    // Grid display from the language of `langue` and the table name of cboNomTable.
    void afficherGrille(const rt::ComboBox* langue);
    void Command1_Click();
    // The selection lists of txtLangue and txtBatisse.
    void cmdSelLangue_Click();
    void cmdSelBatisse_Click();

private:
    friend class InstanceGlobale<frmTestControles>;
    frmTestControles();
    void construireOnglets();
    void construireGrille();
    void construireCadre();
    void relierEvenementsForme();
    // The check of txtLangue and txtBogue when the focus leaves them.
    void validerLangue(rt::Control* boite);

    clsBrowser brs_;
    clsPhoto photo_;
};

} // namespace vora
