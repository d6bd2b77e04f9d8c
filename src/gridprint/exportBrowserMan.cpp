// The hand-filled grid's rows and columns for the export.
#include "gridprint/exportBrowserMan.h"

#include "core/conversions.h"
#include "grids/clsBrowserMan.h"

#include <QVariant>
#include <algorithm>

namespace vora {

// Walks the chosen rows of a hand-filled grid for the export, giving the text of one cell at a
// time. The range typed from 1 becomes an index from 0 with an exclusive end: 3 to 5 reads rows 2,
// 3 and 4. Colonnes comes first, as it stores the column numbers that Valeur uses; until then
// Valeur looks the column up in the grid. RangeeSuivante must return true before Valeur is called,
// since it sets the current row.
SourceBrowserMan::SourceBrowserMan(const clsBrowserMan& grille, const OptionsImpression& options, int16_t nbLignesRangee,
                                   Progres progres)
    : grille_(grille), options_(options), nbLignesRangee_(nbLignesRangee), progres_(std::move(progres)),
      suivante_(options.RangeDeb - 1), fin_(options.RangeFin)
{
}

std::vector<ColonneExport> SourceBrowserMan::Colonnes()
{
    std::vector<ColonneExport> colonnes;
    noCols_.assign(static_cast<size_t>(std::max<int16_t>(0, grille_.NbCol())), -1);
    for (int16_t c = 0; c < grille_.NbCol(); ++c) {
        const QVariant id(c);
        QString nom;
        // Stored before the printable test, so that noCols_ is indexed by grid position and not by
        // rank among the exported columns.
        noCols_[static_cast<size_t>(c)] = grille_.Modele().xTrouverNoCol(id, nom);
        if (!xColonneImprimable(options_, c, grille_.LargeurCol(id)))
            continue;
        colonnes.push_back({c, FormatColonneBrowserMan(grille_.TypeChamp(id), LIB_CInt(grille_.InfoColonne(id, 2)),
                                                       LIB_CInt(grille_.InfoColonne(id, 1)))});
    }
    return colonnes;
}

int16_t SourceBrowserMan::NbLignesTitres()
{
    return grille_.NbLigneEntete();
}

QString SourceBrowserMan::Titre(int16_t colonne)
{
    return grille_.DescEnteteCol(QVariant(colonne));
}

QStringList SourceBrowserMan::EntetesSup()
{
    QStringList entrees;
    for (int16_t i = 0; i <= grille_.ImprimerGrilleNbChampEntete(); ++i)
        entrees << grille_.ImprimerGrilleChampEntete(QVariant(i));
    return entrees;
}

bool SourceBrowserMan::RangeeSuivante()
{
    if (suivante_ >= fin_)
        return false;
    // Once the range is used up, courante_ stays on the last row and further calls keep returning
    // false.
    courante_ = suivante_++;
    return true;
}

QString SourceBrowserMan::Valeur(int16_t colonne)
{
    if (colonne < 0 || static_cast<size_t>(colonne) >= noCols_.size())
        return grille_.GetChampAff(courante_, QVariant(colonne));
    const clsColonneBrs* c = grille_.Modele().Colonne(noCols_[static_cast<size_t>(colonne)]);
    // A position for which no column is found exports as empty text.
    return c == nullptr ? QString() : grille_.Modele().GetChampAff(courante_, *c);
}

void SourceBrowserMan::Progression()
{
    // suivante_ has already moved past the row last read, so at the end it equals fin_ if the
    // range was not empty.
    if (progres_)
        progres_(suivante_, fin_);
}

} // namespace vora
