// The columns that the stored model's CREATE statement gives a table, as the validation of the
// upkeep form compares them with the engine's own description of the table: each column as
// the engine describes one it made from that declaration (on the server an INTEGER(2) is an
// int of 4 bytes, an LVAR a text of no length).
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace vora {

struct ColonneModele {
    QString Nom;
    QString NomType;        // as the definition writes it: "CHARACTER", "INTEGER", "LVAR" ...
    QString Longueur;       // "10", "6" for DECIMAL(6,2); meaningless for DATE and TIME
    QString Decimales;      // "2" for DECIMAL(6,2), else empty
};

// The first difference between the fields of the open request `req` and the columns, as the
// validation's journal words it; empty when there is none.
QString xDifferenceColonnes(int16_t req, const QList<ColonneModele>& colonnes);

// The column list of the definition (before any WITH INDEX clause), at most 501 columns.
QList<ColonneModele> xColonnesModele(const QString& definition);

} // namespace vora
