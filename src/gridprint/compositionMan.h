// The composition of a hand-filled grid's print (compositionGrille.h): the grid's columns,
// cells and styles read from clsBrowserMan, the row range (extra lines included) as one
// block, and the page estimate shown with the page number on the progress panel.
#pragma once

#include "gridprint/compositionGrille.h"

#include <vector>

namespace vora {

class clsBrowserMan;
class clsColonneBrs;

class CompositionGrilleMan : public CompositionGrille {
public:
    // The grid printed, the options read from the dialog and the dialog's print state.
    CompositionGrilleMan(const clsBrowserMan& grille, const OptionsImpression& options, EtatImpressionGrille& etat);

    // Vertical pages of the range (extra lines not counted) times the horizontal pages.
    int32_t xCalculerNbPages();

protected:
    int16_t xNbColonnesGrille() const override;
    float xLargeurTwips(int16_t colonne) const override;
    QString xTitreColonne(int16_t colonne) const override;
    bool xAligneADroite(int16_t colonne) const override;
    bool xCaseACocher(int16_t colonne) const override;
    int16_t xNbLignesTitre() const override;
    QStringList xEntetesSup() const override;
    int16_t xPositionSeparateur() const override;
    float xHauteurRangeeTwips() const override;
    float xHauteurRangeePage() const override;
    int16_t xLignesRangee() const override;

    void xCommencerImpression() override;
    void xFinirImpression() override;
    bool xPremierBloc(int32_t& debut, int32_t& fin) override;
    bool xBlocSuivant(int32_t&, int32_t&) override { return false; }
    QString xTexteCellule(int32_t rangee, int16_t colonne) const override;
    StyleCellule style(int32_t rangee, int16_t colonne) const override;
    // "Page / total" and the bar; the total is the estimate, or the page when beyond it.
    void xAfficherProgression(frmFlood* panneau, int32_t page) const override;

private:
    // The grid's column at each position and its default style's look, found once per print
    // instead of a name look-up and a style-set search per cell.
    struct ColonneGrille {
        int16_t noCol = -1;         // the grid's own column number, -1 for none
        StyleCellule styleGrille;   // the grid's default style in this column
    };
    // The grid's column at a position; null outside a print.
    const clsColonneBrs* colonneGrille(int16_t colonne) const;
    StyleCellule infoStyle(const QString& nom, int16_t colonne) const;

    const clsBrowserMan& grille_;
    std::vector<ColonneGrille> colonnesGrille_; // filled while ImprimerGrille runs
};

} // namespace vora
