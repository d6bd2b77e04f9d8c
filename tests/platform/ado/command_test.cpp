// Commands with "?" markers: parameters described by the server, values given as parameters.
#include "ado/command.h"
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"

#include <QDate>

using namespace ado;

namespace {

// Runs commands with "?" markers against a live PostgreSQL server. SetUp fills a three-row table
// through the inherited connection and attaches cmd to it. A test then sets the text, calls
// Refresh so that the server describes the markers, gives values by zero-based position, and runs
// the command through Recordset::Open or Execute. Values must come after Refresh, which creates
// the parameters they are stored in.
class CommandTest : public adotest::DbTest {
protected:
    void SetUp() override
    {
        // The inherited set-up goes first, because exec and conn, used below, come from it.
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE VORTAB01 (NOMTABLE CHARACTER(8), VALEUR CHARACTER(10), LANGUE CHARACTER(3), "
                            "ACTIF BIT, DATEMAJ DATETIME, MONTANT DECIMAL(14,2), NB INT)"));
        exec(QStringLiteral("INSERT INTO VORTAB01 VALUES ('PAYS', 'CA', 'FRA', '1', '01/15/2020', 10.5, 1)"));
        exec(QStringLiteral("INSERT INTO VORTAB01 VALUES ('PAYS', 'FR', 'FRA', '0', '02/15/2020', 20, 2)"));
        exec(QStringLiteral("INSERT INTO VORTAB01 VALUES ('VILLE', 'MTL', 'FRA', '1', '03/15/2020', 30, 3)"));
        cmd.setActiveConnection(&conn);
    }
    Command cmd;
};

TEST_F(CommandTest, RefreshTypesEachMarkerFromTheServer)
{
    // Six question marks are written but the last stands between quotes and is text, so Count must
    // give 5.
    cmd.setCommandText(QStringLiteral("SELECT * FROM VORTAB01 WHERE NOMTABLE = ? AND ACTIF = ? AND DATEMAJ > ? "
                                      "AND MONTANT >= ? AND NB < ? AND VALEUR <> '?' ORDER BY NOMTABLE, VALEUR"));
    ASSERT_EQ(cmd.parameters().Refresh(), 0) << cmd.lastError().Description.toStdString();
    ASSERT_EQ(cmd.parameters().Count(), 5);
    const DataType expected[] = {DataType::Char, DataType::Boolean, DataType::DBTimeStamp, DataType::Numeric,
                                 DataType::Integer};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(int(cmd.parameters().Item(i)->Type()), int(expected[i])) << i;
    // Valid positions are 0 to 4; one past the end gives a null pointer, not an error code.
    EXPECT_EQ(cmd.parameters().Item(5), nullptr);
}

TEST_F(CommandTest, RecordsetOpensOnTheCommandAndAgainWithNewValues)
{
    cmd.setCommandText(QStringLiteral("SELECT VALEUR FROM VORTAB01 WHERE NOMTABLE = ? AND VALEUR >= ? ORDER BY VALEUR"));
    ASSERT_EQ(cmd.parameters().Refresh(), 0);
    // First values as the data layer gives them before the real ones.
    ASSERT_EQ(cmd.parameters().Item(0)->setValue(QString()), 0);
    ASSERT_EQ(cmd.parameters().Item(1)->setValue(QString()), 0);
    Recordset rs;
    rs.setLockType(LockType::Optimistic);
    ASSERT_EQ(rs.Open(cmd), 0) << rs.lastError().Description.toStdString();
    EXPECT_TRUE(rs.Eof());
    ASSERT_EQ(rs.Close(), 0);

    // The command keeps its described parameters after the recordset closes, so new values are
    // enough and no second Refresh is made.
    ASSERT_EQ(cmd.parameters().Item(0)->setValue(QStringLiteral("PAYS")), 0);
    ASSERT_EQ(cmd.parameters().Item(1)->setValue(QStringLiteral("D")), 0);
    ASSERT_EQ(rs.Open(cmd), 0);
    ASSERT_FALSE(rs.Eof());
    // Of the PAYS rows CA and FR, only FR sorts at or after "D". The column is CHARACTER(10), so
    // the value comes back padded with blanks and is trimmed first.
    EXPECT_EQ(rs.fields().Item(0)->Value().toString().trimmed().toStdString(), "FR");
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_TRUE(rs.Eof());
}

TEST_F(CommandTest, ValuesAreNeverPartOfTheText)
{
    cmd.setCommandText(QStringLiteral("SELECT COUNT(*) FROM VORTAB01 WHERE NOMTABLE = ?"));
    ASSERT_EQ(cmd.parameters().Refresh(), 0);
    // Pasted between quotes, this value would make the condition true for all three rows. Sent as
    // a parameter it is one odd name that no row has, hence the count of 0.
    ASSERT_EQ(cmd.parameters().Item(0)->setValue(QStringLiteral("PAYS' OR '1' = '1")), 0);
    Recordset rs;
    ASSERT_EQ(rs.Open(cmd), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 0);
}

TEST_F(CommandTest, TypedValues)
{
    cmd.setCommandText(QStringLiteral("SELECT VALEUR FROM VORTAB01 WHERE ACTIF = ? AND DATEMAJ >= ? ORDER BY VALEUR"));
    ASSERT_EQ(cmd.parameters().Refresh(), 0);
    ASSERT_EQ(cmd.parameters().Item(0)->setValue(true), 0);
    ASSERT_EQ(cmd.parameters().Item(1)->setValue(QDate(2020, 2, 1)), 0);
    // A refused value must leave the earlier one in place: the query below still finds MTL, the
    // only active row dated from February 1 on.
    EXPECT_EQ(cmd.parameters().Item(0)->setValue(QStringLiteral("perhaps")), err::MultipleStep);
    Recordset rs;
    ASSERT_EQ(rs.Open(cmd), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toString().trimmed().toStdString(), "MTL");
    // A date written month first, as the data layer writes them.
    ASSERT_EQ(rs.Close(), 0);
    ASSERT_EQ(cmd.parameters().Item(1)->setValue(QStringLiteral("01/01/1800")), 0);
    ASSERT_EQ(rs.Open(cmd), 0);
    // With the early date both active rows qualify, and the order by VALEUR puts CA before MTL.
    EXPECT_EQ(rs.fields().Item(0)->Value().toString().trimmed().toStdString(), "CA");
}

TEST_F(CommandTest, ExecuteRunsAStatementWithValues)
{
    cmd.setCommandText(QStringLiteral("UPDATE VORTAB01 SET NB = ? WHERE NOMTABLE = ?"));
    ASSERT_EQ(cmd.parameters().Refresh(), 0);
    ASSERT_EQ(cmd.parameters().Item(0)->setValue(9), 0);
    ASSERT_EQ(cmd.parameters().Item(1)->setValue(QStringLiteral("PAYS")), 0);
    int32_t n = 0;
    ASSERT_EQ(cmd.Execute(&n), 0) << cmd.lastError().Description.toStdString();
    // Two rows, CA and FR, carry PAYS; the VILLE row is not counted.
    EXPECT_EQ(n, 2);
}

TEST_F(CommandTest, RefreshOfABadTextGivesTheServerError)
{
    cmd.setCommandText(QStringLiteral("SELECT * FROM NOWHERE WHERE A = ?"));
    // Refresh has the server read the statement, so a missing table is reported here, before any
    // value is set or row asked for.
    EXPECT_EQ(cmd.parameters().Refresh(), err::NoSuchTable);
    // This command has no active connection, so even a valid text cannot be described.
    Command orphan;
    orphan.setCommandText(QStringLiteral("SELECT 1"));
    EXPECT_EQ(orphan.parameters().Refresh(), err::ConnectionUnusable);
}

} // namespace
