// A held record is its key as the server compares it: the same record for every session whatever
// its settings and for every two keys the table's unique index finds equal, never the record of
// another key, and every row a pessimistic read lands on (a table inheriting from the one read
// included) can be held.
#include "holdtest.h"

using namespace ado;
using adotest::HoldTest;
using adotest::kLocked;
using adotest::Raw;

namespace {

// Row A (key `held`) is held by this program in its own settings, and may then be given, by the
// program's own statement, a key equal to its own (another scale, another zero). A session past
// the layer with `setting` (a session variable it sets) and another program of the library (in
// another time zone where the key is one) neither change it nor hold it; row B (key `free`) is
// theirs to change.
TEST_F(HoldTest, AHeldRecordIsTheSameForEverySessionWhateverItsSettings)
{
    struct Case {
        const char* type;
        const char* held;
        const char* free;
        const char* setting; // "name=value" of the other sessions, or null
        const char* own;     // the holder's statement that rewrites its key to an equal one, or null
    };
    const Case cases[] = {
        {"TIMESTAMPTZ", "'2024-03-01 12:00:00+00'", "'2024-03-02 12:00:00+00'", "TimeZone=Asia/Tokyo", nullptr},
        {"DOUBLE PRECISION", "1 / 3.0::float8", "2 / 3.0::float8", "extra_float_digits=0", nullptr},
        {"INTERVAL", "'1 day 02:00:00'", "'2 days'", "IntervalStyle=iso_8601", nullptr},
        {"BYTEA", "'\\x0102'", "'\\x0304'", "bytea_output=escape", nullptr},
        {"NUMERIC", "1.0", "2.0", nullptr, "UPDATE T SET K = 1.00 WHERE NOM = 'A'"},
        {"DOUBLE PRECISION", "'-0'", "1", nullptr, "UPDATE T SET K = 0 WHERE NOM = 'A'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.held + (c.setting ? std::string(" with ") + c.setting : "")
                     + (c.own ? std::string(", then ") + c.own : ""));
        exec(QStringLiteral("DROP TABLE IF EXISTS T"));
        exec(QStringLiteral("CREATE TABLE T (K %1 PRIMARY KEY, NOM VARCHAR(8))").arg(QLatin1String(c.type)));
        exec(QStringLiteral("INSERT INTO T VALUES (%1, 'A'), (%2, 'B')").arg(QLatin1String(c.held), QLatin1String(c.free)));
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM T WHERE NOM = 'A'")), 0)
            << mine.lastError().Description.toStdString();
        if (c.own) {
            ASSERT_EQ(conn.Execute(QLatin1String(c.own)), 0) << conn.lastError().Description.toStdString();
        }
        QByteArray options = "-c client_min_messages=warning";
        Connection theirs;
        ASSERT_EQ(theirs.Open(db.connectionText()), 0);
        ASSERT_EQ(theirs.Execute(QStringLiteral("SET LOCK_TIMEOUT 0")), 0);
        if (c.setting)
            options += QByteArray(" -c ") + c.setting;
        if (c.setting && QByteArray(c.setting).startsWith("TimeZone=")) {
            ASSERT_EQ(theirs.Execute(QStringLiteral("SET TimeZone = 'Asia/Tokyo'")), 0);
        }
        Raw other(db.name(), options.constData());
        ASSERT_TRUE(other.ok());
        EXPECT_EQ(other.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE NOM = 'A'")), kLocked);
        EXPECT_EQ(other.run(QStringLiteral("DELETE FROM T WHERE NOM = 'A'")), kLocked);
        expectLocked(theirs.Execute(QStringLiteral("UPDATE T SET NOM = 'X' WHERE NOM = 'A'")), theirs);
        {
            Recordset second;
            expectLocked(hold(second, theirs, QStringLiteral("SELECT * FROM T WHERE NOM = 'A'")), theirs);
        }
        EXPECT_EQ(other.run(QStringLiteral("UPDATE T SET NOM = 'C' WHERE NOM = 'B'")), "");
        ASSERT_EQ(mine.Close(), 0);
        EXPECT_EQ(other.run(QStringLiteral("UPDATE T SET NOM = 'D' WHERE NOM = 'A'")), "");
    }
}

// Two keys that a 32-bit hash of their text made one record stay two: holding the first leaves
// the second to every other program.
TEST_F(HoldTest, TwoKeysAreNeverOneRecord)
{
    struct Case {
        const char* type;
        const char* held;
        const char* other;
    };
    const Case cases[] = {
        {"INT", "3073", "147297"},
        {"VARCHAR(10)", "'C5938'", "'C43197'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.held + " and " + c.other);
        exec(QStringLiteral("DROP TABLE IF EXISTS T"));
        exec(QStringLiteral("CREATE TABLE T (K %1 PRIMARY KEY, NOM VARCHAR(8))").arg(QLatin1String(c.type)));
        exec(QStringLiteral("INSERT INTO T VALUES (%1, 'A'), (%2, 'B')").arg(QLatin1String(c.held), QLatin1String(c.other)));
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM T WHERE NOM = 'A'")), 0)
            << mine.lastError().Description.toStdString();
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE NOM = 'A'")), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE T SET NOM = 'C' WHERE NOM = 'B'")), "");
        EXPECT_EQ(other.Execute(QStringLiteral("UPDATE T SET NOM = 'D' WHERE NOM = 'C'")), 0)
            << other.lastError().Description.toStdString();
        Recordset theirs;
        EXPECT_EQ(hold(theirs, other, QStringLiteral("SELECT * FROM T WHERE NOM = 'D'")), 0)
            << theirs.lastError().Description.toStdString();
    }
}

// A pessimistic read of a table that another inherits from lands on the child's rows too: each
// is held as a record of the child, by the child's own key (none: the child's rows are one
// record; a key of the child's own columns). Another program changes it neither through the
// child nor through the parent; the holder saves it.
TEST_F(HoldTest, ARowOfATableThatInheritsFromTheOneReadIsHeld)
{
    struct Case {
        const char* child;
        const char* rows;
        bool rowsApart; // the child's other row is another record
    };
    const Case cases[] = {
        {"CREATE TABLE CHI () INHERITS (PAR)", "INSERT INTO CHI VALUES (3, 'C'), (4, 'D')", false},
        {"CREATE TABLE CHI (PRIMARY KEY (K)) INHERITS (PAR)", "INSERT INTO CHI VALUES (3, 'C'), (4, 'D')", true},
        {"CREATE TABLE CHI (X INT PRIMARY KEY) INHERITS (PAR)", "INSERT INTO CHI VALUES (3, 'C', 30), (4, 'D', 40)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        exec(QStringLiteral("DROP TABLE IF EXISTS PAR CASCADE"));
        exec(QStringLiteral("CREATE TABLE PAR (K INT PRIMARY KEY, NOM CHARACTER(8))"));
        exec(QLatin1String(c.child));
        exec(QStringLiteral("INSERT INTO PAR VALUES (1, 'A'), (2, 'B')"));
        exec(QLatin1String(c.rows));
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM PAR ORDER BY K")), 0)
            << mine.lastError().Description.toStdString();
        ASSERT_EQ(mine.MoveNext(), 0);
        ASSERT_EQ(mine.MoveNext(), 0) << mine.lastError().Description.toStdString();
        ASSERT_EQ(mine.fields().Item(QStringLiteral("K"))->Value().toInt(), 3);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE CHI SET NOM = 'X' WHERE K = 3")), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE PAR SET NOM = 'X' WHERE K = 3")), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("DELETE FROM PAR WHERE K = 3")), kLocked);
        {
            Recordset theirs;
            expectLocked(hold(theirs, other, QStringLiteral("SELECT * FROM CHI WHERE K = 3")), other);
        }
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE CHI SET NOM = 'X' WHERE K = 4")), c.rowsApart ? "" : kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE PAR SET NOM = 'X' WHERE K = 2")), "");
        ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
        EXPECT_EQ(names(QStringLiteral("PAR")), c.rowsApart ? QStringLiteral("1:A 2:X 3:MINE 4:X")
                                                            : QStringLiteral("1:A 2:X 3:MINE 4:D"));
        ASSERT_EQ(mine.Close(), 0);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE CHI SET NOM = 'Y' WHERE K = 3")), "");
    }
}

} // namespace

// A timestamptz key that the previous catalogue computed through the row's hash, checked by its
// condition (which reads the transaction's mask twice): a record held under it stays held once a
// login has given the table the current condition and expression (the same keys), within a
// statement's first rows and past them; the holder saves it.
TEST_F(HoldTest, ARecordHeldUnderThePreviousKeyExpressionStaysHeldAfterTheUpgrade)
{
    exec(QStringLiteral("CREATE TABLE T (K TIMESTAMPTZ PRIMARY KEY, NOM VARCHAR(8))"));
    exec(QStringLiteral("INSERT INTO T SELECT timestamptz '2024-03-01 12:00:00+00' + g * interval '1 hour', 'N' "
                        "FROM generate_series(0, 39) g"));
    {
        Recordset once;
        ASSERT_EQ(hold(once, conn, QStringLiteral("SELECT * FROM T WHERE NOM = 'N'")), 0);
    }
    // As the previous catalogue made it.
    ASSERT_EQ(psql.run(QStringLiteral(
                  "DO $$ DECLARE r oid := 't'::regclass; t integer := none.int32(r::bigint); "
                  "m text := 'vora.m' || r::bigint; h text := 'vora.h' || r::bigint; "
                  "tpl text := format('pg_catalog.hash_record_extended(ROW(%%1$s.k), %L::bigint)', (r::bigint << 32) + 1); "
                  "k text := format(tpl, 'OLD'); mask text; rest text; BEGIN "
                  "mask := format('COALESCE(NULLIF(pg_catalog.current_setting(%L, true), %L), CASE WHEN "
                  "pg_catalog.pg_try_advisory_xact_lock(%s, 0) THEN pg_catalog.set_config(%L, %L, true) ELSE "
                  "none.mask(%s, %s) END)', m, '', t, m, '0', t, k); "
                  "rest := format('(NULLIF(pg_catalog.current_setting(%L, true), %L) IS NULL OR %s = ANY "
                  "(pg_catalog.current_setting(%L)::bigint[])) AND NOT pg_catalog.pg_try_advisory_xact_lock_shared(%s)', "
                  "h, '', k, h, k); "
                  "EXECUTE format('CREATE OR REPLACE TRIGGER vora_row_guard AFTER UPDATE OR DELETE ON %s FOR EACH ROW "
                  "WHEN (CASE %s WHEN %L THEN false WHEN %L THEN %s ELSE (pg_catalog.current_setting(%L)::bigint >> "
                  "(%s & 63)::integer) & 1 = 1 AND %s END) EXECUTE FUNCTION none.row_guard(%L, %L, %L)', r::regclass, "
                  "mask, '0', '-1', rest, m, k, rest, '[\"k\"]', t, tpl); END $$")),
              "");
    const auto expression = [this] { return psql.value(QStringLiteral("SELECT none.checked('t'::regclass)")); };
    const auto current = [this] {
        return psql.value(QStringLiteral(
            "SELECT EXISTS (SELECT 1 FROM pg_trigger g JOIN pg_depend d ON d.classid = 'pg_trigger'::regclass "
            "AND d.objid = g.oid AND d.refobjid = 'none.row_mask(integer, bigint)'::regprocedure "
            "WHERE g.tgrelid = 't'::regclass AND g.tgname = 'vora_row_guard')"));
    };
    ASSERT_TRUE(expression().contains(QLatin1String("hash_record_extended"))) << expression().toStdString();
    ASSERT_EQ(current(), QStringLiteral("f"));
    const QString held = QStringLiteral("'2024-03-02 15:00:00+00'");
    Recordset mine;
    ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM T WHERE K = %1").arg(held)), 0)
        << mine.lastError().Description.toStdString();
    EXPECT_EQ(psql.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE K = %1").arg(held)), kLocked);

    EXPECT_EQ(psql.run(QStringLiteral("COMMENT ON VIEW sysindexkeys IS 'vora catalogue 11'")), "");
    Connection upgrading;
    ASSERT_EQ(upgrading.Open(db.connectionText()), 0) << upgrading.lastError().Description.toStdString();
    EXPECT_FALSE(expression().contains(QLatin1String("hash_record_extended"))) << expression().toStdString();
    EXPECT_EQ(current(), QStringLiteral("t"));

    Raw tokyo(db.name(), "-c client_min_messages=warning -c TimeZone=Asia/Tokyo");
    ASSERT_TRUE(tokyo.ok());
    EXPECT_EQ(tokyo.run(QStringLiteral("UPDATE T SET NOM = 'X' WHERE K = %1").arg(held)), kLocked);
    EXPECT_EQ(tokyo.run(QStringLiteral("UPDATE T SET NOM = 'ALL'")), kLocked);
    EXPECT_EQ(tokyo.run(QStringLiteral("UPDATE T SET NOM = 'TOKYO' WHERE K <> %1").arg(held)), "");
    {
        Recordset theirs;
        expectLocked(hold(theirs, other, QStringLiteral("SELECT * FROM T WHERE K = %1").arg(held)), other);
    }
    ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
    ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
    EXPECT_EQ(psql.value(QStringLiteral("SELECT string_agg(DISTINCT NOM, ' ' ORDER BY NOM) FROM T")),
              QStringLiteral("MINE TOKYO"));
}
