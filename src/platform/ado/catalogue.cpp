// SQL of the catalogue views and the boolean operators, and the installation of every object of
// the catalogue per database (the record checks' SQL is recordchecks.cpp's).
#include "ado/catalogue.h"

#include "ado/language.h"
#include "ado/recordchecks.h"
#include "ado/wait.h"

#include <QByteArray>
#include <QRegularExpression>

namespace ado::catalogue {

namespace {

// Bump when an object below changes: older databases are upgraded on connection. The oldest
// version whose programs the objects still serve (a program of an older one says so and leaves
// them as they are): raise it when a change leaves its functions' calls or locks behind.
constexpr int Version = 13;
constexpr int OldestServed = 13;

// The mark of the library's schema (its comment), which tells it from a schema of that name that
// someone else made, and says which version's objects it holds.
QByteArray schemaMark(int version, int oldest)
{
    return "VORA library objects: catalogue " + QByteArray::number(version) + ", for programs of catalogue "
        + QByteArray::number(oldest) + " and later";
}

// Programs of the previous version look for their own version here (the comment of view
// sysindexkeys as their login finds it) and, finding another, put their catalogue back.
// Where the functions they call are there (FormerProgramsSql), they find their own.
constexpr const char* FormerShimMark = "VORA: for programs of catalogue 9";
QByteArray viewMark(bool formerPrograms)
{
    return "vora catalogue " + QByteArray::number(formerPrograms ? 9 : Version);
}

// Before the record checks: the library's schema, made where missing (CREATE SCHEMA IF NOT
// EXISTS asks for the right to create in the database first, even where it exists; a schema of
// that name the library did not make was refused before).
constexpr const char* Prologue = R"SQL(
SET LOCAL client_min_messages = warning;
DO $$
BEGIN
    IF pg_catalog.to_regnamespace('none') IS NULL THEN
        CREATE SCHEMA none;
        GRANT USAGE ON SCHEMA none TO PUBLIC;
    END IF;
END
$$;

)SQL";

// After them: the boolean operators and the catalogue views, in the login's current schema
// (@schema@), bound to the server's functions and operators as they are made.
constexpr const char* Objects = R"SQL(
-- Checks of an older catalogue: they were given to every table and called their function
-- without a schema. Dropping the functions drops the triggers that call them, and only those.
DROP FUNCTION IF EXISTS @schema@.vora_guard_tables();
DROP FUNCTION IF EXISTS @schema@.vora_row_guard() CASCADE;
DROP FUNCTION IF EXISTS @schema@.vora_table_guard() CASCADE;
DROP FUNCTION IF EXISTS @schema@.vora_row_free(oid, tid);
DROP FUNCTION IF EXISTS @schema@.vora_row_key(tid);

CREATE OR REPLACE FUNCTION @schema@.vora_bool_eq_int(a boolean, b integer) RETURNS boolean LANGUAGE sql IMMUTABLE
RETURN a = (b <> 0);
CREATE OR REPLACE FUNCTION @schema@.vora_bool_ne_int(a boolean, b integer) RETURNS boolean LANGUAGE sql IMMUTABLE
RETURN a <> (b <> 0);
CREATE OR REPLACE FUNCTION @schema@.vora_int_eq_bool(a integer, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE
RETURN (a <> 0) = b;
CREATE OR REPLACE FUNCTION @schema@.vora_int_ne_bool(a integer, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE
RETURN (a <> 0) <> b;

-- (Another's of the same name in that schema is refused by the server: ours is never taken for it.)
DO $$
DECLARE
    s text := pg_catalog.current_setting('vora.schema');
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_proc p ON p.oid = o.oprcode
                   JOIN pg_namespace n ON n.oid = o.oprnamespace AND n.oid = p.pronamespace
                   WHERE o.oprname = '=' AND o.oprleft = 'boolean'::regtype AND o.oprright = 'integer'::regtype
                     AND p.proname = 'vora_bool_eq_int' AND n.nspname = s) THEN
        EXECUTE format('CREATE OPERATOR %1$I.= (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = %1$I.vora_bool_eq_int);'
                       'CREATE OPERATOR %1$I.<> (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = %1$I.vora_bool_ne_int);'
                       'CREATE OPERATOR %1$I.= (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = %1$I.vora_int_eq_bool);'
                       'CREATE OPERATOR %1$I.<> (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = %1$I.vora_int_ne_bool)',
                       s);
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION none.xtype(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE
RETURN (CASE t
    WHEN 'integer'::regtype THEN 56 WHEN 'smallint'::regtype THEN 52 WHEN 'bigint'::regtype THEN 127
    WHEN 'character'::regtype THEN 175 WHEN 'character varying'::regtype THEN 167
    WHEN 'text'::regtype THEN 35 WHEN 'boolean'::regtype THEN 104 WHEN 'numeric'::regtype THEN 106
    WHEN 'double precision'::regtype THEN 62 WHEN 'real'::regtype THEN 59 WHEN 'bytea'::regtype THEN 34
    WHEN 'timestamp without time zone'::regtype THEN CASE WHEN m = 0 THEN 58 ELSE 61 END
    WHEN 'date'::regtype THEN 61
    ELSE 0 END)::smallint;

-- Storage sizes as the original engine reports them.
CREATE OR REPLACE FUNCTION none.length(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE
RETURN (CASE
    WHEN t IN ('character'::regtype, 'character varying'::regtype) THEN CASE WHEN m >= 4 THEN m - 4 ELSE 8000 END
    WHEN t = 'numeric'::regtype THEN CASE
        WHEN m < 4 THEN 17 WHEN ((m - 4) >> 16) <= 9 THEN 5 WHEN ((m - 4) >> 16) <= 19 THEN 9
        WHEN ((m - 4) >> 16) <= 28 THEN 13 ELSE 17 END
    WHEN t = 'timestamp without time zone'::regtype THEN CASE WHEN m = 0 THEN 4 ELSE 8 END
    WHEN t IN ('text'::regtype, 'bytea'::regtype) THEN 16
    WHEN t = 'boolean'::regtype THEN 1
    ELSE GREATEST(0, (SELECT typlen FROM pg_type WHERE oid = t))
    END)::smallint;

CREATE OR REPLACE VIEW @schema@.sysobjects AS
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

CREATE OR REPLACE VIEW @schema@.syscolumns AS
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

CREATE OR REPLACE VIEW @schema@.vora_indexes AS
SELECT i.indrelid AS tableoid, i.indexrelid, i.indisunique, i.indkey, i.indnkeyatts,
       (row_number() OVER (PARTITION BY i.indrelid ORDER BY i.indexrelid))::smallint AS indid,
       upper(ic.relname)::varchar(128) AS name
FROM pg_index i
JOIN pg_class ic ON ic.oid = i.indexrelid
JOIN pg_class tc ON tc.oid = i.indrelid
JOIN pg_namespace n ON n.oid = tc.relnamespace
WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW @schema@.sysindexes AS
SELECT none.int32(x.tableoid::bigint) AS id, x.indid, x.name,
       (CASE WHEN x.indisunique THEN 2 ELSE 0 END) AS status,
       x.indnkeyatts::smallint AS keycnt
FROM @schema@.vora_indexes x;

CREATE OR REPLACE VIEW @schema@.sysindexkeys AS
SELECT none.int32(x.tableoid::bigint) AS id, x.indid, k.attnum::smallint AS colid, k.keyno::smallint AS keyno
FROM @schema@.vora_indexes x,
     LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, keyno)
WHERE k.keyno <= x.indnkeyatts AND k.attnum > 0;

-- The views' helpers of an older catalogue, unless something else of the database uses them.
DO $$
BEGIN
    EXECUTE format('DROP FUNCTION IF EXISTS %1$I.vora_int32(bigint), %1$I.vora_xtype(oid, integer), '
                   '%1$I.vora_length(oid, integer)', pg_catalog.current_setting('vora.schema'));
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

// What the database holds of the library's objects, as one query reads it (every name it calls
// qualified: it runs under the login's own search path).
struct State {
    bool read = false;        // the query answered
    bool schema = false;      // a schema named none is there
    bool ours = false;        // made by the library (its mark)
    bool open = false;        // a role other than its owner may create in it
    QString owner;
    int version = 0;          // of the objects there; 0 for a version before the marks
    int oldestServed = 0;
    QByteArray viewMark;      // the mark programs of the previous version look for
    bool formerShims = false; // the functions for those programs are there
};

State readState(const Session& s, Error& err)
{
    const pg::Answer a = s.exec(
        "SELECT n.oid IS NOT NULL, pg_catalog.obj_description(n.oid, 'pg_namespace'), "
        "pg_catalog.pg_get_userbyid(n.nspowner), "
        "EXISTS (SELECT 1 FROM pg_catalog.aclexplode(n.nspacl) AS g WHERE g.privilege_type OPERATOR(pg_catalog.=) "
        "'CREATE' AND g.grantee OPERATOR(pg_catalog.<>) n.nspowner), "
        "pg_catalog.obj_description(pg_catalog.to_regclass('sysindexkeys'), 'pg_class'), "
        "pg_catalog.obj_description(pg_catalog.to_regprocedure('vora.hold(oid, jsonb)'), 'pg_proc') "
        "FROM (VALUES (1)) AS one(x) LEFT JOIN pg_catalog.pg_namespace n ON n.nspname OPERATOR(pg_catalog.=) 'none'");
    const PGresult* r = a.result.get();
    State st;
    if (!pg::ok(r) || PQntuples(r) != 1) {
        err = fromServer(r, s.conn, a.outcome == pg::Outcome::TimedOut);
        return st;
    }
    st.read = true;
    st.schema = QByteArray(PQgetvalue(r, 0, 0)) == "t";
    const QString comment = QString::fromUtf8(PQgetvalue(r, 0, 1));
    st.ours = st.schema && comment.startsWith(QLatin1String("VORA"));
    st.owner = QString::fromUtf8(PQgetvalue(r, 0, 2));
    st.open = QByteArray(PQgetvalue(r, 0, 3)) == "t";
    static const QRegularExpression marked(QStringLiteral("catalogue (\\d+), for programs of catalogue (\\d+)"));
    if (const QRegularExpressionMatch m = marked.match(comment); st.ours && m.hasMatch()) {
        st.version = m.captured(1).toInt();
        st.oldestServed = m.captured(2).toInt();
    }
    st.viewMark = QByteArray(PQgetvalue(r, 0, 4));
    st.formerShims = QByteArray(PQgetvalue(r, 0, 5)) == FormerShimMark;
    return st;
}

enum class Verdict { Current, Upgrade, Refused };

// Whether the objects serve this program as they are, want this version's, or cannot be used
// (err then says why).
Verdict judge(const State& st, PGconn* conn, Error& err)
{
    if (!st.read)
        return Verdict::Refused;
    const QString database = QString::fromUtf8(PQdb(conn));
    const auto refuse = [&err](const QString& why) {
        err = makeError(err::Unspecified, why);
        err.Description = why;
        return Verdict::Refused;
    };
    if (!st.schema)
        return Verdict::Upgrade;
    if (!st.ours)
        return refuse(inLanguage("la base %1 a un schéma nommé none que la bibliothèque n'a pas créé (propriétaire "
                                 "%2) : la bibliothèque garde ses fonctions dans un schéma de ce nom et n'écrit que "
                                 "dans le sien ; renommez ou supprimez ce schéma, puis ouvrez la base de nouveau",
                                 "database %1 has a schema named none that the library did not make (owner %2): the "
                                 "library keeps its functions in a schema of that name and writes only into its own; "
                                 "rename or drop that schema, then open the database again")
                          .arg(database, st.owner));
    if (st.open)
        return refuse(inLanguage("dans la base %1, d'autres usagers que %2 peuvent créer des objets dans le schéma "
                                 "none de la bibliothèque, où ses appels trouveraient les leurs : retirez-leur ce "
                                 "droit (REVOKE CREATE ON SCHEMA none)",
                                 "in database %1, logins other than %2 may create objects in the library's schema "
                                 "none, where its calls would find theirs: take that right from them (REVOKE CREATE "
                                 "ON SCHEMA none)")
                          .arg(database, st.owner));
    if (st.version > Version) {
        if (st.oldestServed <= Version)
            return Verdict::Current;
        return refuse(inLanguage("les objets de la bibliothèque dans la base %1 sont d'une version plus récente "
                                 "(catalogue %2) qui ne sert plus les programmes de celle-ci (catalogue %3) : "
                                 "installez la version plus récente sur ce poste",
                                 "the library's objects in database %1 are of a newer version (catalogue %2) that no "
                                 "longer serves programs of this one (catalogue %3): install the newer version on "
                                 "this station")
                          .arg(database)
                          .arg(st.version)
                          .arg(Version));
    }
    return st.version == Version && st.viewMark == viewMark(st.formerShims) ? Verdict::Current : Verdict::Upgrade;
}

// A name as an identifier of a statement.
QByteArray identifier(QByteArray name)
{
    name.replace('"', "\"\"");
    return '"' + name + '"';
}

// The number of an upgrade that failed; err says why.
int32_t failed(PGconn* conn, Error& err, int32_t number)
{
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
    return number;
}

} // namespace

int32_t ensure(PGconn* conn, int32_t timeoutSeconds, Error& err)
{
    const Session session{conn, timeoutSeconds};
    State st = readState(session, err);
    Verdict verdict = judge(st, conn, err);
    if (verdict != Verdict::Upgrade)
        return verdict == Verdict::Current ? 0 : err.Number;
    if (!run(session, "BEGIN", err))
        return err.Number;
    Error ignored;
    const auto abandon = [&] {
        run(session, "ROLLBACK", ignored);
        return err.Number;
    };
    // A fixed key serialises the sessions that connect at once; no record takes it (a record
    // key's upper half is its table's oid, or a hash). Then the objects as the lock finds them.
    if (!run(session, "SELECT pg_catalog.pg_advisory_xact_lock(8620700001)", err))
        return abandon();
    st = readState(session, err);
    verdict = judge(st, conn, err);
    if (verdict != Verdict::Upgrade) {
        abandon();
        return verdict == Verdict::Current ? 0 : err.Number;
    }
    // Everything is made under the server's own search path, so that every object calls the
    // server's functions and operators, whatever another login made in a schema of the login's
    // path; the objects found by name go where the login's own go (once an older version's schema
    // vora, which the login may take for its own, is gone or kept).
    const auto step = [&](const char* sql) { return run(session, sql, err); };
    if (!step("SELECT pg_catalog.set_config('vora.path', pg_catalog.current_setting('search_path'), true)")
        || !step("SET LOCAL search_path = pg_catalog, pg_temp") || !step(Prologue)
        || !step(RecordChecksSql) || !step(FormerSchemaSql)
        || !step("SELECT pg_catalog.set_config('search_path', pg_catalog.current_setting('vora.path'), true)"))
        return failed(conn, err, abandon());
    const pg::Answer place =
        session.exec("SELECT pg_catalog.set_config('vora.schema', pg_catalog.current_schema(), true)");
    if (!pg::ok(place.result.get()) || PQgetisnull(place.result.get(), 0, 0)) {
        err = pg::ok(place.result.get())
            ? makeError(err::Unspecified, QStringLiteral("no schema has been selected to create in"))
            : fromServer(place.result.get(), conn, place.outcome == pg::Outcome::TimedOut);
        return abandon();
    }
    const QByteArray schema = identifier(QByteArray(PQgetvalue(place.result.get(), 0, 0)));
    // The marks last: the former programs' functions are there or not by then.
    const QByteArray marks = "COMMENT ON SCHEMA none IS '" + schemaMark(Version, OldestServed)
        + "'; DO $$BEGIN EXECUTE pg_catalog.format('COMMENT ON VIEW %I.sysindexkeys IS %L', "
          "pg_catalog.current_setting('vora.schema'), CASE WHEN pg_catalog.to_regprocedure('vora.hold(oid, jsonb)') "
          "IS NULL THEN '" + viewMark(false) + "' ELSE '" + viewMark(true) + "' END); END$$";
    const bool done = step("SET LOCAL search_path = pg_catalog, pg_temp")
        && step(QByteArray(Objects).replace("@schema@", schema).constData()) && step(FormerProgramsSql)
        && step(marks.constData());
    if (!done)
        return failed(conn, err, abandon());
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
    return "DO $guard$DECLARE waited text := pg_catalog.current_setting('lock_timeout'); BEGIN "
           "PERFORM pg_catalog.set_config('lock_timeout', '1', true); PERFORM none.guard(" + oid + "::oid); "
           "PERFORM pg_catalog.set_config('lock_timeout', waited, true); END$guard$";
}

QByteArray guardTableSql(const QString& table)
{
    QString literal = table;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    // A statement every road of the data layer sends as written, the table among its first words.
    return "DO $guard$BEGIN PERFORM none.guard('" + literal.toUtf8() + "'::regclass::oid); END$guard$";
}

} // namespace ado::catalogue
