// The hand-filled grid's layout line: the sort number, the splitter position and each
// column's width by field name, written in column-collection order.
#include "grids/clsBrowserMan.h"

#include "core/conversions.h"
#include "datagrid/datagrid.h"
#include "grids/affichage.h"
#include "winapi/vbvalues.h"

namespace vora {

// The line is written in the order of the model's columns, with widths from item 4 on, one place
// later than the query grid because of the splitter. tabLargeur_ follows that same model
// numbering, not the grid's, so colGrdDe and xTrouverNoCol translate between the two. Reading
// either hands the sort to the model and stops, or restores the splitter and the widths and
// applies them.
void clsBrowserMan::xSauverAffichage(int16_t noTri)
{
    if (!sauveColonne_ || grille_ == nullptr)
        return;
    QString valeur = QString::number(noTri) + QStringLiteral(",False,") + xGroupesAffichage(*grille_) + u','
                     + QString::number(SplitterPos());
    for (int16_t i = 0; i < modele_->NbColonne(); ++i) {
        const QString nom = modele_->Colonne(i)->NomChamp.trimmed();
        const rt::Column* col = grille_->columns()[colGrdDe(modele_->Colonne(i)->NomChamp)];
        valeur += u',' + xItemLargeur(nom, col == nullptr ? 0.0f : col->width());
    }
    xEcrireLigneAffichage(fichierIni_, cleIni_, valeur);
}

void clsBrowserMan::xLireAffichage(bool triSeulement)
{
    const QStringList items = xLireLigneAffichage(fichierIni_, cleIni_);
    if (triSeulement) {
        modele_->ChoisirTri(xTriAffichage(items, modele_->NbTri()), false);
        return;
    }
    if (items.size() > 2) {
        // A line of just three items counts as splitter 0. A position outside the model's columns
        // leaves the current one alone: with 10 columns, 9 is taken and 10 is ignored.
        const double v = items.size() > 3 ? winapi::Val(items[3]) : 0;
        if (v >= 0 && v < modele_->NbColonne() && avecSplitter_)
            positionSplitter_ = static_cast<int16_t>(v);
    }
    // Items 0 to 3 are the fixed ones, so fewer than 5 means no width was saved and the grid is
    // left as it stands.
    if (items.size() < 5)
        return;
    tabLargeur_.assign(static_cast<size_t>(modele_->NbColonne()), 0.0f);
    for (int16_t i = 0; i < modele_->NbColonne(); ++i) {
        const clsColonneBrs* c = modele_->Colonne(i);
        const rt::Column* col = grille_->columns()[colGrdDe(c->NomChamp)];
        float& largeur = tabLargeur_[static_cast<size_t>(i)];
        // The present width is the fallback for a field the line does not name; a column absent
        // from the grid starts at 0.
        largeur = col == nullptr ? 0.0f : col->width();
        if (const std::optional<float> lue = xLargeurAffichage(items, 4, c->NomChamp.trimmed()))
            largeur = *lue;
    }
    xAppliquerLargeurs();
}

void clsBrowserMan::xAppliquerLargeurs()
{
    const auto largeurDe = [this](int16_t c) {
        QString nom;
        const int16_t no = modele_->xTrouverNoCol(static_cast<int>(c), nom);
        // A grid column unknown to the model, or beyond the table, gets width 0 instead of an
        // access outside tabLargeur_.
        return no >= 0 && static_cast<size_t>(no) < tabLargeur_.size() ? tabLargeur_[static_cast<size_t>(no)] : 0.0f;
    };
    for (int16_t g = 0; g < grille_->groups().count(); ++g) {
        float somme = 0;
        for (int16_t c = 0; c < grille_->cols(); ++c) {
            if (grille_->columns()[c]->group == g)
                somme += largeurDe(c);
        }
        // A group is as wide as its columns together: 1200 and 800 give 2000.
        grille_->groups().item(g)->width = somme;
    }
    for (int16_t c = 0; c < grille_->cols(); ++c)
        grille_->columns()[c]->setWidth(largeurDe(c));
}

} // namespace vora
