// Reading, applying and writing the hand-filled grid's layout line.
#include "grids/affichageMan.h"

#include "core/conversions.h"
#include "datagrid/datagrid.h"
#include "grids/affichage.h"
#include "grids/modeleBrowserMan.h"

namespace vora {
namespace {

// The grid column of a column object in the current sort; -1 when the sort does not show it.
int16_t colonneGrille(const ModeleBrowserMan& modele, int16_t i)
{
    const clsColonneBrs* colonne = modele.Colonne(i);
    const clsTri* tri = modele.TriCourant();
    return colonne && tri ? tri->NoColGrd(colonne->NomChamp.trimmed()) : -1;
}

// A null column counts as width 0 instead of being dereferenced, so every column object still gets
// an item in the saved line.
float largeurGrille(const rt::DataGrid& grid, int16_t c)
{
    const rt::Column* colonne = grid.columns().item(c);
    return colonne ? colonne->width() : 0;
}

} // namespace

void xSauverAffichage(const AffichageMan& affichage, const ModeleBrowserMan& modele, const rt::DataGrid& grid,
                      int16_t noTri, int16_t splitterPos)
{
    if (!affichage.SauveColonne)
        return;
    // The order here is a contract with xLireAffichage, which takes the splitter position from
    // item 3 and searches the widths from item 4; the groups text must therefore fill exactly one
    // item. With noTri 2 and no splitter the line begins "2,False,<groups>,-1,".
    QString valeur = LIB_CStr(noTri) + QStringLiteral(",False,") + xGroupesAffichage(grid) + u',' + LIB_CStr(splitterPos);
    for (int16_t i = 0; i < modele.NbColonne(); ++i)
        valeur += u',' + xItemLargeur(modele.Colonne(i)->NomChamp.trimmed(), largeurGrille(grid, colonneGrille(modele, i)));
    xEcrireLigneAffichage(affichage.FichierIni, affichage.CleIni, valeur);
}

int16_t xLireAffichage(AffichageMan& affichage, const ModeleBrowserMan& modele, rt::DataGrid& grid, bool triSeulement)
{
    const QStringList items = xLireLigneAffichage(affichage.FichierIni, affichage.CleIni);
    // Returns before `affichage` or the grid is touched, so the sort can be read before the
    // columns are set up.
    if (triSeulement)
        return xTriAffichage(items, modele.NbTri());
    if (items.size() > 2) {
        // A line of three items, or an empty item 3, gives position 0. A saved -1 fails the range
        // test below and leaves PositionSplitter as it was, as does a position at or past the
        // number of column objects.
        const double v = items.size() > 3 && !items[3].isEmpty() ? LIB_CDbl(items[3]) : 0;
        if (v >= 0 && v < modele.NbColonne() && affichage.AvecSplitter)
            affichage.PositionSplitter = LIB_CInt(v);
    }
    // Widths start at item 4, so a shorter line holds none; TabLargeur and the grid keep their
    // present widths.
    if (items.size() < 5)
        return modele.NoTri();
    const int16_t nb = modele.NbColonne();
    affichage.TabLargeur.resize(size_t(nb));
    // Starts from the widths on screen, so that a column object whose field is not in the saved
    // line keeps its own.
    for (int16_t i = 0; i < nb; ++i)
        affichage.TabLargeur[size_t(i)] = largeurGrille(grid, colonneGrille(modele, i));
    // Widths are found by field name and not by position, so a saved line stays usable after the
    // column objects change order.
    for (int16_t i = 0; i < nb; ++i)
        if (const std::optional<float> largeur = xLargeurAffichage(items, 4, modele.Colonne(i)->NomChamp.trimmed()))
            affichage.TabLargeur[size_t(i)] = *largeur;
    xAppliquerLargeurs(affichage, modele, grid);
    return modele.NoTri();
}

void xAppliquerLargeurs(const AffichageMan& affichage, const ModeleBrowserMan& modele, rt::DataGrid& grid)
{
    // The column object of each grid column, through the current sort.
    auto largeur = [&](int16_t c) -> std::optional<float> {
        // Grid column to column object, the reverse of colonneGrille. No value comes back when
        // there is no such object or when TabLargeur has no entry for it; the size test matters
        // because the table is only sized by a full read.
        QString nom;
        const int16_t i = modele.xTrouverNoCol(QVariant(int(c)), nom);
        if (i < 0 || size_t(i) >= affichage.TabLargeur.size())
            return std::nullopt;
        return affichage.TabLargeur[size_t(i)];
    };
    // Each group is made as wide as the sum of its columns: two columns of 1200 and 800 give a
    // group of 2000. A column without a known width adds 0.
    for (int16_t g = 0; g < grid.groups().count(); ++g) {
        float somme = 0;
        for (int16_t c = 0; c < grid.cols(); ++c)
            if (grid.columns().item(c)->group == g)
                somme += largeur(c).value_or(0);
        grid.groups().item(g)->width = somme;
    }
    // A column without a known width is skipped here and not set to 0.
    for (int16_t c = 0; c < grid.cols(); ++c)
        if (const std::optional<float> l = largeur(c))
            grid.columns().item(c)->setWidth(*l);
}

} // namespace vora
