// frmImp: the preview of a screen job. It replays one page at a time of the job's print
// file on its page picture, goes through the pages by the toolbar, the keyboard, the page
// number box (1000 ms after the last key) and the scroll bars, searches a word, prints a page
// range on a printer chosen in the printer dialog, saves the print in the database and
// exports the pages' texts to a text file.
//
// Calling order: LoadForm (with the job's output, its print file open for reading),
// ShowForm (modal, until the form is hidden), UnloadForm (releases the instance).
//
// Where we differ from the old preview:
// - the export fills the text capture by replaying each page (the old one wrote one empty
//   line a page) and sorts the texts by their numeric position;
// - an export file that cannot be written shows the message and goes back to the preview
//   instead of ending the program;
// - the user and group of the rights query reach the database as bound values;
// - the zoom keys change the factor only, as they always did: nothing scales the page;
// - there is no hidden rich text box: the output reads rich text itself (rtf.h).
// - printing ends the printer's document after the range's last page even when the file's
//   last page lacks its end-of-document record (the old preview left the document open).
#pragma once

#include "core/instanceglobale.h"
#include "core/frmFlood.h"
#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace rt {
class CommandButton;
class HScrollBar;
class MaskEdBox;
class Panel3D;
class PictureBox;
class TextBox;
class Timer;
class Toolbar;
class VScrollBar;
} // namespace rt

namespace vora {

class clsVorSortieImp;

class frmImp : public rt::Form, public TraitementMassif, public InstanceGlobale<frmImp> {
    Q_OBJECT

public:
    // Prepares the form for the job's output (kept, not owned) and reads the save right.
    void LoadForm(clsVorSortieImp* SortieImpression);
    // Shows page 1 and waits until the form is hidden; closes the print file; True.
    bool ShowForm(const QString& DescriptionImp, bool BoutonImprimante, bool BoutonExporter,
                  bool BoutonSauvegarder);
    // Forgets the output, saves the position, unloads and releases the instance.
    void UnloadForm();
    // Prints the range of the last printer choice (held to the document's pages).
    void PG_TraitementMassif(bool& FinTraitement) override;

    rt::Toolbar* tlbImp = nullptr;
    rt::Panel3D* pnlPage = nullptr;
    rt::MaskEdBox* txtNoPage = nullptr;
    rt::Panel3D* pnlNbPage = nullptr;
    rt::Panel3D* pnlRecherche = nullptr;
    rt::TextBox* txtRechercher = nullptr;
    rt::Timer* tmrAffichePage = nullptr;
    rt::PictureBox* picArriere = nullptr;
    rt::PictureBox* picImpression = nullptr;
    rt::HScrollBar* hsbImpression = nullptr;
    rt::VScrollBar* vsbImpression = nullptr;
    rt::CommandButton* cmdFermer = nullptr;

    // State read by tests.
    int32_t pageDemandee() const { return pageDemandee_; }
    bool droitSauvegarde() const { return droitSauvegarde_; }
    float zoom() const { return zoom_; }

    // The toolbar's action for a button key (as a click on it).
    void tlbImp_ButtonClick(const QString& cle);
    // The export into that file; False when it could not be written.
    bool xExporterVers(const QString& chemin);

private:
    friend class InstanceGlobale<frmImp>;
    frmImp();

    void construireBarre();
    void xAfficherPage();
    void xAjusterDefilement();
    void xImprimer();
    void xRechercher(QString cle);
    void xSauvegarder();
    void xExporter();
    void defiler(bool vertical);
    void tmrAffichePage_Timer();
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift);
    void boutonEnabled(const QString& cle, bool actif);
    bool boutonVisible(const QString& cle) const;

    clsVorSortieImp* sortie_ = nullptr;
    int32_t pageDemandee_ = 1;
    QString description_;
    int32_t orientationImpression_ = 0;
    int32_t orientationAffichee_ = 0;
    bool avecFlood_ = false;
    bool droitSauvegarde_ = false;
    float zoom_ = 1;
    int32_t gaucheRecherche_ = 0; // the search panel's place with every button shown
};

} // namespace vora
