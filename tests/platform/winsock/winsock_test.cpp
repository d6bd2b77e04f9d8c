// The Winsock stand-in against peers on 127.0.0.1: states, events, refusals, data both ways.
#include "support/smtp/wstest.h"

#include "winsock/winsock.h"

#include <gtest/gtest.h>

#include <QHostAddress>

using namespace winsock;
using wstest::EventLog;
using wstest::LocalPeer;
using wstest::waitUntil;

namespace {

// A resolver that knows a fixed table of names.
Winsock::Resolver tableResolver(QMap<QString, QList<QHostAddress>> table, QStringList* asked = nullptr)
{
    // The table is copied into the resolver, but `asked` is only pointed to and must outlive the
    // control's use of it.
    return [table, asked](const QString& host, std::function<void(QList<QHostAddress>)> done) {
        if (asked)
            *asked << host;
        // An unknown name yields an empty list, which the control reports as host not found. The
        // answer is given before the resolver returns, so the control has to accept one that
        // early.
        done(table.value(host));
    };
}

// Connects `ws` to `peer` and waits for the Connect event.
void connectTo(Winsock& ws, LocalPeer& peer, const EventLog& log)
{
    // `log` must already be attached to `ws`, or the Connect event is missed. A failed ASSERT here
    // leaves this helper, not the test that called it.
    ASSERT_TRUE(ws.Connect("127.0.0.1", peer.port()).ok());
    ASSERT_TRUE(waitUntil([&] { return log.has("Connect"); }));
    ASSERT_NE(peer.accepted(), nullptr);
}

// Reads what `remote` receives into `got` until `done` holds; false when nothing more arrived
// within a wait's bound. A busy machine moves a large send slowly, but it moves.
bool readWhileArriving(QTcpSocket* remote, QByteArray& got, const std::function<bool()>& done)
{
    // Each round starts a new wait, so the bound limits a stall and not the whole transfer.
    for (;;) {
        const qsizetype before = got.size();
        // Data is read before `done` is asked, so the condition sees the latest bytes. Any growth
        // of `got` also ends the wait, which lets the loop start a fresh one.
        if (!waitUntil([&] {
                got += remote->readAll();
                return done() || got.size() != before;
            }))
            return false;
        if (done())
            return true;
    }
}

} // namespace

TEST(WinsockConnect, ToAddress_ReachesConnectedWithPortsAndOneConnectEvent)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    ASSERT_TRUE(ws.Connect("127.0.0.1", peer.port()).ok());
    // The event comes from the event loop, never from inside Connect.
    EXPECT_TRUE(log.events.isEmpty());
    // A numeric address needs no lookup, so the state is already past resolution when Connect
    // returns.
    EXPECT_EQ(ws.State(), sckHostResolved);

    ASSERT_TRUE(waitUntil([&] { return ws.State() == sckConnected; }));
    // Comparing the whole list also catches a second Connect or a stray event.
    EXPECT_EQ(log.events, QStringList{"Connect"});
    EXPECT_EQ(ws.RemoteHost(), "127.0.0.1");
    EXPECT_EQ(ws.RemotePort(), peer.port());
    ASSERT_NE(peer.accepted(), nullptr);
    // The control's own port must be the one the peer sees at the far end of the connection.
    EXPECT_EQ(ws.LocalPort(), peer.accepted()->peerPort());
}

TEST(WinsockConnect, ToName_ResolvesFirstAndPrefersAnIPv4Address)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    QStringList asked;
    // The IPv6 address comes first but is never tried: only 127.0.0.1 is reached.
    ws.setResolver(tableResolver({{"mail.vora.test", {QHostAddress("::1"), QHostAddress(QHostAddress::LocalHost)}}},
                                 &asked));
    ws.setRemoteHost("mail.vora.test");
    ws.setRemotePort(peer.port());
    ASSERT_TRUE(ws.Connect().ok());
    // The table resolver has already answered by now, yet the state still says resolving: the
    // answer is acted on later, from the event loop.
    EXPECT_EQ(ws.State(), sckResolvingHost);
    ASSERT_TRUE(waitUntil([&] { return log.has("Connect"); }));
    EXPECT_EQ(asked, QStringList{"mail.vora.test"});
    EXPECT_EQ(ws.State(), sckConnected);
    // The name that was asked for stays in RemoteHost; the resolved address does not replace it.
    EXPECT_EQ(ws.RemoteHost(), "mail.vora.test");
}

// Failures met after Connect returned: the Error event with the control's number, State 9.
struct ConnectFailure {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* host;
    // False picks a port where nobody listens, which is what brings about the refusal.
    bool portOpen;
    int32_t number;
    bool systemResolver = false; // the system's resolution instead of the test's table
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ConnectFailure& c, std::ostream* os)
{
    *os << c.name;
}

class WinsockConnectFailure : public testing::TestWithParam<ConnectFailure> {};

TEST_P(WinsockConnectFailure, RaisesErrorEventAndEndsInErrorState)
{
    const ConnectFailure& c = GetParam();
    Winsock ws;
    ws.setObjectName("socCourriel");
    ws.setResolver(tableResolver({{"localhost.vora.test", {QHostAddress(QHostAddress::LocalHost)}}}));
    // A null resolver puts the control back on the system's own resolution.
    if (c.systemResolver)
        ws.setResolver(nullptr);
    EventLog log(ws);
    LocalPeer peer;
    const quint16 port = c.portOpen ? peer.port() : wstest::closedPort();

    // Connect succeeds even for an empty host or a closed port; the failure arrives later, as an
    // event.
    ASSERT_TRUE(ws.Connect(c.host, port).ok());
    EXPECT_TRUE(log.events.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !log.events.isEmpty(); }));
    EXPECT_EQ(log.events, QStringList{QStringLiteral("Error %1").arg(c.number)});
    EXPECT_EQ(ws.State(), sckError);
    EXPECT_EQ(log.errorNumber, c.number);
    EXPECT_EQ(log.errorDescription, describe(c.number));
    EXPECT_FALSE(log.errorDescription.isEmpty());
    // The scode is the number in the low half under 0x800A: 10061 is 0x274D, so a refused
    // connection gives 0x800A274D.
    EXPECT_EQ(static_cast<uint32_t>(log.errorScode), 0x800A0000u | static_cast<uint32_t>(c.number));
    // The source passed with the error is the control's object name.
    EXPECT_EQ(log.errorSource, "socCourriel");
    // Sending after the failure is refused at once.
    EXPECT_EQ(ws.SendData(QStringLiteral("x")).number, sckWrongProtocol);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinsockConnectFailure,
    testing::Values(ConnectFailure{"UnknownHost", "nowhere.vora.test", true, sckHostNotFound},
                    ConnectFailure{"EmptyHost", "", true, sckHostNotFound},
                    // An empty name is refused by the system's resolution without asking anyone.
                    ConnectFailure{"EmptyHostSystemResolver", "  ", true, sckHostNotFound, true},
                    ConnectFailure{"RefusedByAddress", "127.0.0.1", false, sckConnectionRefused},
                    ConnectFailure{"RefusedByName", "localhost.vora.test", false, sckConnectionRefused}),
    [](const testing::TestParamInfo<ConnectFailure>& info) { return std::string(info.param.name); });

TEST(WinsockConnect, LocalPortSetBeforehandIsThePortConnectedFrom)
{
    LocalPeer peer;
    // A port with no listener, so the control can bind it as its own end of the connection.
    const quint16 from = wstest::closedPort();
    Winsock ws;
    EventLog log(ws);
    ws.setLocalPort(from);
    connectTo(ws, peer, log);
    EXPECT_EQ(peer.accepted()->peerPort(), from);
    EXPECT_EQ(ws.LocalPort(), from);
}

TEST(WinsockConnect, AfterAFailureCloseLetsTheControlConnectAgain)
{
    Winsock ws;
    EventLog log(ws);
    ASSERT_TRUE(ws.Connect("127.0.0.1", wstest::closedPort()).ok());
    ASSERT_TRUE(waitUntil([&] { return ws.State() == sckError; }));
    // The error state blocks a new attempt until Close resets it. This refusal comes back as a
    // status and adds nothing to the log checked at the end.
    EXPECT_EQ(ws.Connect().number, sckInvalidOp);

    ws.Close();
    EXPECT_EQ(ws.State(), sckClosed);
    LocalPeer peer;
    ASSERT_TRUE(ws.Connect("127.0.0.1", peer.port()).ok());
    ASSERT_TRUE(waitUntil([&] { return ws.State() == sckConnected; }));
    EXPECT_EQ(log.events, (QStringList{"Error 10061", "Connect"}));
}

TEST(WinsockConnect, CloseDuringResolutionDropsTheLateAnswer)
{
    std::function<void(QList<QHostAddress>)> pending;
    Winsock ws;
    EventLog log(ws);
    // The resolver keeps the callback instead of calling it, so the test decides when the answer
    // comes.
    ws.setResolver([&](const QString&, std::function<void(QList<QHostAddress>)> done) { pending = std::move(done); });
    ASSERT_TRUE(ws.Connect("slow.vora.test", 25).ok());
    ASSERT_TRUE(pending);
    ws.Close();
    // An empty answer would normally raise host not found and leave the error state; after Close
    // it must do neither.
    pending({});
    // Lets queued events run first, so an empty log means that nothing was raised and not that it
    // was still waiting.
    wstest::drainEvents();
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(ws.State(), sckClosed);
}

TEST(WinsockConnect, AnswerForAnEarlierAttemptIsIgnored)
{
    QList<std::function<void(QList<QHostAddress>)>> pending;
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    ws.setResolver([&](const QString&, std::function<void(QList<QHostAddress>)> done) { pending << std::move(done); });
    ASSERT_TRUE(ws.Connect("first.vora.test", peer.port()).ok());
    ws.Close();
    ASSERT_TRUE(ws.Connect("second.vora.test", peer.port()).ok());
    // One callback per attempt: the first belongs to the closed attempt, the second to the current
    // one.
    ASSERT_EQ(pending.size(), 2);

    pending[0]({}); // "not found" for the abandoned attempt
    wstest::drainEvents();
    EXPECT_TRUE(log.events.isEmpty());
    // The control is resolving again when the old answer comes, so its state alone cannot tell
    // that answer from the right one; it must know which attempt the answer belongs to.
    EXPECT_EQ(ws.State(), sckResolvingHost);
    pending[1]({QHostAddress(QHostAddress::LocalHost)});
    ASSERT_TRUE(waitUntil([&] { return !log.events.isEmpty(); }));
    EXPECT_EQ(log.events, QStringList{"Connect"});
}

// Refusals that come back from the method itself, with no event.
TEST(WinsockRefusals, WrongStateOrValueIsRefusedAtOnce)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    QString text;
    QByteArray bytes;

    EXPECT_EQ(ws.SendData(QStringLiteral("HELO")).number, sckWrongProtocol);
    EXPECT_EQ(ws.SendData(QByteArray("HELO")).number, sckWrongProtocol);
    EXPECT_EQ(ws.GetData(text).number, sckWrongProtocol);
    EXPECT_EQ(ws.GetData(bytes).number, sckWrongProtocol);
    // 0 and 65536 lie just outside the valid TCP ports, 1 to 65535.
    EXPECT_EQ(ws.Connect("127.0.0.1", 0).number, sckInvalidPropertyValue);
    EXPECT_EQ(ws.Connect("127.0.0.1", 65536).number, sckInvalidPropertyValue);
    // UDP is refused and the protocol stays TCP, while setting TCP again is accepted.
    EXPECT_EQ(ws.setProtocol(sckUDPProtocol).number, sckInvalidPropertyValue);
    EXPECT_EQ(ws.Protocol(), sckTCPProtocol);
    EXPECT_TRUE(ws.setProtocol(sckTCPProtocol).ok());
    EXPECT_EQ(ws.State(), sckClosed);

    connectTo(ws, peer, log);
    // A refused call must leave the live connection as it was, hence the state check after it.
    EXPECT_EQ(ws.Connect("127.0.0.1", peer.port()).number, sckInvalidOp);
    EXPECT_EQ(ws.Listen().number, sckInvalidOp);
    EXPECT_EQ(ws.State(), sckConnected);
    wstest::drainEvents();
    EXPECT_EQ(log.events, QStringList{"Connect"});
}

TEST(WinsockSend, TextGoesAsWindows1252AndOneSendCompleteFollows)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    connectTo(ws, peer, log);

    ASSERT_TRUE(ws.SendData(QStringLiteral("Été 5€ – ok\r\n")).ok());
    // É, é, € and the dash become the single bytes C9, E9, 80 and 96. The last two have no place
    // in Latin-1, so they show that Windows-1252 is used.
    const QByteArray expected("\xC9t\xE9 5\x80 \x96 ok\r\n");
    EXPECT_EQ(peer.readAtLeast(expected.size()), expected);
    ASSERT_TRUE(waitUntil([&] { return log.has("SendComplete"); }));
    EXPECT_EQ(log.events, (QStringList{"Connect", "SendComplete"}));
}

TEST(WinsockSend, EveryPieceArrivesInOrderAndEmptyDataStillCompletes)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    connectTo(ws, peer, log);

    ASSERT_TRUE(ws.SendData(QByteArray("mail from: <a@vora.test>\r\n")).ok());
    ASSERT_TRUE(ws.SendData(QByteArray("rcpt to: <b@vora.test>\r\n")).ok());
    ASSERT_TRUE(waitUntil([&] { return log.has("SendComplete"); }));
    // The two commands are 26 and 24 bytes long, 50 together, so this waits for both before
    // comparing their order.
    EXPECT_EQ(peer.readAtLeast(50), QByteArray("mail from: <a@vora.test>\r\nrcpt to: <b@vora.test>\r\n"));

    log.events.clear();
    // There are no bytes to move, yet the event must still come, and from the event loop: the log
    // is empty just after the call.
    ASSERT_TRUE(ws.SendData(QString()).ok());
    EXPECT_TRUE(log.events.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return log.has("SendComplete"); }));
    EXPECT_EQ(log.events, QStringList{"SendComplete"});
}

TEST(WinsockSend, SendCompleteComesOnlyWhenEverythingHasLeft)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    connectTo(ws, peer, log);
    QTcpSocket* remote = peer.accepted();

    // More than the system's buffers hold: the control must keep feeding it.
    const QByteArray big(32 * 1024 * 1024, 'x');
    ASSERT_TRUE(ws.SendData(big).ok());
    QByteArray got;
    // The peer has to keep reading during the wait, or full buffers would stop the sender and
    // SendComplete would not come.
    ASSERT_TRUE(readWhileArriving(remote, got, [&] { return log.has("SendComplete"); }));
    // Closing right after the event loses nothing: it was all handed over.
    ws.Close();
    // Bytes handed to the system may still be on their way, so reading goes on until the peer is
    // disconnected and has nothing left; a disconnected socket can still hold unread data.
    ASSERT_TRUE(readWhileArriving(remote, got, [&] {
        return remote->state() == QAbstractSocket::UnconnectedState && remote->bytesAvailable() == 0;
    }));
    EXPECT_EQ(got.size(), big.size());
    EXPECT_EQ(log.events.count("SendComplete"), 1);
}

TEST(WinsockReceive, PiecesAccumulateUntilGetDataTakesThem)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    connectTo(ws, peer, log);

    peer.write("220 first\r\n");
    // The event carries the total unread, not the size of the new piece: 11 bytes here, then 9
    // more make 20 below.
    ASSERT_TRUE(waitUntil([&] { return log.has("DataArrival 11"); }));
    peer.write("250-\xE9t\xE9\r\n");
    ASSERT_TRUE(waitUntil([&] { return log.has("DataArrival 20"); }));

    QString text;
    ASSERT_TRUE(ws.GetData(text).ok());
    EXPECT_EQ(text, QStringLiteral("220 first\r\n250-été\r\n"));
    // Taken once: the next read finds nothing, still without error while connected.
    ASSERT_TRUE(ws.GetData(text).ok());
    // The empty result replaces the text left from the read before.
    EXPECT_EQ(text, QString());

    peer.write("\x01\x02");
    // The count starts again once GetData has emptied the buffer, so this is 2 and not 22.
    ASSERT_TRUE(waitUntil([&] { return log.has("DataArrival 2"); }));
    QByteArray bytes;
    ASSERT_TRUE(ws.GetData(bytes).ok());
    EXPECT_EQ(bytes, QByteArray("\x01\x02"));
}

TEST(WinsockClose, PeerCloseRaisesCloseAndLeavesItsLastWordsReadable)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    connectTo(ws, peer, log);

    peer.write("221 bye\r\n");
    // disconnectFromHost sends what is still waiting to be written before it closes, so the last
    // line is not lost.
    peer.accepted()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return log.has("Close"); }));
    EXPECT_EQ(ws.State(), sckClosing);
    EXPECT_EQ(log.events.last(), "Close");
    // Qt reports a peer's close as a socket error; the control must turn it into Close and raise
    // no Error.
    EXPECT_FALSE(log.events.join(',').contains("Error"));

    QString text;
    ASSERT_TRUE(ws.GetData(text).ok());
    EXPECT_EQ(text, "221 bye\r\n");
    // After the peer's close, reading still works but sending is refused; after the control's own
    // Close, reading is refused too.
    EXPECT_EQ(ws.SendData(QStringLiteral("quit\r\n")).number, sckWrongProtocol);

    ws.Close();
    EXPECT_EQ(ws.State(), sckClosed);
    EXPECT_EQ(ws.GetData(text).number, sckWrongProtocol);
}

TEST(WinsockClose, OwnCloseRaisesNoEventAndDropsUnreadData)
{
    LocalPeer peer;
    Winsock ws;
    EventLog log(ws);
    connectTo(ws, peer, log);
    peer.write("unread");
    // Makes sure the data has reached the control, so that Close really has something unread to
    // drop.
    ASSERT_TRUE(waitUntil([&] { return log.has("DataArrival 6"); }));

    ws.Close();
    EXPECT_EQ(ws.State(), sckClosed);
    QTcpSocket* remote = peer.accepted();
    // Waiting for the peer to see the close, then draining events, gives a wrongly raised Close
    // time to reach the log.
    ASSERT_TRUE(waitUntil([&] { return remote->state() == QAbstractSocket::UnconnectedState; }));
    wstest::drainEvents();
    EXPECT_EQ(log.events, (QStringList{"Connect", "DataArrival 6"}));
    QString text;
    EXPECT_EQ(ws.GetData(text).number, sckWrongProtocol);
}

TEST(WinsockListen, FreePortIsChosenReachableAndGivenBackByClose)
{
    Winsock ws;
    // Port 0 asks the system for a free port; LocalPort then gives the one it chose.
    ws.setLocalPort(0);
    ASSERT_TRUE(ws.Listen().ok());
    EXPECT_EQ(ws.State(), sckListening);
    const int32_t port = ws.LocalPort();
    ASSERT_GT(port, 0);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(ws.Listen().number, sckInvalidOp);

    ws.Close();
    EXPECT_EQ(ws.State(), sckClosed);
    QTcpServer again;
    // Binding the same port again works only if Close has released the listener.
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
}

TEST(WinsockListen, PortInUseIsRefusedWithAddressInUse)
{
    LocalPeer holder;
    Winsock ws;
    ws.setLocalPort(holder.port());
    // Unlike a failed connection, this comes back from the call itself and leaves the state
    // closed, not in error.
    EXPECT_EQ(ws.Listen().number, sckAddressInUse);
    EXPECT_EQ(ws.State(), sckClosed);
}
