// Reading and writing a grid's layout line.
#include "grids/affichage.h"

#include "core/conversions.h"
#include "core/profils.h"
#include "datagrid/datagrid.h"

#include <cmath>

namespace vora {

// A layout line is one profile value cut at its commas; callers then pick items by position or by
// field name, and the writing helpers build the same forms back. Empty items in the middle are
// kept, since dropping one would shift the positions after it. An empty list leads to sort 0 and
// to no saved width.
QStringList xLireLigneAffichage(const QString& fichier, const QString& cle)
{
    QString valeur;
    LIB_LireProfile(kSectionAffichage, cle, QString(), valeur, fichier);
    if (valeur.isEmpty())
        return {};
    QStringList items = valeur.split(u',');
    // A line ending with the separator has no empty last item.
    if (valeur.endsWith(u','))
        items.removeLast();
    for (QString& item : items)
        item = item.trimmed();
    // The room holds 201 items: a longer line loses its last columns.
    if (items.size() > kNbItemsAffichage)
        items.resize(kNbItemsAffichage);
    return items;
}

int16_t xTriAffichage(const QStringList& items, int16_t nbTri)
{
    // Compared as a floating number before the 16-bit conversion, so a huge saved number is
    // refused rather than converted. With 3 sorts, "2" is kept and "3" gives 0.
    if (items.isEmpty() || LIB_CDbl(items[0]) > nbTri - 1)
        return 0;
    return LIB_CInt(items[0]);
}

std::optional<float> xLargeurAffichage(const QStringList& items, int premier, const QString& nom)
{
    // The "=" belongs to the searched prefix, so NOM does not pick up the item "NOMBRE=900".
    const QString debut = nom + u'=';
    for (int i = premier; i < items.size(); ++i)
        if (items[i].startsWith(debut)) {
            const QString texte = items[i].mid(items[i].indexOf(u'=') + 1);
            return float(std::nearbyint(LIB_CDbl(texte)));
        }
    return std::nullopt;
}

QString xGroupesAffichage(const rt::DataGrid& grid)
{
    QString texte;
    for (int16_t g = 0; g < grid.groups().count(); ++g)
        texte += QString::number(grid.groups().item(g)->position()) + u'~';
    return texte;
}

QString xItemLargeur(const QString& nom, float largeur)
{
    return nom + u'=' + LIB_CStr(QVariant(largeur));
}

void xEcrireLigneAffichage(const QString& fichier, const QString& cle, const QString& valeur)
{
    LIB_EcrireProfile(kSectionAffichage, cle, valeur, fichier);
}

} // namespace vora
