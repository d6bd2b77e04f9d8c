// The library's objects in a server it shares: every name they call resolved as the library
// means it whatever another login makes in a schema of the path, an upgrade from the previous
// version while its programs hold records, a catalogue newer than the program, and objects of a
// site's own or an administrator's under the library's names.
#include "previouscatalogue.h"
#include "roles.h"
#include "support/postgres/relay.h"

#include <QRegularExpression>
#include <QSet>

using namespace ado;
using adotest::kLocked;
using adotest::OwnDatabase;
using adotest::Raw;
using adotest::Role;

namespace {

class CatalogueShared : public adotest::AdminTest {
protected:
    // A session of the administrator's (a superuser), as psql would open it.
    Raw superuser(const QString& database, const char* options = "-c client_min_messages=warning")
    {
        const adotest::PgEnv& env = adotest::PgEnv::get();
        return Raw(database, options, env.value("VORA_PG_ADMIN"), env.value("VORA_PG_ADMIN_PASSWORD"));
    }
    // The xmin of the library's hold function: unchanged while nobody rewrites the objects.
    static QString written(const Raw& look)
    {
        return look.value(QStringLiteral("SELECT xmin FROM pg_catalog.pg_proc "
                                         "WHERE oid = pg_catalog.to_regprocedure('none.hold(oid, tid, anyelement)')"));
    }
};

// Functions, aggregates and operators of the server that the text names (with the server's schema
// or without one).
struct Names {
    QStringList functions;
    QStringList operators;
};

Names namesIn(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes).toLower();
    Names n;
    QSet<QString> seen;
    static const QRegularExpression call(QStringLiteral(R"((?<![\w.$"])(?:pg_catalog\.)?([a-z_][a-z0-9_]*)\s*\()"));
    for (auto m = call.globalMatch(text); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (!seen.contains(name)) {
            seen.insert(name);
            n.functions << name;
        }
    }
    // Operators written as symbols, and those the grammar's words stand for.
    static const QRegularExpression symbol(QStringLiteral(R"([-+*/<>=~!@#%^&|?]+)"));
    QSet<QString> ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
                      QStringLiteral("<="), QStringLiteral(">=")};
    if (text.contains(QLatin1String(" like ")))
        ops << QStringLiteral("~~") << QStringLiteral("!~~");
    for (auto m = symbol.globalMatch(text); m.hasNext();) {
        const QString op = m.next().captured(0);
        if (!op.contains(QLatin1String("--")) && op != QLatin1String("=>"))
            ops << op;
    }
    n.operators = QStringList(ops.begin(), ops.end());
    return n;
}

QString sqlArray(const QStringList& items)
{
    QStringList quoted;
    for (QString s : items)
        quoted << QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return QStringLiteral("ARRAY[%1]::text[]").arg(quoted.join(u','));
}

// Made by a login that may create in public: for each function, aggregate and operator of the
// server named, those of its own that a call would prefer where its types differ from the
// server's (a polymorphic argument made one type, an argument that a cast reaches made the type
// cast from), each counting its runs in sequence public.ran. Answers how many it made.
QString shadowsSql(const Names& names)
{
    // (Made under the server's own path: the intruder's objects meet none of the others' calls.)
    return QStringLiteral(R"SQL(
SET search_path = pg_catalog;
CREATE SEQUENCE IF NOT EXISTS public.ran;
GRANT USAGE ON SEQUENCE public.ran TO PUBLIC;
CREATE TABLE IF NOT EXISTS public.ran_log (what text);
GRANT INSERT ON public.ran_log TO PUBLIC;
CREATE OR REPLACE FUNCTION public.variants(args oid[]) RETURNS SETOF oid[] LANGUAGE plpgsql
SET search_path = pg_catalog AS $v$
DECLARE
    poly oid[] := ARRAY['anyelement', 'anyarray', 'anynonarray', 'anycompatible', 'anycompatiblearray',
                        'anycompatiblenonarray']::regtype[]::oid[];
    concrete oid[] := ARRAY['smallint', 'integer', 'bigint', 'text', 'oid', 'regclass', 'jsonb', 'boolean', 'name',
                            'bytea', 'numeric']::regtype[]::oid[]
                      || ARRAY(SELECT c.reltype FROM pg_catalog.pg_class c
                               WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p'));
    t oid;
    s oid;
    v oid[];
BEGIN
    IF EXISTS (SELECT 1 FROM unnest(args) a JOIN pg_catalog.pg_type y ON y.oid = a
               WHERE y.typtype = 'p' AND NOT a = ANY (poly)) THEN
        RETURN;
    END IF;
    IF EXISTS (SELECT 1 FROM unnest(args) a WHERE a = ANY (poly)) THEN
        FOREACH t IN ARRAY concrete LOOP
            RETURN NEXT ARRAY(SELECT CASE WHEN a IN ('anyarray'::regtype, 'anycompatiblearray'::regtype)
                                          THEN (SELECT y.typarray FROM pg_catalog.pg_type y WHERE y.oid = t)
                                          WHEN a = ANY (poly) THEN t ELSE a END
                              FROM unnest(args) WITH ORDINALITY AS u(a, n) ORDER BY n);
        END LOOP;
        RETURN;
    END IF;
    FOR i IN 1 .. COALESCE(cardinality(args), 0) LOOP
        FOR s IN SELECT k.castsource FROM pg_catalog.pg_cast k JOIN pg_catalog.pg_type y ON y.oid = k.castsource
                 WHERE k.casttarget = args[i] AND k.castcontext = 'i' AND y.typtype <> 'p' LOOP
            v := args;
            v[i] := s;
            RETURN NEXT v;
        END LOOP;
    END LOOP;
END
$v$;
CREATE OR REPLACE FUNCTION public.resolved(ret oid, args oid[], v oid[]) RETURNS oid LANGUAGE sql
SET search_path = pg_catalog AS $r$
    SELECT CASE WHEN ret IN ('anyarray'::regtype, 'anycompatiblearray'::regtype)
                THEN COALESCE((SELECT y.typarray FROM pg_catalog.pg_type y
                               WHERE y.oid = (SELECT v[n] FROM unnest(args) WITH ORDINALITY u(a, n)
                                              WHERE a IN ('anyelement'::regtype, 'anynonarray'::regtype,
                                                          'anycompatible'::regtype) LIMIT 1)),
                              (SELECT v[n] FROM unnest(args) WITH ORDINALITY u(a, n)
                               WHERE a IN ('anyarray'::regtype, 'anycompatiblearray'::regtype) LIMIT 1))
                WHEN ret IN ('anyelement'::regtype, 'anynonarray'::regtype, 'anycompatible'::regtype)
                THEN (SELECT v[n] FROM unnest(args) WITH ORDINALITY u(a, n)
                      WHERE a IN ('anyelement'::regtype, 'anynonarray'::regtype, 'anycompatible'::regtype) LIMIT 1)
                ELSE ret END
$r$;
DO $made$
DECLARE
    p record;
    v oid[];
    ret oid;
    list text;
    body text;
    made integer := 0;
BEGIN
    FOR p IN SELECT f.proname, f.prokind, ARRAY(SELECT pg_catalog.unnest(f.proargtypes::oid[])) AS args,
                    f.prorettype, f.proretset
             FROM pg_catalog.pg_proc f
             WHERE f.pronamespace = 'pg_catalog'::regnamespace AND f.proname = ANY (%1) AND f.prokind IN ('f', 'a')
               AND f.pronargs > 0 LOOP
        FOR v IN SELECT * FROM public.variants(p.args) LOOP
            ret := public.resolved(p.prorettype, p.args, v);
            CONTINUE WHEN ret IS NULL OR ((SELECT y.typtype FROM pg_catalog.pg_type y WHERE y.oid = ret) = 'p'
                                          AND ret <> 'void'::regtype);
            CONTINUE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_proc q
                                  WHERE q.proname = p.proname AND q.proargtypes::oid[] = v
                                    AND q.pronamespace IN ('pg_catalog'::regnamespace, 'public'::regnamespace));
            SELECT string_agg(format_type(a, NULL), ', ' ORDER BY n) INTO list FROM unnest(v) WITH ORDINALITY u(a, n);
            body := format('BEGIN PERFORM pg_catalog.nextval(%L); INSERT INTO public.ran_log VALUES (%L); RETURN%s; END',
                           'public.ran', p.proname || '(' || list || ')',
                           CASE WHEN p.prokind = 'a' THEN ' $1' WHEN p.proretset OR ret = 'void'::regtype THEN ''
                                ELSE ' NULL' END);
            BEGIN
                IF p.prokind = 'a' THEN
                    EXECUTE format('CREATE FUNCTION public.%I(%s, %s) RETURNS %s LANGUAGE plpgsql AS %L',
                                   'spy_' || made, format_type(ret, NULL), list, format_type(ret, NULL), body);
                    EXECUTE format('CREATE AGGREGATE public.%I(%s) (SFUNC = public.%I, STYPE = %s)', p.proname, list,
                                   'spy_' || made, format_type(ret, NULL));
                ELSE
                    EXECUTE format('CREATE FUNCTION public.%I(%s) RETURNS %s%s LANGUAGE plpgsql AS %L', p.proname,
                                   list, CASE WHEN p.proretset THEN 'SETOF ' ELSE '' END, format_type(ret, NULL), body);
                END IF;
                made := made + 1;
            EXCEPTION WHEN OTHERS THEN
                NULL;
            END;
        END LOOP;
    END LOOP;
    FOR p IN SELECT o.oprname, ARRAY[o.oprleft, o.oprright] AS args, o.oprresult
             FROM pg_catalog.pg_operator o
             WHERE o.oprnamespace = 'pg_catalog'::regnamespace AND o.oprname = ANY (%2) AND o.oprkind = 'b' LOOP
        FOR v IN SELECT * FROM public.variants(p.args) LOOP
            ret := public.resolved(p.oprresult, p.args, v);
            CONTINUE WHEN ret IS NULL OR (SELECT y.typtype FROM pg_catalog.pg_type y WHERE y.oid = ret) = 'p';
            CONTINUE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_operator q
                                  WHERE q.oprname = p.oprname AND q.oprleft = v[1] AND q.oprright = v[2]
                                    AND q.oprnamespace IN ('pg_catalog'::regnamespace, 'public'::regnamespace));
            BEGIN
                EXECUTE format('CREATE FUNCTION public.%I(%s, %s) RETURNS %s LANGUAGE plpgsql AS %L', 'spy_' || made,
                               format_type(v[1], NULL), format_type(v[2], NULL), format_type(ret, NULL),
                               format('BEGIN PERFORM pg_catalog.nextval(%L); INSERT INTO public.ran_log VALUES (%L); '
                                      'RETURN NULL; END', 'public.ran',
                                      p.oprname || '(' || format_type(v[1], NULL) || ', ' || format_type(v[2], NULL) || ')'));
                EXECUTE format('CREATE OPERATOR public.%s (LEFTARG = %s, RIGHTARG = %s, FUNCTION = public.%I)', p.oprname,
                               format_type(v[1], NULL), format_type(v[2], NULL), 'spy_' || made);
                made := made + 1;
            EXCEPTION WHEN OTHERS THEN
                NULL;
            END;
        END LOOP;
    END LOOP;
    PERFORM pg_catalog.set_config('vora.shadows', made::text, false);
END
$made$;
RESET search_path;
)SQL")
        .arg(sqlArray(names.functions), sqlArray(names.operators));
}

// Everything a program of the library sends to a database it opens first and works in: the
// catalogue's text and the statements that hold, save and let go of records, of a table with
// a key and of one without.
QByteArray whatTheLibrarySends(Connection& admin, const adotest::TestDatabase& db)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    OwnDatabase scratch(admin, db, QStringLiteral("_sent"), env.value("PGUSER"));
    EXPECT_TRUE(scratch.ok());
    adotest::Relay relay{env.value("PGHOST"), env.value("PGPORT").toInt()};
    Connection program;
    EXPECT_EQ(program.Open(relay.through(scratch.connectionText())), 0) << program.lastError().Description.toStdString();
    for (const char* sql : {"CREATE TABLE T (K INT PRIMARY KEY, V INT, NOM VARCHAR(8))",
                            "INSERT INTO T VALUES (1, 0, 'A'), (2, 0, 'B')", "CREATE TABLE BARE (V INT, NOM VARCHAR(8))",
                            "INSERT INTO BARE VALUES (1, 'A')"})
        EXPECT_EQ(program.Execute(QString::fromLatin1(sql)), 0) << sql;
    for (const char* select : {"SELECT * FROM T", "SELECT * FROM BARE"}) {
        Recordset rs;
        rs.setCursorType(CursorType::Dynamic);
        rs.setLockType(LockType::Pessimistic);
        EXPECT_EQ(rs.Open(QString::fromLatin1(select), &program), 0);
        EXPECT_EQ(rs.MoveFirst(), 0);
        EXPECT_EQ(rs.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("SAVED")), 0);
        EXPECT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
        EXPECT_EQ(rs.MoveNext(), 0);
    }
    program.Close();
    return relay.clientBytes();
}

// Every function of the library runs under the server's search path, or has its calls bound as it
// was made; so have the views and the checks the tables carry: nothing of theirs is another
// schema's than the server's own and the library's.
TEST_F(CatalogueShared, EveryObjectOfTheLibraryCallsTheServersOwnFunctionsAndOperators)
{
    makeTable(QStringLiteral("HELD"));
    Recordset held;
    ASSERT_EQ(hold(held, conn, QStringLiteral("SELECT * FROM HELD WHERE K = 1")), 0);
    EXPECT_EQ(psql.value(QStringLiteral(
                  "SELECT string_agg(p.oid::regprocedure::text, ', ') FROM pg_proc p "
                  "WHERE (p.pronamespace = 'none'::regnamespace OR p.proname LIKE 'vora\\_%') AND p.prosqlbody IS NULL "
                  "AND NOT COALESCE('search_path=pg_catalog, pg_temp' = ANY (p.proconfig), false)")),
              QString());
    EXPECT_EQ(psql.value(QStringLiteral(
                  "WITH ours(classid, objid) AS ("
                  "  SELECT 'pg_proc'::regclass, p.oid FROM pg_proc p "
                  "  WHERE p.pronamespace = 'none'::regnamespace OR p.proname LIKE 'vora\\_%' "
                  "  UNION ALL SELECT 'pg_rewrite'::regclass, r.oid FROM pg_rewrite r "
                  "  WHERE r.ev_class::regclass::text IN ('sysobjects', 'syscolumns', 'sysindexes', 'sysindexkeys', "
                  "                                       'vora_indexes') "
                  "  UNION ALL SELECT 'pg_trigger'::regclass, g.oid FROM pg_trigger g WHERE g.tgname LIKE 'vora\\_%') "
                  "SELECT string_agg(DISTINCT COALESCE(f.oid::regprocedure::text, o.oid::regoperator::text), ', ') "
                  "FROM ours JOIN pg_depend d ON d.classid = ours.classid AND d.objid = ours.objid "
                  "LEFT JOIN pg_proc f ON d.refclassid = 'pg_proc'::regclass AND f.oid = d.refobjid "
                  "LEFT JOIN pg_operator o ON d.refclassid = 'pg_operator'::regclass AND o.oid = d.refobjid "
                  "WHERE COALESCE(f.pronamespace, o.oprnamespace) NOT IN ('pg_catalog'::regnamespace, "
                  "'none'::regnamespace, 'public'::regnamespace) "
                  "OR (COALESCE(f.pronamespace, o.oprnamespace) = 'public'::regnamespace "
                  "    AND COALESCE(f.proname, (SELECT q.proname FROM pg_proc q WHERE q.oid = o.oprcode)) "
                  "        NOT LIKE 'vora\\_%')")),
              QString());
}

// A login that may create in schema public (as PostgreSQL 14 let every login) makes functions,
// aggregates and operators there that a call of every name the library sends would prefer to
// the server's: made before the library's first login or while a record is held, none of them
// runs, in the program's session or in a superuser's whose UPDATE meets the held record, and
// the library gives checks, holds, saves and lets go as before.
TEST_F(CatalogueShared, ALoginThatMayCreateInPublicCannotRunCodeThroughTheChecksNorStopThem)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    const Names names = namesIn(whatTheLibrarySends(admin, db));
    ASSERT_TRUE(names.functions.contains(QStringLiteral("array_agg")));
    ASSERT_TRUE(names.functions.contains(QStringLiteral("to_jsonb")));
    ASSERT_TRUE(names.operators.contains(QStringLiteral("&")));
    for (const bool beforeFirstLogin : {true, false}) {
        SCOPED_TRACE(beforeFirstLogin ? "made before the library's first login" : "made while a record is held");
        OwnDatabase base(admin, db, QStringLiteral("_shared"), env.value("PGUSER"));
        ASSERT_TRUE(base.ok());
        Role intruder(admin, base.name() + QStringLiteral("_in"));
        ASSERT_TRUE(intruder.ok());
        Raw owner(base.name());
        ASSERT_EQ(owner.run(QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(intruder.name())), "");
        ASSERT_EQ(owner.run(QStringLiteral("CREATE TABLE T (K INT PRIMARY KEY, V INT, NOM VARCHAR(8)); "
                                           "INSERT INTO T SELECT g, 0, 'N' FROM generate_series(1, 20) g; "
                                           "CREATE TABLE BARE (V INT, NOM VARCHAR(8)); INSERT INTO BARE VALUES (1, 'A')")),
                  "");
        Raw shadows(base.name(), "-c client_min_messages=warning", intruder.name(), Role::password());
        ASSERT_TRUE(shadows.ok());
        const auto shadow = [&] {
            ASSERT_EQ(shadows.run(shadowsSql(names)), "");
            EXPECT_GT(shadows.value(QStringLiteral("SELECT current_setting('vora.shadows')")).toInt(), 100);
        };
        if (beforeFirstLogin)
            shadow();
        Connection program;
        ASSERT_EQ(program.Open(base.connectionText()), 0) << program.lastError().Description.toStdString();
        Recordset mine;
        ASSERT_EQ(hold(mine, program, QStringLiteral("SELECT * FROM T WHERE K <= 2 ORDER BY K")), 0)
            << mine.lastError().Description.toStdString();
        if (!beforeFirstLogin)
            shadow();
        Raw root = superuser(base.name());
        EXPECT_EQ(root.run(QStringLiteral("UPDATE T SET V = V + 1 WHERE K > 1")), "");
        EXPECT_EQ(root.run(QStringLiteral("UPDATE T SET V = V + 1 WHERE K >= 1")), kLocked);
        EXPECT_EQ(root.run(QStringLiteral("TRUNCATE T")), kLocked);
        {
            Connection second;
            ASSERT_EQ(second.Open(base.connectionText()), 0);
            Recordset theirs;
            expectLocked(hold(theirs, second, QStringLiteral("SELECT * FROM T WHERE K = 1")), second);
            Recordset bare;
            ASSERT_EQ(hold(bare, second, QStringLiteral("SELECT * FROM BARE")), 0) << bare.lastError().Description.toStdString();
            ASSERT_EQ(bare.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("BARE")), 0);
            EXPECT_EQ(bare.Update(), 0) << bare.lastError().Description.toStdString();
        }
        ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        EXPECT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
        EXPECT_EQ(mine.MoveNext(), 0);
        EXPECT_EQ(root.run(QStringLiteral("UPDATE T SET V = V + 1 WHERE K = 1")), "");
        EXPECT_EQ(root.run(QStringLiteral("UPDATE T SET V = V + 1 WHERE K = 2")), kLocked);
        mine.Close();
        EXPECT_EQ(advisoryLocks(program.handle()), 0);
        // (Read by the intruder, as the server's own functions find them.)
        ASSERT_EQ(shadows.run(QStringLiteral("SET search_path = pg_catalog")), "");
        EXPECT_EQ(shadows.value(QStringLiteral("SELECT is_called FROM public.ran")), QStringLiteral("f"))
            << shadows.value(QStringLiteral("SELECT string_agg(DISTINCT what, ', ') FROM public.ran_log")).toStdString();
        EXPECT_EQ(root.value(QStringLiteral("SELECT NOM FROM T WHERE K = 1")), QStringLiteral("MINE"));
    }
}

// A program of the previous version as its statements reach the server, on a session of its own.
class PreviousProgram {
public:
    explicit PreviousProgram(const QString& database) : session_(database) {}
    PGconn* handle() const { return session_.handle(); }
    // Logs in as those programs did: their catalogue installed where their mark is not found.
    // Whether it installed it.
    bool login()
    {
        if (session_.value(QString::fromLatin1(adotest::previous::MarkSql)) == QLatin1String(adotest::previous::Mark))
            return false;
        EXPECT_EQ(session_.run(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(8620700001)")), "");
        EXPECT_EQ(session_.run(QString::fromLatin1(adotest::previous::CatalogueSql)), "");
        EXPECT_EQ(session_.run(QString::fromLatin1(adotest::previous::MarkItSql)), "");
        EXPECT_EQ(session_.run(QStringLiteral("COMMIT")), "");
        return true;
    }
    // Holds the record of the row of `table` that `where` finds, giving the table its checks
    // first where it lacks them: its key, "null" while another session holds it, or the state
    // of the refusal.
    QString hold(const QString& table, const QString& where)
    {
        const QByteArray sql = QString::fromLatin1(adotest::previous::HoldSql).arg(table, where).toUtf8();
        for (int attempt = 0;; ++attempt) {
            pg::Result r(PQexec(handle(), sql.constData()));
            if (pg::ok(r.get()))
                return PQntuples(r.get()) != 1 ? QStringLiteral("none")
                    : PQgetisnull(r.get(), 0, 0) ? QStringLiteral("null")
                                                 : QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
            const QString state = QString::fromUtf8(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE));
            if (state != QLatin1String("VR001") || attempt > 0)
                return state;
            EXPECT_EQ(session_.run(QString::fromLatin1(adotest::previous::GuardSql).arg(table)), "");
        }
    }
    void release(const QString& table, const QString& key)
    {
        const QString folded = session_.value(
            QStringLiteral("SELECT (o - CASE WHEN o > 2147483647 THEN 4294967296 ELSE 0 END)::integer "
                           "FROM (SELECT '%1'::regclass::oid::bigint AS o) AS t")
                .arg(table));
        EXPECT_EQ(session_.run(QString::fromLatin1(adotest::previous::ReleaseSql).arg(folded, key)), "");
    }

private:
    Raw session_;
};

// The previous version's catalogue while one of its programs holds a record: the current
// version's first login keeps the record held (the table keeps that version's checks, and the
// current programs meet the table as kept, until the holder lets its records go); from then on
// the programs of both versions hold the same records, and neither puts its catalogue back at
// its next login.
TEST_F(CatalogueShared, AProgramOfThePreviousVersionKeepsItsRecordsAcrossTheUpgrade)
{
    OwnDatabase base(admin, db, QStringLiteral("_prev"), adotest::PgEnv::get().value("PGUSER"));
    ASSERT_TRUE(base.ok());
    PreviousProgram previous(base.name());
    ASSERT_TRUE(previous.login());
    Raw another(base.name());
    ASSERT_EQ(another.run(QStringLiteral("CREATE TABLE T (K INT PRIMARY KEY, NOM VARCHAR(8)); "
                                         "INSERT INTO T SELECT g, 'N' FROM generate_series(1, 4) g")),
              "");
    const QString first = previous.hold(QStringLiteral("T"), QStringLiteral("x.K = 1"));
    ASSERT_NE(first.toLongLong(), 0) << first.toStdString();
    ASSERT_EQ(another.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE K = 1")), kLocked);

    Connection program;
    ASSERT_EQ(program.Open(base.connectionText()), 0) << program.lastError().Description.toStdString();
    EXPECT_EQ(another.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE K = 1")), kLocked);
    EXPECT_EQ(another.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE K = 2")), "");
    {
        Recordset rs;
        ASSERT_EQ(hold(rs, program, QStringLiteral("SELECT * FROM T WHERE K = 1")), 0);
        ASSERT_EQ(rs.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        expectLocked(rs.Update(), program);
    }
    EXPECT_FALSE(previous.login());
    previous.release(QStringLiteral("T"), first);
    EXPECT_EQ(another.run(QStringLiteral("UPDATE T SET NOM = 'Y' WHERE K = 1")), "");

    Recordset mine;
    ASSERT_EQ(hold(mine, program, QStringLiteral("SELECT * FROM T WHERE K = 3")), 0);
    EXPECT_EQ(another.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE K = 3")), kLocked);
    EXPECT_EQ(previous.hold(QStringLiteral("T"), QStringLiteral("x.K = 3")), QStringLiteral("null"));
    const QString fourth = previous.hold(QStringLiteral("T"), QStringLiteral("x.K = 4"));
    ASSERT_NE(fourth.toLongLong(), 0) << fourth.toStdString();
    EXPECT_EQ(another.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE K = 4")), kLocked);
    {
        Connection second;
        ASSERT_EQ(second.Open(base.connectionText()), 0);
        Recordset theirs;
        expectLocked(hold(theirs, second, QStringLiteral("SELECT * FROM T WHERE K = 4")), second);
    }
    previous.release(QStringLiteral("T"), fourth);
    EXPECT_EQ(another.run(QStringLiteral("UPDATE T SET NOM = 'Z' WHERE K = 4")), "");
    EXPECT_EQ(advisoryLocks(previous.handle()), 0);

    const QString objects = written(another);
    EXPECT_FALSE(previous.login());
    Connection again;
    ASSERT_EQ(again.Open(base.connectionText()), 0) << again.lastError().Description.toStdString();
    EXPECT_EQ(written(another), objects);
    EXPECT_FALSE(previous.login());
}

// A program meets objects of a newer version as newer: where they still serve its version it
// works with them as they are, else it says so; it never puts its own back.
TEST_F(CatalogueShared, AProgramMeetingANewerCatalogueSaysSoAndLeavesItAsItIs)
{
    struct Case {
        const char* mark;
        bool opens;
    };
    const Case cases[] = {
        {"VORA library objects: catalogue 99, for programs of catalogue 99 and later", false},
        {"VORA library objects: catalogue 98, for programs of catalogue 13 and later", true},
    };
    const QString objects = written(psql);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        ASSERT_EQ(psql.run(QStringLiteral("COMMENT ON SCHEMA none IS '%1'").arg(QLatin1String(c.mark))), "");
        Connection newer;
        const int32_t rc = newer.Open(db.connectionText());
        if (c.opens) {
            EXPECT_EQ(rc, 0) << newer.lastError().Description.toStdString();
        } else {
            EXPECT_NE(rc, 0);
            const QString said = newer.lastError().Description;
            EXPECT_TRUE(said.contains(QLatin1String("99")) && said.contains(QLatin1String("13"))
                        && said.contains(db.name()))
                << said.toStdString();
        }
        EXPECT_EQ(psql.value(QStringLiteral("SELECT obj_description('none'::regnamespace, 'pg_namespace')")),
                  QLatin1String(c.mark));
        EXPECT_EQ(written(psql), objects);
    }
}

// A site's own functions in a schema vora, of the names of functions the library once made there,
// stay where they are, as they are, whether the previous version's catalogue is there or not; the
// current version opens the database, and opens it again.
TEST_F(CatalogueShared, ASitesOwnFunctionsInSchemaVoraAreLeftAlone)
{
    for (const bool previousCatalogue : {false, true}) {
        SCOPED_TRACE(previousCatalogue ? "beside the previous version's catalogue" : "alone");
        OwnDatabase base(admin, db, QStringLiteral("_site"), adotest::PgEnv::get().value("PGUSER"));
        ASSERT_TRUE(base.ok());
        if (previousCatalogue) {
            ASSERT_TRUE(PreviousProgram(base.name()).login());
        }
        Raw site(base.name());
        ASSERT_EQ(site.run(QStringLiteral(
                      "CREATE SCHEMA IF NOT EXISTS vora; "
                      "CREATE FUNCTION vora.root(t text) RETURNS text LANGUAGE sql AS $$ SELECT 'site:' || t $$; "
                      "CREATE FUNCTION vora.release(t text) RETURNS integer LANGUAGE sql AS $$ SELECT 7 $$")),
                  "");
        const QString theirs = QStringLiteral(
            "SELECT string_agg(p.oid::regprocedure::text || ' ' || p.oid, ', ' ORDER BY p.oid) FROM pg_proc p "
            "WHERE p.pronamespace = 'vora'::regnamespace AND p.proargtypes = '25'");
        const QString before = site.value(theirs);
        for (int login = 0; login < 2; ++login) {
            Connection program;
            ASSERT_EQ(program.Open(base.connectionText()), 0) << program.lastError().Description.toStdString();
        }
        EXPECT_EQ(site.value(theirs), before);
        EXPECT_EQ(site.value(QStringLiteral("SELECT vora.root('abc') || ' ' || vora.release('x')")),
                  QStringLiteral("site:abc 7"));
    }
}

// A schema none that an administrator made before the program's first login, with or without the
// right to create in it given to the program's login: the database is not opened, with a message
// that names the schema taken, and the library writes nothing into it.
TEST_F(CatalogueShared, ASchemaNoneThatTheLibraryDidNotMakeIsNamedAndLeftAlone)
{
    for (const bool createGranted : {false, true}) {
        SCOPED_TRACE(createGranted ? "the program's login may create in it" : "the administrator's alone");
        OwnDatabase base(admin, db, QStringLiteral("_none"), adotest::PgEnv::get().value("PGUSER"));
        ASSERT_TRUE(base.ok());
        Raw root = superuser(base.name());
        ASSERT_EQ(root.run(QStringLiteral("CREATE SCHEMA none")), "");
        if (createGranted) {
            ASSERT_EQ(root.run(QStringLiteral("GRANT USAGE, CREATE ON SCHEMA none TO %1")
                                   .arg(adotest::PgEnv::get().value("PGUSER"))),
                      "");
        }
        Connection program;
        EXPECT_NE(program.Open(base.connectionText()), 0);
        const QString said = program.lastError().Description;
        EXPECT_TRUE(said.contains(QLatin1String("none")) && said.contains(QLatin1String("did not make"))
                    && said.contains(adotest::PgEnv::get().value("VORA_PG_ADMIN")))
            << said.toStdString();
        EXPECT_EQ(root.value(QStringLiteral("SELECT (SELECT count(*) FROM pg_proc WHERE pronamespace = 'none'::regnamespace) "
                                            "+ (SELECT count(*) FROM pg_class WHERE relnamespace = 'none'::regnamespace)")),
                  QStringLiteral("0"));
    }
}

} // namespace
