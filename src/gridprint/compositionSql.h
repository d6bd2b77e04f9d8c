// The composition of a query grid's print (compositionGrille.h): the rows come from the print
// request, one block of a page's rows at a time (sourceLignesSql.h), read after the first
// page header so that the rows per page allow for its extra lines; the columns are the query
// grid's (widths and alignment of its columns, its captions, one line a cell, the window's
// colours). The fixed columns are printed as such on the first horizontal page too.
//
// Where we differ from the old composition: a cell of a fixed column that has no value to show
// prints empty instead of the mark.
#pragma once

#include "gridprint/compositionGrille.h"

namespace vora {

class clsBrowser;
class SourceLignesSql;

class CompositionGrilleSql : public CompositionGrille {
public:
    // `source` is the dialog's row source, its print request open. The print resets it at
    // its end.
    CompositionGrilleSql(const clsBrowser& grille, SourceLignesSql& source, const OptionsImpression& options,
                         EtatImpressionGrille& etat);

    // Rows per page after the first page header (at most 150); sets NbRangeesBloc.
    int16_t xCalculerNbRangeesPage();

protected:
    int16_t xNbColonnesGrille() const override;
    float xLargeurTwips(int16_t colonne) const override;
    QString xTitreColonne(int16_t colonne) const override;
    bool xAligneADroite(int16_t colonne) const override;
    bool xCaseACocher(int16_t) const override { return false; }
    int16_t xNbLignesTitre() const override { return 1; }
    QStringList xEntetesSup() const override;
    float xHauteurRangeeTwips() const override;
    float xHauteurRangeePage() const override;
    int16_t xLignesRangee() const override;

    void xCommencerImpression() override;
    void xFinirImpression() override;
    bool xPremierBloc(int32_t& debut, int32_t& fin) override;
    bool xBlocSuivant(int32_t& debut, int32_t& fin) override;
    QString xTexteCellule(int32_t rangee, int16_t colonne) const override;
    StyleCellule style(int32_t rangee, int16_t colonne) const override;
    bool xCelluleMasquee(int32_t rangee, int16_t colonne) const override;
    bool xFixesSurPremierePage() const override { return true; }
    // The page number alone on "LblPageImpression", from the second page on.
    void xAfficherProgression(frmFlood* panneau, int32_t page) const override;

private:
    bool bloc(int16_t n, int32_t& debut, int32_t& fin) const;

    const clsBrowser& grille_;
    SourceLignesSql& source_;
};

} // namespace vora
