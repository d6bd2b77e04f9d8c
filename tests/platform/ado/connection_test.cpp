// The Connection against the fixture's server: logins, statements, transactions, errors.
#include "ado/command.h"
#include "ado/connection.h"
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"
#include "support/postgres/relay.h"

#include <QDateTime>

using namespace ado;
using adotest::DbTest;

namespace {

// Exercises Connection against a live PostgreSQL server while speaking the SQL Server dialect:
// login, statements, transactions, timeouts, COPY and version checks. Most tests use the fixture's
// open conn and prepare tables with exec, then call Execute where the return code or row count
// matters, and read the outcome back through a Recordset. Failures are judged twice, by the
// returned code and by the error kept on the connection. Several tests go on using the same
// session after a failure, since being usable again is part of what they check.
TEST_F(DbTest, LoginSetsTheSessionAsTheLibraryExpects)
{
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(conn.Execute(QStringLiteral("SET DATEFORMAT mdy")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("SET LOCK_TIMEOUT 0")), 0);
    // The dialect layer turns this setting and the next into nothing to send; Execute must still
    // report success for them.
    EXPECT_EQ(conn.Execute(QStringLiteral("SET IMPLICIT_TRANSACTIONS OFF")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("SET CURSOR_CLOSE_ON_COMMIT OFF")), 0);
    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT current_setting('lock_timeout') AS LT, current_setting('DateStyle') AS DS"), &conn), 0);
    // In PostgreSQL a lock_timeout of 0 waits without limit, the opposite of what 0 asks for in
    // SQL Server. It is therefore sent as 1, the shortest wait, and reads back as "1ms".
    EXPECT_EQ(rs.fields().Item(QStringLiteral("LT"))->Value().toString().toStdString(), "1ms");
    EXPECT_EQ(rs.fields().Item(QStringLiteral("DS"))->Value().toString().toStdString(), "ISO, MDY");
}

TEST_F(DbTest, PasswordIsNotKeptInTheConnectionString)
{
    const QString pw = adotest::PgEnv::get().value("PGPASSWORD");
    // This needs a non-empty PGPASSWORD that is not part of another value in the text, because
    // QString::contains finds an empty string in any text.
    EXPECT_FALSE(conn.ConnectionString().contains(pw));
    EXPECT_TRUE(conn.ConnectionString().contains(db.name()));
}

TEST_F(DbTest, RefusedLoginGivesTheServerMessage)
{
    // A second connection is used so that the refused login leaves the fixture's open one alone.
    Connection other;
    const int32_t rc = other.Open(db.connectionText(QStringLiteral("wrong-password")));
    EXPECT_EQ(rc, err::Unspecified);
    EXPECT_FALSE(other.isOpen());
    ASSERT_EQ(other.errors().Count(), 1);
    EXPECT_EQ(other.errors().Item(0)->NativeError, native::LoginFailed);
    EXPECT_TRUE(other.lastError().Description.contains(QLatin1String("password authentication failed")))
        << other.lastError().Description.toStdString();
}

TEST(Connection, UnreachableServerFails)
{
    // No fixture is needed, as the login never reaches a server; the timeout of 2 bounds the wait
    // should the refusal not come at once.
    Connection c;
    // Port 1 on the loopback: nobody listens there.
    EXPECT_EQ(c.Open(QStringLiteral("Initial Catalog=x;user id=u;password=p;Data Source=127.0.0.1:1;Connect Timeout=2")),
              err::Unspecified);
    EXPECT_FALSE(c.lastError().Description.isEmpty());
    // A failed login leaves no session behind, so a statement is refused with its own code instead
    // of starting another login.
    EXPECT_EQ(c.Execute(QStringLiteral("SELECT 1")), err::ConnectionUnusable);
}

TEST_F(DbTest, SocketFolderAsDataSource)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    Connection c;
    // The four values go into one arg call, which replaces all markers together; chained calls
    // would also replace a "%1" found inside a password. The port is added below because a folder
    // names no port, yet libpq needs it for the socket's file name, such as .s.PGSQL.5432.
    const QString text = QStringLiteral("Initial Catalog=%1;user id=%2;password=%3;Data Source=%4;")
                             .arg(db.name(), env.value("PGUSER"), env.value("PGPASSWORD"), env.value("VORA_PG_SOCKET"));
    // The socket's folder belongs to the server's user; when this process may not enter it the
    // login fails like any unreachable server.
    const int32_t rc = c.Open(text + QStringLiteral("Port=") + env.value("PGPORT"));
    if (rc != 0)
        GTEST_SKIP() << "socket folder not reachable: " << c.lastError().Description.toStdString();
    EXPECT_TRUE(c.isOpen());
}

TEST_F(DbTest, DuplicateKeyIsAnIntegrityViolation)
{
    exec(QStringLiteral("CREATE TABLE T (K INT, N CHARACTER(10))"));
    exec(QStringLiteral("CREATE UNIQUE INDEX T_P ON T (K ASC)"));
    exec(QStringLiteral("INSERT INTO T (K, N) VALUES (1, 'a')"));
    // Only K is in the unique index, so the second row collides on 1 although its N differs.
    EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO T (K, N) VALUES (1, 'b')")), err::IntegrityViolation);
    ASSERT_EQ(conn.errors().Count(), 1);
    EXPECT_EQ(conn.errors().Item(0)->NativeError, native::DuplicateKey);
    // The caller gets the error in two forms: a native number for code that expects SQL Server's,
    // and PostgreSQL's own state, where 23505 is a unique violation.
    EXPECT_EQ(conn.errors().Item(0)->SQLState.toStdString(), "23505");
}

TEST_F(DbTest, ExecuteCountsRowsAndRefusesBatches)
{
    exec(QStringLiteral("CREATE TABLE T (K INT)"));
    exec(QStringLiteral("INSERT INTO T (K) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO T (K) VALUES (2)"));
    // Starting at -1 makes a count that Execute failed to write show up, since no real count is
    // negative.
    int32_t n = -1;
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET K = K + 10"), &n), 0);
    EXPECT_EQ(n, 2);
    // One statement per call: a second one after ";" is refused, not run.
    EXPECT_NE(conn.Execute(QStringLiteral("DELETE FROM T WHERE K = 11; DROP TABLE T")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("DELETE FROM T"), &n), 0);
    // The keys are now 11 and 12. Deleting two rows proves that neither half of the refused batch
    // ran: row 11 is still there, and so is the table.
    EXPECT_EQ(n, 2);
}

TEST_F(DbTest, TransactionsCommitAndRollBack)
{
    exec(QStringLiteral("CREATE TABLE T (K INT)"));
    // The transaction is opened by text here and by BeginTrans below. Both must move the same
    // state, which inTransaction reports.
    exec(QStringLiteral("BEGIN TRANSACTION TVORA"));
    EXPECT_TRUE(conn.inTransaction());
    exec(QStringLiteral("INSERT INTO T (K) VALUES (1)"));
    exec(QStringLiteral("ROLLBACK TRANSACTION TVORA"));
    EXPECT_FALSE(conn.inTransaction());
    ASSERT_EQ(conn.BeginTrans(), 0);
    EXPECT_EQ(conn.BeginTrans(), err::NotAllowedInContext); // no nesting
    exec(QStringLiteral("INSERT INTO T (K) VALUES (2)"));
    // A transaction begun by the method may be ended by text. The CommitTrans that follows then
    // finds nothing open and is refused.
    ASSERT_EQ(conn.Execute(QStringLiteral("COMMIT TRANSACTION TVORA")), 0);
    EXPECT_EQ(conn.CommitTrans(), err::NotAllowedInContext);

    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT COUNT(*), MAX(K) FROM T"), &conn), 0);
    // Row 1 went with the rollback, so the one row left holds 2.
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 1);
    EXPECT_EQ(rs.fields().Item(1)->Value().toInt(), 2);
}

TEST_F(DbTest, FailedStatementLeavesTheTransactionUsable)
{
    exec(QStringLiteral("CREATE TABLE T (K INT)"));
    exec(QStringLiteral("CREATE UNIQUE INDEX T_P ON T (K)"));
    ASSERT_EQ(conn.BeginTrans(), 0);
    exec(QStringLiteral("INSERT INTO T (K) VALUES (1)"));
    // PostgreSQL by itself refuses further statements in a transaction once one has failed, until
    // a rollback. The connection has to shield the transaction from that, as SQL Server callers
    // expect to go on.
    EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO T (K) VALUES (1)")), err::IntegrityViolation);
    EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO T (K) VALUES (2)")), 0);
    ASSERT_EQ(conn.CommitTrans(), 0);
    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT COUNT(*) FROM T"), &conn), 0);
    // The rows 1 and 2 are both committed; the failed duplicate took neither with it.
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 2);
}

// "@" is the server's absolute value: an undeclared variable would be computed with, so it is
// refused before anything is sent, by every way a text reaches the server.
TEST_F(DbTest, AnUndeclaredVariableNeverReachesTheServer)
{
    ASSERT_EQ(conn.Execute(QStringLiteral("CREATE TABLE V (K INT, N INT)")), 0);
    // The value is negative on purpose: PostgreSQL would read "@N" as the absolute value of N, and
    // the update below would quietly store 6.
    ASSERT_EQ(conn.Execute(QStringLiteral("INSERT INTO V VALUES (1, -6)")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE V SET N = @N WHERE K = 1")), err::ErrorsInCommand);
    EXPECT_TRUE(conn.lastError().Description.endsWith(QStringLiteral("Must declare the scalar variable \"@N\".")))
        << conn.lastError().Description.toStdString();
    Recordset lu;
    // Recordset::Open is the second way in. The Command below gives two more, Refresh and Execute,
    // and Execute must refuse the text even though Refresh has already done so.
    EXPECT_EQ(lu.Open(QStringLiteral("SELECT K FROM V WHERE N = @N"), &conn), err::ErrorsInCommand);
    Command commande;
    commande.setActiveConnection(&conn);
    commande.setCommandText(QStringLiteral("UPDATE V SET N = @N WHERE K = ?"));
    EXPECT_EQ(commande.parameters().Refresh(), err::ErrorsInCommand);
    EXPECT_EQ(commande.Execute(), err::ErrorsInCommand);
    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT N FROM V"), &conn), 0);
    // Still -6, so none of the refused texts changed the row.
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), -6);
}

TEST_F(DbTest, VersionReadsInTheOriginalShape)
{
    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT @@version"), &conn), 0);
    ASSERT_EQ(rs.fields().Count(), 1);
    EXPECT_TRUE(rs.fields().Item(0)->Name().isEmpty()); // unnamed, as the original
    const QString text = rs.fields().Item(0)->Value().toString();
    // The data layer keeps the first line and takes what stands between "-" and "(".
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    const int dash = line.indexOf(QLatin1Char('-'));
    const int paren = line.indexOf(QLatin1Char('('), dash);
    // Both positions are checked before the cut. In "PostgreSQL - 15.x (y)" the dash is at 11 and
    // the parenthesis at 18, so mid(12, 6) gives " 15.x ", trimmed to "15.x".
    ASSERT_GT(dash, 0);
    ASSERT_GT(paren, dash);
    const QString version = line.mid(dash + 1, paren - dash - 1).trimmed();
    // This ties the test to a server of major version 15.
    EXPECT_TRUE(version.startsWith(QLatin1String("15."))) << line.toStdString();
    EXPECT_TRUE(line.startsWith(QLatin1String("PostgreSQL")));
}

TEST_F(DbTest, TableRebuildThroughRename)
{
    exec(QStringLiteral("CREATE TABLE RECTABLE (A INT, B CHARACTER(4))"));
    exec(QStringLiteral("INSERT INTO RECTABLE (A, B) VALUES (7, 'x')"));
    // The procedure is called without EXEC; the dialect layer turns it into an ALTER TABLE that
    // renames, so the row stays in place.
    exec(QStringLiteral("sp_rename 'RECTABLE','VORTST01'"));
    exec(QStringLiteral("ALTER TABLE VORTST01 DROP COLUMN B"));
    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT * FROM VORTST01"), &conn), 0);
    ASSERT_EQ(rs.fields().Count(), 1);
    // PostgreSQL folds unquoted names to lower case, yet the caller must see the column name in
    // upper case.
    EXPECT_EQ(rs.fields().Item(0)->Name().toStdString(), "A");
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 7);
}

// A table rebuilt twice through RECTABLE: its indexes take the table's name back, so the
// second rebuild can create RECTABLE's indexes again.
TEST_F(DbTest, RebuildTwiceThroughRectable)
{
    exec(QStringLiteral("CREATE TABLE VORTST01 (A INT, B CHARACTER(4))"));
    exec(QStringLiteral("CREATE UNIQUE INDEX VORTST01_P ON VORTST01 (A ASC)"));
    exec(QStringLiteral("INSERT INTO VORTST01 (A, B) VALUES (1, 'x')"));
    // One round is not enough to show a problem: index names are unique within a PostgreSQL
    // schema, so a RECTABLE_P left over from the first round would make the second CREATE UNIQUE
    // INDEX fail.
    for (int round = 0; round < 2; ++round) {
        exec(QStringLiteral("CREATE TABLE RECTABLE (A INT, B CHARACTER(4), C INT)"));
        exec(QStringLiteral("CREATE UNIQUE INDEX RECTABLE_P ON RECTABLE (A ASC)"));
        exec(QStringLiteral("INSERT INTO RECTABLE ( A,B ) SELECT A,B FROM VORTST01 ORDER BY A"));
        // Dropping the old table also drops its index, which frees both the table's name and
        // VORTST01_P for the rename.
        exec(QStringLiteral("DROP TABLE VORTST01"));
        exec(QStringLiteral("sp_rename 'RECTABLE','VORTST01'"));
        Recordset rs;
        ASSERT_EQ(rs.Open(QStringLiteral("SELECT SYSINDEXES.NAME FROM SYSINDEXES, SYSOBJECTS WHERE SYSINDEXES.ID = "
                                         "SYSOBJECTS.ID AND SYSOBJECTS.NAME = 'VORTST01'"),
                          &conn),
                  0);
        EXPECT_EQ(rs.fields().Item(0)->Value().toString().toStdString(), "VORTST01_P");
        // Removing C brings the table back to A and B, the shape the next round and the final
        // SELECT * start from.
        exec(QStringLiteral("ALTER TABLE VORTST01 DROP COLUMN C"));
    }
    Recordset rows;
    ASSERT_EQ(rows.Open(QStringLiteral("SELECT * FROM VORTST01"), &conn), 0);
    // CHARACTER(4) pads with blanks; the value is compared untrimmed to show that two copies kept
    // it whole.
    EXPECT_EQ(rows.fields().Item(1)->Value().toString().toStdString(), "x   ");
}

TEST_F(DbTest, BitColumnsCompareWithOneAndZero)
{
    exec(QStringLiteral("CREATE TABLE T (K INT, ACTIF BIT)"));
    // The bit is written quoted here and as bare numbers below. PostgreSQL does not turn a bare
    // integer into a boolean on insert, so the layer has to adapt those.
    exec(QStringLiteral("INSERT INTO T (K, ACTIF) VALUES (1, '1')"));
    exec(QStringLiteral("INSERT INTO T (K, ACTIF) VALUES (2, 0)"));
    exec(QStringLiteral("INSERT INTO T (K, ACTIF) VALUES (3, 1)"));
    // Row 3 goes from 1 to 0 here, is deleted by the next statement, and row 1, the only active
    // one left, becomes 11.
    exec(QStringLiteral("UPDATE T SET ACTIF = 0 WHERE K = 3 AND ACTIF <> 0"));
    exec(QStringLiteral("DELETE FROM T WHERE K = 3 AND ACTIF = 0"));
    exec(QStringLiteral("UPDATE T SET K = K + 10 WHERE ACTIF = 1"));
    Recordset rs;
    // The column stands on either side of the comparison, and both forms must work. Rows 2 and 11
    // remain, in that order.
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT K FROM T WHERE ACTIF = 0 OR 1 = ACTIF ORDER BY K"), &conn), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 2);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 11);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_TRUE(rs.Eof());
}

TEST_F(DbTest, DatesWrittenMonthFirst)
{
    exec(QStringLiteral("CREATE TABLE T (D DATETIME)"));
    // There is no month 31, so this text is a valid date only when the month is read first.
    exec(QStringLiteral("INSERT INTO T (D) VALUES ('12/31/2020')"));
    exec(QStringLiteral("INSERT INTO T (D) VALUES ('01/01/1800')"));
    Recordset rs;
    // The limit is January 2, 1800, one day after the second row, which leaves only the 2020 row.
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT D FROM T WHERE D > '01/02/1800'"), &conn), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toDateTime().date(), QDate(2020, 12, 31));
}

TEST_F(DbTest, CommandTimeoutStopsALongStatement)
{
    ASSERT_EQ(conn.setCommandTimeout(1), 0);
    // The statement would sleep 5 seconds against a limit of 1, so it has to be stopped while
    // running.
    EXPECT_EQ(conn.Execute(QStringLiteral("SELECT pg_sleep(5)")), err::Timeout);
    // The session must outlive the stopped statement: it takes a new limit and runs the next
    // query.
    ASSERT_EQ(conn.setCommandTimeout(30), 0) << conn.lastError().Description.toStdString();
    EXPECT_EQ(conn.Execute(QStringLiteral("SELECT 1")), 0);
}

TEST_F(DbTest, CloseClosesTheRecordsets)
{
    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT 1 AS A"), &conn), 0);
    // The recordset is still open at this point. Closing the connection has to close it too, so
    // that later calls on it give an error code and do not use a dead session.
    ASSERT_EQ(conn.Close(), 0);
    EXPECT_EQ(rs.State(), ObjectState::Closed);
    EXPECT_EQ(rs.MoveNext(), err::ObjectClosed);
}

// A COPY of rows from the program, which has none to send, is ended at once with a clear error,
// whatever its spelling, in or out of a transaction (which goes on); one to the program runs, its
// rows dropped as a statement's rows are by Execute. The session is at rest after either.
TEST_F(DbTest, ACopyFromTheProgramIsEndedClearlyAndOneToItRuns)
{
    exec(QStringLiteral("CREATE TABLE C (K INT)"));
    exec(QStringLiteral("INSERT INTO C VALUES (1), (2)"));
    // The spellings vary what a simple text match would miss: letter case, tabs and line breaks, a
    // column list, and comments before or after the statement.
    const char* const froms[] = {
        "COPY C FROM STDIN",
        "copy c from stdin",
        "\tCopy C (K)\r\nFROM STDIN -- the rows",
        "/* csv */ COPY C FROM STDIN WITH (FORMAT csv)",
    };
    // Returns -1 when the query itself fails, a value no expected count can equal, so a session
    // left unusable shows as a mismatch.
    const auto count = [this] {
        Recordset rs;
        return rs.Open(QStringLiteral("SELECT COUNT(*) FROM C"), &conn) == 0 ? rs.fields().Item(0)->Value().toInt() : -1;
    };
    // Holds the expected row count. Four spellings in two modes add one row each, from 2 to 10,
    // and the two copies to the program bring it to 12.
    int rows = 2;
    for (const bool inTransaction : {false, true}) {
        for (const char* from : froms) {
            SCOPED_TRACE(std::string(inTransaction ? "in a transaction: " : "") + from);
            if (inTransaction) {
                ASSERT_EQ(conn.BeginTrans(), 0);
            }
            EXPECT_EQ(conn.Execute(QString::fromLatin1(from)), err::ErrorsInCommand);
            EXPECT_TRUE(conn.lastError().Description.contains(QLatin1String("STDIN")))
                << conn.lastError().Description.toStdString();
            EXPECT_EQ(conn.inTransaction(), inTransaction);
            // A session still in copy mode could not run this insert, so its success shows that
            // the refused COPY was fully ended.
            EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO C VALUES (3)")), 0) << conn.lastError().Description.toStdString();
            if (inTransaction) {
                EXPECT_EQ(conn.CommitTrans(), 0) << conn.lastError().Description.toStdString();
            }
            EXPECT_EQ(count(), ++rows);
        }
    }
    for (const char* to : {"COPY C TO STDOUT", "copy (select k from c) to stdout with (format csv)"}) {
        SCOPED_TRACE(to);
        int32_t copied = 0;
        EXPECT_EQ(conn.Execute(QString::fromLatin1(to), &copied), 0) << conn.lastError().Description.toStdString();
        // The rows are dropped but still counted: 10 for the first copy, 11 for the second, after
        // the insert between them.
        EXPECT_EQ(copied, rows);
        EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO C VALUES (3)")), 0) << conn.lastError().Description.toStdString();
        EXPECT_EQ(count(), ++rows);
    }
}

// A server older than the layer needs is refused at login, the text saying which one it needs;
// the server as it is opens.
TEST_F(DbTest, AServerOlderThanTheLayerNeedsIsRefusedAtLogin)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT current_setting('server_version')"), &conn), 0);
    const QByteArray version = rs.fields().Item(0)->Value().toString().toLatin1();
    const QByteArray major = version.left(version.indexOf('.'));
    // The major version must have two digits because it is replaced by "12" or "13" below, and the
    // replacement has to keep the length.
    ASSERT_EQ(major.size(), 2) << version.toStdString();
    // The empty entry is the control case: the relay changes nothing and the login must succeed,
    // so the refusals come from the version and not from the relay.
    for (const char* told : {"12", "13", ""}) {
        SCOPED_TRACE(told);
        // Declared before the connection, the relay is destroyed after it and stays up for the
        // connection's whole life.
        adotest::Relay relay{env.value("PGHOST"), env.value("PGPORT").toInt()};
        ASSERT_TRUE(relay.ok());
        // The server reports its version as the name, a zero byte, then the value. The length 15
        // takes in the 14 letters and that zero byte. Swapping "15." for "12." keeps the byte
        // count, as the message states its own length.
        if (*told)
            relay.rewriteServerBytes(QByteArray("server_version", 15) + major + '.', QByteArray("server_version", 15) + told + '.');
        Connection c;
        const int32_t rc = c.Open(relay.through(db.connectionText()));
        if (!*told) {
            EXPECT_EQ(rc, 0) << c.lastError().Description.toStdString();
            continue;
        }
        EXPECT_EQ(rc, err::Unspecified);
        EXPECT_FALSE(c.isOpen());
        // The message must name the version needed and, below, the one the server reported.
        EXPECT_TRUE(c.lastError().Description.contains(QLatin1String("PostgreSQL 14")))
            << c.lastError().Description.toStdString();
        EXPECT_TRUE(c.lastError().Description.contains(QString::fromLatin1(told) + u'.'))
            << c.lastError().Description.toStdString();
    }
}

} // namespace
