// Record locks between two sessions: a pessimistic recordset's current row, released when it
// leaves the row, and the statements that touch a locked row.
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"

#include <chrono>
#include <thread>

using namespace ado;

namespace {

class LockTest : public adotest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE VORUSA04 (NOSTATION INT, TACHE INT, PROG CHARACTER(8))"));
        exec(QStringLiteral("CREATE UNIQUE INDEX VORUSA04_P ON VORUSA04 (NOSTATION ASC, TACHE ASC)"));
        exec(QStringLiteral("INSERT INTO VORUSA04 (NOSTATION, TACHE, PROG) VALUES (1, 1, 'A')"));
        exec(QStringLiteral("INSERT INTO VORUSA04 (NOSTATION, TACHE, PROG) VALUES (1, 2, 'B')"));
        ASSERT_EQ(other.Open(db.connectionText()), 0);
        ASSERT_EQ(other.Execute(QStringLiteral("SET LOCK_TIMEOUT 0")), 0);
        ASSERT_EQ(conn.Execute(QStringLiteral("SET LOCK_TIMEOUT 0")), 0);
    }
    static void openLocked(Recordset& rs, Connection& c, const QString& where)
    {
        rs.setCursorLocation(CursorLocation::Server);
        rs.setCursorType(CursorType::Dynamic);
        rs.setLockType(LockType::Pessimistic);
        ASSERT_EQ(rs.Open(QStringLiteral("SELECT * FROM VORUSA04 WHERE ") + where, &c), 0)
            << rs.lastError().Description.toStdString();
    }
    static void expectLocked(int32_t rc, const Connection& c)
    {
        EXPECT_EQ(rc, err::Unspecified);
        ASSERT_GE(c.errors().Count(), 1);
        EXPECT_EQ(c.errors().Item(0)->NativeError, native::LockTimeout);
    }

    Connection other;
};

TEST_F(LockTest, PessimisticRowIsRefusedToTheOtherSessionUntilReleased)
{
    Recordset mine;
    openLocked(mine, conn, QStringLiteral("NOSTATION = 1 AND TACHE = 1"));
    ASSERT_EQ(mine.MoveFirst(), 0);

    Recordset theirs;
    openLocked(theirs, other, QStringLiteral("NOSTATION = 1 ORDER BY NOSTATION, TACHE"));
    expectLocked(theirs.MoveFirst(), other);
    expectLocked(theirs.MoveFirst(), other); // retried at once: still locked
    // The other row is free.
    ASSERT_EQ(theirs.MoveLast(), 0);
    EXPECT_EQ(theirs.fields().Item(QStringLiteral("TACHE"))->Value().toInt(), 2);

    // Leaving the row the way the data layer unlocks (first, then before the first).
    ASSERT_EQ(mine.MoveFirst(), 0);
    EXPECT_EQ(mine.MovePrevious(), 0);
    EXPECT_TRUE(mine.Bof());

    ASSERT_EQ(theirs.MoveFirst(), 0);
    EXPECT_EQ(theirs.fields().Item(QStringLiteral("TACHE"))->Value().toInt(), 1);
    // And now the first session is refused.
    expectLocked(mine.MoveFirst(), conn);
}

TEST_F(LockTest, FailedMoveStaysOnTheRowItHeld)
{
    Recordset theirs;
    openLocked(theirs, other, QStringLiteral("NOSTATION = 1 AND TACHE = 2"));
    ASSERT_EQ(theirs.MoveFirst(), 0);

    Recordset mine;
    openLocked(mine, conn, QStringLiteral("NOSTATION = 1 ORDER BY TACHE"));
    ASSERT_EQ(mine.MoveFirst(), 0);
    expectLocked(mine.MoveNext(), conn);
    EXPECT_EQ(mine.fields().Item(QStringLiteral("TACHE"))->Value().toInt(), 1);
    // Our own row stays locked for the other session while we are on it.
    Recordset probe;
    openLocked(probe, other, QStringLiteral("TACHE = 1"));
    expectLocked(probe.MoveFirst(), other);
}

TEST_F(LockTest, StatementsOnALockedRowFailAndOthersPass)
{
    Recordset mine;
    openLocked(mine, conn, QStringLiteral("TACHE = 1"));
    ASSERT_EQ(mine.MoveFirst(), 0);

    expectLocked(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'X' WHERE NOSTATION = 1")), other);
    expectLocked(other.Execute(QStringLiteral("DELETE FROM VORUSA04 WHERE TACHE = 1")), other);
    int32_t n = 0;
    EXPECT_EQ(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'X' WHERE TACHE = 2"), &n), 0);
    EXPECT_EQ(n, 1);
    // The session holding the lock may change its own row.
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'Y' WHERE TACHE = 1"), &n), 0);
    EXPECT_EQ(n, 1);
    // Closing releases the lock.
    ASSERT_EQ(mine.Close(), 0);
    EXPECT_EQ(other.Execute(QStringLiteral("DELETE FROM VORUSA04 WHERE TACHE = 1"), &n), 0);
    EXPECT_EQ(n, 1);
}

TEST_F(LockTest, LockFollowsTheRowThroughItsOwnUpdate)
{
    Recordset mine;
    openLocked(mine, conn, QStringLiteral("TACHE = 1"));
    ASSERT_EQ(mine.MoveFirst(), 0);
    ASSERT_EQ(mine.fields().Item(QStringLiteral("PROG"))->setValue(QStringLiteral("NEW")), 0);
    ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
    // The row has moved on disk; the other session must still find it locked.
    expectLocked(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'Z' WHERE TACHE = 1")), other);
    ASSERT_EQ(mine.MoveFirst(), 0);
    ASSERT_EQ(mine.MovePrevious(), 0);
    EXPECT_EQ(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'Z' WHERE TACHE = 1")), 0);
}

TEST_F(LockTest, RolledBackUpdateShowsTheFormerValueAndKeepsTheLock)
{
    Recordset mine;
    openLocked(mine, conn, QStringLiteral("TACHE = 1"));
    ASSERT_EQ(mine.MoveFirst(), 0);
    ASSERT_EQ(conn.BeginTrans(), 0);
    ASSERT_EQ(mine.fields().Item(QStringLiteral("PROG"))->setValue(QStringLiteral("TEMP")), 0);
    ASSERT_EQ(mine.Update(), 0);
    EXPECT_EQ(mine.fields().Item(QStringLiteral("PROG"))->Value().toString().trimmed().toStdString(), "TEMP");
    ASSERT_EQ(conn.RollbackTrans(), 0);
    EXPECT_EQ(mine.fields().Item(QStringLiteral("PROG"))->Value().toString().trimmed().toStdString(), "A");
    expectLocked(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'Z' WHERE TACHE = 1")), other);
    // And the row can still be changed through the recordset.
    ASSERT_EQ(mine.fields().Item(QStringLiteral("PROG"))->setValue(QStringLiteral("KEPT")), 0);
    ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
}

TEST_F(LockTest, OptimisticRecordsetsTakeNoLock)
{
    Recordset reader;
    reader.setLockType(LockType::Optimistic);
    ASSERT_EQ(reader.Open(QStringLiteral("SELECT * FROM VORUSA04 ORDER BY TACHE"), &conn), 0);
    ASSERT_EQ(reader.MoveFirst(), 0);
    EXPECT_EQ(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'Q' WHERE TACHE = 1")), 0);
    // Its own write of a row changed elsewhere since the snapshot finds no such row.
    ASSERT_EQ(reader.fields().Item(QStringLiteral("PROG"))->setValue(QStringLiteral("R")), 0);
    EXPECT_EQ(reader.Update(), err::RowNotFound);
    ASSERT_EQ(reader.CancelUpdate(), 0);
}

TEST_F(LockTest, ARowTakenInAnOpenTransactionIsRefused)
{
    ASSERT_EQ(other.BeginTrans(), 0);
    ASSERT_EQ(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'T' WHERE TACHE = 1")), 0);
    // The other session's update holds the row until it ends: our write fails at once.
    expectLocked(conn.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'U' WHERE TACHE = 1")), conn);
    ASSERT_EQ(other.RollbackTrans(), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'U' WHERE TACHE = 1")), 0);
}

TEST_F(LockTest, SecurityIsSwitchedOnceASessionStillReadingTheLoginsLetsGo)
{
    ASSERT_EQ(conn.Execute(QStringLiteral("SET SECURITY = Master9pw")), 0);
    // A session that reads the logins for a moment, as one does that logs in or has just closed.
    std::thread lecteur([this] { other.Execute(QStringLiteral("SELECT pg_sleep(0.8) FROM x$user LIMIT 1")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int32_t statut = conn.Execute(QStringLiteral("SET SECURITY = NULL"));
    lecteur.join();
    EXPECT_EQ(statut, 0) << conn.lastError().Description.toStdString();
    // The library's own lock time-out holds again for the statements that follow.
    ASSERT_EQ(other.BeginTrans(), 0);
    ASSERT_EQ(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'T' WHERE TACHE = 1")), 0);
    expectLocked(conn.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'U' WHERE TACHE = 1")), conn);
    ASSERT_EQ(other.RollbackTrans(), 0);
}

// What another session sees of a session at rest: its state, and whether a table can be taken
// exclusively at once (as a rebuild takes it).
class AtRest : public LockTest {
protected:
    QString state(const Connection& observed)
    {
        Recordset rs;
        rs.setLockType(LockType::ReadOnly);
        EXPECT_EQ(rs.Open(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1")
                              .arg(PQbackendPID(observed.handle())),
                          &other),
                  0);
        return rs.Eof() ? QString() : rs.fields().Item(0)->Value().toString();
    }
    bool takenAtOnce(const QString& table)
    {
        EXPECT_EQ(other.BeginTrans(), 0);
        const int32_t rc = other.Execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(table));
        EXPECT_EQ(other.RollbackTrans(), 0);
        return rc == 0;
    }
};

TEST_F(AtRest, ASessionAtRestHoldsNoTableOnlyItsRecordLock)
{
    exec(QStringLiteral("CREATE TABLE GRANDE (K INT)"));
    exec(QStringLiteral("INSERT INTO GRANDE (K) SELECT generate_series(1, 30)"));
    // A small request left open, as the data layer keeps its own, and a record lock.
    Recordset small;
    small.setLockType(LockType::ReadOnly);
    ASSERT_EQ(small.Open(QStringLiteral("SELECT * FROM VORUSA04 ORDER BY TACHE"), &conn), 0);
    Recordset mine;
    openLocked(mine, conn, QStringLiteral("TACHE = 1"));
    ASSERT_EQ(mine.MoveFirst(), 0) << mine.lastError().Description.toStdString();
    EXPECT_EQ(state(conn), QStringLiteral("idle"));
    EXPECT_FALSE(conn.holding());

    // A request with rows left to read holds its transaction while it is open; closed, it
    // leaves nothing held.
    Recordset big;
    big.setCacheSize(10);
    big.setLockType(LockType::ReadOnly);
    ASSERT_EQ(big.Open(QStringLiteral("SELECT * FROM GRANDE ORDER BY K"), &conn), 0);
    ASSERT_EQ(big.MoveNext(), 0);
    EXPECT_EQ(state(conn), QStringLiteral("idle in transaction"));
    EXPECT_FALSE(takenAtOnce(QStringLiteral("GRANDE")));
    ASSERT_EQ(big.Close(), 0);
    EXPECT_EQ(state(conn), QStringLiteral("idle"));
    EXPECT_TRUE(takenAtOnce(QStringLiteral("GRANDE")));
    EXPECT_TRUE(takenAtOnce(QStringLiteral("VORUSA04")));

    // The requests left open read on; the record lock stays.
    ASSERT_EQ(small.MoveNext(), 0);
    EXPECT_EQ(small.fields().Item(QStringLiteral("TACHE"))->Value().toInt(), 2);
    expectLocked(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'X' WHERE TACHE = 1")), other);
    EXPECT_EQ(other.Execute(QStringLiteral("UPDATE VORUSA04 SET PROG = 'X' WHERE TACHE = 2")), 0);
}

} // namespace
