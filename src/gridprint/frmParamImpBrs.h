// frmParamImpBrs: the frame that the two grid print set-up dialogs share ("Imprimer -
// Description de l'impression"): the output choice, the tab control with the column list,
// the layout options, the clipboard and file tabs, the thumbnail, the buttons, the form
// state, the enabling rules and checks of the option controls, the path chooser, the page
// set-up, and the flow both dialogs follow: preparing and showing the dialog, the output
// choice, the print button's run under the progress panel, the job it calls back (the page
// composition or the export) and the page counts. frmParamImpBrsMan (hand-filled grid) and
// frmParamImpBrsSql (query grid) derive from it, place its tabs in their own order, add
// their own controls (row range; bounds) and give the grid-specific steps.
//
// What a dialog gives (each declared below):
// - its grid's composition (xComposition) and export source (xSourceExport);
// - the rows of a run: whether there are any (xPreparerRangees), their release after it
//   (xFermerRangees) and the reset of what was read (xReinitRangees);
// - its own steps when shown (the row range; the bounds) and its tabs shown whatever the
//   output (xMontrerOngletsFixes).
#pragma once

#include "gridprint/clsAppercuImp.h"
#include "gridprint/etatImpressionGrille.h"
#include "gridprint/exportgrille.h"
#include "gridprint/fichierexport.h"

#include "core/frmFlood.h"
#include "runtime/form.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace rt {
class CheckBox;
class ComboBox;
class CommandButton;
class Frame;
class Label;
class ListBox;
class MaskEdBox;
class PictureBox;
class TabControl;
class TextBox;
} // namespace rt

namespace vora {

class CompositionGrille;

class frmParamImpBrs : public rt::Form, public TraitementMassif {
    Q_OBJECT

public:
    // The output codes of cboSortie.
    enum Sortie : int16_t { SortieImprimante = 1, SortieEcran = 2, SortieFichier = 3, SortiePressePapiers = 4 };

    // Where the shared tabs stand in ongParametre (-1: the dialog has no such tab).
    struct Onglets {
        int16_t nombre = 4;
        int16_t colonnes = 0;       // "Champs à imprimer" and chkImpEnteteSup
        int16_t apparence = 1;      // "Imp / Ecran": layout, thumbnail, extra lines, title
        int16_t pressePapiers = 2;  // "P.-p."
        int16_t fichier = 3;        // "Fic."
        int16_t bornes = -1;        // "Borne": the query grid's bounds
    };

    // --- controls -------------------------------------------------------------------------
    rt::Label* lblEntSortie = nullptr;
    rt::ComboBox* cboSortie = nullptr;
    rt::TabControl* ongParametre = nullptr;
    rt::CommandButton* cmdImprimer = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;
    rt::CommandButton* cmdMiseEnPage = nullptr;
    rt::Label* lblEntNbPageHorizontale = nullptr;
    rt::Label* lblNbPageHorizontale = nullptr;
    // column tab
    rt::Frame* fraColonnes = nullptr;
    rt::ListBox* lstColonneImp = nullptr;
    rt::CheckBox* chkColonnesReduites = nullptr;
    rt::CheckBox* chkImpEnteteSup = nullptr;
    // layout tab
    rt::Frame* fraApparence = nullptr;
    rt::CheckBox* chkOmbragerEntete = nullptr;
    rt::CheckBox* chkImpGrille = nullptr;
    rt::CheckBox* chkLignesVerticales = nullptr;
    rt::CheckBox* chkLignesHorizontales = nullptr;
    rt::Label* lblIntervalleLigneHor = nullptr;
    rt::MaskEdBox* txtIntervalleLigneHor = nullptr;
    rt::Label* lblTypeColonneFixe = nullptr;   // hand-filled grid's dialog only
    rt::ComboBox* cboTypeColonneFixe = nullptr; // hand-filled grid's dialog only
    rt::Label* lblNbColFixe = nullptr;
    rt::MaskEdBox* txtColonneFixe = nullptr;
    rt::CheckBox* chkOmbragerColFixe = nullptr;
    rt::CheckBox* chkImpIntervalleOmbrage = nullptr;
    rt::Label* lblIntervalleOmbrage = nullptr;
    rt::MaskEdBox* txtIntervalleOmbrage = nullptr;
    rt::CheckBox* chkImpLigneTotal = nullptr;  // hand-filled grid's dialog only
    rt::Frame* fraApercu = nullptr;
    rt::PictureBox* picAppercu = nullptr;
    rt::Label* lblEntLigneSup = nullptr;
    rt::MaskEdBox* txtLignesSup = nullptr;
    rt::Label* lblDescriptionImpression = nullptr;
    rt::TextBox* txtDescriptionImpression = nullptr;
    // clipboard tab
    rt::CheckBox* chkEnteteClipBoard = nullptr;
    rt::Label* lblConversionClipBoard = nullptr;
    rt::ComboBox* cboConversionClipBoard = nullptr;
    // file tab
    rt::Label* lblNomFichier = nullptr;
    rt::TextBox* txtNomFichier = nullptr;
    rt::CommandButton* cmdSelChemin = nullptr;
    rt::Label* lblDelimiteur = nullptr;
    rt::ComboBox* cboDelimiteur = nullptr;
    rt::Label* lblTableCar = nullptr;
    rt::ComboBox* cboTableCar = nullptr;
    rt::Label* lblConversion = nullptr;
    rt::ComboBox* cboConversion = nullptr;
    rt::CheckBox* chkImpEntete = nullptr;

    // --- form state -------------------------------------------------------------------------
    rt::Form* NomForm = nullptr;           // the owner form of the grid
    bool SaveDescImpression = true;        // the title is kept in the page set-up string
    bool ChargementEnCours = false;        // True while LoadForm runs
    bool RemplissageListe = false;         // True while the column list is filled
    QString TitreImpression;
    QString OrganismeImpression;
    bool ImprimerEntetesSup = false;
    QString FormatPapier = QStringLiteral("1");
    QString OrientationPapier = QStringLiteral("1");
    float MargeGauche = 0.35f;
    float MargeDroite = 0;
    QString TamponPressePapiers;           // the text collected for the clipboard
    QString ListeColonnesImp;              // "~n~" per selected column, in list order
    QString ListeTitresImp;                // "TITRE~" per selected title (capitals, no accents)
    EtatImpressionGrille Etat;             // the print state of the composition
    std::unique_ptr<FichierExport> NoFichierExport; // the export file while it is open
    clsAppercuImp Appercu;                 // the thumbnail's drawing, prepared at its first use

    // The output chosen in cboSortie (0 when none).
    int16_t xSortie() const;
    // The layout options and the page set-up as the controls and the form state hold them
    // (a dialog with a row range adds it).
    virtual OptionsImpression xLireOptions() const;
    // Trim of the title in capitals without accents, then "~", stands in ListeTitresImp.
    bool xTitreSelectionne(const QString& titre) const;
    // The grid column (item data) of the last selected item of the list; -1 when none.
    int16_t xDerniereColonneSelectionnee() const;
    // The list click: rebuilds ListeColonnesImp and ListeTitresImp, lowers the fixed-column
    // count to the selected count, refreshes the horizontal page count.
    void lstColonneImp_Click();
    // Starts the print job of a print or a measure: printer or screen by the output, the
    // paper and orientation of the page set-up. False when it did not start.
    bool xInitialiserImpression(bool sansDialogue) const;
    // The page composition on the open job (outputs 1 and 2).
    bool ImprimerGrille(bool& AnnulerPrint);
    // The job, called back by the progress panel: the composition, or the export to the file
    // or the clipboard.
    void PG_TraitementMassif(bool& FinTraitement) override;

    // --- filled in by the settings (VORAUSR.INI options, the grid's page set-up string) ----
    void xLireValeurParDefautDansIni(const QString& section, const QString& fichier);
    void xEcrireValeurParDefautDansIni(const QString& section, const QString& fichier);
    // Section empty: the owner form's Name, written back.
    void xLireMiseEnPageDansIni(QString& section);
    void xEcrireMiseEnPageDansIni(QString& section);
    // --- filled in by the layout thumbnail ----------------------------------------------------
    // Redraws the thumbnail of picAppercu (nothing while ChargementEnCours).
    void xAfficherApercu();

    // --- the grid's side ------------------------------------------------------------------------
    // The Name of the grid printed (keys the page set-up string).
    virtual QString xNomGrid() const = 0;
    // The composition of the grid's print with these options on `etat` (nullptr: no grid).
    virtual std::unique_ptr<CompositionGrille> xComposition(const OptionsImpression& options,
                                                           EtatImpressionGrille& etat) = 0;
    // Selected columns that are printable (wider than 150 twips when reduced ones are left out).
    int16_t xNbColonnesImprimables();
    // Writes the horizontal page count (or library text 2785) into lblNbPageHorizontale.
    void xAfficherNbPagesHorizontales();
    // --- the export (file: output 3; clipboard: output 4) -------------------------------------
    // Opens the export file; True when open (asks before replacing, reports its failures).
    virtual bool xOuvrirFichierExport();
    // Writes the rows to the file or collects them in TamponPressePapiers until FinTraitement.
    // False after a write error: the file is closed and the message shown.
    virtual bool xExporterGrille(bool& FinTraitement);
    // The grid's rows and columns as the export reads them (nullptr: nothing to export).
    virtual std::unique_ptr<SourceExport> xSourceExport();
    // The grid's own export rules (the hand-filled grid's are the defaults).
    virtual void xReglesExport(OptionsExport&) const {}
    // Closes the export file; nothing when it is not open.
    virtual void xFermerFichierExport();

protected:
    frmParamImpBrs(const QString& nom, const Onglets& onglets);

    // --- the dialog's flow --------------------------------------------------------------------
    // The lists of the output and option combos (the fixed-column kind when the dialog has it).
    void xRemplirListes();
    // ShowForm's common steps before the grid's own: the title (the box's, else the given
    // one, else the owner form's Caption; the box shows at most `longueurTitre` characters),
    // the caption, the column list, the options never restored, the fixed-column count and
    // the intervals brought within their rules.
    void xPreparerAffichage(const QString& pDescImpression, const QString& pDescOrganisme,
                            qsizetype longueurTitre);
    // ShowForm's last steps: the thumbnail, the horizontal page count, the dialog shown
    // modally until "Fermer" or the close box.
    void xAfficherDialogue();
    // LoadForm's reading of the saved options and of the grid's page set-up string, in
    // the dialog's order.
    void xLireReglages(bool miseEnPageDAbord);
    // UnloadForm's saving of the options and of the grid's page set-up string.
    void xEnregistrerReglages();
    // The output choice: the tabs of the output shown, the page counts refreshed.
    void cboSortie_Click();
    // The print button: the rows prepared, the job run under the progress panel, the job ended.
    void cmdImprimer_Click();

    // --- the grid's steps in that flow --------------------------------------------------------
    // The fill of the column list.
    virtual void xRemplirListeColonnes() = 0;
    // Before a run: whether there are rows to print (False after the dialog's message).
    virtual bool xPreparerRangees() = 0;
    // After a run that xPreparerRangees allowed.
    virtual void xFermerRangees() {}
    // Forgets what a job has read of the rows (before a job and after an export).
    virtual void xReinitRangees() {}
    // The tabs shown whatever the output; the first of them becomes the current tab.
    virtual void xMontrerOngletsFixes();
    // The controls enabled by the output (printer and screen: `impression`).
    virtual void xActiverSelonSortie(bool) {}

    // Builders of the shared tabs (called by the constructor at the tabs given).
    void construireColonnes(int16_t page);
    void construireApparence(int16_t page, bool avecTypeColonneFixe, bool avecLigneTotal);
    void construirePressePapiers(int16_t page);
    void construireFichier(int16_t page);
    // GotFocus selects the box's text; LostFocus runs nombre_LostFocus.
    void surveillerNombre(rt::MaskEdBox* boite);

    // The output choice's tabs: shows the tabs of the output given (the dialog hides the
    // others first).
    void xMontrerOngletsSortie(int16_t sortie);
    // The check of a number box that lost the focus; the dialog's own rules come through
    // xValiderNombre.
    void nombre_LostFocus(rt::MaskEdBox* boite);
    // The dialog's rule for an accepted or refused value; True to remember the value.
    virtual bool xValiderNombre(rt::MaskEdBox* boite, const QString& valeur, QString& message);
    void cmdSelChemin_Click();
    void cmdAnnuler_Click();
    // The page set-up dialog on the form state; the thumbnail redrawn when confirmed. With
    // `occuper` the form is marked busy meanwhile (and nothing happens when it already is).
    void cmdMiseEnPage_Click(bool occuper);
    void chkColonnesReduites_Click();

    Onglets onglets_;
    frmFlood* panneau_ = nullptr;    // the progress panel while a job runs
    bool barreProgression_ = true;   // the panel shows a progress bar besides its text line
    bool appercuInitialise_ = false;
};

// The number a number box holds (its mask's prompt characters left out); `defaut` when it
// holds none.
int32_t xLireNombre(const rt::Control* controle, int32_t defaut = 0);
// The text of a number box without its prompt characters, trimmed.
QString xLireTexteNombre(const rt::Control* controle);

} // namespace vora
