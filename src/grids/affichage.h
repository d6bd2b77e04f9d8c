// The layout line of a grid in section "AFFICHAGE" of its settings file, shared by both
// grids: "sort,descending,groups,..." then one "FIELD=width" item per column (widths in
// twips; the query grid puts its first column item where the hand-filled grid keeps its
// splitter position). These helpers read and write the items; each grid says which items
// it writes and what it does with them.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace rt {
class DataGrid;
}

namespace vora {

inline const QString kSectionAffichage = QStringLiteral("AFFICHAGE");
constexpr int kNbItemsAffichage = 201;

// The items of the grid's line (trimmed, at most 201; none when the line is missing).
QStringList xLireLigneAffichage(const QString& fichier, const QString& cle);

// Item 0 as the sort number when it lies within 0 to nbTri - 1; else 0.
int16_t xTriAffichage(const QStringList& items, int16_t nbTri);

// The width saved for `nom`: the first item from `premier` on that begins with nom "=", its
// text after the first "=" read as a number and rounded to a whole number (halves to the
// even one); nullopt when no item names the field.
std::optional<float> xLargeurAffichage(const QStringList& items, int premier, const QString& nom);

// Each group's Position followed by "~".
QString xGroupesAffichage(const rt::DataGrid& grid);

// "nom=width" with the width as LIB_CStr writes a single-precision number.
QString xItemLargeur(const QString& nom, float largeur);

// Writes the line (a failure is reported by LIB_EcrireProfile).
void xEcrireLigneAffichage(const QString& fichier, const QString& cle, const QString& valeur);

} // namespace vora
