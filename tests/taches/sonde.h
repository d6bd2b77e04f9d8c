// How another program sees a task row: a plain read, then a read with the one-record lock,
// on the current database, as "<status> <status>" ("-1 -1" when the request does not open).
#pragma once

#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"

#include <QString>

inline QString sonderTache(int station, int tache)
{
    int16_t req = vora::REQNULL;
    const QString sql = QStringLiteral("SELECT * FROM VORUSA04 WHERE NOSTATION = %1 AND TACHE = %2 ORDER BY VORUSA04_P")
                            .arg(station)
                            .arg(tache);
    if (vora::LIB_OuvrirSQL(req, sql, false, vora::SQL_ECRITURE) != 0)
        return QStringLiteral("-1 -1");
    const int16_t simple = vora::LIB_LireSQL(req, vora::SQL_PREMIER, vora::SQL_NOLOCK, false);
    const int16_t verrou = vora::LIB_LireSQL(req, vora::SQL_PREMIER, vora::SQL_LOCK, false);
    vora::LIB_FermerSQL(req);
    return QString::number(simple) + u' ' + QString::number(verrou);
}
