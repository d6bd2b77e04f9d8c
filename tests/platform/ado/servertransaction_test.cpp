// The transaction a session is in is the one the server reports: a transaction the caller opens
// or ends by its own text, however spelled, is the caller's; the server's statements that run
// only outside a transaction block run there; a change whose commit the server did not answer
// is reported as it ends up on the server.
#include "ado/command.h"
#include "ado/connection.h"
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"
#include "support/postgres/relay.h"
#include "support/processes/etat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

using namespace ado;
using adotest::DbTest;

namespace {

class ServerTransaction : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (K INT PRIMARY KEY, V INT)"));
        exec(QStringLiteral("INSERT INTO T VALUES (1, 0)"));
        ASSERT_EQ(other.Open(db.connectionText()), 0) << other.lastError().Description.toStdString();
    }

    // The first value of the query's first row as another session sees it; -1 when none.
    int seen(const QString& sql)
    {
        Recordset rs;
        if (rs.Open(sql, &other) != 0 || rs.Eof())
            return -1;
        return rs.fields().Item(0)->Value().toInt();
    }
    int value() { return seen(QStringLiteral("SELECT V FROM T WHERE K = 1")); }

    Connection other; // another program
};

const char* const kBegins[] = {
    "BEGIN WORK",
    "BEGIN ISOLATION LEVEL SERIALIZABLE",
    "START TRANSACTION ISOLATION LEVEL READ COMMITTED",
    "START TRANSACTION",
    "start transaction",
    "begin",
    "\tBegin\r\n  Transaction -- the caller's\r\n",
    "/* the caller's */ bEgIn READ WRITE",
};

struct End {
    const char* text;
    bool commits;
};
const End kEnds[] = {
    {"ABORT", false},        {"ROLLBACK WORK", false}, {"ROLLBACK AND NO CHAIN", false}, {"rollback", false},
    {"\r\nabort\t-- undo", false}, {"END", true}, {"COMMIT", true}, {"commit work", true}, {"End Transaction", true},
};

TEST_F(ServerTransaction, ACallersTransactionInAnySpellingIsTheCallersToEnd)
{
    for (const char* begin : kBegins) {
        for (const End& end : kEnds) {
            SCOPED_TRACE(std::string(begin) + " ... " + end.text);
            ASSERT_EQ(other.Execute(QStringLiteral("UPDATE T SET V = 0")), 0);
            ASSERT_EQ(conn.Execute(QString::fromLatin1(begin)), 0) << conn.lastError().Description.toStdString();
            EXPECT_TRUE(conn.inTransaction());
            EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = V + 1")), 0) << conn.lastError().Description.toStdString();
            EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO T VALUES (2, 0)")), 0);
            // Nothing of it is committed before the caller says so.
            EXPECT_EQ(value(), 0);
            EXPECT_EQ(conn.Execute(QString::fromLatin1(end.text)), 0) << conn.lastError().Description.toStdString();
            EXPECT_FALSE(conn.inTransaction());
            EXPECT_EQ(value(), end.commits ? 1 : 0);
            EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 2")), end.commits ? 1 : 0);
            // The session is at rest: the next change takes effect at once.
            EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 10")), 0) << conn.lastError().Description.toStdString();
            EXPECT_EQ(value(), 10);
            ASSERT_EQ(conn.Execute(QStringLiteral("DELETE FROM T WHERE K = 2")), 0);
        }
    }
}

// The caller's transaction begun by BeginTrans and ended by its own text, or the other way round.
TEST_F(ServerTransaction, BeginTransAndTheCallersTextEndEachOthersTransaction)
{
    ASSERT_EQ(conn.BeginTrans(), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 5")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("ABORT")), 0);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(conn.RollbackTrans(), err::NotAllowedInContext);

    ASSERT_EQ(conn.Execute(QStringLiteral("BEGIN WORK")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 6")), 0);
    EXPECT_EQ(conn.CommitTrans(), 0);
    EXPECT_EQ(value(), 6);

    ASSERT_EQ(conn.Execute(QStringLiteral("START TRANSACTION READ WRITE")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 7")), 0);
    EXPECT_EQ(conn.RollbackTrans(), 0);
    EXPECT_EQ(value(), 6);

    // A second BeginTrans inside the caller's own is refused, as inside one BeginTrans began.
    ASSERT_EQ(conn.Execute(QStringLiteral("BEGIN WORK")), 0);
    EXPECT_EQ(conn.BeginTrans(), err::NotAllowedInContext);
    EXPECT_EQ(conn.Execute(QStringLiteral("ROLLBACK AND NO CHAIN")), 0);
    EXPECT_FALSE(conn.inTransaction());
}

// Inside a transaction, the caller's text that ends it and begins the next one leaves the
// session in the transaction the server begun, and usable.
TEST_F(ServerTransaction, AChainedTransactionGoesOnAsTheServersNext)
{
    ASSERT_EQ(conn.BeginTrans(), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 2")), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("COMMIT AND CHAIN")), 0) << conn.lastError().Description.toStdString();
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(value(), 2);
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 3")), 0) << conn.lastError().Description.toStdString();
    EXPECT_EQ(conn.Execute(QStringLiteral("rollback and chain")), 0) << conn.lastError().Description.toStdString();
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 4")), 0) << conn.lastError().Description.toStdString();
    EXPECT_EQ(conn.RollbackTrans(), 0);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(value(), 2);
}

// One string holding two statements is refused by the server as it comes; the session is left
// as the server says, whatever the case of the words.
TEST_F(ServerTransaction, ABeginAndAWriteInOneStringLeaveTheSessionAsTheServerSays)
{
    const char* const texts[] = {"START TRANSACTION; INSERT INTO T VALUES (5, 0)",
                                 "start transaction; insert into t values (5, 0)"};
    std::vector<int32_t> answers;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        answers.push_back(conn.Execute(QString::fromLatin1(text)));
        EXPECT_FALSE(conn.inTransaction());
        // The next writes take effect at once, and so on.
        for (int k = 10; k < 14; ++k)
            EXPECT_EQ(conn.Execute(QStringLiteral("INSERT INTO T VALUES (%1, 0)").arg(k)), 0)
                << conn.lastError().Description.toStdString();
        EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM T WHERE K >= 10")), 4);
        EXPECT_EQ(conn.Execute(QStringLiteral("DELETE FROM T WHERE K >= 10")), 0);
        EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 5")), answers.back() == 0 ? 1 : 0);
        EXPECT_EQ(conn.Execute(QStringLiteral("DELETE FROM T WHERE K = 5")), 0);
    }
    EXPECT_EQ(answers[0], answers[1]);
    for (const char* begin : {"START TRANSACTION", "start transaction"}) {
        SCOPED_TRACE(begin);
        EXPECT_EQ(conn.Execute(QString::fromLatin1(begin)), 0);
        EXPECT_TRUE(conn.inTransaction());
        EXPECT_EQ(conn.Execute(QStringLiteral("ROLLBACK")), 0);
    }
}

// What the server runs only outside a transaction block runs when the caller has none open, and
// gets the server's own refusal inside one, which then goes on.
TEST_F(ServerTransaction, StatementsTheServerRunsOnlyOutsideATransactionRunThere)
{
    const QString base = db.name() + QStringLiteral("_x");
    const QString outside[] = {
        QStringLiteral("CREATE INDEX CONCURRENTLY T_V ON T (V)"),
        QStringLiteral("REINDEX INDEX CONCURRENTLY T_V"),
        QStringLiteral("DROP INDEX CONCURRENTLY T_V"),
        QStringLiteral("VACUUM T"),
        QStringLiteral("vacuum /* all of it */ analyze t"),
        QStringLiteral("CREATE DATABASE ") + base,
        QStringLiteral("DROP DATABASE ") + base,
        QStringLiteral("DISCARD ALL"),
    };
    for (const QString& sql : outside) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(conn.Execute(sql), 0) << conn.lastError().Description.toStdString();
        EXPECT_FALSE(conn.inTransaction());
        ASSERT_EQ(conn.BeginTrans(), 0);
        EXPECT_NE(conn.Execute(sql), 0);
        EXPECT_TRUE(conn.lastError().Description.contains(QLatin1String("cannot run inside a transaction block"))
                    || conn.lastError().Description.contains(QLatin1String("does not exist")))
            << conn.lastError().Description.toStdString();
        EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = V + 1")), 0) << conn.lastError().Description.toStdString();
        EXPECT_EQ(conn.RollbackTrans(), 0);
        EXPECT_EQ(value(), 0);
    }
    // A block that commits as it goes runs outside a transaction too.
    EXPECT_EQ(conn.Execute(QStringLiteral("DO $$ BEGIN UPDATE T SET V = 4; COMMIT; UPDATE T SET V = 5; ROLLBACK; END $$")), 0)
        << conn.lastError().Description.toStdString();
    EXPECT_EQ(value(), 4);
}

// The caller's own savepoints are the server's, in the spellings a caller writes, inside a
// transaction the caller's text or BeginTrans began: rolled back to as often as asked, released,
// gone once released; a failed statement after one leaves it in place.
TEST_F(ServerTransaction, TheCallersSavepointsWorkAsOnTheServer)
{
    struct Spelling {
        const char* set;
        const char* back;
        const char* release;
    };
    const Spelling spellings[] = {
        {"SAVEPOINT a", "ROLLBACK TO SAVEPOINT a", "RELEASE SAVEPOINT a"},
        {"savepoint a", "rollback to a", "release a"},
        {"\tSavePoint \"A b\"\r\n", "/* back */ Rollback Work To Savepoint \"A b\"", "Release\tSavepoint \"A b\" -- done"},
    };
    // V as this session sees it, inside its transaction.
    const auto mine = [this] {
        Recordset rs;
        if (rs.Open(QStringLiteral("SELECT V FROM T WHERE K = 1"), &conn) != 0 || rs.Eof())
            return -1;
        return rs.fields().Item(0)->Value().toInt();
    };
    const auto run = [this](const char* sql) {
        const int32_t rc = conn.Execute(QString::fromLatin1(sql));
        EXPECT_EQ(rc, 0) << sql << ": " << conn.lastError().Description.toStdString();
        return rc;
    };
    for (const bool byText : {true, false}) {
        for (const Spelling& sp : spellings) {
            SCOPED_TRACE(std::string(byText ? "BEGIN WORK, " : "BeginTrans, ") + sp.set);
            ASSERT_EQ(byText ? conn.Execute(QStringLiteral("BEGIN WORK")) : conn.BeginTrans(), 0);
            run("UPDATE T SET V = 1");
            run(sp.set);
            run("UPDATE T SET V = 2");
            EXPECT_EQ(mine(), 2);
            run(sp.back);
            EXPECT_EQ(mine(), 1);
            // Still there after it was rolled back to, and after a statement that failed.
            run("UPDATE T SET V = 3");
            EXPECT_NE(conn.Execute(QStringLiteral("INSERT INTO T VALUES (1, 0)")), 0);
            run(sp.back);
            EXPECT_EQ(mine(), 1);
            run("UPDATE T SET V = 4");
            run(sp.release);
            EXPECT_NE(conn.Execute(QString::fromLatin1(sp.back)), 0);
            EXPECT_TRUE(conn.lastError().Description.contains(QLatin1String("does not exist")))
                << conn.lastError().Description.toStdString();
            EXPECT_TRUE(conn.inTransaction());
            EXPECT_EQ(value(), 0);
            EXPECT_EQ(conn.CommitTrans(), 0) << conn.lastError().Description.toStdString();
            EXPECT_EQ(value(), 4);
            ASSERT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = 0")), 0);
        }
    }
    // A recordset opened after the savepoint reads on, the rows as they are again, once the
    // transaction is rolled back to it.
    ASSERT_EQ(conn.BeginTrans(), 0);
    run("INSERT INTO T SELECT g, g FROM generate_series(2, 20000) g");
    run("SAVEPOINT a");
    run("UPDATE T SET V = -1");
    Recordset open;
    ASSERT_EQ(open.Open(QStringLiteral("SELECT K, V FROM T ORDER BY K"), &conn), 0);
    EXPECT_EQ(open.fields().Item(1)->Value().toInt(), -1);
    run("ROLLBACK TO SAVEPOINT a");
    for (int k = 2; k <= 20000; ++k) {
        ASSERT_EQ(open.MoveNext(), 0) << conn.lastError().Description.toStdString();
        ASSERT_FALSE(open.Eof());
        ASSERT_EQ(open.fields().Item(0)->Value().toInt(), k);
        ASSERT_EQ(open.fields().Item(1)->Value().toInt(), k);
    }
    open.Close();
    EXPECT_EQ(conn.RollbackTrans(), 0);
    // Nested: rolled back to the outer one, the inner one is gone.
    ASSERT_EQ(conn.BeginTrans(), 0);
    run("SAVEPOINT outer_one");
    run("UPDATE T SET V = 5");
    run("SAVEPOINT inner_one");
    run("UPDATE T SET V = 6");
    run("ROLLBACK TO SAVEPOINT outer_one");
    EXPECT_EQ(mine(), 0);
    EXPECT_NE(conn.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT inner_one")), 0);
    run("UPDATE T SET V = 7");
    EXPECT_EQ(conn.CommitTrans(), 0);
    EXPECT_EQ(value(), 7);
}

using test::processState;

// Whether a signal waits for a process undelivered (it is stopped).
bool signalPending(int pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigPnd:") && !line.startsWith("ShdPnd:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        if (ok && (mask >> (signal - 1)) & 1)
            return true;
    }
    return false;
}

// Waits until `seen` holds, looking again and again; false when it did not within a minute (the
// case then fails on what it checks, rather than hanging).
bool waitUntil(const std::function<bool()>& seen)
{
    QElapsedTimer t;
    t.start();
    while (!seen()) {
        if (t.elapsed() > 60000)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// A change whose commit the server did not answer: the server's process is stopped just as the
// commit reaches it. The answer is the truth: 0 only for a change that is there, err::Timeout only
// for one that is not and never will be, err::InDoubt while the server cannot tell.
class FrozenCommit : public ServerTransaction {
protected:
    void SetUp() override
    {
        ServerTransaction::SetUp();
        ASSERT_TRUE(relay.ok());
        openFar();
    }

    void TearDown() override
    {
        if (pid)
            ::kill(pid_t(pid), SIGCONT);
        ServerTransaction::TearDown();
    }

    void openFar()
    {
        far.Close();
        ASSERT_EQ(far.Open(relay.through(db.connectionText())), 0) << far.lastError().Description.toStdString();
        Recordset rs;
        ASSERT_EQ(rs.Open(QStringLiteral("SELECT pg_backend_pid()"), &far), 0);
        pid = rs.fields().Item(0)->Value().toInt();
        rs.Close();
        ASSERT_EQ(far.setCommandTimeout(1), 0);
    }

    // Far's server process stopped once the server has sent `pattern`, before it gets what far
    // sends next: the bytes go on only once /proc shows the process stopped, since a signal is
    // taken when the process next runs, which on a busy machine may be after it read them.
    void stopBeforeClientSends(const QByteArray& pattern)
    {
        relay.beforeClientSendsAfterServerSent(pattern, [stopped = pid] {
            ::kill(pid_t(stopped), SIGSTOP);
            waitUntil([stopped] { return processState(stopped) == 'T'; });
        });
    }

    // The stopped process woken, and gone or at rest.
    void wake()
    {
        ::kill(pid_t(pid), SIGCONT);
        QElapsedTimer t;
        t.start();
        while (seen(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1 AND state = 'active'").arg(pid))
                   != 0
               && t.elapsed() < 60000)
            QThread::msleep(20);
    }

    // Runs `call` on far while a thread of the test wakes the stopped process once the program
    // has told it to end (a session of far's login sent it the signal, which waits in /proc for
    // the process to run), and not before: woken earlier, it would read the commit first.
    int32_t wokenWhileWaitedFor(const std::function<int32_t(Connection&)>& call)
    {
        std::atomic<bool> returned{false};
        const int stopped = pid;
        std::thread waker([&returned, stopped] {
            while (!returned) {
                if (signalPending(stopped, SIGTERM)) {
                    ::kill(pid_t(stopped), SIGCONT);
                    return;
                }
                QThread::msleep(1);
            }
        });
        const int32_t rc = call(far);
        returned = true;
        waker.join();
        return rc;
    }

    int landed() { return seen(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 100")); }

    adotest::Relay relay{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
    Connection far;
    int pid = 0;
};

struct Write {
    const char* what;
    std::function<int32_t(Connection&)> call;
};

// In the server's answer that comes just before the commit leaves (the Sync, or COMMIT).
const QByteArray kBeforeCommit = "pg_current_xact_id_if_assigned";

const Write kWrites[] = {
    {"Execute", [](Connection& c) { return c.Execute(QStringLiteral("INSERT INTO T VALUES (100, 0)")); }},
    {"Command",
     [](Connection& c) {
         Command cmd;
         cmd.setActiveConnection(&c);
         cmd.setCommandText(QStringLiteral("INSERT INTO T VALUES (?, 0)"));
         if (const int32_t rc = cmd.parameters().Refresh(); rc != 0)
             return rc;
         cmd.parameters().Item(0)->setValue(100);
         return cmd.Execute();
     }},
    {"CommitTrans",
     [](Connection& c) {
         if (const int32_t rc = c.BeginTrans(); rc != 0)
             return rc;
         if (const int32_t rc = c.Execute(QStringLiteral("INSERT INTO T VALUES (100, 0)")); rc != 0)
             return rc;
         return c.CommitTrans();
     }},
    {"Recordset",
     [](Connection& c) {
         Recordset rs;
         rs.setLockType(LockType::Optimistic);
         if (const int32_t rc = rs.Open(QStringLiteral("SELECT K, V FROM T"), &c); rc != 0)
             return rc;
         rs.AddNew();
         rs.fields().Item(0)->setValue(100);
         rs.fields().Item(1)->setValue(0);
         return rs.Update();
     }},
};

// Woken while the program waits for it to be gone, the process takes the signal to end before it
// reads what waits on its socket: the change is not there, and the answer says so. Stopped after
// the change answered, it holds the Sync unread; in a transaction, the question for the
// transaction's id, so that the COMMIT never leaves.
TEST_F(FrozenCommit, AChangeWhoseCommitWasNotAnsweredIsReportedAsItEndsUp)
{
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        if (far.lost())
            openFar();
        stopBeforeClientSends("INSERT 0 1");
        const int32_t rc = wokenWhileWaitedFor(w.call);
        wake();
        EXPECT_EQ(rc, err::Timeout) << far.lastError().Description.toStdString();
        EXPECT_EQ(landed(), 0);
        ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K = 100")), 0);
    }
}

// A process that stays stopped with the commit on its socket may yet run it, as one stopped in
// the middle of its commit would finish it: the program cannot tell, and says so, rather than
// that the change is not there.
TEST_F(FrozenCommit, AProcessThatStaysStoppedLeavesACommitSentInDoubt)
{
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        if (far.lost())
            openFar();
        stopBeforeClientSends(kBeforeCommit);
        const int32_t rc = w.call(far);
        wake();
        EXPECT_EQ(rc, err::InDoubt) << far.lastError().Description.toStdString();
        // What is asked of the cut connection later fails as the server that did not answer.
        EXPECT_EQ(far.Execute(QStringLiteral("SELECT 1")), err::Timeout);
        ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K = 100")), 0);
    }
}

// The commit held on a slow network path reaches the server once the program has given up on
// its answer, just as the program asks the server about it: the answer is what the server did.
TEST_F(FrozenCommit, ACommitDelayedOnItsWayIsReportedAsItEndsUp)
{
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        if (far.lost())
            openFar();
        relay.holdClientAfterServerSent(kBeforeCommit);
        const int32_t rc = w.call(far);
        EXPECT_TRUE(rc == 0 || rc == err::Timeout) << rc << " " << far.lastError().Description.toStdString();
        EXPECT_EQ(landed(), rc == 0 ? 1 : 0) << "answered " << rc;
        ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K = 100")), 0);
    }
}

// Inside a transaction, a statement whose answer is held back on its way until the program has
// given up on it and asks the server to cancel it: the server had done it, and the caller is told
// so rather than that it timed out, since what the caller commits next holds it.
TEST_F(FrozenCommit, AStatementDoneBeforeTheCancelReachedItIsReportedDone)
{
    ASSERT_EQ(far.BeginTrans(), 0);
    relay.holdServerAfterClientSent("UPDATE T SET V");
    EXPECT_EQ(far.Execute(QStringLiteral("UPDATE T SET V = 7")), 0) << far.lastError().Description.toStdString();
    EXPECT_TRUE(far.inTransaction());
    EXPECT_EQ(far.CommitTrans(), 0) << far.lastError().Description.toStdString();
    EXPECT_EQ(value(), 7);
}

// A block that commits as it goes (DO, CALL), stopped by the command time-out or by an error
// after it committed part of its work: the answer says that this part stays, never that nothing
// landed. One that committed nothing answers its failure, and nothing is there.
TEST_F(ServerTransaction, ABlockThatCommittedAsItWentIsAnsweredAsTheServerKeptIt)
{
    exec(QStringLiteral("CREATE PROCEDURE P(WAIT BOOLEAN) LANGUAGE plpgsql AS $$ BEGIN "
                        "INSERT INTO T VALUES (100, 0); COMMIT; "
                        "IF WAIT THEN PERFORM pg_advisory_lock(42); ELSE PERFORM 1 / 0; END IF; END $$"));
    // The blocks that wait, wait for this lock until the time-out, once past their COMMIT.
    ASSERT_EQ(other.Execute(QStringLiteral("SELECT pg_advisory_lock(42)")), 0);
    ASSERT_EQ(conn.setCommandTimeout(2), 0);
    struct Case {
        const char* text;
        int32_t answer;
        int kept;
    };
    const Case cases[] = {
        {"DO $$ BEGIN INSERT INTO T VALUES (100, 0); COMMIT; PERFORM pg_advisory_lock(42); END $$", err::InDoubt, 1},
        {"do $b$ begin insert into t values (100, 0); commit; perform 1 / 0; end $b$", err::InDoubt, 1},
        {"/* nothing committed */ DO $$ BEGIN INSERT INTO T VALUES (100, 0); PERFORM pg_advisory_lock(42); END $$",
         err::Timeout, 0},
        {"DO $$ BEGIN INSERT INTO T VALUES (100, 0); PERFORM 1 / 0; END $$", err::CannotConvert, 0},
        {"CALL P(true)", err::InDoubt, 1},
        {"\tcall p(false);", err::InDoubt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(conn.Execute(QString::fromLatin1(c.text)), c.answer) << conn.lastError().Description.toStdString();
        EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 100")), c.kept);
        // The session goes on.
        EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE T SET V = V + 1")), 0) << conn.lastError().Description.toStdString();
        ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K = 100")), 0);
    }
    EXPECT_EQ(value(), int(std::size(cases)));
}

// The question for a change's transaction id refused (its function not granted to the login):
// the server rolls the change back, and the answer is the refusal, never 0; the session is left at
// rest, and writes again once the function is granted.
TEST_F(ServerTransaction, AChangeWhoseTransactionIdIsRefusedIsAnsweredAsNotDone)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    Connection admin;
    ASSERT_EQ(admin.Open(db.connectionText(), env.value("VORA_PG_ADMIN"), env.value("VORA_PG_ADMIN_PASSWORD")), 0);
    const QString grant = QStringLiteral("%1 EXECUTE ON FUNCTION pg_current_xact_id_if_assigned() %2 PUBLIC");
    ASSERT_EQ(admin.Execute(grant.arg(QStringLiteral("REVOKE"), QStringLiteral("FROM"))), 0)
        << admin.lastError().Description.toStdString();
    const auto landed = [this] { return seen(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 100")); };
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        EXPECT_NE(w.call(conn), 0);
        EXPECT_TRUE(conn.lastError().Description.contains(QLatin1String("pg_current_xact_id_if_assigned")))
            << conn.lastError().Description.toStdString();
        EXPECT_EQ(landed(), 0);
        EXPECT_FALSE(conn.inTransaction());
        Recordset rs;
        EXPECT_EQ(rs.Open(QStringLiteral("SELECT V FROM T WHERE K = 1"), &conn), 0) << conn.lastError().Description.toStdString();
    }
    ASSERT_EQ(admin.Execute(grant.arg(QStringLiteral("GRANT"), QStringLiteral("TO"))), 0);
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(w.call(conn), 0) << conn.lastError().Description.toStdString();
        EXPECT_EQ(landed(), 1);
        ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K = 100")), 0);
    }
}

} // namespace
