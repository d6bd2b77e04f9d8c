// clsSocket over the Winsock control and a peer on 127.0.0.1: blocking connect and send, the
// received text, listening, and the messages of the control's errors and of the time-outs.
#include "support/core/environnement.h"
#include "support/runtime/chronoaccelerable.h"
#include "support/smtp/wstest.h"

#include "network/clsSocket.h"

#include <QTimer>

using namespace vora;
using nettest::ChronoScope;
using wstest::LocalPeer;
using wstest::waitUntil;

namespace {

// A name resolution that never answers: a connect to such a host waits for its time-out.
void resolutionMuette(winsock::Winsock& ws)
{
    // The completion callback is dropped uncalled, so the control gets neither an address nor an
    // error, and a pending Connect can end only by its time-out or by the caller's flag.
    ws.setResolver([](const QString&, std::function<void(QList<QHostAddress>)>) {});
}

class PriseSocket : public EnvironnementLibrairie {
protected:
    // Order matters: members are destroyed in reverse, so the socket, whose end closes the
    // control, goes while the control still exists.
    winsock::Winsock ws;
    QObject hote;
    clsSocket socket;
    // Tests that must reach a time-out speed this clock up just before the wait; the others keep
    // the normal pace, so a slow event does not turn into a time-out.
    ChronoScope chrono;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        relierSocket(ws, socket, &hote);
        // Messages are on by default here. A test that wants silence calls Initialise again with
        // false.
        ASSERT_TRUE(socket.Initialise(ws, true));
    }

    // Gathers the prompts only, in the order shown; titles and buttons have to be checked on the
    // calls themselves.
    QStringList textes() const
    {
        QStringList t;
        for (const rt::MsgBoxCall& c : boites.calls())
            t << c.prompt;
        return t;
    }
};

} // namespace

TEST_F(PriseSocket, ConnectToAListeningPeerConnectsAndNamesTheHostUntilThePeerCloses)
{
    LocalPeer pair;
    EXPECT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), pair.port(), nullptr, 10, true));
    EXPECT_EQ(socket.operation(), clsSocket::Terminee);
    EXPECT_TRUE(socket.connecte());
    EXPECT_EQ(socket.HostNameConnected(), "127.0.0.1");
    EXPECT_EQ(ws.State(), winsock::sckConnected);

    ASSERT_NE(pair.accepted(), nullptr);
    pair.accepted()->close();
    // The peer's close reaches the socket as an event, so the state has to be awaited; reading it
    // right after close() could still find it connected.
    ASSERT_TRUE(waitUntil([&] { return !socket.connecte(); }));
    EXPECT_EQ(socket.HostNameConnected(), QString());
    EXPECT_TRUE(boites.calls().isEmpty());
}

struct CasEchecConnexion {
    const char* nom;
    bool hoteInconnu; // else: nobody listens on the port
    const char* message;
};

class EchecConnexion : public PriseSocket, public testing::WithParamInterface<CasEchecConnexion> {};

TEST_P(EchecConnexion, FailsWithTheControlsMessageOnlyWhenMessagesAreOn)
{
    const CasEchecConnexion& c = GetParam();
    // Both passes use the same control and socket. The second shows that the flag hides the box
    // only: Connect still returns false and the operation still ends as Echec.
    for (const bool messages : {true, false}) {
        boites.clear();
        socket.Initialise(ws, messages);
        QString hoteVise = QStringLiteral("127.0.0.1");
        if (c.hoteInconnu) {
            hoteVise = QStringLiteral("nulle.part.invalid");
            // Answers at once with an empty list, which the control reports as an unknown host.
            // Port 25 is therefore never contacted.
            ws.setResolver([](const QString&, std::function<void(QList<QHostAddress>)> fini) { fini({}); });
        }
        EXPECT_FALSE(socket.Connect(hoteVise, c.hoteInconnu ? 25 : wstest::closedPort(), nullptr, 10, true)) << c.nom;
        EXPECT_EQ(socket.operation(), clsSocket::Echec) << c.nom;
        EXPECT_FALSE(socket.connecte());
        if (!messages) {
            EXPECT_TRUE(boites.calls().isEmpty()) << c.nom;
            continue;
        }
        ASSERT_EQ(boites.calls().size(), 1) << c.nom;
        EXPECT_EQ(boites.calls()[0].prompt, QString::fromUtf8(c.message)) << c.nom;
        EXPECT_EQ(boites.calls()[0].title, "WINSOCK");
        EXPECT_EQ(boites.calls()[0].buttons, rt::vbExclamation);
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, EchecConnexion,
                         testing::Values(CasEchecConnexion{"refused", false, "L2166\r\n\r\nL2170"},
                                         CasEchecConnexion{"host not found", true,
                                                           "L2165\r\nnulle.part.invalid\r\n\r\nL2170"}));

// The error event is called directly, without any connection, so each number can be tried with a
// chosen description, code and source.
TEST_F(PriseSocket, ErrorEventShowsOneBoxPerNumberAndAlwaysMarksTheOperationFailed)
{
    // The text for 11001 names the host, and it is taken from the control because the event itself
    // does not carry it.
    ws.setRemoteHost(QStringLiteral("mail.vora.example"));
    struct Cas {
        int32_t numero;
        QString texte;
        QString titre;
        int32_t boutons;
    };
    // The first three numbers have their own catalogue texts. 10060 has none and gets the number,
    // description, code and source joined by spaces, with a plain OK box. Its empty title here
    // means that the title is not checked.
    const QList<Cas> cas = {
        {11001, "L2165\r\nmail.vora.example\r\n\r\nL2170", "WINSOCK", rt::vbExclamation},
        {10061, "L2166\r\n\r\nL2170", "WINSOCK", rt::vbExclamation},
        {10051, "L2167\r\n\r\nL2168\r\nL2169", "WINSOCK", rt::vbExclamation},
        {10060, "10060 Timed out -2146828228 Winsock", QString(), rt::vbOKOnly},
    };
    for (const Cas& c : cas) {
        boites.clear();
        socket.ErrorEvent(c.numero, QStringLiteral("Timed out"), -2146828228, QStringLiteral("Winsock"));
        EXPECT_EQ(socket.operation(), clsSocket::Echec);
        ASSERT_EQ(boites.calls().size(), 1) << c.numero;
        EXPECT_EQ(boites.calls()[0].prompt, c.texte);
        if (!c.titre.isEmpty()) {
            EXPECT_EQ(boites.calls()[0].title, c.titre);
        }
        EXPECT_EQ(boites.calls()[0].buttons, c.boutons) << c.numero;
    }

    socket.Initialise(ws, false);
    boites.clear();
    for (const Cas& c : cas)
        socket.ErrorEvent(c.numero, QStringLiteral("x"), 0, QStringLiteral("y"));
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(socket.operation(), clsSocket::Echec);
}

TEST_F(PriseSocket, ConnectTimesOutWithTheTimeOutMessageOnlyWhenAsked)
{
    resolutionMuette(ws);
    chrono->accelerer();
    EXPECT_FALSE(socket.Connect(QStringLiteral("lent.vora.example"), 0, nullptr, 25, true));
    EXPECT_EQ(ws.RemotePort(), 210); // port 0 means 210
    // A time-out leaves the operation at Connexion, not Echec, so a caller can tell it from an
    // error reported by the control.
    EXPECT_EQ(socket.operation(), clsSocket::Connexion);
    EXPECT_EQ(textes(), QStringList{"L2164"});

    boites.clear();
    // The first attempt never ended, so the socket is started afresh. Messages stay on: the
    // silence below comes from Connect's last argument alone.
    socket.Initialise(ws, true);
    EXPECT_FALSE(socket.Connect(QStringLiteral("lent.vora.example"), 25, nullptr, 25, false));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(PriseSocket, ConnectEndsWhenAnEventHandlerSetsAnnuler)
{
    resolutionMuette(ws);
    bool annuler = false;
    // The timer can fire only once Connect is waiting and lets events run. Connect must therefore
    // read the flag again through the pointer during the wait, not just on entry.
    QTimer::singleShot(0, &hote, [&annuler] { annuler = true; });
    EXPECT_FALSE(socket.Connect(QStringLiteral("lent.vora.example"), 25, &annuler, 25, true));
    EXPECT_TRUE(annuler);
    EXPECT_TRUE(boites.calls().isEmpty()); // no time-out
    EXPECT_EQ(socket.operation(), clsSocket::Connexion);
}

TEST_F(PriseSocket, SendWaitsUntilTheTextHasGone)
{
    LocalPeer pair;
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), pair.port(), nullptr, 10, true));
    bool annuler = false;
    EXPECT_TRUE(socket.Send(QStringLiteral("HELO vora\r\n"), annuler));
    EXPECT_EQ(socket.operation(), clsSocket::Terminee);
    // 11 is the full length of the line: 9 characters and the CR LF.
    EXPECT_EQ(pair.readAtLeast(11), "HELO vora\r\n");

    annuler = true;
    EXPECT_FALSE(socket.Send(QStringLiteral("x"), annuler)); // sent, but the caller gave up waiting
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(PriseSocket, SendOnAClosedSocketFailsAtOnce)
{
    bool annuler = false;
    chrono->accelerer(); // a wait would end in the time-out message
    EXPECT_FALSE(socket.Send(QStringLiteral("quit\r\n"), annuler));
    EXPECT_EQ(ws.State(), winsock::sckClosed);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(PriseSocket, SendTimesOutWithTheMessageWhateverTheMessagesFlag)
{
    // A host form that passes on every event but SendComplete: the send never completes.
    winsock::Winsock muet;
    clsSocket prise;
    // Declared after prise so that it is destroyed first, which cuts the connection whose lambda
    // holds a reference to prise.
    QObject formeMuette;
    // Without this one relay Connect would never see its own completion and would time out before
    // Send is tried.
    QObject::connect(&muet, &winsock::Winsock::connected, &formeMuette, [&prise] { prise.ConnectEvent(); });
    prise.Initialise(muet, false);
    LocalPeer pair;
    ASSERT_TRUE(prise.Connect(QStringLiteral("127.0.0.1"), pair.port(), nullptr, 25, false));
    // Sped up only after the connection is made, so that the hurried clock bears on Send alone.
    chrono->accelerer();
    bool annuler = false;
    EXPECT_FALSE(prise.Send(QStringLiteral("data\r\n"), annuler));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, "L2164");
    EXPECT_EQ(boites.calls()[0].buttons, rt::vbExclamation);
}

TEST_F(PriseSocket, DataHoldsEveryPieceInArrivalOrderUntilEmptied)
{
    LocalPeer pair;
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), pair.port(), nullptr, 10, true));
    pair.write("220 first ");
    // Waiting for the first piece before writing the second keeps TCP from delivering both
    // together; otherwise the test would not show that a later arrival is appended.
    ASSERT_TRUE(waitUntil([&] { return socket.Data() == "220 first "; }));
    pair.write("piece\r\n");
    ASSERT_TRUE(waitUntil([&] { return socket.Data() == "220 first piece\r\n"; }));
    // LeData replaces the whole buffer, so an empty string clears it and the next arrival starts
    // from nothing.
    socket.LeData(QString());
    EXPECT_EQ(socket.Data(), QString());
    pair.write("250 ok\r\n");
    ASSERT_TRUE(waitUntil([&] { return socket.Data() == "250 ok\r\n"; }));
}

TEST_F(PriseSocket, ListenAnnouncesTheAddressAndPortOrNothingWhenPassive)
{
    const QString annonce = socket.Listen(QStringLiteral("10.1.2.3"), 21, nullptr, 10, false);
    const int32_t port = ws.LocalPort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(ws.State(), winsock::sckListening);
    // The address is the one passed in, with commas for dots, followed by the high and low bytes
    // of the port the control really has. Port 50000 would end in 195,80, since 195 * 256 + 80 =
    // 50000.
    EXPECT_EQ(annonce, QStringLiteral("10,1,2,3,%1,%2").arg(port >> 8).arg(port & 0xFF));
    EXPECT_TRUE(socket.connecte());
    // Already listening: the same port is announced again.
    EXPECT_EQ(socket.Listen(QStringLiteral("10.1.2.3"), 21, nullptr, 10, false), annonce);

    socket.Initialise(ws, true);
    EXPECT_EQ(socket.Listen(QStringLiteral("10.1.2.3"), 21, nullptr, 10, true), QString());
    // In passive mode connecte() is true although the control is closed, so it does not prove that
    // a connection is open.
    EXPECT_TRUE(socket.connecte());
    EXPECT_EQ(ws.State(), winsock::sckClosed);
}

TEST_F(PriseSocket, InitialiseAndReleaseCloseTheConnection)
{
    LocalPeer pair;
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), pair.port(), nullptr, 10, true));
    // Gives the buffer some content, so that the empty Data() after Initialise proves it was
    // cleared.
    pair.write("220 x\r\n");
    ASSERT_TRUE(waitUntil([&] { return !socket.Data().isEmpty(); }));
    socket.Initialise(ws, true);
    EXPECT_EQ(ws.State(), winsock::sckClosed);
    EXPECT_EQ(socket.Data(), QString());
    EXPECT_FALSE(socket.connecte());

    LocalPeer autre;
    {
        clsSocket locale;
        locale.Initialise(ws, false);
        QObject formeLocale;
        relierSocket(ws, locale, &formeLocale);
        ASSERT_TRUE(locale.Connect(QStringLiteral("127.0.0.1"), autre.port(), nullptr, 10, false));
    }
    // The control outlives the inner block, so it is the end of the local clsSocket that closed
    // it.
    EXPECT_EQ(ws.State(), winsock::sckClosed);
}

TEST_F(PriseSocket, ConnectOnAConnectionStillOpenFailsAndKeepsIt)
{
    LocalPeer pair;
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), pair.port(), nullptr, 10, true));
    LocalPeer autre;
    EXPECT_FALSE(socket.Connect(QStringLiteral("127.0.0.1"), autre.port(), nullptr, 10, true));
    // The operation tells how the last call ended, not how the connection stands: the first peer
    // is still connected. No box appears either, even with messages on.
    EXPECT_EQ(socket.operation(), clsSocket::Echec);
    EXPECT_EQ(ws.State(), winsock::sckConnected);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(PriseSocket, DataArrivalOnAClosedControlAddsNothing)
{
    // Fills the buffer by hand, so the test can tell text left alone from text replaced by an
    // empty read.
    socket.LeData(QStringLiteral("kept"));
    socket.DataArrivalEvent();
    EXPECT_EQ(socket.Data(), "kept");
    EXPECT_EQ(ws.State(), winsock::sckClosed);
}
