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
//
// The grid is read through the protected accessors below, so that the query grid's
// composition (compositionSql.h) reuses the checks, the page header and the cell printer.
#pragma once

#include "gridprint/etatImpressionGrille.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace vora {

class clsBrowserMan;
class clsColonneBrs;
class frmFlood;

class CompositionGrilleMan {
public:
    // The grid printed, the options read from the dialog and the dialog's print state.
    CompositionGrilleMan(const clsBrowserMan& grille, const OptionsImpression& options, EtatImpressionGrille& etat);
    virtual ~CompositionGrilleMan() = default;
    CompositionGrilleMan(const CompositionGrilleMan&) = delete;
    CompositionGrilleMan& operator=(const CompositionGrilleMan&) = delete;

    // Fills the print state from the options and the open print job; with AjouterLignesSup
    // the extra lines are added to the end of the range.
    void xPreparerMiseEnPage(bool AjouterLignesSup);
    virtual void xInitialiserEtatImpression();
    // The fixed columns with the margins must fit the page: TotalFixe gets their width plus
    // both margins and 0.1 inch. False after the message 2704 / 2705.
    bool xVerifierLargeurColonnesFixes(float& TotalFixe);
    // Each selected column but the fixed ones must fit beside TotalFixe. False after the
    // message naming the first column that does not (1775, its title's last line, 2702 / 2703).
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
    virtual bool ImprimerGrille(bool& AnnulerPrint, frmFlood* panneau = nullptr);

    // The page header: the job's heading, the extra header lines when asked, and the column
    // titles of the horizontal page that starts at `premiereColonne`.
    void xImprimerEntetePage(const QString& titre, int16_t premiereColonne);
    // One cell at pX (advanced past it); pNbLignes gets the text lines used.
    void xImprimerCellule(const QString& pTexte, int16_t pColonne, float& pX, const StyleCellule& pStyle,
                          int16_t& pNbLignes, bool pCadreTitre, bool pTitre, bool pPremiere, bool pDerniere,
                          bool pFixe);

protected:
    // A composition of another grid, which gives the accessors below.
    CompositionGrilleMan(const OptionsImpression& options, EtatImpressionGrille& etat);

    // --- the grid as the composition reads it ---------------------------------------------
    virtual int16_t xNbColonnesGrille() const;
    virtual float xLargeurTwips(int16_t colonne) const;
    virtual QString xTitreColonne(int16_t colonne) const;
    virtual StyleCellule style(int32_t rangee, int16_t colonne) const;
    virtual QString xTexteCellule(int32_t rangee, int16_t colonne) const;
    virtual float xHauteurRangeeTwips() const;
    virtual int16_t xNbLignesTitre() const;
    virtual bool xAligneADroite(int16_t colonne) const;
    virtual bool xCaseACocher(int16_t colonne) const;
    virtual QStringList xEntetesSup() const;

    float largeur(int16_t colonne) const;   // inches
    bool droite(int16_t colonne) const;      // xAligneADroite, read once per print
    bool caseACocher(int16_t colonne) const; // xCaseACocher, read once per print
    void policeCellule(const StyleCellule& s) const;
    // Whether a cell is the last of its page.
    bool derniere(int16_t colonne, float x) const;

    const OptionsImpression& o_;
    EtatImpressionGrille& e_;

private:
    // What the cells ask of each column, read from the grid once for a whole print (the
    // columns cannot change while it prints) instead of once a cell.
    struct Colonne {
        float largeurTwips = 0;
        bool imprimable = false;
        bool droite = false;
        bool caseACocher = false;
        int16_t noCol = -1;         // the grid's own column number, -1 for none
        StyleCellule styleGrille;   // the grid's default style in this column
    };
    class ColonnesLues;
    const Colonne* colonneLue(int16_t colonne) const;
    // The grid's column at a position, found once per print; null outside a print.
    const clsColonneBrs* colonneGrille(int16_t colonne) const;
    StyleCellule infoStyle(const QString& nom, int16_t colonne) const;

    void afficherProgression(frmFlood* panneau, int32_t page) const;
    void xContenuCellule(const QString& texte, int16_t colonne, float x, float y, float w, bool titre,
                         bool multiLigne, bool pointsSuspension);

    const clsBrowserMan* grille_ = nullptr;
    std::vector<Colonne> colonnes_; // filled while ImprimerGrille runs
};

} // namespace vora
