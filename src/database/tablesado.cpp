// The server engine's holds of whole tables for the library's jobs (a rebuild): the table's lock
// once no other program holds a record of it, the rebuild's reservation and its copy's mark.
#include "database/moteurado.h"

#include "ado/recordset.h"
#include "database/transactions.h"

namespace vora {

namespace {

// The advisory lock that makes one rebuild of a database at a time (its RECTABLE is shared).
constexpr int64_t kCleTempo = 0x564f524152454354;   // "VORARECT"
// The comment a rebuild's copy carries.
const QString kMarqueCopie = QStringLiteral("vora-copie-de-reconstruction");

} // namespace

int16_t MoteurADO::verrouiller(const QString& table, const char* mode, bool enregistrements, const ExecuteurSQL& executer)
{
    // Short tries that never join the server's queue for the table: a request waiting there
    // holds back every later one it conflicts with, so that a rebuild waiting for one program
    // would make every other program's read of the table fail on its lock time-out. The tries
    // go on server side, without a round trip each, until the jobs' lock wait is over; the last
    // one's failure is the busy status. A table kept by the server's own upkeep alone (its
    // vacuum, which gives way only to a request that waits in the queue) is waited for in the
    // queue for what is left of the wait. So is a table that the tries found taken for the
    // first three quarters of the wait: programs that keep touching it leave no gap between
    // them, and only the queue gets the rebuild through (their reads wait behind it meanwhile).
    //   With `enregistrements`, the records other programs hold are waited for first, in the
    // queue of the table's hold key: from then on no record of the table is held (a reader's
    // move reads its row unheld meanwhile, an edit is refused), so that continuous readers, each
    // always on some record, cannot keep the rebuild out; the holds already taken end as their
    // readers move on.
    const QString enregistrementsLibres = enregistrements
        ? QStringLiteral("PERFORM pg_catalog.set_config('lock_timeout', '%1', true); PERFORM %2('%3'); "
                         "PERFORM pg_catalog.set_config('lock_timeout', attente, true); ")
              .arg(QString::number(kAttenteVerrousTravauxMs), QLatin1String(ado::catalogue::KeepTableCall), table)
        : QString();
    return executer(
        QStringLiteral(
            // (Every function and operator the server's own, whatever another login made in a
            // schema of the session's path: each call names its schema or its types are exact.)
            "DO $verrou$ DECLARE fin timestamptz := pg_catalog.clock_timestamp() + interval '%1 milliseconds'; "
            "file timestamptz := pg_catalog.clock_timestamp() + interval '%1 milliseconds' * 0.75::float8; "
            "pause float8 := 0.001; attente text := pg_catalog.current_setting('lock_timeout'); BEGIN %4LOOP BEGIN "
            "LOCK TABLE %2 IN %3 MODE NOWAIT; RETURN; EXCEPTION WHEN lock_not_available THEN "
            "IF pg_catalog.clock_timestamp() >= fin THEN RAISE; END IF; END; "
            "IF pg_catalog.clock_timestamp() >= file OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_locks l "
            "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
            "WHERE l.locktype = 'relation' AND l.relation = '%2'::regclass::oid "
            "AND l.pid IS DISTINCT FROM pg_catalog.pg_backend_pid() "
            "AND a.backend_type IS DISTINCT FROM 'autovacuum worker') THEN "
            "PERFORM pg_catalog.set_config('lock_timeout', greatest(1, pg_catalog.ceil(extract(epoch FROM "
            "fin - pg_catalog.clock_timestamp()) * 1000.0))::text, true); "
            "LOCK TABLE %2 IN %3 MODE; PERFORM pg_catalog.set_config('lock_timeout', attente, true); RETURN; END IF; "
            "PERFORM pg_catalog.pg_sleep(pause); pause := least(pause + pause, 0.05); END LOOP; END $verrou$")
            .arg(kAttenteVerrousTravauxMs)
            .arg(table, QLatin1String(mode), enregistrementsLibres));
}

int16_t MoteurADO::tenirTable(const QString& table, const ExecuteurSQL& executer)
{
    // Readers go on; writers, the program's own session among them (its call-back, its
    // timers), wait for the lock no longer than their session's lock time-out.
    return verrouiller(table, "SHARE ROW EXCLUSIVE", false, executer);
}

int16_t MoteurADO::prendreTable(const QString& table, const ExecuteurSQL& executer)
{
    // A record another program holds keeps the table as its reads would (84 past the wait).
    return verrouiller(table, "ACCESS EXCLUSIVE", true, executer);
}

int16_t MoteurADO::garderTable(const QString& table, const ExecuteurSQL& executer)
{
    return executer(QString::fromUtf8(ado::catalogue::guardTableSql(table)));
}

int16_t MoteurADO::partitions(const QString& table, bool& liee)
{
    liee = false;
    ado::Recordset rs;
    const int32_t erreur = rs.Open(QStringLiteral("SELECT COUNT(*) FROM pg_class "
                                                  "WHERE oid = pg_catalog.to_regclass('%1')::oid "
                                                  "AND (relkind = 'p' OR relispartition)")
                                       .arg(table),
                                   &connexion());
    if (erreur == 0)
        liee = rs.fields().Item(0)->Value().toInt() > 0;
    return xLIB_StatutNormalise(erreur);
}

void MoteurADO::relacherTable(const QString&)
{
    // The lock ends with its transaction.
}

int16_t MoteurADO::reserverTempo(const ExecuteurSQL& executer)
{
    // One key for the database's RECTABLE, whatever the table rebuilt.
    return executer(
        QStringLiteral("DO $tempo$ BEGIN PERFORM pg_catalog.pg_advisory_xact_lock(%1); END $tempo$").arg(kCleTempo));
}

int16_t MoteurADO::marquerCopie(const QString& table, const ExecuteurSQL& executer)
{
    return executer(QStringLiteral("COMMENT ON TABLE ") + table + QStringLiteral(" IS '") + kMarqueCopie + u'\'');
}

int16_t MoteurADO::abandonnerCopie(const QString& table, const ExecuteurSQL& executer)
{
    // Checked and dropped by the server in one statement; the name is the library's own.
    return executer(QStringLiteral("DO $copie$ BEGIN IF pg_catalog.obj_description(pg_catalog.to_regclass('%1'), "
                                   "'pg_class') IS DISTINCT FROM "
                                   "'%2' THEN RAISE EXCEPTION 'not a copy of a rebuild'; END IF; DROP TABLE %1; END $copie$")
                        .arg(table, kMarqueCopie));
}

int16_t MoteurADO::reprendreCommentaires(const QString& table, const QString& copie, const ExecuteurSQL& executer)
{
    // Read and given by the server in one statement: the texts, whatever their quotes and
    // characters, never pass through the library's conversions. The names are the library's own.
    return executer(
        QStringLiteral("DO $commentaires$ DECLARE c record; BEGIN "
                       "EXECUTE pg_catalog.format('COMMENT ON TABLE %s IS %L', '%2'::regclass, "
                       "pg_catalog.obj_description('%1'::regclass, 'pg_class')); "
                       "FOR c IN SELECT a.attname, pg_catalog.col_description(a.attrelid, a.attnum) AS texte "
                       "FROM pg_catalog.pg_attribute a "
                       "JOIN pg_catalog.pg_attribute b ON b.attrelid = '%2'::regclass::oid AND b.attname = a.attname "
                       "AND b.attnum > 0 AND NOT b.attisdropped "
                       "WHERE a.attrelid = '%1'::regclass::oid AND a.attnum > 0 AND NOT a.attisdropped LOOP "
                       "EXECUTE pg_catalog.format('COMMENT ON COLUMN %s.%I IS %L', '%2'::regclass, c.attname, "
                       "c.texte); "
                       "END LOOP; END $commentaires$")
            .arg(table, copie));
}

int16_t MoteurADO::attendreVerrous(int32_t ms, const ExecuteurSQL& executer)
{
    // For the transaction alone: whatever ends it, the session's statements give up at once
    // again on a lock another user holds.
    return executer(QStringLiteral("SET LOCAL lock_timeout = ") + QString::number(ms));
}

} // namespace vora
