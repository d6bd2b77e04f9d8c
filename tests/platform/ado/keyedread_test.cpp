// A read answered at once: a recordset whose rows all fit its first block is one statement on
// the server (no transaction, cursor or savepoint of its own), a command's statement is parsed
// once however often it is opened again, and more rows than a block are read through one cursor
// from the first row, so that they come from one snapshot. Counted in the server's log.
#include "ado/command.h"
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"
#include "support/postgres/statementlog.h"

#include <numeric>

using namespace ado;

namespace {

class KeyedRead : public adotest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (K INT, N CHARACTER(10))"));
        exec(QStringLiteral("INSERT INTO T (K, N) SELECT g, 'n' || g FROM generate_series(1, 10) g"));
        exec(QStringLiteral("CREATE UNIQUE INDEX T_P ON T (K)"));
        log = std::make_unique<adotest::StatementLog>(
            conn.handle(), adotest::Cluster::fromFacts([](const char* k) { return adotest::PgEnv::get().value(k); }),
            [this] { conn.settle(); });
        ASSERT_TRUE(log->ok()) << log->error().toStdString();
    }

    // What the server ran for `work`, in order.
    QStringList ran(const std::function<void()>& work) { return log->during(work); }

    static int key(const Recordset& rs) { return rs.fields().Item(0)->Value().toInt(); }

    std::unique_ptr<adotest::StatementLog> log;
};

// Read-only or optimistic (its rows' addresses read too), a row or none, an order or not: one
// statement, whatever moves follow among those rows, and none to close.
TEST_F(KeyedRead, RowsThatFitTheFirstBlockAreOneStatement)
{
    struct Case {
        const char* sql;
        LockType lock;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"SELECT K, N FROM T WHERE K = 5", LockType::ReadOnly, {5}},
        {"SELECT * FROM T WHERE K = 5", LockType::Optimistic, {5}},
        {"SELECT K FROM T WHERE K = 99", LockType::ReadOnly, {}},
        {"SELECT K, N FROM T WHERE K > 7 ORDER BY K DESC", LockType::ReadOnly, {10, 9, 8}},
        {"SELECT K FROM T WHERE K > 7 ORDER BY K DESC", LockType::Optimistic, {10, 9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        std::vector<int> forward, backward;
        const QStringList statements = ran([&] {
            Recordset rs;
            rs.setCacheSize(3);
            rs.setLockType(c.lock);
            ASSERT_EQ(rs.Open(QString::fromLatin1(c.sql), &conn), 0) << rs.lastError().Description.toStdString();
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                forward.push_back(key(rs));
            EXPECT_EQ(rs.RecordCount(), qint64(c.keys.size()));
            for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious())
                backward.push_back(key(rs));
            ASSERT_EQ(rs.Close(), 0);
        });
        EXPECT_EQ(forward, c.keys);
        EXPECT_EQ(backward, std::vector<int>(c.keys.rbegin(), c.keys.rend()));
        ASSERT_EQ(statements.size(), 1) << statements.join(u'\n').toStdString();
        EXPECT_TRUE(statements[0].contains(QString::fromLatin1(c.sql).section(QStringLiteral(" FROM "), 1)))
            << statements[0].toStdString();
        EXPECT_FALSE(conn.holding());
    }
}

// A command opened again with other values runs the statement the server parsed at its first
// open: one execution an open, one parsed statement on the server however many opens.
TEST_F(KeyedRead, ACommandOpenedAgainRunsTheStatementParsedOnce)
{
    Command cmd;
    cmd.setActiveConnection(&conn);
    cmd.setCommandText(QStringLiteral("SELECT K, N FROM T WHERE K = ?"));
    ASSERT_EQ(cmd.parameters().Refresh(), 0);
    Recordset rs;
    rs.setLockType(LockType::ReadOnly);
    const auto read = [&](int k) {
        EXPECT_EQ(cmd.parameters().Item(0)->setValue(k), 0);
        EXPECT_EQ(rs.Open(cmd), 0) << rs.lastError().Description.toStdString();
        const int got = rs.Eof() ? 0 : key(rs);
        EXPECT_EQ(rs.Close(), 0);
        return got;
    };
    EXPECT_EQ(read(1), 1);
    for (int k : {2, 3, 99, 4}) {
        const QStringList statements = ran([&] { EXPECT_EQ(read(k), k == 99 ? 0 : k); });
        ASSERT_EQ(statements.size(), 1) << statements.join(u'\n').toStdString();
        EXPECT_TRUE(statements[0].startsWith(QStringLiteral("execute vora_"))) << statements[0].toStdString();
    }
    Recordset kept;
    ASSERT_EQ(kept.Open(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%WHERE K = $1%'"),
                        &conn),
              0);
    EXPECT_EQ(kept.fields().Item(0)->Value().toInt(), 1);
}

// The statement parsed once is parsed again when the server no longer has it as parsed: the
// session was reset, or its table's rows changed their shape (a column added under SELECT *).
TEST_F(KeyedRead, AParsedStatementTheServerLostOrOutgrewIsParsedAgain)
{
    Command cmd;
    cmd.setActiveConnection(&conn);
    cmd.setCommandText(QStringLiteral("SELECT * FROM T WHERE K = ?"));
    Recordset rs;
    rs.setLockType(LockType::Optimistic);
    ASSERT_EQ(cmd.parameters().Refresh(), 0);
    ASSERT_EQ(cmd.parameters().Item(0)->setValue(3), 0);
    ASSERT_EQ(rs.Open(cmd), 0);
    ASSERT_EQ(rs.Close(), 0);
    exec(QStringLiteral("DISCARD ALL"));
    ASSERT_EQ(rs.Open(cmd), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(key(rs), 3);
    ASSERT_EQ(rs.Close(), 0);
    exec(QStringLiteral("ALTER TABLE T ADD COLUMN EXTRA INT DEFAULT 7"));
    ASSERT_EQ(rs.Open(cmd), 0) << rs.lastError().Description.toStdString();
    ASSERT_EQ(rs.fields().Count(), 3);
    EXPECT_EQ(rs.fields().Item(QStringLiteral("EXTRA"))->Value().toInt(), 7);
    // Its rows still write back.
    ASSERT_EQ(rs.fields().Item(1)->setValue(QStringLiteral("written")), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    ASSERT_EQ(rs.Close(), 0);
    Recordset check;
    ASSERT_EQ(check.Open(QStringLiteral("SELECT N FROM T WHERE K = 3"), &conn), 0);
    EXPECT_EQ(check.fields().Item(0)->Value().toString().trimmed().toStdString(), "written");
}

// More rows than the first block: every row comes through one cursor declared at the open, from
// the first row, so that they are all of the snapshot of the open, whatever another session
// changes meanwhile; exactly a block's rows need none.
TEST_F(KeyedRead, MoreRowsThanABlockComeFromOneCursorDeclaredAtTheOpen)
{
    for (const int rows : {3, 4}) {
        SCOPED_TRACE(rows);
        Recordset rs;
        rs.setCacheSize(3);
        rs.setLockType(LockType::ReadOnly);
        const QString sql = QStringLiteral("SELECT K FROM T WHERE K <= %1 OR K >= 100 ORDER BY K").arg(rows);
        const QString opening = ran([&] { ASSERT_EQ(rs.Open(sql, &conn), 0); }).join(u'\n');
        EXPECT_EQ(opening.contains(QStringLiteral("DECLARE")), rows > 3) << opening.toStdString();
        Connection other;
        ASSERT_EQ(other.Open(db.connectionText()), 0);
        ASSERT_EQ(other.Execute(QStringLiteral("INSERT INTO T (K, N) VALUES (100, 'late')")), 0);
        ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K = 2")), 0);
        std::vector<int> seen;
        for (; !rs.Eof(); rs.MoveNext())
            seen.push_back(key(rs));
        std::vector<int> all(static_cast<size_t>(rows));
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(seen, all);
        ASSERT_EQ(rs.Close(), 0);
        ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K = 100")), 0);
        ASSERT_EQ(other.Execute(QStringLiteral("INSERT INTO T (K, N) VALUES (2, 'n2')")), 0);
    }
}

// Inside the program's transaction a read sees its writes, and after the rollback the rows as
// they stand again: what was read in it is read again.
TEST_F(KeyedRead, AReadInsideTheTransactionSeesItsWritesUntilTheRollback)
{
    ASSERT_EQ(conn.BeginTrans(), 0);
    exec(QStringLiteral("INSERT INTO T (K, N) VALUES (11, 'new')"));
    exec(QStringLiteral("UPDATE T SET N = 'changed' WHERE K = 5"));
    Recordset added, changed;
    added.setLockType(LockType::ReadOnly);
    ASSERT_EQ(added.Open(QStringLiteral("SELECT K, N FROM T WHERE K = 11"), &conn), 0);
    ASSERT_FALSE(added.Eof());
    ASSERT_EQ(changed.Open(QStringLiteral("SELECT K, N FROM T WHERE K = 5"), &conn), 0);
    EXPECT_EQ(changed.fields().Item(1)->Value().toString().trimmed().toStdString(), "changed");
    ASSERT_EQ(conn.RollbackTrans(), 0);
    ASSERT_EQ(added.MoveFirst(), 0) << added.lastError().Description.toStdString();
    EXPECT_TRUE(added.Eof());
    ASSERT_EQ(changed.MoveFirst(), 0);
    EXPECT_EQ(changed.fields().Item(1)->Value().toString().trimmed().toStdString(), "n5");
}

// While another recordset keeps the connection's transaction for its rows, a read is its
// statement between a savepoint and the savepoint's release, and leaves no cursor to close; its
// close ends that transaction (the read's table is held no more, the other recordset keeps its
// rows): the next read is one statement.
TEST_F(KeyedRead, AReadWhileAnotherRecordsetReadsOnIsItsStatementUnderASavepoint)
{
    Recordset outer;
    outer.setCacheSize(3);
    outer.setLockType(LockType::ReadOnly);
    ASSERT_EQ(outer.Open(QStringLiteral("SELECT K FROM T ORDER BY K"), &conn), 0);
    ASSERT_TRUE(conn.holding());
    const auto read = [&](int k) {
        return ran([&] {
            Recordset rs;
            rs.setLockType(LockType::ReadOnly);
            ASSERT_EQ(rs.Open(QStringLiteral("SELECT K, N FROM T WHERE K = %1").arg(k), &conn), 0);
            EXPECT_EQ(key(rs), k);
            ASSERT_EQ(rs.Close(), 0);
        });
    };
    const QStringList first = read(6);
    ASSERT_EQ(first.size(), 4) << first.join(u'\n').toStdString();
    EXPECT_TRUE(first[0].endsWith(QStringLiteral("SAVEPOINT vora_statement")));
    EXPECT_TRUE(first[1].contains(QStringLiteral("WHERE K = 6")));
    EXPECT_TRUE(first[2].endsWith(QStringLiteral("RELEASE SAVEPOINT vora_statement")));
    EXPECT_TRUE(first[3].endsWith(QStringLiteral("COMMIT")));
    EXPECT_FALSE(conn.holding());
    const QStringList second = read(7);
    ASSERT_EQ(second.size(), 1) << second.join(u'\n').toStdString();
    std::vector<int> seen;
    for (; !outer.Eof(); outer.MoveNext())
        seen.push_back(key(outer));
    EXPECT_EQ(seen.size(), 10u);
}

// What the server would not declare a cursor on it does not run as a read either: nothing is
// written, no table made.
TEST_F(KeyedRead, AQueryThatWouldWriteIsRefusedAndWritesNothing)
{
    for (const char* sql : {"WITH x AS (INSERT INTO T (K, N) VALUES (50, 'w') RETURNING K) SELECT K FROM x",
                            "SELECT K INTO T2 FROM T WHERE K = 1"}) {
        SCOPED_TRACE(sql);
        Recordset rs;
        rs.setLockType(LockType::ReadOnly);
        EXPECT_NE(rs.Open(QString::fromLatin1(sql), &conn), 0);
        EXPECT_EQ(rs.State(), ObjectState::Closed);
    }
    Recordset check;
    ASSERT_EQ(check.Open(QStringLiteral("SELECT (SELECT COUNT(*) FROM T WHERE K = 50) + "
                                        "(SELECT COUNT(*) FROM pg_class WHERE relname = 't2')"),
                         &conn),
              0);
    EXPECT_EQ(check.fields().Item(0)->Value().toInt(), 0);
}

} // namespace
