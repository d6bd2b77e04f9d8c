// Tables described in code (columns, key, further indexes, rows) made on the current database
// through the data layer, on either engine; and the statements that the stored data model
// (VORSYS01) keeps for each, the same ones that made it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora::finance {

struct Colonne {
    const char* nom;
    const char* type; // in the embedded engine's dialect: "CHARACTER(3)", "DECIMAL(10,2)", "LVAR(2000)"
};

// A table: its columns, the columns of its key index <name>_P, its other indexes ("<index>
// (<columns>)") and its rows, one value a column in the columns' order (dates "yyyymmdd",
// "00000000" for none; logicals "TRUE" or "FALSE").
struct Table {
    QString nom;
    QList<Colonne> colonnes;
    QString cle;
    QStringList index = {};
    QList<QStringList> lignes = {};
};

// Makes each table that does not exist yet, with its indexes and its rows; a table that exists
// is left as it is, rows and all, so a second call changes nothing. 0, or the status of the
// first statement or row that failed (shown by the data layer).
int16_t creerTables(const QList<Table>& tables);

// The statements that make the table and its indexes, in order.
QStringList instructionsTable(const Table& t);

// The table's entry of the stored data model: its statements joined by ";".
QString requeteModele(const Table& t);

} // namespace vora::finance
