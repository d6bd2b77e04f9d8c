// The PostgreSQL fixture server for the benchmarks: its facts, and a large table made once.
#pragma once

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QFile>
#include <QString>
#include <QTextStream>
#include <libpq-fe.h>
#include <map>

namespace bench {

// The KEY=VALUE lines of the file $VORA_POSTGRES_ENV (PGHOST, PGPORT, PGUSER, PGPASSWORD,
// PGDATABASE ...); empty when the variable names no readable file.
inline std::map<QString, QString> faitsPostgres()
{
    std::map<QString, QString> v;
    QFile f(qEnvironmentVariable("VORA_POSTGRES_ENV"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString ligne = in.readLine();
            const qsizetype egal = ligne.indexOf(QLatin1Char('='));
            if (egal > 0)
                v[ligne.left(egal)] = ligne.mid(egal + 1);
        }
    }
    return v;
}

// The CPU time the session's server process has used (ms), where the server runs on this machine
// (from /proc); negative elsewhere. The wall time of a busy machine says little of the server's work.
inline double cpuServeur(PGconn* c)
{
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(PQbackendPID(c)));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble() / 1e6;
}

// The ADO connection text of the fixture's database; empty when its facts are not known.
inline QString texteConnexionAdo()
{
    auto v = faitsPostgres();
    if (v.empty())
        return {};
    return QStringLiteral("Initial Catalog=%1;user id=%2;password=%3;Data Source=%4:%5;")
        .arg(v[QStringLiteral("PGDATABASE")], v[QStringLiteral("PGUSER")], v[QStringLiteral("PGPASSWORD")],
             v[QStringLiteral("PGHOST")], v[QStringLiteral("PGPORT")]);
}

// The table (K INT, a CHARACTER(20), a DECIMAL(14,2), a DATETIME) of `lignes` rows, keys 1 to
// `lignes` in its unique index <table>_P; made only when it does not hold them already.
inline void grandeTableServeur(ado::Connection& c, const QString& table, int lignes)
{
    ado::Recordset sonde;
    if (sonde.Open(QStringLiteral("SELECT COUNT(*) FROM ") + table, &c) == 0
        && sonde.fields().Item(0)->Value().toInt() == lignes)
        return;
    sonde.Close();
    c.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    c.Execute(QStringLiteral("CREATE TABLE %1 (K INT, NOM CHARACTER(20), MONTANT DECIMAL(14,2), JOUR DATETIME)").arg(table));
    c.Execute(QStringLiteral("INSERT INTO %1 SELECT g, 'Client ' || g, (g % 100000) / 100.0, "
                             "timestamp '2000-01-01' + (g % 28) * interval '1 day' FROM generate_series(1, %2) g")
                  .arg(table)
                  .arg(lignes));
    c.Execute(QStringLiteral("CREATE UNIQUE INDEX %1_P ON %1 (K)").arg(table));
    c.Execute(QStringLiteral("ANALYZE ") + table);
}

} // namespace bench
