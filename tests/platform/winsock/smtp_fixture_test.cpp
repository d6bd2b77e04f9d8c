// A mail sent through the Winsock stand-in to the fixture's SMTP server on 127.0.0.1, then read
// back from what the server stored: the command lines, the bytes on the wire, the message.
#include "support/smtp/smtp_mailbox.h"
#include "support/smtp/wstest.h"

#include "winsock/winsock.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace winsock;
using wstest::readFile;
using wstest::SmtpFacts;
using wstest::waitUntil;

namespace {

// A plain SMTP client over the control, for driving the server from the tests.
class SmtpChat {
public:
    explicit SmtpChat(Winsock& ws) : ws_(ws)
    {
        QObject::connect(&ws_, &Winsock::dataArrival, [this](int32_t) {
            QString piece;
            if (ws_.GetData(piece).ok())
                buffer_ += piece;
        });
        QObject::connect(&ws_, &Winsock::sendComplete, [this] { ++sent_; });
        QObject::connect(&ws_, &Winsock::connected, [this] { connected_ = true; });
    }

    // Connect only starts the attempt, so a true result also needs the connected event; a refusal
    // at once or a wait that runs out gives false.
    bool open(const QString& host, int32_t port)
    {
        return ws_.Connect(host, port).ok() && waitUntil([this] { return connected_; });
    }

    // The next whole reply (every line of a multi-line one), without its line ends.
    QStringList reply()
    {
        QStringList lines;
        // The condition runs repeatedly, so lines taken on one pass stay in `lines` while later
        // passes add the rest of the reply.
        waitUntil([&] {
            while (buffer_.contains("\r\n")) {
                const qsizetype end = buffer_.indexOf("\r\n");
                lines << buffer_.left(end);
                buffer_.remove(0, end + 2);
                // A dash in fourth place means more lines follow: "250-a" continues, "250 b" ends
                // the reply. A line shorter than four characters also ends it, which keeps at(3)
                // in range.
                if (lines.last().size() < 4 || lines.last().at(3) != '-')
                    return true;
            }
            // A piece without its line end stays in buffer_ until more data completes it.
            return false;
        });
        // When the wait runs out, this returns the lines gathered so far, possibly none.
        return lines;
    }

    // Sends and waits until it has gone; then returns the code of the reply to it.
    QString say(const QString& text)
    {
        // Counting from here keeps completions already seen from satisfying the wait below.
        const int before = sent_;
        if (!ws_.SendData(text).ok() || !waitUntil([&] { return sent_ > before; }))
            return QStringLiteral("not sent");
        return code();
    }

    QString code()
    {
        const QStringList lines = reply();
        // For a multi-line reply the last line gives the code; no reply gives an empty string,
        // which matches no expected code.
        return lines.isEmpty() ? QString() : lines.last().left(3);
    }

private:
    Winsock& ws_;
    // Received text not yet returned by reply(); whatever follows a complete reply waits here for
    // the next call.
    QString buffer_;
    int sent_ = 0;
    bool connected_ = false;
};

class SmtpFixture : public testing::Test {
protected:
    void SetUp() override
    {
        facts_ = SmtpFacts::fromFixture();
        if (test::arreterSansServeur(facts_.absence()))
            return;
    }
    QString host() const { return facts_.host; }
    int32_t port() const { return facts_.port; }
    QString mailDir() const { return facts_.mailDir; }
    QString sessionFolder(int32_t clientPort) const { return facts_.sessionFolder(clientPort); }

    SmtpFacts facts_;
};

} // namespace

TEST_F(SmtpFixture, ServerListensOnLoopbackAndKeepsItsMailFolder)
{
    EXPECT_EQ(host(), "127.0.0.1");
    // The two bounds exclude 0 and 65536, which Connect refuses as port values.
    EXPECT_GT(port(), 0);
    EXPECT_LT(port(), 65536);
    EXPECT_TRUE(QDir(mailDir()).exists()) << mailDir().toStdString();
}

TEST_F(SmtpFixture, MailSentThroughTheControlIsStoredWithItsCommandsAndDotStuffing)
{
    Winsock ws;
    SmtpChat chat(ws);
    ASSERT_TRUE(chat.open(host(), port()));
    // The greeting comes unasked and must be read first, or each later say() would get the reply
    // to the command before it.
    EXPECT_EQ(chat.code(), "220");
    EXPECT_EQ(chat.say("HELO 127.0.0.1\r\n"), "250");
    EXPECT_EQ(chat.say("mail from: <expediteur@vora.test>\r\n"), "250");
    EXPECT_EQ(chat.say("rcpt to: <destinataire@vora.test>\r\n"), "250");
    EXPECT_EQ(chat.say("data\r\n"), "354");
    const QString headers = QStringLiteral(
        "From: \"Jean Dupont\" <expediteur@vora.test>\r\n"
        "To: <destinataire@vora.test>\r\n"
        "Subject: Essai d'envoi\r\n\r\n");
    // The dots are already doubled here, as SMTP requires of lines that start with one: "."
    // travels as ".." and "..deux" as "...deux".
    const QString wireBody = QStringLiteral("Bonjour,\r\n..\r\n...deux\r\nFin\r\n");
    // Headers and body go through SendData directly because the server replies only after the
    // final dot; say() would wait for a code that is not coming.
    ASSERT_TRUE(ws.SendData(headers).ok());
    ASSERT_TRUE(ws.SendData(wireBody).ok());
    // The body ends in a line break, so this dot stands alone on its line and ends the message.
    EXPECT_EQ(chat.say(".\r\n"), "250");
    EXPECT_EQ(chat.say("quit\r\n"), "221");

    // Everything is on disk before the server replies, so the 221 means it is all there.
    const QString folder = sessionFolder(ws.LocalPort());
    ASSERT_FALSE(folder.isEmpty()) << "no session for client port " << ws.LocalPort();
    // The command log has bare \n line ends and holds neither the message text nor its closing
    // dot.
    EXPECT_EQ(readFile(folder + "/commands.txt"),
              QByteArray("HELO 127.0.0.1\nmail from: <expediteur@vora.test>\n"
                         "rcpt to: <destinataire@vora.test>\ndata\nquit\n"));
    // The raw record keeps the doubled dots, the closing dot and the \r\n line ends exactly as
    // sent.
    EXPECT_TRUE(readFile(folder + "/client.bin").contains("\r\nBonjour,\r\n..\r\n...deux\r\nFin\r\n.\r\nquit\r\n"));
    // The stored message has one dot taken off each stuffed line, and the closing dot is not part
    // of it.
    EXPECT_EQ(readFile(folder + "/message-1.eml"),
              (headers + QStringLiteral("Bonjour,\r\n.\r\n..deux\r\nFin\r\n")).toLatin1());

    const QJsonObject envelope = QJsonDocument::fromJson(readFile(folder + "/message-1.json")).object();
    EXPECT_EQ(envelope.value("helo").toString(), "127.0.0.1");
    EXPECT_EQ(envelope.value("mail_from").toString(), "expediteur@vora.test");
    EXPECT_EQ(envelope.value("rcpt_tos").toArray(), QJsonArray{"destinataire@vora.test"});
    EXPECT_TRUE(readFile(folder + "/replies.txt").startsWith("220 "));
}

TEST_F(SmtpFixture, EachConnectionGetsItsOwnSession)
{
    Winsock first;
    Winsock second;
    SmtpChat a(first);
    SmtpChat b(second);
    ASSERT_TRUE(a.open(host(), port()));
    ASSERT_TRUE(b.open(host(), port()));
    EXPECT_EQ(a.code(), "220");
    EXPECT_EQ(b.code(), "220");
    // The second client speaks first while the first is still connected, so a server that handled
    // one connection at a time would fail here.
    EXPECT_EQ(b.say("HELO second\r\n"), "250");
    EXPECT_EQ(a.say("HELO first\r\n"), "250");
    EXPECT_EQ(a.say("quit\r\n"), "221");
    EXPECT_EQ(b.say("quit\r\n"), "221");

    // The client's local port is the key to its session folder, so a mix-up between the two would
    // show as the wrong HELO line.
    EXPECT_EQ(readFile(sessionFolder(first.LocalPort()) + "/commands.txt"), "HELO first\nquit\n");
    EXPECT_EQ(readFile(sessionFolder(second.LocalPort()) + "/commands.txt"), "HELO second\nquit\n");
}
