// SQL of the catalogue views, the lock check and the boolean operators, installed per database.
#include "ado/catalogue.h"

#include "ado/wait.h"

#include <QByteArray>

namespace ado::catalogue {

namespace {

// Bump when an object below changes: older databases are upgraded on connection.
constexpr const char* Marker = "vora catalogue 4";

constexpr const char* Objects = R"SQL(
CREATE OR REPLACE FUNCTION vora_int32(v bigint) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT ((v & 4294967295) - CASE WHEN (v & 4294967295) > 2147483647 THEN 4294967296 ELSE 0 END)::integer $$;

CREATE OR REPLACE FUNCTION vora_row_key(r tid) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT vora_int32(((r::text::point)[0])::bigint * 512 + ((r::text::point)[1])::bigint) $$;

-- Fails when another session holds the record lock of the row; a lock this session holds
-- itself is re-entrant and passes.
CREATE OR REPLACE FUNCTION vora_row_free(t oid, r tid) RETURNS boolean LANGUAGE plpgsql VOLATILE COST 10000 AS
$$
DECLARE
    k1 integer := vora_int32(t::bigint);
    k2 integer := vora_row_key(r);
BEGIN
    IF pg_try_advisory_lock(k1, k2) THEN
        PERFORM pg_advisory_unlock(k1, k2);
        RETURN true;
    END IF;
    RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
END
$$;

-- The server keeps a held row from every statement that would change it, however the statement
-- is written: a row trigger on every table checks the row where it changes.
CREATE OR REPLACE FUNCTION vora_row_guard() RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM vora_row_free(TG_RELID, OLD.ctid);
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

-- A TRUNCATE fires no row trigger: it is refused while another session holds a row of the table.
CREATE OR REPLACE FUNCTION vora_table_guard() RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_locks l
               WHERE l.locktype = 'advisory' AND l.objsubid = 2 AND l.granted AND l.classid = TG_RELID
                 AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
                 AND l.pid <> pg_backend_pid()) THEN
        RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
    END IF;
    RETURN NULL;
END
$$;

-- Gives the checks to every table without them (made before this catalogue, by another tool, or
-- just now): a table that another session holds, or that this login may not change, is left for
-- a later connection, never waited for.
CREATE OR REPLACE FUNCTION vora_guard_tables() RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
    t regclass;
    n integer := 0;
BEGIN
    FOR t IN SELECT c.oid::regclass FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace
             WHERE c.relkind IN ('r', 'p') AND NOT c.relispartition
               AND s.nspname NOT IN ('pg_catalog', 'information_schema') AND s.nspname NOT LIKE 'pg\_%'
               AND (NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND g.tgname = 'vora_row_guard')
                    OR NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND g.tgname = 'vora_table_guard'))
    LOOP
        BEGIN
            EXECUTE format('LOCK TABLE %s IN SHARE ROW EXCLUSIVE MODE NOWAIT', t);
            EXECUTE format('CREATE OR REPLACE TRIGGER vora_row_guard BEFORE UPDATE OR DELETE ON %s '
                           'FOR EACH ROW EXECUTE FUNCTION vora_row_guard()', t);
            EXECUTE format('CREATE OR REPLACE TRIGGER vora_table_guard BEFORE TRUNCATE ON %s '
                           'FOR EACH STATEMENT EXECUTE FUNCTION vora_table_guard()', t);
            n := n + 1;
        EXCEPTION WHEN lock_not_available OR insufficient_privilege OR undefined_table OR read_only_sql_transaction THEN
            NULL;
        END;
    END LOOP;
    RETURN n;
END
$$;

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

CREATE OR REPLACE FUNCTION vora_xtype(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE AS
$$ SELECT (CASE t
    WHEN 'integer'::regtype THEN 56 WHEN 'smallint'::regtype THEN 52 WHEN 'bigint'::regtype THEN 127
    WHEN 'character'::regtype THEN 175 WHEN 'character varying'::regtype THEN 167
    WHEN 'text'::regtype THEN 35 WHEN 'boolean'::regtype THEN 104 WHEN 'numeric'::regtype THEN 106
    WHEN 'double precision'::regtype THEN 62 WHEN 'real'::regtype THEN 59 WHEN 'bytea'::regtype THEN 34
    WHEN 'timestamp without time zone'::regtype THEN CASE WHEN m = 0 THEN 58 ELSE 61 END
    WHEN 'date'::regtype THEN 61
    ELSE 0 END)::smallint $$;

-- Storage sizes as the original engine reports them.
CREATE OR REPLACE FUNCTION vora_length(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE AS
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
       vora_int32(c.oid::bigint) AS id,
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
SELECT vora_int32(c.oid::bigint) AS id,
       a.attnum AS colid,
       upper(a.attname)::varchar(128) AS name,
       vora_xtype(a.atttypid, a.atttypmod) AS xtype,
       vora_length(a.atttypid, a.atttypmod) AS length,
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
SELECT vora_int32(x.tableoid::bigint) AS id, x.indid, x.name,
       (CASE WHEN x.indisunique THEN 2 ELSE 0 END) AS status,
       x.indnkeyatts::smallint AS keycnt
FROM vora_indexes x;

CREATE OR REPLACE VIEW sysindexkeys AS
SELECT vora_int32(x.tableoid::bigint) AS id, x.indid, k.attnum::smallint AS colid, k.keyno::smallint AS keyno
FROM vora_indexes x,
     LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, keyno)
WHERE k.keyno <= x.indnkeyatts AND k.attnum > 0;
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
    if (!current(session)) {
        if (!run(session, "BEGIN", err))
            return err.Number;
        const QByteArray comment = QByteArray("COMMENT ON VIEW sysindexkeys IS '") + Marker + "'";
        // A fixed key serialises the sessions that connect at once to a fresh database; the
        // one-key form never meets the two-key record locks.
        const bool done = run(session, "SELECT pg_advisory_xact_lock(8620700001)", err)
            && (current(session) || (run(session, Objects, err) && run(session, comment.constData(), err)));
        Error ignored;
        if (!done) {
            run(session, "ROLLBACK", ignored);
            return err.Number;
        }
        if (!run(session, "COMMIT", err))
            return err.Number;
    }
    // Tables made since the last connection, by any tool, get the record-lock checks now.
    return run(session, GuardTablesSql, err) ? 0 : err.Number;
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

LockKey lockKey(uint32_t tableOid, const QByteArray& ctid)
{
    // "(block,offset)"
    const int comma = ctid.indexOf(',');
    const qint64 block = ctid.mid(1, comma - 1).toLongLong();
    const qint64 offset = ctid.mid(comma + 1, ctid.size() - comma - 2).toLongLong();
    const auto fold = [](qint64 v) { return int32_t(uint32_t(quint64(v) & 0xffffffffu)); };
    return {fold(qint64(tableOid)), fold(block * 512 + offset)};
}

} // namespace ado::catalogue
