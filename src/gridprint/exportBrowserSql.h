// The query grid (clsBrowser) as the export reads it: the print request's rows in blocks of
// the row source (100 rows for the first, then the same), its printable columns in grid order
// with the formats of the request's field types, display lengths and decimals, the grid's
// captions and extra header lines. No empty rows are added to an export.
#pragma once

#include "gridprint/etatImpressionGrille.h"
#include "gridprint/exportgrille.h"

#include <functional>

namespace vora {

class clsBrowser;
class SourceLignesSql;

class SourceBrowserSql : public SourceExport {
public:
    // Told, when the export lets events run, the number of rows written.
    using Progres = std::function<void(int32_t rangees)>;

    // `source`: the dialog's row source, its print request open.
    SourceBrowserSql(const clsBrowser& grille, SourceLignesSql& source, const OptionsImpression& options,
                     Progres progres = {});

    std::vector<ColonneExport> Colonnes() override;
    int16_t NbLignesTitres() override { return 1; }
    QString Titre(int16_t colonne) override;
    QStringList EntetesSup() override;
    bool RangeeSuivante() override;
    int16_t NbLignesRangee() override { return 1; }
    QString Valeur(int16_t colonne) override;
    void Progression() override;

private:
    static constexpr int16_t kBlocExport = 100;

    const clsBrowser& grille_;
    SourceLignesSql& source_;
    OptionsImpression options_;
    Progres progres_;
    int16_t nbBloc_ = -1;      // rows of the current block; -1 before the first or after the last
    int16_t rangee_ = -1;      // the current row of the block
    int32_t ecrites_ = 0;
    bool commence_ = false;
};

} // namespace vora
