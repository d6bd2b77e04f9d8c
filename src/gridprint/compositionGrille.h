// The composition of a grid's print, for both grids: the print state prepared from the
// options, the width checks, the page counts, and ImprimerGrille, which lays the rows out on
// the open print job: for each band of rows that fits a page, every horizontal page from left
// to right (the fixed columns repeated at the left of the continuation pages), each page with
// its header, its column titles and its cells.
//
// The rows come in blocks (xPremierBloc, xBlocSuivant): the hand-filled grid's range is one
// block, the query grid's print request gives one page of rows at a time. A band never runs
// past its block, so the next horizontal page of a band prints again from the block.
//
// Where we differ from the old compositions:
// - a column too wide for a page of its own even though it passed the width check is printed
//   alone on its page (cut at the right edge) instead of starting empty page after empty page;
// - the fixed columns end at the last grid column when fewer printable columns exist than the
//   fixed-column count (a splitter set further than the printed columns);
// - a page that filled before its block is used up goes on with the block's remaining rows
//   on the next band, so no row is lost at a block's end;
// - a page breaks only once it holds a row: a header too tall for a row does not leave a
//   page with the header alone;
// - when a horizontal page starts on one of the fixed columns, the fixed columns that follow
//   it are not printed a second time beside themselves;
// - the page counts are 32-bit.
#pragma once

#include "gridprint/etatImpressionGrille.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace vora {

class frmFlood;

class CompositionGrille {
public:
    virtual ~CompositionGrille() = default;
    CompositionGrille(const CompositionGrille&) = delete;
    CompositionGrille& operator=(const CompositionGrille&) = delete;

    // Fills the print state from the options and the open print job; with AjouterLignesSup
    // the extra lines are added to the end of the range.
    void xPreparerMiseEnPage(bool AjouterLignesSup);
    void xInitialiserEtatImpression();
    // The fixed columns with the margins must fit the page: TotalFixe gets their width plus
    // both margins and 0.1 inch. False after the message 2704 / 2705.
    bool xVerifierLargeurColonnesFixes(float& TotalFixe);
    // Each selected column but the fixed ones must fit beside TotalFixe. False after the
    // message naming the first column that does not (1775, its title's last line, 2702 / 2703).
    bool xVerifierLargeurColonnes(float TotalFixe);
    int32_t xCalculerNbPagesHorizontales() const;
    int16_t xNbColonnesImprimables() const;
    bool xImprimable(int16_t colonne) const;

    // Prints the grid on the open job. False when a width check refused (nothing printed);
    // True otherwise, also when AnnulerPrint turned True (cancel, or the end of the job's
    // page range). The panel, when given, shows the progress (xAfficherProgression).
    bool ImprimerGrille(bool& AnnulerPrint, frmFlood* panneau = nullptr);

    // The page header: the job's heading, the extra header lines when asked, and the column
    // titles of the horizontal page that starts at `premiereColonne`.
    void xImprimerEntetePage(const QString& titre, int16_t premiereColonne);
    // One cell at pX (advanced past it); pNbLignes gets the text lines used.
    void xImprimerCellule(const QString& pTexte, int16_t pColonne, float& pX, const StyleCellule& pStyle,
                          int16_t& pNbLignes, bool pCadreTitre, bool pTitre, bool pPremiere, bool pDerniere,
                          bool pFixe);

protected:
    CompositionGrille(const OptionsImpression& options, EtatImpressionGrille& etat);

    // --- the grid's columns -------------------------------------------------------------------
    virtual int16_t xNbColonnesGrille() const = 0;
    virtual float xLargeurTwips(int16_t colonne) const = 0;
    virtual QString xTitreColonne(int16_t colonne) const = 0;
    virtual bool xAligneADroite(int16_t colonne) const = 0;
    virtual bool xCaseACocher(int16_t colonne) const = 0;
    virtual int16_t xNbLignesTitre() const = 0;
    virtual QStringList xEntetesSup() const = 0;
    // The grid's splitter, for the fixed-column kind 1.
    virtual int16_t xPositionSeparateur() const { return 0; }
    // The row height the cell printer divides into text lines, in twips.
    virtual float xHauteurRangeeTwips() const = 0;
    // What a row takes on the page: the height it needs below the current position before a
    // break (inches, a text line's spare added) and the text lines it advances.
    virtual float xHauteurRangeePage() const = 0;
    virtual int16_t xLignesRangee() const = 0;

    // --- the rows, block by block --------------------------------------------------------------
    // Called once the print state and the text height are known, before the width checks.
    virtual void xCommencerImpression() {}
    // Called when the print ends, however it ends.
    virtual void xFinirImpression() {}
    // The first block, read after the first page header: rows [debut, fin). False when empty.
    virtual bool xPremierBloc(int32_t& debut, int32_t& fin) = 0;
    // The next block once a block is printed across all its horizontal pages.
    virtual bool xBlocSuivant(int32_t& debut, int32_t& fin) = 0;
    virtual QString xTexteCellule(int32_t rangee, int16_t colonne) const = 0;
    virtual StyleCellule style(int32_t rangee, int16_t colonne) const = 0;
    // A cell with no value to show, left out like a column that is not printed.
    virtual bool xCelluleMasquee(int32_t, int16_t) const { return false; }
    // The fixed columns printed as fixed on the first horizontal page too (else they are
    // ordinary cells there).
    virtual bool xFixesSurPremierePage() const { return false; }
    // The panel's progress for a page (page 1 included).
    virtual void xAfficherProgression(frmFlood* panneau, int32_t page) const = 0;

    float largeur(int16_t colonne) const;   // inches
    bool droite(int16_t colonne) const;      // xAligneADroite, read once per print
    bool caseACocher(int16_t colonne) const; // xCaseACocher, read once per print
    void policeCellule(const StyleCellule& s) const;
    // Whether a cell is the last of its page.
    bool derniere(int16_t colonne, float x) const;

    const OptionsImpression o_;
    EtatImpressionGrille& e_;

private:
    // What the cells ask of each column, read from the grid once for a whole print (the
    // columns cannot change while it prints) instead of once a cell.
    struct Colonne {
        float largeurTwips = 0;
        bool imprimable = false;
        bool droite = false;
        bool caseACocher = false;
    };
    class Impression;
    const Colonne* colonneLue(int16_t colonne) const;

    void xContenuCellule(const QString& texte, int16_t colonne, float x, float y, float w, bool titre,
                         bool multiLigne, bool pointsSuspension);

    std::vector<Colonne> colonnes_; // filled while ImprimerGrille runs
};

} // namespace vora
