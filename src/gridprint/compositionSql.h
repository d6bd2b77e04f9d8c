// The composition of a query grid's print: the rows come from the print request, one block of
// a page's rows at a time (sourceLignesSql.h); the width checks, the page header and the cell
// printer are the hand-filled grid's, read through the query grid (widths and alignment of
// its columns, its captions, one line a cell, the window's colours).
//
// Where we differ from the old composition:
// - no row is lost at a block's end: when a page fills before its block is used up, the next
//   band goes on with the block's remaining rows; a band never runs past its block, so the
//   next horizontal page of a band always reprints from the buffer;
// - a cell of a fixed column that has no value to show prints empty instead of the mark.
#pragma once

#include "gridprint/compositionMan.h"

namespace vora {

class clsBrowser;
class SourceLignesSql;

class CompositionGrilleSql : public CompositionGrilleMan {
public:
    // `source` is the dialog's row source, its print request open.
    CompositionGrilleSql(const clsBrowser& grille, SourceLignesSql& source, const OptionsImpression& options,
                         EtatImpressionGrille& etat);

    void xInitialiserEtatImpression() override;
    // Rows per page after the first page header (at most 150); sets NbRangeesBloc.
    int16_t xCalculerNbRangeesPage();
    // Prints the print request on the open job; False when a width check refused. The panel's
    // "LblPageImpression" shows the page number from the second page on. The row source is
    // reset at the end.
    bool ImprimerGrille(bool& AnnulerPrint, frmFlood* panneau = nullptr) override;

protected:
    int16_t xNbColonnesGrille() const override;
    float xLargeurTwips(int16_t colonne) const override;
    QString xTitreColonne(int16_t colonne) const override;
    StyleCellule style(int32_t rangee, int16_t colonne) const override;
    QString xTexteCellule(int32_t rangee, int16_t colonne) const override;
    float xHauteurRangeeTwips() const override;
    int16_t xNbLignesTitre() const override { return 1; }
    bool xAligneADroite(int16_t colonne) const override;
    bool xCaseACocher(int16_t) const override { return false; }
    QStringList xEntetesSup() const override;

private:
    const clsBrowser& grille_;
    SourceLignesSql& source_;
};

} // namespace vora
