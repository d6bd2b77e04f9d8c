// The rows the library writes for itself (task rows, waiting-queue rows, version rows): one
// insert with a counter column that is raised and tried again on a duplicate key, and one
// delete by condition. Texts are written as literals with their apostrophes doubled; numbers
// as the digits of their value.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// Column names and values in the table's order of writing. A value of a numeric type is
// written as a number, anything else as text.
using LigneSQL = QList<QPair<QString, QVariant>>;

// Inserts the row into `table`. With `compteur` (a column of the row holding a number), a
// duplicate key (5) raises it by one and tries again, 20 tries in all; the row then holds the
// value last tried. The status of the last try, reported when `afficherErreur` holds.
int16_t xLIB_AjouterLigne(const QString& table, LigneSQL& ligne, const QString& compteur, bool afficherErreur);

// Deletes the rows of `table` that meet `condition` (every row when it is empty), the busy
// rows tried again; a failure reported when `afficherErreur` holds ends the program.
int16_t xLIB_SupprimerLignes(const QString& table, const QString& condition, bool afficherErreur);

} // namespace vora
