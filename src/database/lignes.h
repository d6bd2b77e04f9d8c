// The rows the library writes for itself (task rows, waiting-queue rows, version rows): one
// insert sequence per row, the fields set one by one in the record (LIB_InitChamp), so that
// no value ever becomes part of a statement; a counter field is raised and the insert tried
// again when another program took its value first.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// Field names and values, set in this order.
using LigneSQL = QList<QPair<QString, QVariant>>;

// The statuses of one insert: of starting it (LIB_InitAjoutSQL) and, when that worked, of
// the insert itself (LIB_AjouterSQL).
struct AjoutLigne {
    int16_t ouverture = 0;
    int16_t ajout = 0;
    int16_t statut() const { return ouverture != 0 ? ouverture : ajout; }
};

// Inserts the row into `table`, errors shown as asked. With `compteur` (one of the row's
// fields), the row afterwards holds the counter value last tried, trimmed: the stored one
// when the insert worked.
AjoutLigne xLIB_AjouterLigne(const QString& table, LigneSQL& ligne, const QString& compteur, bool afficherErreur);

} // namespace vora
