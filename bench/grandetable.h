// Rows for the benchmarks' large table BIG (K INTEGER, NOM CHAR(20), MONTANT DECIMAL, JOUR DATE),
// once the engine has created it: SQLite fills the table's data file directly, which is far
// quicker than a million inserts through the engine.
#pragma once

#include "xql/sqlitedb.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <QDir>
#include <QString>

namespace bench {

inline void remplirGrandeTable(const QString& dossier, int rows)
{
    int rc = 0;
    xql::DbHandle db = xql::openDb(QDir(dossier).filePath("BIG.MKD"), false, rc);
    xql::execSql(db.get(), "PRAGMA synchronous=OFF; BEGIN");
    xql::StmtHandle ins = xql::prepare(db.get(), "INSERT INTO data VALUES (?, ?, ?, ?)", rc);
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(ins.get(), 1, i);
        const QByteArray name = "Client " + QByteArray::number(i);
        sqlite3_bind_text(ins.get(), 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(ins.get(), 3, (i % 100000) / 100.0);
        sqlite3_bind_int(ins.get(), 4, 20000101 + i % 28);
        sqlite3_step(ins.get());
        sqlite3_reset(ins.get());
    }
    xql::execSql(db.get(), "COMMIT");
}

// The raw library's connection to the big table's data file, opened once as the engine's
// session keeps its own: a fresh connection per read would start from an empty page cache.
inline xql::DbHandle ouvrirBrutGrandeTable(const QString& dossier)
{
    int rc = 0;
    return xql::openDb(QDir(dossier).filePath("BIG.MKD"), false, rc);
}

// Steps a statement reading the big table's four columns: each value read once, nothing
// packed. The rows read.
inline int64_t lireBrutLignes(sqlite3_stmt* s)
{
    int64_t lignes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
        benchmark::DoNotOptimize(sqlite3_column_bytes(s, 1));
        benchmark::DoNotOptimize(sqlite3_column_double(s, 2));
        benchmark::DoNotOptimize(sqlite3_column_int64(s, 3));
        ++lignes;
    }
    return lignes;
}

// The raw library's read of the big table: its four columns, every row in key order, each value
// read once and nothing packed. The rows read.
inline int64_t lireBrutGrandeTable(sqlite3* db)
{
    int rc = 0;
    xql::StmtHandle s = xql::prepare(db, "SELECT K, NOM, MONTANT, JOUR FROM data ORDER BY K", rc);
    return lireBrutLignes(s.get());
}

// The same read of the rows whose key lies between two bounds (both included), given in the
// text of the statement or bound as its parameters.
inline int64_t lireBrutGrandeTableEntre(sqlite3* db, int bas, int haut, bool lies)
{
    int rc = 0;
    const QString entre = lies ? QStringLiteral("?1 AND K <= ?2") : QString("%1 AND K <= %2").arg(bas).arg(haut);
    xql::StmtHandle s = xql::prepare(db, "SELECT K, NOM, MONTANT, JOUR FROM data WHERE K >= " + entre + " ORDER BY K", rc);
    if (lies) {
        sqlite3_bind_int(s.get(), 1, bas);
        sqlite3_bind_int(s.get(), 2, haut);
    }
    return lireBrutLignes(s.get());
}

} // namespace bench
