// SQL of the catalogue views and the boolean operators, and the installation of every object of
// the catalogue per database (the record checks' SQL is recordchecks.cpp's).
#include "ado/catalogue.h"

#include "ado/language.h"
#include "ado/recordchecks.h"
#include "ado/wait.h"

#include <QByteArray>

namespace ado::catalogue {

namespace {

// Bump when an object below changes: older databases are upgraded on connection.
constexpr const char* Marker = "vora catalogue 12";

// Before the record checks: the library's schema, made only where missing (CREATE SCHEMA IF NOT
// EXISTS asks for the right to create in the database first, even where it exists).
constexpr const char* Prologue = R"SQL(
SET LOCAL client_min_messages = warning;
DO $$
BEGIN
    IF pg_catalog.to_regnamespace('none') IS NULL THEN
        CREATE SCHEMA none;
        GRANT USAGE ON SCHEMA none TO PUBLIC;
        COMMENT ON SCHEMA none IS 'VORA: the record checks and the catalogue views'' functions';
    END IF;
END
$$;

-- Checks of an older catalogue: they were given to every table and called their function
-- without a schema. Dropping the functions drops the triggers that call them, and only those.
DROP FUNCTION IF EXISTS vora_guard_tables();
DROP FUNCTION IF EXISTS vora_row_guard() CASCADE;
DROP FUNCTION IF EXISTS vora_table_guard() CASCADE;
DROP FUNCTION IF EXISTS vora_row_free(oid, tid);
DROP FUNCTION IF EXISTS vora_row_key(tid);
)SQL";

// After them: the boolean operators and the catalogue views, in the login's current schema.
constexpr const char* Objects = R"SQL(
CREATE OR REPLACE FUNCTION vora_bool_eq_int(a boolean, b integer) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT a = (b <> 0) $$;
CREATE OR REPLACE FUNCTION vora_bool_ne_int(a boolean, b integer) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT a <> (b <> 0) $$;
CREATE OR REPLACE FUNCTION vora_int_eq_bool(a integer, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT (a <> 0) = b $$;
CREATE OR REPLACE FUNCTION vora_int_ne_bool(a integer, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT (a <> 0) <> b $$;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                   WHERE o.oprname = '=' AND o.oprleft = 'boolean'::regtype AND o.oprright = 'integer'::regtype
                     AND n.nspname = current_schema()) THEN
        CREATE OPERATOR = (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = vora_bool_eq_int);
        CREATE OPERATOR <> (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = vora_bool_ne_int);
        CREATE OPERATOR = (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = vora_int_eq_bool);
        CREATE OPERATOR <> (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = vora_int_ne_bool);
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION none.xtype(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE AS
$$ SELECT (CASE t
    WHEN 'integer'::regtype THEN 56 WHEN 'smallint'::regtype THEN 52 WHEN 'bigint'::regtype THEN 127
    WHEN 'character'::regtype THEN 175 WHEN 'character varying'::regtype THEN 167
    WHEN 'text'::regtype THEN 35 WHEN 'boolean'::regtype THEN 104 WHEN 'numeric'::regtype THEN 106
    WHEN 'double precision'::regtype THEN 62 WHEN 'real'::regtype THEN 59 WHEN 'bytea'::regtype THEN 34
    WHEN 'timestamp without time zone'::regtype THEN CASE WHEN m = 0 THEN 58 ELSE 61 END
    WHEN 'date'::regtype THEN 61
    ELSE 0 END)::smallint $$;

-- Storage sizes as the original engine reports them.
CREATE OR REPLACE FUNCTION none.length(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE AS
$$ SELECT (CASE
    WHEN t IN ('character'::regtype, 'character varying'::regtype) THEN CASE WHEN m >= 4 THEN m - 4 ELSE 8000 END
    WHEN t = 'numeric'::regtype THEN CASE
        WHEN m < 4 THEN 17 WHEN ((m - 4) >> 16) <= 9 THEN 5 WHEN ((m - 4) >> 16) <= 19 THEN 9
        WHEN ((m - 4) >> 16) <= 28 THEN 13 ELSE 17 END
    WHEN t = 'timestamp without time zone'::regtype THEN CASE WHEN m = 0 THEN 4 ELSE 8 END
    WHEN t IN ('text'::regtype, 'bytea'::regtype) THEN 16
    WHEN t = 'boolean'::regtype THEN 1
    ELSE GREATEST(0, (SELECT typlen FROM pg_type WHERE oid = t))
    END)::smallint $$;

CREATE OR REPLACE VIEW sysobjects AS
SELECT upper(c.relname)::varchar(128) AS name,
       none.int32(c.oid::bigint) AS id,
       (CASE WHEN c.relname IN ('sysobjects', 'syscolumns', 'sysindexes', 'sysindexkeys') THEN 'S'
             WHEN c.relkind = 'v' THEN 'V' ELSE 'U' END)::char(2) AS xtype,
       (CASE WHEN c.relname IN ('sysobjects', 'syscolumns', 'sysindexes', 'sysindexkeys') THEN 'S'
             WHEN c.relkind = 'v' THEN 'V' ELSE 'U' END)::char(2) AS type,
       1::smallint AS uid,
       0 AS parent_obj
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'v', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema')
  AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW syscolumns AS
SELECT none.int32(c.oid::bigint) AS id,
       a.attnum AS colid,
       upper(a.attname)::varchar(128) AS name,
       none.xtype(a.atttypid, a.atttypmod) AS xtype,
       none.length(a.atttypid, a.atttypmod) AS length,
       (CASE WHEN a.atttypid = 'numeric'::regtype AND a.atttypmod >= 4 THEN (a.atttypmod - 4) >> 16
             ELSE 0 END)::smallint AS prec,
       (CASE WHEN a.atttypid = 'numeric'::regtype AND a.atttypmod >= 4 THEN (a.atttypmod - 4) & 65535
             ELSE 0 END)::integer AS scale,
       (NOT a.attnotnull)::integer AS isnullable
FROM pg_attribute a
JOIN pg_class c ON c.oid = a.attrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'p')
  AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW vora_indexes AS
SELECT i.indrelid AS tableoid, i.indexrelid, i.indisunique, i.indkey, i.indnkeyatts,
       (row_number() OVER (PARTITION BY i.indrelid ORDER BY i.indexrelid))::smallint AS indid,
       upper(ic.relname)::varchar(128) AS name
FROM pg_index i
JOIN pg_class ic ON ic.oid = i.indexrelid
JOIN pg_class tc ON tc.oid = i.indrelid
JOIN pg_namespace n ON n.oid = tc.relnamespace
WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW sysindexes AS
SELECT none.int32(x.tableoid::bigint) AS id, x.indid, x.name,
       (CASE WHEN x.indisunique THEN 2 ELSE 0 END) AS status,
       x.indnkeyatts::smallint AS keycnt
FROM vora_indexes x;

CREATE OR REPLACE VIEW sysindexkeys AS
SELECT none.int32(x.tableoid::bigint) AS id, x.indid, k.attnum::smallint AS colid, k.keyno::smallint AS keyno
FROM vora_indexes x,
     LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, keyno)
WHERE k.keyno <= x.indnkeyatts AND k.attnum > 0;

-- The views' helpers of an older catalogue, unless something else of the database uses them.
DO $$
BEGIN
    DROP FUNCTION IF EXISTS vora_int32(bigint), vora_xtype(oid, integer), vora_length(oid, integer);
EXCEPTION WHEN dependent_objects_still_exist THEN
    NULL;
END
$$;
)SQL";

// The session and the time each of its statements may take.
struct Session {
    PGconn* conn;
    int32_t timeoutSeconds;

    pg::Answer exec(const char* sql) const
    {
        return pg::exchange(conn, sql, pg::Deadline::seconds(timeoutSeconds));
    }
};

bool run(const Session& s, const char* sql, Error& err)
{
    const pg::Answer a = s.exec(sql);
    if (pg::ok(a.result.get()))
        return true;
    err = fromServer(a.result.get(), s.conn, a.outcome == pg::Outcome::TimedOut);
    return false;
}

bool current(const Session& s)
{
    const pg::Answer a = s.exec("SELECT obj_description(to_regclass('sysindexkeys'), 'pg_class')");
    const PGresult* r = a.result.get();
    return pg::ok(r) && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0) && QByteArray(PQgetvalue(r, 0, 0)) == Marker;
}

} // namespace

int32_t ensure(PGconn* conn, int32_t timeoutSeconds, Error& err)
{
    const Session session{conn, timeoutSeconds};
    if (current(session))
        return 0;
    if (!run(session, "BEGIN", err))
        return err.Number;
    const QByteArray comment = QByteArray("COMMENT ON VIEW sysindexkeys IS '") + Marker + "'";
    // A fixed key serialises the sessions that connect at once to a fresh database; no record
    // takes it (a record key's upper half is its table's oid, or a hash).
    const bool done = run(session, "SELECT pg_advisory_xact_lock(8620700001)", err)
        && (current(session)
            || (run(session, Prologue, err) && run(session, MoveFromOlderSchemaSql, err)
                && run(session, RecordChecksSql, err) && run(session, Objects, err)
                && run(session, comment.constData(), err)));
    Error ignored;
    if (!done) {
        run(session, "ROLLBACK", ignored);
        if (err.SQLState == QLatin1String("42501")) {
            // The objects are another login's, or this one may not create in the database: the
            // program cannot work with objects of another version, and the server's words
            // ("permission denied for database") would not say why it needs them.
            const QString database = QString::fromUtf8(PQdb(conn));
            const QString login = QString::fromUtf8(PQuser(conn));
            err.Description = inLanguage("les objets de la bibliothèque dans la base %1 ne sont pas ceux de cette "
                                         "version, et l'usager %2 ne peut pas les mettre à jour : l'usager qui les "
                                         "a créés, ou un usager qui peut créer dans la base, doit s'y connecter une "
                                         "fois d'abord (%3)",
                                         "the library's objects in database %1 are not this version's, and login %2 "
                                         "may not bring them up to date: the login that made them, or one that may "
                                         "create in the database, must log in to it once first (%3)")
                                  .arg(database, login, err.Description);
        }
        return err.Number;
    }
    return run(session, "COMMIT", err) ? 0 : err.Number;
}

bool isView(const QString& name)
{
    static const char* const views[] = {"sysobjects", "syscolumns", "sysindexes", "sysindexkeys", "vora_indexes",
                                        "x$user"};
    const QString bare = name.trimmed();
    for (const char* v : views)
        if (bare.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray holdSql(const QByteArray& rowReference, const QByteArray& from, const QByteArray& where)
{
    return "SELECT none.hold(" + rowReference + ".tableoid, " + rowReference + ".ctid, " + rowReference + ".*) FROM "
        + from + " WHERE " + where;
}

QByteArray guardAtOnceSql(uint32_t tableOid)
{
    // The session's own wait comes back afterwards, for the rest of a caller's transaction.
    const QByteArray oid = QByteArray::number(tableOid);
    return "DO $guard$DECLARE waited text := current_setting('lock_timeout'); BEGIN "
           "PERFORM set_config('lock_timeout', '1', true); PERFORM none.guard(" + oid + "::oid); "
           "PERFORM set_config('lock_timeout', waited, true); END$guard$";
}

QByteArray guardTableSql(const QString& table)
{
    QString literal = table;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    // A statement every road of the data layer sends as written, the table among its first words.
    return "DO $guard$BEGIN PERFORM none.guard('" + literal.toUtf8() + "'::regclass::oid); END$guard$";
}

} // namespace ado::catalogue
