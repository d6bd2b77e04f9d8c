// Sessions and connections against the fixture's server: login at connect time, modes,
// failures to connect, handle rules, reuse of the control connection.
#include "support/ftp/ftp_site.h"

#include <QTcpServer>

namespace {

using namespace inet;
using inettest::ServerTest;

// A port of 127.0.0.1 where nothing listens.
uint16_t deadPort()
{
    // Listening on port 0 makes the system pick a free port. The number has to be read before
    // close, because a closed QTcpServer reports port 0.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

class Modes : public ServerTest, public testing::WithParamInterface<bool> {};

// The same requests run with the data connection opened by either side, as the parameter chooses
// (true is passive). Results are checked straight on the disk, in the server's folder and in the
// downloads folder, so a fault in one direction of transfer cannot hide one in the other.
TEST_P(Modes, ConnectListGetPutOverOneControlConnection)
{
    writeFile(local("present.txt"), "hello");
    const Handle connection = connect(GetParam());
    ASSERT_NE(connection, Handle::None);

    FindData data;
    const Handle search = FtpFindFirstFile(connection, QStringLiteral("*.*"), data, 0, 0);
    ASSERT_NE(search, Handle::None) << GetLastError();
    EXPECT_EQ(data.fileName, "present.txt");
    EXPECT_EQ(data.fileSize, 5u);
    // present.txt is the only file there and FtpFindFirstFile has already delivered it, so the
    // first call for a next entry must report the end. The end is a failure with its own error
    // code, not a success with empty data.
    EXPECT_FALSE(InternetFindNextFile(search, data));
    EXPECT_EQ(GetLastError(), err::NoMoreFiles);
    EXPECT_TRUE(InternetCloseHandle(search));

    ASSERT_TRUE(FtpGetFile(connection, QStringLiteral("present.txt"), download("got.txt"), false, 0x80, 0, 0))
        << GetLastError();
    EXPECT_EQ(readFile(download("got.txt")), "hello");
    writeFile(download("up.bin"), pattern(70000));
    ASSERT_TRUE(FtpPutFile(connection, download("up.bin"), QStringLiteral("up.bin"), TransferTypeBinary, 0));
    EXPECT_EQ(readFile(local("up.bin")), pattern(70000));

    // Login, folder change, listing, download and upload: still the first control connection.
    EXPECT_EQ(connectionsOpened(connection), 1);
}

// Bool() runs the suite with false and then true; the lambda turns the value into a readable test
// name.
INSTANTIATE_TEST_SUITE_P(PassiveAndActive, Modes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Passive" : "Active"; });

using Connect = ServerTest;

TEST_F(Connect, WrongPasswordFailsAtConnectWithTheServerReply)
{
    {
        // The login happens inside InternetConnect, so a wrong password has to show here and not
        // at the first request on the connection.
        const Handle connection = InternetConnect(session_, site_.host, site_.port, site_.user,
                                                  site_.password + QStringLiteral("x"), ServiceFtp, 0, 0);
        EXPECT_EQ(connection, Handle::None);
        EXPECT_EQ(GetLastError(), err::InternetIncorrectPassword);
        uint32_t error = 0;
        QString text;
        ASSERT_TRUE(InternetGetLastResponseInfo(error, text));
        EXPECT_EQ(error, err::InternetIncorrectPassword);
        EXPECT_TRUE(text.startsWith(QStringLiteral("530"))) << text.toStdString();
        // The password sent is the right one with an x added, so this check catches either of them
        // in the text.
        EXPECT_FALSE(text.contains(site_.password)) << "the password must not reach the response text";
    }
}

TEST_F(Connect, NothingListeningGivesCannotConnect)
{
    // The host and the login are good and only the port is dead, so the error can come from
    // nothing but the connection attempt.
    EXPECT_EQ(InternetConnect(session_, QStringLiteral("127.0.0.1"), deadPort(), site_.user, site_.password,
                              ServiceFtp, FlagPassive, 0),
              Handle::None);
    EXPECT_EQ(GetLastError(), err::InternetCannotConnect);
}

TEST_F(Connect, ThroughAProxyThatDoesNotAnswer)
{
    // A session of its own, since the proxy is fixed when the session is opened. Opening succeeds
    // although nothing listens at the proxy's address; the failure comes at InternetConnect. The
    // server itself can be reached directly, so the refusal also shows that there is no silent
    // fallback to a direct connection.
    const Handle proxied = InternetOpen(QStringLiteral("FTP Client"), OpenTypeProxy,
                                        QStringLiteral("ftp://127.0.0.1:%1").arg(deadPort()));
    ASSERT_NE(proxied, Handle::None);
    EXPECT_EQ(InternetConnect(proxied, site_.host, site_.port, site_.user, site_.password, ServiceFtp,
                              FlagPassive, 0),
              Handle::None);
    EXPECT_EQ(GetLastError(), err::InternetCannotConnect);
    EXPECT_TRUE(InternetCloseHandle(proxied));
}

TEST_F(Connect, ThroughTheProxyEveryRequestWorks)
{
    writeFile(local("a.txt"), "par le proxy");
    // Three ways of writing the same proxy: as a URL, as an entry for the ftp protocol, and as a
    // bare host and port. Each must carry the whole run of requests.
    for (const QString& proxy : {QStringLiteral("ftp://127.0.0.1:%1"), QStringLiteral("ftp=127.0.0.1:%1"),
                                 QStringLiteral("127.0.0.1:%1")}) {
        const Handle proxied =
            InternetOpen(QStringLiteral("FTP Client"), OpenTypeProxy, proxy.arg(site_.proxyPort));
        ASSERT_NE(proxied, Handle::None);
        const Handle connection = InternetConnect(proxied, site_.host, site_.port, site_.user, site_.password,
                                                  ServiceFtp, FlagPassive, 0);
        ASSERT_NE(connection, Handle::None) << proxy.toStdString() << " error " << GetLastError();
        // This connection is made by InternetConnect directly, so the test's folder has to be set
        // here before short names such as a.txt can be found in it.
        ASSERT_TRUE(FtpSetCurrentDirectory(connection, remote()));
        FindData data;
        EXPECT_NE(FtpFindFirstFile(connection, QStringLiteral("*.txt"), data, 0, 0), Handle::None);
        EXPECT_EQ(data.fileName, "a.txt");
        ASSERT_TRUE(FtpGetFile(connection, QStringLiteral("a.txt"), download("a.txt"), false, 0, 0, 0));
        EXPECT_EQ(readFile(download("a.txt")), "par le proxy");
        ASSERT_TRUE(FtpPutFile(connection, download("a.txt"), QStringLiteral("b.txt"), 0, 0));
        EXPECT_EQ(readFile(local("b.txt")), "par le proxy");
        // Removes the upload, so that the next round's b.txt has to be created anew and cannot be
        // a leftover.
        EXPECT_TRUE(FtpDeleteFile(connection, QStringLiteral("b.txt")));
        // Closing the session also closes the connection and the search opened above, which is why
        // neither is closed by itself.
        EXPECT_TRUE(InternetCloseHandle(proxied));
    }
}

TEST_F(Connect, RefusesWhatIsNoFtpSessionOrServer)
{
    struct Case {
        uint32_t access;
        QString proxy;
        bool opens;
    };
    for (const Case& c : {Case{OpenTypeProxy, QString(), false}, Case{OpenTypeProxy, QStringLiteral("ftp://"), false},
                          Case{7, QString(), false}, Case{OpenTypeDirect, QString(), true},
                          Case{OpenTypeProxy, QStringLiteral("http=a:1 ftp=127.0.0.1:9"), true}}) {
        const Handle h = InternetOpen(QStringLiteral("FTP Client"), c.access, c.proxy);
        EXPECT_EQ(h != Handle::None, c.opens) << c.access << " " << c.proxy.toStdString();
        if (h != Handle::None)
            InternetCloseHandle(h);
        else
            EXPECT_EQ(GetLastError(), err::InvalidParameter);
    }
    // The server must be a plain host name or address. A path, a user part, a blank or a line end
    // inside it is refused; a line end matters most, since it would end an FTP command early.
    for (const QString& server : {QString(), QStringLiteral("a/b"), QStringLiteral("user@127.0.0.1"),
                                  QStringLiteral("127.0.0.1 x"), QStringLiteral("h\r\nx")}) {
        EXPECT_EQ(InternetConnect(session_, server, site_.port, site_.user, site_.password, ServiceFtp, 0, 0),
                  Handle::None);
        EXPECT_EQ(GetLastError(), err::InternetInvalidUrl) << server.toStdString();
    }
    // All arguments but the service are good, so the error belongs to the service number.
    EXPECT_EQ(InternetConnect(session_, site_.host, site_.port, site_.user, site_.password, 3, 0, 0), Handle::None);
    EXPECT_EQ(GetLastError(), err::InvalidParameter);
}

TEST_F(Connect, HandlesOfTheWrongKindOrClosedAreRefused)
{
    const Handle connection = connect();
    ASSERT_NE(connection, Handle::None);
    QString folder;
    // An open handle of the wrong kind and a closed handle give different errors. Here a session
    // stands where a connection is needed, below a connection where a session or a search is
    // needed; after the close the same calls report InvalidHandle.
    EXPECT_FALSE(FtpGetCurrentDirectory(session_, folder));
    EXPECT_EQ(GetLastError(), err::InternetIncorrectHandleType);
    EXPECT_FALSE(InternetSetStatusCallback(connection, [](Handle, quintptr, uint32_t, uint32_t) {}));
    EXPECT_EQ(GetLastError(), err::InternetIncorrectHandleType);

    // Closing the session closes its connections and their searches.
    writeFile(local("a.txt"), "a");
    writeFile(local("b.txt"), "b");
    FindData data;
    const Handle search = FtpFindFirstFile(connection, QStringLiteral("*.txt"), data, 0, 0);
    ASSERT_NE(search, Handle::None);
    EXPECT_FALSE(InternetFindNextFile(connection, data));
    EXPECT_EQ(GetLastError(), err::InternetIncorrectHandleType);
    // One close of the session ends the whole tree, so the search, the connection and the session
    // itself must each be refused afterwards.
    EXPECT_TRUE(InternetCloseHandle(session_));
    EXPECT_FALSE(InternetFindNextFile(search, data));
    EXPECT_EQ(GetLastError(), err::InvalidHandle);
    EXPECT_FALSE(FtpGetCurrentDirectory(connection, folder));
    EXPECT_EQ(GetLastError(), err::InvalidHandle);
    EXPECT_FALSE(InternetCloseHandle(connection));
    EXPECT_EQ(GetLastError(), err::InvalidHandle);
    EXPECT_FALSE(InternetCloseHandle(session_));
    // The handle is dead, so the fixture must not go on holding it.
    session_ = Handle::None;
    EXPECT_FALSE(InternetCloseHandle(Handle::None));
}

TEST_F(Connect, RefusedCommandsKeepTheControlConnection)
{
    writeFile(local("f.txt"), "x");
    const Handle connection = connect();
    ASSERT_NE(connection, Handle::None);
    // Four kinds of refusal in a row: delete, folder change, listing and download. A refused
    // folder change must leave the current folder alone, or the rename of f.txt below would not
    // find its file.
    EXPECT_FALSE(FtpDeleteFile(connection, QStringLiteral("missing")));
    EXPECT_FALSE(FtpSetCurrentDirectory(connection, QStringLiteral("missing")));
    FindData data;
    EXPECT_EQ(FtpFindFirstFile(connection, QStringLiteral("nothing/*.*"), data, 0, 0), Handle::None);
    EXPECT_FALSE(FtpGetFile(connection, QStringLiteral("missing"), download("m"), false, 0, 0, 0));
    EXPECT_TRUE(FtpRenameFile(connection, QStringLiteral("f.txt"), QStringLiteral("g.txt")));
    EXPECT_NE(FtpFindFirstFile(connection, QStringLiteral("g.txt"), data, 0, 0), Handle::None);
    // Still one control connection, so no refusal was answered by dropping it and logging in
    // again.
    EXPECT_EQ(connectionsOpened(connection), 1);
}

TEST(Platform, AnswersAsAnOnlineMachineWithVersionOnePointTwo)
{
    uint32_t major = 0, minor = 0, flags = 0;
    EXPECT_TRUE(InternetQueryVersion(major, minor));
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 2u);
    EXPECT_TRUE(InternetAutodial(1));
    EXPECT_TRUE(InternetGetConnectedState(flags));
    // Only the LAN bit is tested; other bits may be set beside it.
    EXPECT_TRUE(flags & ConnectionLan);
    EXPECT_TRUE(InternetAutodialHangup(0));
}

} // namespace
