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
// - the zoom factor divides the page's size on the screen (numeric-pad minus shows the page
//   smaller, down to half its size, plus back up to its full size) and the scroll bars follow;
//   the old keys changed the factor and nothing else. The page opens at the factor that shows
//   its whole width in the frame (up to a quarter of its size) and keeps following the frame's
//   width, as the window takes its size or is resized, until the user zooms. The zoom keys of
//   the main keyboard work as the numeric pad's, wherever the focus is but in the search box
//   (the page box takes no sign); the toolbar has a button for each ("ZA" bigger, "ZR"
//   smaller, last), and Ctrl+wheel over the page zooms a step a notch; nothing zooms while a
//   toolbar action (printing, the export) runs;
// - the toolbar's pictures are the desktop theme's icons (Qt's own where the theme has none);
// - the toolbar spans the window's width and the search box grows with the window only up to
//   a bound, so that the buttons after it stay in view at any size;
// - the mouse wheel scrolls the page (with Shift, or sideways, across);
// - a page shown for a search is scrolled to its first text holding the word;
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
class ImageList;
class MaskEdBox;
class Panel3D;
class PictureBox;
class ScrollBar;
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
    // Forgets the output, saves the position, unloads and releases the instance; asked while
    // the form prints (from the events the print lets run), done once the print ends.
    void UnloadForm();
    // Prints the range of the last printer choice (held to the document's pages).
    void PG_TraitementMassif(bool& FinTraitement) override;

    rt::ImageList* imgImp = nullptr;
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

    // The page is shown at its natural size (an inch of paper to 96 pixels) divided by this
    // factor, held to 1 to 4; the page is drawn again and the bars follow. The page then keeps
    // that size: it no longer follows the frame's width.
    void setZoom(float facteur);

    // The toolbar's action for a button key (as a click on it).
    void tlbImp_ButtonClick(const QString& cle);
    // The export into that file; False when it could not be written.
    bool xExporterVers(const QString& chemin);

protected:
    // The wheel over the page scrolls it; with Ctrl it zooms.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class InstanceGlobale<frmImp>;
    frmImp();

    void construireBarre();
    // The toolbar as wide as the window, the search box in its place after the buttons
    // shown before it, as wide as the window allows up to its bound.
    void disposerBarre();
    void xAfficherPage();
    void xAjusterDefilement();
    void xImprimer();
    void xRechercher(QString cle);
    void xSauvegarder();
    void xExporter();
    void defiler(bool vertical);
    // Moves a bar by that many twips of the screen (positive: further into the page).
    void defilerDe(rt::ScrollBar* barre, double twips);
    // Scrolls so that the page's first text holding the search word is in the frame.
    void xMontrerOccurrence();
    // A zoom step, as the keys, the buttons and the wheel take it: sens > 0 the page smaller
    // (the factor up by 0.2, to 2 at most), < 0 bigger (down by 0.2, to 1 at least).
    void zoomer(int sens);
    // Sets the factor and the picture's size for it, and draws the page again unless told
    // not to; whether the page follows the frame's width stays as it is.
    void appliquerZoom(float facteur, bool redessiner = true);
    // The factor that shows the page's whole width in the frame, margin included (1 to 4).
    float zoomPleineLargeur() const;
    // While the page follows the frame's width: the factor that shows it whole, once more.
    void suivreLargeur();
    void tmrAffichePage_Timer();
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift);
    void boutonEnabled(const QString& cle, bool actif);

    clsVorSortieImp* sortie_ = nullptr;
    int32_t pageDemandee_ = 1;
    QString description_;
    int32_t orientationImpression_ = 0;
    int32_t orientationAffichee_ = 0;
    bool avecFlood_ = false;
    bool droitSauvegarde_ = false;
    float zoom_ = 1;
    bool pleineLargeur_ = false; // the page follows the frame's width (until the user zooms)
    int resteRoue_ = 0;          // Ctrl+wheel's delta short of a notch
};

} // namespace vora
