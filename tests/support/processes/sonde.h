// How another program sees a task row, as the database upkeep looks at it: a plain read
// through a request opened for reading, then a read with the one-record lock through a
// request opened for writing, on the current database: "<status> <status>" (-1 for a request
// that does not open).
#pragma once

#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

inline int16_t lireTache(int station, int tache, int16_t mode, int16_t verrou)
{
    int16_t req = vora::REQNULL;
    const QString sql = QStringLiteral("SELECT * FROM VORUSA04 WHERE NOSTATION = %1 AND TACHE = %2 ORDER BY VORUSA04_P")
                            .arg(station)
                            .arg(tache);
    if (vora::LIB_OuvrirSQL(req, sql, false, mode) != 0)
        return -1;
    const int16_t statut = vora::LIB_LireSQL(req, vora::SQL_PREMIER, verrou, false);
    vora::LIB_FermerSQL(req);
    return statut;
}

inline QString sonderTache(int station, int tache)
{
    return QString::number(lireTache(station, tache, vora::SQL_LECTURE, vora::SQL_NOLOCK)) + u' '
           + QString::number(lireTache(station, tache, vora::SQL_ECRITURE, vora::SQL_LOCK));
}

// The probe once it answers `attendu`, or its last answer after `delaiMs`: a killed program's
// session, and so its row lock, ends on the server only when the server notices it is gone.
inline QString sonderTacheJusqua(int station, int tache, const QString& attendu, int delaiMs = 10000)
{
    const QDeadlineTimer fin(delaiMs);
    QString vu = sonderTache(station, tache);
    while (vu != attendu && !fin.hasExpired()) {
        QThread::msleep(50);
        vu = sonderTache(station, tache);
    }
    return vu;
}
