// The SQL Server text the data layer sends, as PostgreSQL receives it.
#include "ado/dialect.h"

#include <cctype>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <ostream>
#include <string>

using namespace ado::dialect;

namespace {

struct RewriteCase {
    const char* in;
    Kind kind;
    const char* out; // for Kind::Sql
};

// Short readable test names: the case's text reduced to letters, digits and "_".
void PrintTo(const RewriteCase& c, std::ostream* os)
{
    std::string name;
    for (const char* p = c.in; *p && name.size() < 48; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    *os << name;
}

class Rewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrite, GivesThePostgreSqlStatement)
{
    const RewriteCase& c = GetParam();
    const Statement st = rewrite(QString::fromUtf8(c.in));
    EXPECT_EQ(int(st.kind), int(c.kind)) << c.in;
    if (c.kind == Kind::Sql) {
        EXPECT_EQ(st.sql.toStdString(), c.out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, Rewrite,
    testing::Values(
        RewriteCase{"BEGIN TRANSACTION TVORA", Kind::Begin, ""},
        RewriteCase{"COMMIT TRANSACTION TVORA", Kind::Commit, ""},
        RewriteCase{"ROLLBACK TRANSACTION TVORA", Kind::Rollback, ""},
        RewriteCase{"begin tran", Kind::Begin, ""},
        RewriteCase{"START TRANSACTION", Kind::Begin, ""},
        RewriteCase{"COMMIT WORK", Kind::Commit, ""},
        RewriteCase{"ROLLBACK WORK;", Kind::Rollback, ""},
        RewriteCase{"SET DATEFORMAT mdy", Kind::Sql, "SET DateStyle = 'ISO, MDY'"},
        // 0 fails at once on the original engine: the smallest wait here, not "forever".
        RewriteCase{"SET LOCK_TIMEOUT 0", Kind::Sql, "SET lock_timeout = 1"},
        RewriteCase{"SET LOCK_TIMEOUT 5000", Kind::Sql, "SET lock_timeout = 5000"},
        RewriteCase{"SET LOCK_TIMEOUT -1", Kind::Sql, "SET lock_timeout = 0"},
        RewriteCase{"SET IMPLICIT_TRANSACTIONS OFF", Kind::Nothing, ""},
        RewriteCase{"SET CURSOR_CLOSE_ON_COMMIT OFF", Kind::Nothing, ""},
        // The embedded engine's security as login roles.
        RewriteCase{"GRANT LOGIN TO voralect : VORA2 IN GROUP Lecture", Kind::Sql,
                    "CREATE ROLE \"VORALECT\" LOGIN PASSWORD 'VORA2' IN ROLE \"LECTURE\""},
        RewriteCase{"REVOKE LOGIN FROM voralect", Kind::Sql, "DROP ROLE \"VORALECT\""},
        // Anything but a plain name is no login statement: it reaches the server as it is.
        RewriteCase{"GRANT LOGIN TO a; DROP TABLE T : x", Kind::Sql, "GRANT LOGIN TO a; DROP TABLE T : x"},
        RewriteCase{"SELECT * FROM T WHERE A = ? AND B = '?' AND C = ?", Kind::Sql,
                    "SELECT * FROM T WHERE A = $1 AND B = '?' AND C = $2"},
        RewriteCase{"SELECT * FROM T WHERE N = 'it''s ?' AND M = ?", Kind::Sql,
                    "SELECT * FROM T WHERE N = 'it''s ?' AND M = $1"},
        RewriteCase{"CREATE TABLE T (A DECIMAL(10,2), B TEXT, C BIT, D DATETIME, E  FLOAT, F INT, G CHARACTER(10))",
                    Kind::Sql,
                    "CREATE TABLE T (A DECIMAL(10,2), B TEXT, C boolean, D timestamp(3), E  double precision, F INT, "
                    "G CHARACTER(10))"},
        RewriteCase{"ALTER TABLE T ADD X SMALLDATETIME", Kind::Sql, "ALTER TABLE T ADD X timestamp(0)"},
        RewriteCase{"ALTER TABLE T DROP COLUMN X", Kind::Sql, "ALTER TABLE T DROP COLUMN X"},
        // A type name inside a default value is text, not a type.
        RewriteCase{"CREATE TABLE T (A CHAR(5) DEFAULT 'BIT')", Kind::Sql, "CREATE TABLE T (A CHAR(5) DEFAULT 'BIT')"},
        RewriteCase{"CREATE UNIQUE INDEX T_P ON T (A ASC, B)", Kind::Sql, "CREATE UNIQUE INDEX T_P ON T (A ASC, B)"},
        RewriteCase{"EXEC sp_rename 'T.OLD', 'NEW', 'COLUMN'", Kind::Sql, "ALTER TABLE T RENAME COLUMN OLD TO NEW"},
        RewriteCase{"sp_rename 'A;DROP','B'", Kind::Sql, "ALTER TABLE \"A;DROP\" RENAME TO B"},
        // Whole integer values are quoted, so that 0 and 1 also fit a BIT (boolean) column.
        RewriteCase{"INSERT INTO T (A, B, C) VALUES (1, 'x, 2', -1)", Kind::Sql,
                    "INSERT INTO T (A, B, C) VALUES ('1', 'x, 2', '-1')"},
        RewriteCase{"INSERT INTO T (A, B) VALUES (1 + 2, SUBSTRING('abc', 1, 2))", Kind::Sql,
                    "INSERT INTO T (A, B) VALUES (1 + 2, SUBSTRING('abc', 1, 2))"},
        RewriteCase{"UPDATE T SET A = 1, B = 'x', C = C + 1 WHERE K = 5", Kind::Sql,
                    "UPDATE T SET A = '1', B = 'x', C = C + 1 WHERE K = 5"},
        RewriteCase{"INSERT INTO T (A) VALUES (?)", Kind::Sql, "INSERT INTO T (A) VALUES ($1)"},
        // The server runs the code alone: a comment never hides a statement's kind or its end.
        RewriteCase{"COMMIT WORK -- fin", Kind::Commit, ""},
        RewriteCase{"/* l'an */ ROLLBACK", Kind::Rollback, ""},
        RewriteCase{"UPDATE T SET A = 1 WHERE K = ? -- l'index\n AND B = ?", Kind::Sql,
                    "UPDATE T SET A = '1' WHERE K = $1  \n AND B = $2"},
        RewriteCase{"SELECT * FROM T /* a@b */ WHERE N = '--' ORDER BY A -- @x", Kind::Sql,
                    "SELECT * FROM T   WHERE N = '--' ORDER BY A"},
        // A password is taken as written: never cut at what would start a comment.
        RewriteCase{"GRANT LOGIN TO u : pa--ss", Kind::Sql, "GRANT LOGIN TO u : pa--ss"},
        // Outside CREATE/ALTER TABLE the words stay as they are.
        RewriteCase{"SELECT BIT FROM T", Kind::Sql, "SELECT BIT FROM T"},
        // The server's own text forms reach it untouched: what looks like a comment, a marker or
        // a value inside them is text; the statement's real comment is left out, and no record-lock
        // check is written into any statement (the server keeps held rows itself).
        RewriteCase{"UPDATE DICREB01 SET NOM = E'x\\'' -- '", Kind::Sql, "UPDATE DICREB01 SET NOM = E'x\\''"},
        RewriteCase{"UPDATE DICREB01 SET NOM = $$'$$ -- x", Kind::Sql, "UPDATE DICREB01 SET NOM = $$'$$"},
        RewriteCase{"UPDATE DICREB01 SET NOM = $$--$$", Kind::Sql, "UPDATE DICREB01 SET NOM = $$--$$"},
        RewriteCase{"INSERT INTO T VALUES (4, E'a\\'b -- c')", Kind::Sql, "INSERT INTO T VALUES ('4', E'a\\'b -- c')"},
        RewriteCase{"INSERT INTO T VALUES (5, $f$l'index -- b ?$f$, ?)", Kind::Sql,
                    "INSERT INTO T VALUES ('5', $f$l'index -- b ?$f$, $1)"},
        RewriteCase{"UPDATE public.DICREB01 SET NOM = 'x' WHERE CLE = 2", Kind::Sql,
                    "UPDATE public.DICREB01 SET NOM = 'x' WHERE CLE = 2"},
        RewriteCase{"DELETE FROM \"dicreb01\"", Kind::Sql, "DELETE FROM \"dicreb01\""}));

TEST(Dialect, SecurityIsTheViewOfTheLoginRoles)
{
    const Statement off = rewrite(QStringLiteral("SET SECURITY = NULL"));
    ASSERT_EQ(off.kind, Kind::Sql);
    EXPECT_TRUE(off.sql.contains(QLatin1String("DROP VIEW IF EXISTS x$user;"))) << off.sql.toStdString();
    const Statement on = rewrite(QStringLiteral("set security = secret"));
    ASSERT_EQ(on.kind, Kind::Sql);
    EXPECT_TRUE(on.sql.contains(QLatin1String("CREATE OR REPLACE VIEW x$user AS SELECT rolname::varchar(30) AS "
                                              "\"xu$name\" FROM pg_roles WHERE rolcanlogin;")))
        << on.sql.toStdString();
    EXPECT_FALSE(on.sql.contains(QLatin1String("secret")));
}

TEST(Dialect, VersionIsAnsweredInTheShapeTheDataLayerCuts)
{
    const Statement st = rewrite(QStringLiteral("SELECT @@version"));
    ASSERT_EQ(st.kind, Kind::Sql);
    EXPECT_TRUE(st.sql.startsWith(QLatin1String("SELECT 'PostgreSQL '")));
    EXPECT_EQ(st.parameters, 0);
}

TEST(Dialect, AnAtVariableOutsideQuotesIsRefusedNeverComputed)
{
    struct Cas {
        const char* texte;
        const char* refus;   // the variable named; "" when the text is sent
    };
    const Cas cas[] = {
        {"UPDATE T SET A = @a WHERE B = ?", "@a"},
        {"SELECT * FROM T WHERE A = @NOMCLIENT", "@NOMCLIENT"},
        {"DELETE FROM T WHERE A >= @ ", "@"},
        {"SELECT A, @@rowcount FROM T", "@@rowcount"},
        {"INSERT INTO T VALUES (1, @x)", "@x"},
        {"SET LOCK_TIMEOUT @t", "@t"},
        // Quoted texts and names, comments, the version query and the security setting are not.
        {"UPDATE T SET A = '@a', \"B@\" = 1, [C@] = 2 WHERE D = ? -- @x\n", ""},
        {"SELECT * FROM T /* @x */ WHERE A = 'it''s @ home'", ""},
        {"SELECT @@version", ""},
        {"SET SECURITY = Mot@Passe", ""},
    };
    for (const Cas& c : cas) {
        const Statement st = rewrite(QString::fromUtf8(c.texte));
        if (*c.refus) {
            EXPECT_EQ(st.kind, Kind::Refused) << c.texte;
            EXPECT_EQ(st.sql.toStdString(), std::string("Must declare the scalar variable \"") + c.refus + "\".") << c.texte;
        } else {
            EXPECT_NE(st.kind, Kind::Refused) << c.texte;
        }
    }
}

TEST(Dialect, MarkersAreCounted)
{
    int n = -1;
    EXPECT_EQ(numberMarkers(QStringLiteral("UPDATE T SET A = ? WHERE \"?\" = ? -- ?\n AND B = ?"), &n).toStdString(),
              "UPDATE T SET A = $1 WHERE \"?\" = $2 -- ?\n AND B = $3");
    EXPECT_EQ(n, 3);
    // A digit or a name right after a marker stays apart from its number.
    EXPECT_EQ(numberMarkers(QStringLiteral("SELECT ?2, ?N, ?"), &n).toStdString(), "SELECT $1 2, $2 N, $3");
    EXPECT_EQ(n, 3);
}

TEST(Dialect, SelectAnalysis)
{
    const Query one = analyseSelect(QStringLiteral("SELECT * FROM VORUSA04 WHERE A = $1 ORDER BY A, B"));
    EXPECT_EQ(one.table.toStdString(), "VORUSA04");
    EXPECT_TRUE(one.updatable);
    EXPECT_EQ(one.items, QStringList{QStringLiteral("*")});
    EXPECT_EQ(withRowId(QStringLiteral("SELECT * FROM T WHERE A = 1"), analyseSelect(QStringLiteral("SELECT * FROM T WHERE A = 1")))
                  .toStdString(),
              "SELECT *, ctid AS vora_rowid, tableoid AS vora_rowtable, xmin AS vora_rowversion, "
              "pg_catalog.pg_relation_filenode(tableoid) AS vora_rowfile FROM T WHERE A = 1");

    const Query alias = analyseSelect(QStringLiteral("SELECT A.X, A.Y FROM T1 A WHERE A.X = 1"));
    EXPECT_EQ(alias.table.toStdString(), "T1");
    EXPECT_EQ(alias.items, (QStringList{QStringLiteral("A.X"), QStringLiteral("A.Y")}));

    for (const char* notUpdatable : {"SELECT A.X FROM T1 A, T2 B WHERE A.X = B.X", "SELECT COUNT(*) FROM T",
                                     "SELECT DISTINCT A FROM T", "SELECT A FROM T GROUP BY A",
                                     "SELECT A.X FROM T1 A LEFT OUTER JOIN T2 B ON A.X = B.X",
                                     "SELECT 'FROM' , SUBSTRING(N, 1, 2) FROM T UNION SELECT 'x', 'y' FROM U"})
        EXPECT_FALSE(analyseSelect(QString::fromLatin1(notUpdatable)).updatable) << notUpdatable;

    const Query nested = analyseSelect(QStringLiteral("SELECT (SELECT MAX(B) FROM U), 'a,b' FROM T"));
    EXPECT_EQ(nested.items.size(), 2);
    EXPECT_EQ(nested.table.toStdString(), "T");
}

TEST(Dialect, UnnamedItems)
{
    for (const char* unnamed : {"COUNT(*)", "MAX(A)", "A + 1", "'text'", "X + Y", "CASE WHEN A = 1 THEN 2 ELSE 3 END"})
        EXPECT_TRUE(isUnnamedItem(QString::fromLatin1(unnamed))) << unnamed;
    for (const char* named : {"A", "T.A", "COUNT(*) AS NB", "COUNT(*) NB", "0 AS NB", "*", "T.*", "A + 1 AS B"})
        EXPECT_FALSE(isUnnamedItem(QString::fromLatin1(named))) << named;
}

} // namespace

namespace {

// Broken or truncated texts must come back as some text, never read past their end.
TEST(Dialect, MalformedTextsAreHandledSafely)
{
    const char* odd[] = {"", "'", "\"", "[", "(((", ")))", "SELECT", "SELECT FROM", "SELECT * FROM", "UPDATE",
                         "UPDATE T SET", "UPDATE T SET A =", "UPDATE T SET , = ,", "DELETE FROM", "DELETE",
                         "INSERT INTO T VALUES (", "INSERT INTO T VALUES", "INSERT INTO T VALUES (1, '2", "/*", "--",
                         "SELECT * FROM T WHERE '?", "SELECT ? FROM T WHERE A = '?' AND B = ?)", "sp_rename ''",
                         "sp_rename 'a',''", "CREATE TABLE", "CREATE TABLE T (A BIT", "SET", "SET LOCK_TIMEOUT x",
                         "SELECT A AS FROM T", "SELECT (SELECT FROM) FROM (", "UPDATE T SET A = 1 WHERE",
                         "UPDATE T SET A = 1 RETURNING", "SELECT 'a'')' FROM T WHERE ?"};
    for (const char* text : odd) {
        const QString t = QString::fromLatin1(text);
        const Statement st = rewrite(t);
        const Query q = analyseSelect(st.sql);
        (void)withRowId(st.sql, q);
        for (const QString& item : q.items)
            (void)isUnnamedItem(item);
        (void)quoteIntegerValues(t);
        int n = -1;
        (void)numberMarkers(t, &n);
        EXPECT_GE(n, 0) << text;
    }
    int n = 0;
    numberMarkers(QStringLiteral("SELECT 'a'')' FROM T WHERE ?"), &n);
    EXPECT_EQ(n, 1);
    numberMarkers(QStringLiteral("SELECT * FROM T WHERE '?"), &n);
    EXPECT_EQ(n, 0); // an unterminated quote runs to the end
}

} // namespace

namespace {

// MoveLast reads the end of a result through its reversed order.
TEST(Dialect, OrderIsReversedOrRefused)
{
    const struct {
        const char* in;
        const char* out; // empty: no reversed form
    } cases[] = {
        {"SELECT * FROM T ORDER BY K", "SELECT * FROM T ORDER BY K DESC NULLS FIRST"},
        {"SELECT A, B FROM T WHERE A > 1 ORDER BY A desc, B ASC NULLS FIRST, 2",
         "SELECT A, B FROM T WHERE A > 1 ORDER BY A ASC NULLS LAST, B DESC NULLS LAST, 2 DESC NULLS FIRST"},
        {"SELECT * FROM T ORDER BY COALESCE(A, 'x, y') NULLS LAST, \"DESC\"",
         "SELECT * FROM T ORDER BY COALESCE(A, 'x, y') DESC NULLS FIRST, \"DESC\" DESC NULLS FIRST"},
        {"SELECT * FROM (SELECT * FROM T ORDER BY K) S", ""},
        {"SELECT * FROM T", ""},
        {"SELECT * FROM T ORDER BY K LIMIT 5", ""},
        {"SELECT * FROM T ORDER BY K FOR UPDATE", ""},
        {"SELECT DISTINCT ON (A) A, B FROM T ORDER BY A, B", ""},
        {"SELECT A FROM T UNION SELECT A FROM U ORDER BY A", ""},
        {"SELECT * FROM T ORDER BY K USING >", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reversedOrder(QString::fromLatin1(c.in)).toStdString(), c.out) << c.in;
}

// Rows equal in the order keep one order both ways once the row's address ends it.
TEST(Dialect, OrderEndedByTheRowsAddress)
{
    const struct {
        const char* in;
        const char* out; // empty: nothing to end the order with
    } cases[] = {
        {"SELECT * FROM T WHERE A = $1 ORDER BY A", "SELECT * FROM T WHERE A = $1 ORDER BY A, T.ctid, T.tableoid"},
        {"SELECT A, B FROM T X ORDER BY A DESC, 2", "SELECT A, B FROM T X ORDER BY A DESC, 2, X.ctid, X.tableoid"},
        {"SELECT * FROM T", ""},
        {"SELECT * FROM T ORDER BY K LIMIT 5", ""},
        {"SELECT T.A, U.B FROM T, U WHERE T.A = U.A ORDER BY T.A", ""},
        {"SELECT DISTINCT A FROM T ORDER BY A", ""},
        {"SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY A", ""},
    };
    for (const auto& c : cases) {
        const QString in = QString::fromLatin1(c.in);
        const QString out = orderedByAddress(in, analyseSelect(in));
        EXPECT_EQ(out.toStdString(), c.out) << c.in;
        // Turned round, the address runs the other way too.
        if (!out.isEmpty()) {
            const QString turned = reversedOrder(out);
            EXPECT_TRUE(turned.contains(QStringLiteral(".ctid DESC NULLS FIRST, "))
                        && turned.endsWith(QStringLiteral(".tableoid DESC NULLS FIRST")))
                << turned.toStdString();
        }
    }
}

} // namespace
