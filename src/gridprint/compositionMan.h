// The composition of a hand-filled grid's print: the print state prepared from the options,
// the width checks, the page estimate and horizontal page count, and ImprimerGrille, which
// lays the rows out on the open print job: for each band of rows that fits a page, every
// horizontal page from left to right (the fixed columns repeated at the left of the
// continuation pages), each page with its header, its column titles and its cells.
//
// Where we differ from the old composition:
// - a column too wide for a page of its own even though it passed the width check is printed
//   alone on its page (cut at the right edge) instead of starting empty page after empty page;
// - the fixed columns end at the last grid column when fewer printable columns exist than the
//   fixed-column count (a splitter set further than the printed columns);
// - the page counts are 32-bit.
#pragma once

#include "gridprint/etatImpressionGrille.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

class clsBrowserMan;
class frmFlood;

class CompositionGrilleMan {
public:
    // The grid printed, the options read from the dialog and the dialog's print state.
    CompositionGrilleMan(const clsBrowserMan& grille, const OptionsImpression& options, EtatImpressionGrille& etat);

    // Fills the print state from the options and the open print job; with AjouterLignesSup
    // the extra lines are added to the end of the range.
    void xPreparerMiseEnPage(bool AjouterLignesSup);
    void xInitialiserEtatImpression();
    // The fixed columns with the margins must fit the page: TotalFixe gets their width plus
    // both margins and 0.1 inch. False after the message 2704 / 2705.
    bool xVerifierLargeurColonnesFixes(float& TotalFixe);
    // Each selected column must fit beside TotalFixe. False after the message naming the
    // first column that does not (1775, its title's last line, 2702 / 2703).
    bool xVerifierLargeurColonnes(float TotalFixe);
    // Vertical pages of the range (extra lines not counted) times the horizontal pages.
    int32_t xCalculerNbPages();
    int32_t xCalculerNbPagesHorizontales() const;
    int16_t xNbColonnesImprimables() const;
    bool xImprimable(int16_t colonne) const;

    // Prints the grid on the open job. False when a width check refused (nothing printed);
    // True otherwise, also when AnnulerPrint turned True (cancel, or the end of the job's
    // page range). The panel, when given, shows the page count on "LblPageImpression" and
    // "FldPageImpression".
    bool ImprimerGrille(bool& AnnulerPrint, frmFlood* panneau = nullptr);

    // The page header: the job's heading, the extra header lines when asked, and the column
    // titles of the horizontal page that starts at `premiereColonne`.
    void xImprimerEntetePage(const QString& titre, int16_t premiereColonne);
    // One cell at pX (advanced past it); pNbLignes gets the text lines used.
    void xImprimerCellule(const QString& pTexte, int16_t pColonne, float& pX, const StyleCellule& pStyle,
                          int16_t& pNbLignes, bool pCadreTitre, bool pTitre, bool pPremiere, bool pDerniere,
                          bool pFixe);

private:
    float largeur(int16_t colonne) const;   // inches
    StyleCellule style(int32_t rangee, int16_t colonne) const;
    void policeCellule(const StyleCellule& s) const;
    void afficherProgression(frmFlood* panneau, int32_t page) const;
    // Whether a cell is the last of its page.
    bool derniere(int16_t colonne, float x) const;
    void xContenuCellule(const QString& texte, int16_t colonne, float x, float y, float w, bool titre,
                         bool multiLigne, bool pointsSuspension);

    const clsBrowserMan& grille_;
    const OptionsImpression& o_;
    EtatImpressionGrille& e_;
};

} // namespace vora
