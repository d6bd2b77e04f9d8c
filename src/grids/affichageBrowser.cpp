// The query grid's layout in its settings file: the sort order last used and each column's
// width by field name (a "," in a name is written "^").
#include "grids/clsBrowser.h"

#include "core/conversions.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"

namespace vora {

// Widths are stored under field names, so they find their column again even when the column order
// has changed. Saving and reading must both build the name here: the line is split at commas, and
// a field "A,B" has to be "A^B" on both sides. Reading fills noTri_ and TabLargeur, from which
// xAppliquerLargeurs sizes the grid.
QString clsBrowser::xNomColIni(int16_t c) const
{
    return LIB_InfoReq(NoRequete_, QStringLiteral("NOM"), int(c)).toString().replace(u',', u'^');
}

void clsBrowser::xSauverAffichage()
{
    if (!SauveColonne || NoRequete_ == REQNULL)
        return;
    // These are items 0 to 2. The groups are joined by "~", so they remain one item and the widths
    // begin at item 3.
    QString valeur = LIB_CStr(noTri_) + u',' + LIB_CStr(LIB_CBool(LIB_InfoReq(NoRequete_, QStringLiteral("BRSDECROISSANT"))))
                     + u',' + xGroupesAffichage(*NomGrid_);
    for (int16_t c = 0; c < NomGrid_->cols(); ++c) {
        const float largeur = InfoColonne(c, 2).toFloat();
        // A column narrower than 60 is not written, and reading skips such columns too, so a saved
        // width does not widen one that is currently that narrow.
        if (largeur >= 60)
            valeur += u',' + xItemLargeur(xNomColIni(c), largeur);
    }
    xEcrireLigneAffichage(FichierIni_, CleIni_, valeur);
}

void clsBrowser::xLireAffichage(bool triSeulement)
{
    noTri_ = 0;
    const QStringList items = xLireLigneAffichage(FichierIni_, CleIni_);
    noTri_ = xTriAffichage(items, NbTri_);
    if (triSeulement || items.size() < 4)
        return;
    const int16_t cols = std::min<int16_t>(NomGrid_->cols(), kNbColonnesMax);
    // Every entry starts from the grid's present width, because the whole table is applied
    // afterwards: a column without a saved item would otherwise get whatever the table held
    // before.
    for (int16_t c = 0; c < cols; ++c)
        TabLargeur[size_t(c)] = NomGrid_->columns().item(c)->width();
    for (int16_t c = 0; c < cols; ++c) {
        if (NomGrid_->columns().item(c)->width() < 60)
            continue;
        if (const std::optional<float> largeur = xLargeurAffichage(items, 3, xNomColIni(c)))
            TabLargeur[size_t(c)] = *largeur;
    }
    xAppliquerLargeurs(false);
}

void clsBrowser::xAppliquerLargeurs(bool defaut)
{
    const auto& largeurs = defaut ? TabLargeurDefaut : TabLargeur;
    rt::DataGrid& grid = *NomGrid_;
    const int16_t cols = std::min<int16_t>(grid.cols(), kNbColonnesMax);
    for (int16_t g = 0; g < grid.groups().count(); ++g) {
        float somme = 0;
        for (int16_t c = 0; c < cols; ++c)
            if (grid.columns().item(c)->group == g)
                somme += TabLargeur[size_t(c)];
        grid.groups().item(g)->width = somme;
    }
    for (int16_t c = 0; c < cols; ++c)
        grid.columns().item(c)->setWidth(largeurs[size_t(c)]);
}

} // namespace vora
