// A server that stops answering, or restarts, played by a relay in front of the fixture's
// server: every wait ends with the command time-out, a connection the server no longer serves
// fails at once, and a new one works. While a statement waits the program's events run, and
// what they ask of the same connection is refused at once.
#include "ado/connection.h"
#include "ado/recordset.h"
#include "waitcases.h"
#include "support/postgres/pgenv.h"
#include "support/postgres/relay.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <vector>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace ado;

namespace {

constexpr int kTimeout = 2; // seconds
// A hang check, not a speed check: the time-out, the cancel's grace and plenty to spare.
constexpr qint64 kBoundMs = (kTimeout + 8) * 1000;
constexpr int kRows = 30;
constexpr int kBlock = 10;

class ThroughRelay : public adotest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (K INT)"));
        for (int k = 1; k <= kRows; ++k)
            exec(QStringLiteral("INSERT INTO T (K) VALUES (%1)").arg(k));
        ASSERT_TRUE(relay.ok());
        ASSERT_EQ(far.Open(relay.through(db.connectionText())), 0) << far.lastError().Description.toStdString();
        ASSERT_EQ(far.setCommandTimeout(kTimeout), 0);
    }

    // Runs the call and gives its error number; `ms` gets how long it took.
    static int32_t timed(const std::function<int32_t()>& call, qint64& ms)
    {
        QElapsedTimer t;
        t.start();
        const int32_t rc = call();
        ms = t.elapsed();
        return rc;
    }

    adotest::Relay relay{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
    Connection far; // through the relay
    Recordset rs;   // on far
};

using Frozen = adotest::WaitCase;
const std::vector<Frozen> kFrozen = adotest::waitCases(kRows, kBlock);

TEST_F(ThroughRelay, AFrozenServerTimesOutThenTheConnectionFailsAtOnce)
{
    for (const Frozen& f : kFrozen) {
        SCOPED_TRACE(f.what);
        Connection c;
        ASSERT_EQ(c.Open(relay.through(db.connectionText())), 0);
        ASSERT_EQ(c.setCommandTimeout(kTimeout), 0);
        Recordset r;
        f.before(c, r);
        relay.freeze();
        qint64 ms = 0;
        EXPECT_EQ(timed([&] { return f.call(c, r); }, ms), err::Timeout) << c.lastError().Description.toStdString();
        EXPECT_GE(ms, kTimeout * 1000 - 100);
        EXPECT_LT(ms, kBoundMs);
        const QString raison = c.lastError().Description;
        EXPECT_TRUE(raison.contains(QStringLiteral("127.0.0.1:") + QString::number(relay.port()))) << raison.toStdString();
        // The server missed the cancel too: the connection is given up, not waited on again,
        // and what fails on it later fails for that reason, never for "no connection to the
        // server", which reads as a network fault.
        const std::function<int32_t()> apres[] = {
            [&] { return c.Execute(QStringLiteral("SELECT 1")); },
            [&] {
                Recordset autre;
                return autre.Open(QStringLiteral("SELECT K FROM T"), &c);
            },
        };
        for (const auto& appel : apres) {
            EXPECT_EQ(timed(appel, ms), err::Timeout) << c.lastError().Description.toStdString();
            EXPECT_LT(ms, kTimeout * 1000);
            EXPECT_EQ(c.lastError().Description, raison);
        }
        EXPECT_EQ(timed([&] { return c.Close(); }, ms), 0);
        EXPECT_LT(ms, kTimeout * 1000);
        relay.thaw();
    }
}

TEST_F(ThroughRelay, AStatementPastTheTimeOutIsCancelledAndTheConnectionGoesOn)
{
    // The server's own limit lifted: the cancel is ours.
    ASSERT_EQ(far.Execute(QStringLiteral("SELECT set_config('statement_timeout', '0', false)")), 0);
    qint64 ms = 0;
    EXPECT_EQ(timed([&] { return far.Execute(QStringLiteral("SELECT pg_sleep(30)")); }, ms), err::Timeout);
    EXPECT_LT(ms, kBoundMs);
    EXPECT_EQ(far.Execute(QStringLiteral("INSERT INTO T (K) VALUES (100)")), 0)
        << far.lastError().Description.toStdString();
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT COUNT(*) FROM T"), &far), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), kRows + 1);
}

TEST_F(ThroughRelay, WhileAStatementWaitsTimersRunAndTheConnectionRefusesWhatTheyAsk)
{
    ASSERT_EQ(far.Execute(QStringLiteral("SELECT set_config('statement_timeout', '0', false)")), 0);
    int ticks = 0;
    std::vector<int32_t> nested;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks != 3)
            return;
        Recordset other;
        nested = {far.Execute(QStringLiteral("INSERT INTO T (K) VALUES (200)")), far.BeginTrans(),
                  other.Open(QStringLiteral("SELECT K FROM T"), &far), far.Close()};
    });
    timer.start();
    qint64 ms = 0;
    EXPECT_EQ(timed([&] { return far.Execute(QStringLiteral("SELECT pg_sleep(30)")); }, ms), err::Timeout);
    timer.stop();
    EXPECT_LT(ms, kBoundMs);
    EXPECT_GE(ticks, 10) << "about twenty in the 2 seconds of the time-out";
    EXPECT_EQ(nested, std::vector<int32_t>(4, err::StillExecuting));
    // The time-out names the server that did not answer.
    EXPECT_TRUE(far.lastError().Description.contains(QStringLiteral("127.0.0.1:%1").arg(relay.port())))
        << far.lastError().Description.toStdString();
    // The waiting statement's connection goes on as it was: open, no transaction, nothing written.
    EXPECT_TRUE(far.isOpen());
    EXPECT_FALSE(far.inTransaction());
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 200"), &far), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 0);
}

TEST_F(ThroughRelay, ConnectingToAFrozenServerEndsWithTheConnectTimeout)
{
    relay.freeze();
    Connection c;
    qint64 ms = 0;
    EXPECT_EQ(timed([&] { return c.Open(relay.through(db.connectionText()) + QStringLiteral("Connect Timeout=2;")); },
                    ms),
              err::Unspecified);
    EXPECT_LT(ms, kBoundMs);
    EXPECT_FALSE(c.isOpen());
}

TEST_F(ThroughRelay, AfterARestartTheCallsFailAtOnceAndANewConnectionWorks)
{
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT K FROM T"), &far), 0);
    relay.dropAll();
    for (int i = 0; i < 2; ++i) {
        qint64 ms = 0;
        EXPECT_NE(timed([&] { return far.Execute(QStringLiteral("SELECT 1")); }, ms), 0);
        EXPECT_LT(ms, kTimeout * 1000);
    }
    EXPECT_EQ(rs.Close(), 0);
    EXPECT_EQ(far.Close(), 0);
    ASSERT_EQ(far.Open(relay.through(db.connectionText())), 0) << far.lastError().Description.toStdString();
    EXPECT_EQ(far.Execute(QStringLiteral("INSERT INTO T (K) VALUES (100)")), 0);
}

TEST_F(ThroughRelay, ADeadNetworkPathEndsTheConnection)
{
    // The kernel probes an idle peer within a minute (its own default waits two hours) and
    // gives up on data left unacknowledged (by default it never does).
    const int fd = PQsocket(far.handle());
    const auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        return ::getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_GT(option(IPPROTO_TCP, TCP_KEEPIDLE), 0);
    EXPECT_LE(option(IPPROTO_TCP, TCP_KEEPIDLE), 60);
    EXPECT_GT(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 0);
}

} // namespace
