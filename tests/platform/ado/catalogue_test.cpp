// The catalogue views read with the queries the library sends to the original engine.
#include "ado/catalogue.h"
#include "ado/command.h"
#include "ado/recordset.h"
#include "ado/types.h"
#include "support/postgres/pgenv.h"

#include <thread>

using namespace ado;

namespace {

// Each test starts from the same two tables and three indexes, and the expected identifiers and
// counts depend on them: adding a table, column or index here changes several tests.
class CatalogueTest : public adotest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The order of the columns fixes their COLID, from 1 for NOSTATION to 9 for HM.
        exec(QStringLiteral("CREATE TABLE VORUSA04 (NOSTATION INT, TACHE INT, PROG CHARACTER(8), DEBUT DATETIME, "
                            "HEURE FLOAT, ACTIF BIT, MONTANT DECIMAL(14,2), NOTE TEXT, HM SMALLDATETIME)"));
        exec(QStringLiteral("CREATE UNIQUE INDEX VORUSA04_P ON VORUSA04 (NOSTATION ASC, TACHE ASC)"));
        // Its keys run against the column order (PROG is column 3, TACHE column 2), so a query
        // that sorted by column instead of by key position would show.
        exec(QStringLiteral("CREATE INDEX VORUSA04_1 ON VORUSA04 (PROG, TACHE)"));
        exec(QStringLiteral("CREATE TABLE VORSYS02 (LOGICIEL CHARACTER(3))"));
        exec(QStringLiteral("CREATE UNIQUE INDEX VORSYS02_P ON VORSYS02 (LOGICIEL ASC)"));
    }
    // Gives every value as trimmed text, so the padding of CHARACTER columns does not count and a
    // NULL reads like an empty string. A failed open is recorded as a test failure and gives no
    // rows; callers that index the result directly need at least one.
    std::vector<QStringList> rows(const QString& sql)
    {
        std::vector<QStringList> out;
        Recordset rs;
        rs.setLockType(LockType::Optimistic);
        EXPECT_EQ(rs.Open(sql, &conn), 0) << sql.toStdString() << ": " << rs.lastError().Description.toStdString();
        // The state is tested first so that nothing is read from a recordset that failed to open.
        // The break below keeps a failing MoveNext from reading the same row again without end.
        while (rs.State() == ObjectState::Open && !rs.Eof()) {
            QStringList row;
            for (int i = 0; i < rs.fields().Count(); ++i)
                row << rs.fields().Item(i)->Value().toString().trimmed();
            out.push_back(row);
            if (rs.MoveNext() != 0)
                break;
        }
        return out;
    }
};

TEST_F(CatalogueTest, TablesAreListedByUpperCaseName)
{
    const auto r = rows(QStringLiteral("SELECT NAME,ID FROM SYSOBJECTS WHERE NAME = 'VORUSA04'"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0][1].toLongLong(), 0);
    // Exactly two rows means that the layer's own views are not listed as user tables.
    const auto user = rows(QStringLiteral("SELECT NAME FROM SYSOBJECTS WHERE XTYPE = 'U' ORDER BY NAME"));
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0][0].toStdString(), "VORSYS02");
    EXPECT_EQ(user[1][0].toStdString(), "VORUSA04");
    // The same tables must come back through TYPE as through XTYPE. Both names start with V, so
    // they sort below the bound 'X$'.
    const auto listed = rows(QStringLiteral("SELECT * FROM SYSOBJECTS WHERE SYSOBJECTS.NAME < 'X$' AND "
                                            "SYSOBJECTS.TYPE = 'U' ORDER BY SYSOBJECTS.NAME"));
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(CatalogueTest, ColumnsCarryTheOriginalTypeCodes)
{
    const auto id = rows(QStringLiteral("SELECT ID FROM SYSOBJECTS WHERE NAME = 'VORUSA04'"))[0][0];
    const auto r = rows(QStringLiteral("SELECT NAME, XTYPE, LENGTH, SCALE, COLID FROM SYSCOLUMNS WHERE ID = %1 ORDER BY ID,COLID").arg(id));
    // DATETIME and SMALLDATETIME must stay apart (61 with length 8, 58 with length 4), and
    // DECIMAL(14,2) is the one column here with a scale other than 0.
    const std::vector<QStringList> expected = {
        {"NOSTATION", "56", "4", "0", "1"}, {"TACHE", "56", "4", "0", "2"},  {"PROG", "175", "8", "0", "3"},
        {"DEBUT", "61", "8", "0", "4"},     {"HEURE", "62", "8", "0", "5"},  {"ACTIF", "104", "1", "0", "6"},
        {"MONTANT", "106", "9", "2", "7"},  {"NOTE", "35", "16", "0", "8"},  {"HM", "58", "4", "0", "9"},
    };
    EXPECT_EQ(r, expected);
}

TEST_F(CatalogueTest, IndexDictionaryQueryOfTheDataLayer)
{
    const auto r = rows(QStringLiteral(
        "SELECT SYSINDEXES.NAME, SYSCOLUMNS.NAME FROM SYSINDEXKEYS, SYSINDEXES, SYSCOLUMNS WHERE SYSINDEXES.ID = "
        "SYSINDEXKEYS.ID and SYSINDEXES.INDID = SYSINDEXKEYS.INDID AND ( SYSCOLUMNS.ID = SYSINDEXKEYS.ID and "
        "SYSCOLUMNS.COLID = SYSINDEXKEYS.COLID ) ORDER BY SYSINDEXKEYS.ID, SYSINDEXES.INDID, SYSINDEXKEYS.KEYNO"));
    // Rows arrive in KEYNO order within an index, so appending them rebuilds each key list in its
    // declared order: PROG then TACHE for VORUSA04_1. The final size shows that no other index is
    // listed.
    std::map<QString, QStringList> keys;
    for (const QStringList& row : r)
        keys[row[0]] << row[1];
    EXPECT_EQ(keys[QStringLiteral("VORUSA04_P")], (QStringList{QStringLiteral("NOSTATION"), QStringLiteral("TACHE")}));
    EXPECT_EQ(keys[QStringLiteral("VORUSA04_1")], (QStringList{QStringLiteral("PROG"), QStringLiteral("TACHE")}));
    EXPECT_EQ(keys[QStringLiteral("VORSYS02_P")], QStringList{QStringLiteral("LOGICIEL")});
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(CatalogueTest, IndexesOfOneTableThroughACommand)
{
    const auto id = rows(QStringLiteral("SELECT ID FROM SYSOBJECTS WHERE NAME = 'VORUSA04'"))[0][0];
    Command cmd;
    cmd.setActiveConnection(&conn);
    cmd.setCommandText(QStringLiteral(
        "SELECT SYSINDEXKEYS.INDID, SYSCOLUMNS.COLID FROM SYSINDEXKEYS, SYSINDEXES, SYSCOLUMNS "
        "WHERE   SYSINDEXKEYS.ID = ? AND         SYSINDEXES.ID = SYSINDEXKEYS.ID AND "
        "        SYSINDEXES.INDID = SYSINDEXKEYS.INDID AND         SYSCOLUMNS.ID = SYSINDEXKEYS.ID AND "
        "        SYSCOLUMNS.COLID = SYSINDEXKEYS.COLID ORDER BY SYSINDEXKEYS.ID, SYSINDEXES.INDID, SYSINDEXKEYS.KEYNO "));
    // Refresh builds the parameter list from the ? in the command text, so it has to come after
    // setCommandText and before Item(0) is used.
    ASSERT_EQ(cmd.parameters().Refresh(), 0) << cmd.lastError().Description.toStdString();
    ASSERT_EQ(cmd.parameters().Item(0)->setValue(id), 0);
    Recordset rs;
    ASSERT_EQ(rs.Open(cmd), 0);
    QStringList seen;
    while (!rs.Eof()) {
        seen << rs.fields().Item(0)->Value().toString() + QLatin1Char(':') + rs.fields().Item(1)->Value().toString();
        ASSERT_EQ(rs.MoveNext(), 0);
    }
    // Each entry is INDID:COLID. Index 1 is VORUSA04_P on columns 1 and 2; index 2 is VORUSA04_1
    // on column 3 and then 2, which shows the key order winning over the column order.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1:1"), QStringLiteral("1:2"), QStringLiteral("2:3"), QStringLiteral("2:2")}));
}

TEST_F(CatalogueTest, TableExistenceThroughColumns)
{
    const auto r = rows(QStringLiteral("SELECT SYSOBJECTS.NAME FROM SYSOBJECTS, SYSCOLUMNS WHERE SYSOBJECTS.NAME = "
                                       "'VORUSA04' AND SYSOBJECTS.ID = SYSCOLUMNS.ID AND SYSCOLUMNS.NAME = 'PROG'"));
    EXPECT_EQ(r.size(), 1u);
    // PostgreSQL keeps a dropped column's entry in its own catalogue, marked as dropped, so the
    // view has to leave such entries out for the same join to come back empty.
    exec(QStringLiteral("ALTER TABLE VORUSA04 DROP COLUMN PROG"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT SYSCOLUMNS.NAME FROM SYSCOLUMNS, SYSOBJECTS WHERE SYSOBJECTS.NAME = 'VORUSA04' "
                                    "AND SYSOBJECTS.ID = SYSCOLUMNS.ID AND SYSCOLUMNS.NAME = 'PROG'"))
                    .empty());
}

// Sessions connecting at once to a database without the views all end up connected.
TEST(Catalogue, ConcurrentFirstConnections)
{
    // There is no fixture here, so the test makes its own check for a server and its own database,
    // to which no session has connected through the library yet.
    if (adotest::arreterSansPostgres())
        return;
    adotest::TestDatabase db;
    ASSERT_TRUE(db.ok());
    constexpr int n = 6;
    // Sized before the threads start and never resized, so each thread writes its own slot without
    // a lock. The -1 makes a slot that was never written fail the check.
    std::vector<int32_t> results(n, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            // Each thread opens its own connection, and i is captured by value because the loop
            // goes on changing it.
            Connection c;
            results[size_t(i)] = c.Open(db.connectionText());
        });
    // All threads must end before the results are read and before the database they use goes out
    // of scope.
    for (auto& t : threads)
        t.join();
    for (int32_t rc : results)
        EXPECT_EQ(rc, 0);
}

} // namespace

namespace {

// A table's columns as the server declares them, and as a recordset on the table shows them.
class ShapeOfDeclared : public adotest::DbTest {};

TEST_F(ShapeOfDeclared, IsTheShapeARecordsetGivesTheColumn)
{
    const char* const types[] = {
        "integer",      "int",          "smallint",         "bigint", "boolean", "char(10)",
        "CHARACTER(7)", "varchar(30)",  "numeric(12,2)",    "decimal(16)", "timestamp(3)", "timestamp(0)",
        "double precision", "real",     "text",             "date",   "bytea",
    };
    // Columns are named C0, C1 and so on, in the order of the array, so field i of the recordset
    // is the column declared with types[i].
    QStringList colonnes;
    for (size_t i = 0; i < std::size(types); ++i)
        colonnes << QStringLiteral("C%1 %2").arg(i).arg(QLatin1String(types[i]));
    exec(QStringLiteral("CREATE TABLE FORMES (") + colonnes.join(QStringLiteral(", ")) + u')');
    Recordset rs;
    // The table stays empty: the shapes compared below come from the description of the result,
    // not from any row.
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT * FROM FORMES"), &conn), 0) << rs.lastError().Description.toStdString();
    ASSERT_EQ(rs.fields().Count(), int(std::size(types)));
    for (size_t i = 0; i < std::size(types); ++i) {
        SCOPED_TRACE(types[i]);
        const std::optional<ColumnShape> forme = shapeOfDeclared(QLatin1String(types[i]));
        ASSERT_TRUE(forme.has_value());
        const Field& f = *rs.fields().Item(int(i));
        EXPECT_EQ(forme->type, f.Type());
        EXPECT_EQ(forme->definedSize, f.DefinedSize());
        EXPECT_EQ(forme->numericScale, f.NumericScale());
    }
    // An unknown type, a length that is not a number, a missing closing parenthesis and a length
    // on a type that takes none all give no shape rather than a guessed one.
    for (const char* inconnu : {"geometry", "char(x)", "numeric(12", "integer(4)"})
        EXPECT_FALSE(shapeOfDeclared(QLatin1String(inconnu)).has_value()) << inconnu;
}

// The layer's own views have no row address: a recordset on them asks nothing it must take back.
TEST_F(CatalogueTest, TheLayersViewsOpenWithoutAFailedStatement)
{
    // Fails on purpose to leave a known error, 42P01 (undefined table), on the connection. Each
    // open below must leave it in place; a statement that failed for another reason on the way
    // would have replaced it.
    ASSERT_NE(conn.Execute(QStringLiteral("SELECT * FROM MARQUE_ABSENTE")), 0);
    for (const char* sql : {"SELECT NAME, ID FROM SYSOBJECTS", "SELECT * FROM syscolumns", "SELECT * FROM SysIndexes",
                            "SELECT * FROM SYSINDEXKEYS"}) {
        Recordset rs;
        // Matters here because read-only recordsets do without the row address, so they would not
        // show whether one was asked for.
        rs.setLockType(LockType::Optimistic);
        EXPECT_EQ(rs.Open(QLatin1String(sql), &conn), 0) << sql;
        EXPECT_EQ(conn.lastError().SQLState, QStringLiteral("42P01"))
            << sql << ": " << conn.lastError().Description.toStdString();
    }
}

} // namespace
