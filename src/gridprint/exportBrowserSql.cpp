// The query grid's print request, block by block, for the export.
#include "gridprint/exportBrowserSql.h"

#include "gridprint/sourceLignesSql.h"
#include "grids/clsBrowser.h"

namespace vora {

// Streams the print request's rows to the export while holding a single block of them. Colonnes
// loads the first block, so RangeeSuivante calls it if nobody has; after that RangeeSuivante steps
// through the block and loads the next when it is used up. Cell text is read straight from the row
// source, which belongs to the dialog and must outlive this object.
SourceBrowserSql::SourceBrowserSql(const clsBrowser& grille, SourceLignesSql& source, const OptionsImpression& options,
                                   Progres progres)
    : grille_(grille), source_(source), options_(options), progres_(std::move(progres))
{
}

std::vector<ColonneExport> SourceBrowserSql::Colonnes()
{
    // The column table comes with the first block.
    if (!commence_) {
        // Set once, so that calling Colonnes again rebuilds the list without loading over the
        // block being read.
        commence_ = true;
        source_.AjouterLignesVides = false;
        source_.NbLignesSupDonnees = 0;
        nbBloc_ = source_.xChargerLignes(kBlocExport);
    }
    std::vector<ColonneExport> colonnes;
    const QList<ColonneImp>& imp = source_.ColonnesImp();
    for (int16_t c = 0; c < imp.size(); ++c) {
        if (!xColonneImprimable(options_, c, grille_.InfoColonne(c, 2).toFloat()))
            continue;
        colonnes.push_back({c, FormatColonneBrowser(imp[c].Type, imp[c].LongAffiche, imp[c].DecPos)});
    }
    return colonnes;
}

QString SourceBrowserSql::Titre(int16_t colonne)
{
    return grille_.DescEnteteCol(colonne);
}

QStringList SourceBrowserSql::EntetesSup()
{
    QStringList entrees;
    for (int16_t i = 0; i <= grille_.ImprimerGrilleNbChampEntete(); ++i)
        entrees << grille_.ImprimerGrilleChampEntete(i);
    return entrees;
}

bool SourceBrowserSql::RangeeSuivante()
{
    if (!commence_)
        Colonnes();
    if (nbBloc_ <= 0)
        return false;
    // rangee_ starts at -1, so the first call lands on row 0 of the block already loaded. In a
    // block of 100, the call after row 99 loads the next block and starts at 0 again.
    if (++rangee_ >= nbBloc_) {
        nbBloc_ = source_.xChargerLignes();
        rangee_ = 0;
        // nbBloc_ stays at 0 or below, so later calls stop at the test above without asking the
        // source again.
        if (nbBloc_ <= 0)
            return false;
    }
    ++ecrites_;
    return true;
}

QString SourceBrowserSql::Valeur(int16_t colonne)
{
    // Valid only after RangeeSuivante has returned true, as rangee_ is the row it chose.
    const QString& texte = source_.Cellule(rangee_, colonne);
    return texte == kColonneNonVisible ? QString() : texte;
}

void SourceBrowserSql::Progression()
{
    if (progres_)
        progres_(ecrites_);
}

} // namespace vora
