// The hand-filled grid (clsBrowserMan) as the export reads it: its printable columns in grid
// order with the formats of their TypeChamp, length and decimals, its titles and extra header
// lines, and the rows of the dialog's range ("Ligne de debut" to "Ligne de fin", from 1; the
// extra lines of txtLignesSup are not exported).
#pragma once

#include "gridprint/etatImpressionGrille.h"
#include "gridprint/exportgrille.h"

#include <functional>
#include <vector>

namespace vora {

class clsBrowserMan;

class SourceBrowserMan : public SourceExport {
public:
    // Told, when the export lets events run, the row index about to be written (from 0) and
    // the end of the range.
    using Progres = std::function<void(int32_t rangee, int32_t fin)>;

    // `nbLignesRangee`: the row height over the height of "W" (the export writes at least one
    // line a row).
    SourceBrowserMan(const clsBrowserMan& grille, const OptionsImpression& options, int16_t nbLignesRangee,
                     Progres progres = {});

    std::vector<ColonneExport> Colonnes() override;
    int16_t NbLignesTitres() override;
    QString Titre(int16_t colonne) override;
    QStringList EntetesSup() override;
    bool RangeeSuivante() override;
    int16_t NbLignesRangee() override { return nbLignesRangee_; }
    QString Valeur(int16_t colonne) override;
    void Progression() override;

private:
    const clsBrowserMan& grille_;
    OptionsImpression options_;
    int16_t nbLignesRangee_;
    Progres progres_;
    int32_t suivante_;
    int32_t fin_;
    int32_t courante_ = -1;
    // NoCol of each grid position, found once by Colonnes() rather than by name for every cell.
    std::vector<int16_t> noCols_;
};

} // namespace vora
