// Bounded waits: servers that fall silent at each step end the call with 12002 after the
// time-out, events keep running meanwhile, and a listing that never ends is refused.
#include "inet/ftp.h"
#include "support/ftp/scripted_server.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace inet;
using inettest::ScriptedFtpServer;

// In milliseconds, since it is compared with QElapsedTimer. It is long enough to measure and short
// enough that several time-outs in one test stay quick.
constexpr uint32_t shortLimit = 400;

// Each test gets its own session with both limits shortened, and its own temporary directory. A
// test that must outlast the short limits raises one of them before it connects.
class Waits : public testing::Test {
protected:
    void SetUp() override
    {
        session_ = InternetOpen(QStringLiteral("FTP Client"), OpenTypeDirect);
        ASSERT_NE(session_, Handle::None);
        // Set on the session before any connection is made, because a connection starts out with
        // the limits of its session.
        ASSERT_TRUE(InternetSetOption(session_, OptionConnectTimeout, shortLimit));
        ASSERT_TRUE(InternetSetOption(session_, OptionReceiveTimeout, shortLimit));
    }
    void TearDown() override { InternetCloseHandle(session_); }

    // Connects to the loopback port the server reports. It asserts nothing, so tests can expect
    // failure: they compare the result with Handle::None and then read GetLastError.
    Handle connect(const ScriptedFtpServer& server) const
    {
        return InternetConnect(session_, QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("u"),
                               QStringLiteral("p"), ServiceFtp, FlagPassive, 0);
    }

    Handle session_ = Handle::None;
    QTemporaryDir local_;
};

TEST(WaitOptions, DefaultsAreThePlatformsAndBelongToSessionsAndConnections)
{
    const Handle session = InternetOpen(QStringLiteral("FTP Client"), OpenTypeDirect);
    uint32_t ms = 0;
    ASSERT_TRUE(InternetQueryOption(session, OptionConnectTimeout, ms));
    EXPECT_EQ(ms, 60'000u);
    ASSERT_TRUE(InternetQueryOption(session, OptionReceiveTimeout, ms));
    EXPECT_EQ(ms, 30'000u);
    EXPECT_TRUE(InternetSetOption(session, OptionReceiveTimeout, 1234));
    ASSERT_TRUE(InternetQueryOption(session, OptionReceiveTimeout, ms));
    EXPECT_EQ(ms, 1234u);
    // An option number the layer doesn't know is refused with its own error code.
    EXPECT_FALSE(InternetSetOption(session, 99, 1));
    EXPECT_EQ(GetLastError(), err::InternetInvalidOption);
    EXPECT_FALSE(InternetSetOption(Handle(0xBAD), OptionReceiveTimeout, 1));
    InternetCloseHandle(session);
}

// Every block has its own server and leaves its connection open; the session they hang on is
// closed in TearDown.
TEST_F(Waits, EachSilentStepEndsWithTheTimeOut)
{
    // The greeting, a reply after login, the rest of a file: none comes.
    {
        ScriptedFtpServer server(ScriptedFtpServer::Script::Silent);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(connect(server), Handle::None);
        EXPECT_EQ(GetLastError(), err::InternetTimeout);
        // The lower bound shows that the call really waited: a connection refused at once would
        // also return Handle::None, but in far less than 400 ms.
        EXPECT_GE(clock.elapsed(), qint64(shortLimit));
    }
    {
        ScriptedFtpServer server(ScriptedFtpServer::Script::MuteAfterLogin);
        const Handle connection = connect(server);
        ASSERT_NE(connection, Handle::None) << GetLastError();
        EXPECT_FALSE(FtpDeleteFile(connection, QStringLiteral("a.txt")));
        EXPECT_EQ(GetLastError(), err::InternetTimeout);
    }
    {
        ScriptedFtpServer server(ScriptedFtpServer::Script::StallingFile);
        const Handle connection = connect(server);
        ASSERT_NE(connection, Handle::None) << GetLastError();
        const QString target = local_.filePath(QStringLiteral("file.bin"));
        EXPECT_FALSE(FtpGetFile(connection, QStringLiteral("file.bin"), target, false, 0x80, FlagReload, 0));
        EXPECT_EQ(GetLastError(), err::InternetTimeout);
        EXPECT_FALSE(QFile::exists(target)) << "half a file took the name";
    }
    {
        ScriptedFtpServer server(ScriptedFtpServer::Script::StallingFile);
        const Handle connection = connect(server);
        ASSERT_NE(connection, Handle::None) << GetLastError();
        const Handle file = FtpOpenFile(connection, QStringLiteral("file.bin"), GenericRead, TransferTypeBinary, 0);
        ASSERT_NE(file, Handle::None) << GetLastError();
        QByteArray block(64 * 1024, '\0');
        uint32_t read = 0;
        bool ok = true;
        qsizetype total = 0;
        // Success with zero bytes read is the end of the file and leaves the loop with ok still
        // true, which fails the check below. Only a failed read ends the loop with ok false, as a
        // stalled transfer must.
        while (ok) {
            ok = InternetReadFile(file, block.data(), uint32_t(block.size()), read);
            if (ok && read == 0)
                break;
            total += read;
        }
        EXPECT_FALSE(ok) << "a stalled read ended as if the file were whole";
        EXPECT_EQ(GetLastError(), err::InternetTimeout);
        InternetCloseHandle(file);
    }
}

TEST_F(Waits, AConnectionTakesTheLimitsOfItsSessionAndItsOwn)
{
    ScriptedFtpServer server(ScriptedFtpServer::Script::MuteAfterLogin);
    // The session gets 5000 ms and the connection later 400 ms, far enough apart for the elapsed
    // time to tell which limit ended the wait.
    ASSERT_TRUE(InternetSetOption(session_, OptionReceiveTimeout, 5000));
    const Handle connection = connect(server);
    ASSERT_NE(connection, Handle::None) << GetLastError();
    uint32_t ms = 0;
    ASSERT_TRUE(InternetQueryOption(connection, OptionReceiveTimeout, ms));
    EXPECT_EQ(ms, 5000u);
    ASSERT_TRUE(InternetSetOption(connection, OptionReceiveTimeout, shortLimit));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(FtpCreateDirectory(connection, QStringLiteral("d")));
    EXPECT_EQ(GetLastError(), err::InternetTimeout);
    // About 400 ms is expected. Had the limit taken from the session still applied, the wait would
    // have lasted at least 5000 ms.
    EXPECT_LT(clock.elapsed(), 5000) << "the connection's own limit was not used";
}

TEST_F(Waits, EventsRunWhileTheLayerWaitsAndMayCloseTheHandle)
{
    ScriptedFtpServer server(ScriptedFtpServer::Script::Silent);
    // Raised so that the connect limit cannot end the wait first: the handle is closed after about
    // 5 × 20 = 100 ms.
    ASSERT_TRUE(InternetSetOption(session_, OptionConnectTimeout, 20'000));
    int ticks = 0;
    QTimer timer;
    // The slot can only run if events are processed inside the blocking connect below, as nothing
    // else here runs an event loop. Testing for exactly 5 closes the session once, even if further
    // ticks arrive before the call returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 5)
            InternetCloseHandle(session_); // the user gave up: the call stops at its next step
    });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(connect(server), Handle::None);
    // Cancelled, not timed out: this error separates a closed handle from a limit that ran out.
    EXPECT_EQ(GetLastError(), err::InternetOperationCancelled);
    EXPECT_GE(ticks, 5);
    EXPECT_LT(clock.elapsed(), 20'000);
}

TEST_F(Waits, AListingThatNeverEndsIsRefused)
{
    ScriptedFtpServer server(ScriptedFtpServer::Script::EndlessList);
    // Raised well above the short limit, so that the refusal comes from the amount of data and not
    // from a pause in it.
    ASSERT_TRUE(InternetSetOption(session_, OptionReceiveTimeout, 20'000));
    const Handle connection = connect(server);
    ASSERT_NE(connection, Handle::None) << GetLastError();
    FindData data;
    EXPECT_EQ(FtpFindFirstFile(connection, QStringLiteral("*.*"), data, 0, 0), Handle::None);
    // The error tells a listing that grew too large from one that stalled, which would give
    // InternetTimeout.
    EXPECT_EQ(GetLastError(), err::NotEnoughMemory);
}

} // namespace
