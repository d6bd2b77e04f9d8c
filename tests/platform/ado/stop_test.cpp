// A stop asked while a statement waits for the server (the user's stop button, a window's close:
// busy::askStop) ends the wait at once, long before the command's time-out: the statement is
// cancelled on the server, which says so, and the connection goes on; a server process that does
// not answer the cancel either (stopped: it takes the cancel only once it runs again) has its
// connection given up, with what it carried, and every later call on it fails at once.
#include "ado/connection.h"
#include "ado/recordset.h"
#include "waitcases.h"
#include "busy/busy.h"
#include "support/postgres/pgenv.h"
#include "support/processes/etat.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <signal.h>

using namespace ado;

namespace {

// Far beyond what a stop takes, far below the time-out: a hang guard, not a measure.
constexpr int kTimeoutSeconds = 300;
constexpr int kRows = 30;
constexpr int kBlock = 10;

class StopDuringAWait : public adotest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (K INT)"));
        exec(QStringLiteral("INSERT INTO T (K) SELECT g FROM generate_series(1, %1) g").arg(kRows));
        ASSERT_EQ(c.Open(db.connectionText()), 0) << c.lastError().Description.toStdString();
        ASSERT_EQ(c.setCommandTimeout(kTimeoutSeconds), 0);
        // The server's own limit lifted: only the stop ends a wait.
        ASSERT_EQ(c.Execute(QStringLiteral("SELECT set_config('statement_timeout', '0', false)")), 0);
        pid = PQbackendPID(c.handle());
        ASSERT_GT(pid, 0);
    }

    void TearDown() override
    {
        if (stopped)
            ::kill(pid_t(pid), SIGCONT);
        DbTest::TearDown();
    }

    // The server process of `c` stopped, for certain.
    void freeze()
    {
        ::kill(pid_t(pid), SIGSTOP);
        stopped = true;
        const QDeadlineTimer guard(std::chrono::seconds(30));
        while (test::processState(pid) != 'T' && !guard.hasExpired())
            QThread::msleep(1);
        ASSERT_EQ(test::processState(pid), 'T');
    }

    // Runs `call`, and asks a stop once its wait runs the program's events.
    int32_t stoppedDuring(const std::function<int32_t()>& call)
    {
        bool asked = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!asked && busy::inWaitEvents()) {
                asked = true;
                busy::askStop();
            }
        });
        probe.start(0);
        const int32_t rc = call();
        EXPECT_TRUE(asked) << "the call never waited";
        return rc;
    }

    // The first field of the first row of `sql`, read on a connection of the test's own.
    QString value(const QString& sql)
    {
        Recordset r;
        if (r.Open(sql, &other) != 0)
            return QStringLiteral("error: ") + other.lastError().Description;
        return r.fields().Item(0)->Value().toString();
    }

    Connection c;
    Connection other{};
    Recordset rs;
    int pid = 0;
    bool stopped = false;
};

using Case = adotest::WaitCase;
const std::vector<Case> kCases = adotest::waitCases(kRows, kBlock);

} // namespace

class StopOnAFrozenProcess : public StopDuringAWait, public ::testing::WithParamInterface<Case> {};

// The server's process stopped (kill -STOP): the stop is answered while it still is, the
// connection given up saying why, and once the process runs again it ends with what it carried
// (its transaction's row never lands).
TEST_P(StopOnAFrozenProcess, IsAnsweredWhileTheProcessStaysStoppedAndTheConnectionIsGivenUp)
{
    const Case& k = GetParam();
    ASSERT_NO_FATAL_FAILURE(k.before(c, rs));
    ASSERT_NO_FATAL_FAILURE(freeze());
    EXPECT_EQ(stoppedDuring([&] { return k.call(c, rs); }), err::Timeout) << c.lastError().Description.toStdString();
    EXPECT_EQ(test::processState(pid), 'T') << "answered only once the server's process ran again";
    const QString reason = c.lastError().Description;
    EXPECT_TRUE(reason.contains(QStringLiteral("user's request")) || reason.contains(QStringLiteral("l'utilisateur")))
        << reason.toStdString();
    // Given up: what is asked of it now fails at once, saying why.
    EXPECT_NE(c.Execute(QStringLiteral("SELECT 1")), 0);
    EXPECT_EQ(test::processState(pid), 'T');
    EXPECT_EQ(c.Close(), 0);
    ::kill(pid_t(std::exchange(stopped, false) ? pid : 0), SIGCONT);
    ASSERT_EQ(other.Open(db.connectionText()), 0);
    const QDeadlineTimer guard(std::chrono::seconds(60));
    while (value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)) != u"0"
           && !guard.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(pid)), u"0")
        << "the given-up session lived on";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 100")), u"0");
}

INSTANTIATE_TEST_SUITE_P(Statements, StopOnAFrozenProcess, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.what;
                             std::erase_if(name, [](char ch) { return ch == ' '; });
                             return name;
                         });

// The server answers, but the statement waits there (a lock another session holds): the stop
// cancels it on the server, which then no longer runs it, and the connection goes on.
TEST_F(StopDuringAWait, AStatementWaitingOnTheServerIsCancelledThereAndTheConnectionGoesOn)
{
    ASSERT_EQ(other.Open(db.connectionText()), 0);
    ASSERT_EQ(other.BeginTrans(), 0);
    ASSERT_EQ(other.Execute(QStringLiteral("LOCK TABLE T IN ACCESS EXCLUSIVE MODE")), 0);
    EXPECT_EQ(stoppedDuring([&] { return c.Execute(QStringLiteral("INSERT INTO T (K) VALUES (100)")); }), err::Timeout);
    const QString reason = c.lastError().Description;
    EXPECT_TRUE(reason.contains(QStringLiteral("user's request")) || reason.contains(QStringLiteral("l'utilisateur")))
        << reason.toStdString();
    EXPECT_EQ(other.RollbackTrans(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1").arg(pid)), u"idle");
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.Execute(QStringLiteral("INSERT INTO T (K) VALUES (101)")), 0) << c.lastError().Description.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(K::text, ',') FROM T WHERE K > 99")), u"101");
}
