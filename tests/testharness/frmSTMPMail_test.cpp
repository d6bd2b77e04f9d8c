// The "Postman" window, offscreen: a mail through the fixture's real server with the exact
// bytes on the wire, and a scripted server for silence and refusals (the dialogue goes on and
// the status says the mail was not sent), line breaks in header fields, socket errors, and
// what a wait lets the user do (press "Send" again, close the window), and two presses on
// "Send" that give one mail.
#include "support/core/environnement.h"
#include "support/runtime/chronoaccelerable.h"
#include "support/runtime/clics.h"
#include "support/smtp/serveurscripte.h"
#include "support/smtp/smtp_mailbox.h"
#include "support/smtp/wstest.h"

#include "runtime/controls.h"
#include "runtime/system.h"
#include "testharness/frmSTMPMail.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <functional>
#include <memory>

using namespace vora;
using nettest::ChronoScope;
using nettest::ServeurScripte;
using wstest::readFile;

namespace {

const QString impromper = QStringLiteral("SMTP service error, impromper response code. Code should have been: ");
const QString timedOut = QStringLiteral("SMTP service error, timed out while waiting for response");

// Base of all the tests here. SetUp leaves a window ready to send, with valid addresses, a fixed
// clock and a beep counter, so a test has only to choose a server with portServeur() and call
// envoyer(). The form is a single shared instance, freed in TearDown so that no text, status or
// socket state reaches the next test.
class Postman : public EnvironnementLibrairie {
protected:
    // Handed to the scripted servers, so it has to outlive them. As a base member it does: servers
    // local to a test, and the one in PostmanPendantLAttente, are destroyed first.
    ChronoScope chrono;
    int bips = 0;
    // The hook found at SetUp, put back by TearDown. The test's own hook captures `this` and would
    // dangle once the fixture is gone.
    rt::BeepHook bipAvant;
    int32_t portClient = 0; // 0: the window never connected

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        bipAvant = rt::setBeepHook([this] { ++bips; });
        // A fixed moment, five hours behind UTC.
        chrono->regler([] { return QDateTime(QDate(2026, 12, 14), QTime(7, 5, 9), QTimeZone(-5 * 3600)); });
        frmSTMPMail& f = frmSTMPMail::instance();
        // The local port is noted while the connection is up, because the socket is closed again
        // by the time envoyer() returns. sessionFolder() needs it to find the session. A later
        // connection overwrites it, so it names the last one.
        QObject::connect(&f.Winsock1, &winsock::Winsock::connected, &f,
                         [this, &f] { portClient = f.Winsock1.LocalPort(); });
        f.txtToEmailAddress->setText(QStringLiteral("support@vora.example"));
        f.txtFromEmailAddress->setText(QStringLiteral("jorel@vora.example"));
        f.txtFromName->setText(QStringLiteral("Jorel Vasquin"));
        f.txtEmailServer->setText(QStringLiteral("127.0.0.1"));
    }

    void TearDown() override
    {
        // The form goes first, while the beep hook and the environment are still in place. Its
        // signal handlers, which capture the fixture, go with it.
        frmSTMPMail::liberer();
        rt::setBeepHook(bipAvant);
        EnvironnementLibrairie::TearDown();
    }

    frmSTMPMail& form() const { return frmSTMPMail::instance(); }

    // The window has no field for the port, which reaches it through VORA.INI. A test may call
    // this again between two sends, and the new port must then be used on the same form.
    void portServeur(int32_t port) const
    {
        ecrire(QStringLiteral("VORA.INI"), "[REGLAGES]\r\nPortCourrielTest=" + QByteArray::number(port) + "\r\n");
    }

    // Presses "Send" and gives the status it left.
    QString envoyer()
    {
        // Calls the click handler directly and comes back when the dialogue is over. Events run
        // during the handler's waits, which is how a timer or a second press can act before this
        // returns.
        form().CmdSendMail_Click();
        return form().StatusTxt->caption();
    }

    QStringList textes() const
    {
        // Prompts in the order shown, since the last boites.clear(). Tests that send several times
        // clear first, or they would count the earlier boxes too.
        QStringList t;
        for (const rt::MsgBoxCall& b : boites.calls())
            t << b.prompt;
        return t;
    }
};

} // namespace

TEST_F(Postman, TheWindowAsItOpens)
{
    // SetUp has already filled in the window, so it is freed and form() builds a new one with its
    // initial texts. That new form lacks SetUp's `connected` handler, so portClient would not
    // follow it.
    frmSTMPMail::liberer();
    frmSTMPMail& f = form();
    EXPECT_EQ(f.caption(), "Postman");
    EXPECT_EQ(f.borderStyle(), rt::vbFixedDialog);
    EXPECT_FALSE(f.minButton());
    EXPECT_FALSE(f.maxButton());
    EXPECT_FALSE(f.showInTaskbar());
    EXPECT_EQ(f.txtEmailSubject->text(), "Sujet du couriel");
    EXPECT_EQ(f.txtMessage->text(), "Message\r\ndu\r\ncouriel\r\n");
    EXPECT_EQ(f.StatusTxt->caption(), "StatusTxt");
    EXPECT_EQ(f.CmdSendMail->caption(), "Send");
    EXPECT_EQ(f.Winsock1.State(), winsock::sckClosed);
}

TEST_F(Postman, AMailReachesTheFixtureWithTheExactBytesAndADotStuffedBody)
{
    const wstest::SmtpFacts faits = wstest::SmtpFacts::fromFixture();
    // Without the fixture's server there is no port to connect to and no session folder to read,
    // so the test stops here.
    if (test::arreterSansServeur(faits.absence()))
        return;
    portServeur(faits.port);
    form().txtEmailSubject->setText(QStringLiteral("Essai Postman"));
    // Three cases in one body: a lone dot, which SMTP would take for the end of the message, a
    // line that merely begins with a dot, and a bare LF.
    form().txtMessage->setText(QStringLiteral("Bonjour,\r\n.\r\n.point\nfin"));

    EXPECT_EQ(envoyer(), "Mail Sent");
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(" | ").toStdString();
    EXPECT_EQ(bips, 1);
    EXPECT_EQ(form().Winsock1.State(), winsock::sckClosed);

    const QString dossier = faits.sessionFolder(portClient);
    // An assertion that stops the test, since an empty folder would turn the paths below into
    // "/client.bin" and "/message-1.eml".
    ASSERT_FALSE(dossier.isEmpty()) << "no session for client port " << portClient;
    // The Date line is the fixed clock's 7:05:09 at five hours behind UTC, hence "-0500". The
    // empty line at the end separates the headers from the body and belongs to both comparisons
    // below.
    const QByteArray entetes = "From: \"Jorel Vasquin\" <jorel@vora.example>\r\n"
                               "Date: Mon, 14 Dec 2026 07:05:09 -0500\r\n"
                               "X-Mailer: STMP Sender\r\n"
                               "To: support@vora.example\r\n"
                               "Subject: Essai Postman\r\n\r\n";
    // On the wire "." becomes ".." and ".point" becomes "..point", and the bare LF goes out as CR
    // LF. After "fin" come two line ends, then the lone dot that closes the data.
    EXPECT_EQ(readFile(dossier + "/client.bin"),
              "HELO EnterComputerNameHere\r\nmail from: jorel@vora.example\r\nrcpt to: support@vora.example\r\n"
              "data\r\n" +
                  entetes + "Bonjour,\r\n..\r\n..point\r\nfin\r\n\r\n.\r\nquit\r\n");
    // The message as the server stored it: the doubled dots are single again, while the normalised
    // line ends and the two after "fin" remain.
    EXPECT_EQ(readFile(dossier + "/message-1.eml"), entetes + "Bonjour,\r\n.\r\n.point\r\nfin\r\n\r\n");
}

struct CasReponse {
    // Key into the server's script: "accueil" is the greeting, sent before any command, and "." is
    // the reply to the end of the body.
    const char* etape;
    const char* reponse; // empty: silence
    const char* message; // the one box shown
};

class PostmanReponse : public Postman, public testing::WithParamInterface<CasReponse> {};

TEST_P(PostmanReponse, AMissingOrWrongReplyIsShownTheDialogueGoesOnAndTheMailIsNotSent)
{
    const CasReponse& c = GetParam();
    ServeurScripte serveur(*chrono);
    // Only the step under test is scripted. The others keep the server's normal replies, which is
    // why a single box is expected.
    serveur.script[c.etape] = {c.reponse, true};
    portServeur(serveur.port());

    EXPECT_EQ(envoyer(), "Mail Not Sent");
    EXPECT_EQ(textes(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(boites.calls().value(0).buttons, rt::vbInformation);
    EXPECT_EQ(bips, 1);
    // The full dialogue down to "quit", although one reply failed. Body lines are not in this
    // list, but the dot that ends them is.
    EXPECT_EQ(serveur.commandes,
              (QStringList{"HELO EnterComputerNameHere", "mail from: jorel@vora.example",
                           "rcpt to: support@vora.example", "data", ".", "quit"}));
    EXPECT_EQ(form().Winsock1.State(), winsock::sckClosed);
    EXPECT_TRUE(form().Response.isEmpty()); // the next wait found its code
}

// Silence before and after the first command, then a refusal in mid-dialogue and one after the
// body. For "550 no such user" the first three characters differ from the expected 250, so the box
// quotes both the code and the whole reply, line end included.
INSTANTIATE_TEST_SUITE_P(
    Cas, PostmanReponse,
    testing::Values(CasReponse{"accueil", "", "SMTP service error, timed out while waiting for response"},
                    CasReponse{"HELO", "", "SMTP service error, timed out while waiting for response"},
                    CasReponse{"RCPT", "550 no such user\r\n",
                               "SMTP service error, impromper response code. Code should have been: 250 Code "
                               "recieved: 550 no such user\r\n"},
                    CasReponse{".", "554 refused\r\n",
                               "SMTP service error, impromper response code. Code should have been: 250 Code "
                               "recieved: 554 refused\r\n"}));

TEST_F(Postman, AReplyInTwoPiecesIsJudgedByItsFirstThreeCharacters)
{
    ServeurScripte serveur(*chrono);
    // Seven replies are cut in two for six commands, because the greeting answers none. A check
    // made on the first piece alone could see fewer than three characters.
    for (const char* etape : {"accueil", "HELO", "MAIL", "RCPT", "DATA", ".", "QUIT"})
        serveur.script[etape].enMorceaux = true;
    portServeur(serveur.port());
    EXPECT_EQ(envoyer(), "Mail Sent");
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(" | ").toStdString();
    EXPECT_EQ(serveur.commandes.size(), 6);
}

TEST_F(Postman, ALineBreakInAHeaderFieldIsRefusedBeforeAnythingIsSent)
{
    ServeurScripte serveur(*chrono);
    portServeur(serveur.port());
    const QList<rt::TextBox*> boitesTexte = {form().txtEmailServer, form().txtFromName, form().txtFromEmailAddress,
                                             form().txtToEmailAddress, form().txtEmailSubject};
    for (rt::TextBox* boite : boitesTexte) {
        // A CR LF followed by text would add a header line of its own, here a Bcc. A bare LF or a
        // bare CR must be refused as well, in all five fields.
        for (const char* saut : {"\r\nBcc: x@vora.example", "\n", "\r"}) {
            boites.clear();
            const QString avant = boite->text();
            boite->setText(avant + QString::fromUtf8(saut));
            EXPECT_EQ(envoyer(), "Mail Not Sent") << boite->name().toStdString();
            EXPECT_EQ(textes(), QStringList{"SMTP service error, a header field holds a line break"})
                << boite->name().toStdString();
            // The field gets its valid text back, or its line break would cause the refusals
            // expected of the next field.
            boite->setText(avant);
        }
    }
    // Lets a late connection or command arrive, so that the two checks below cannot pass merely
    // because events were still queued.
    wstest::drainEvents();
    EXPECT_EQ(portClient, 0);
    EXPECT_TRUE(serveur.commandes.isEmpty());
    // The body may hold any line break.
    form().txtMessage->setText(QStringLiteral("a\rb\nc"));
    boites.clear();
    EXPECT_EQ(envoyer(), "Mail Sent");
    // These 11 bytes are the end of the data: the lone CR and the lone LF have each become CR LF,
    // and two line ends follow "c".
    EXPECT_EQ(serveur.donnees.right(11), "a\r\nb\r\nc\r\n\r\n");
}

TEST_F(Postman, ARefusedConnectionStopsTheDialogueAndTheNextSendStartsAfresh)
{
    portServeur(wstest::closedPort());
    EXPECT_EQ(envoyer(), "Mail Not Sent");
    // One box only: the dialogue stops at the failed connection instead of timing out at one step
    // after another. The assertion also protects the [0] below.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith("SMTP service error, ")) << boites.calls()[0].prompt.toStdString();
    // 10061 is the Winsock code for a refused connection.
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith("(10061)")) << boites.calls()[0].prompt.toStdString();
    EXPECT_EQ(form().Winsock1.State(), winsock::sckClosed);

    // The same window, the fixture's server now: the mail goes.
    const wstest::SmtpFacts faits = wstest::SmtpFacts::fromFixture();
    if (test::arreterSansServeur(faits.absence()))
        return;
    portServeur(faits.port);
    boites.clear();
    EXPECT_EQ(envoyer(), "Mail Sent");
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(" | ").toStdString();
    EXPECT_EQ(bips, 2);
    EXPECT_FALSE(faits.sessionFolder(portClient).isEmpty());
}

TEST_F(Postman, ASendOnASocketNoLongerConnectedStopsTheDialogue)
{
    ServeurScripte serveur(*chrono);
    portServeur(serveur.port());
    // The connection goes once the sender has been accepted.
    QObject::connect(&form().Winsock1, &winsock::Winsock::dataArrival, &form(), [&serveur, this] {
        // Two commands received means "HELO" and "mail from", so the data arriving is the reply to
        // the second. The "rcpt to" that follows then meets a closed socket.
        if (serveur.commandes.size() == 2)
            form().Winsock1.Close();
    });
    EXPECT_EQ(envoyer(), "Mail Not Sent");
    ASSERT_EQ(boites.calls().size(), 1);
    // 40006 is the Winsock control's error for a request made in the wrong connection state.
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith("(40006)")) << boites.calls()[0].prompt.toStdString();
}

// What the window's waits let run: a second "Send" and a close of the window, once the server
// greeted and before it answers "HELO" (it never does).
class PostmanPendantLAttente : public Postman {
protected:
    ServeurScripte serveur{*chrono};

    void SetUp() override
    {
        Postman::SetUp();
        // An empty entry means no reply, so the wait after "HELO" stays open until the clock is
        // accelerated.
        serveur.script["HELO"] = {};
        portServeur(serveur.port());
    }

    // Runs `pendant` once, inside the first wait, then lets the waits run out at once.
    void pendantLAttente(std::function<void()> pendant)
    {
        // Shared, because the handler outlives this function and later replies must still find the
        // flag set.
        auto fait = std::make_shared<bool>(false);
        QObject::connect(&form().Winsock1, &winsock::Winsock::dataArrival, &form(), [this, fait, pendant] {
            if (*fait)
                return;
            *fait = true;
            // The zero timer puts `pendant` off until the socket's signal has returned, so it runs
            // from the event loop of a wait, as a user's action would, and not inside the data
            // handler.
            QTimer::singleShot(0, &form(), [this, pendant] {
                pendant();
                chrono->accelerer();
            });
        });
    }
};

TEST_F(PostmanPendantLAttente, ASecondSendShowsTheSocketStateAndSendsNothing)
{
    // A second server that should hear nothing. The port is switched to it before the second
    // press, so a connection opened by that press would show up here.
    ServeurScripte autre(*chrono);
    QString statutAvant, statutApres;
    QStringList boitesDuRefus;
    pendantLAttente([&] {
        portServeur(autre.port()); // the server changed, as a user would
        statutAvant = form().StatusTxt->caption();
        form().CmdSendMail_Click();
        statutApres = form().StatusTxt->caption();
        boitesDuRefus = textes();
    });

    EXPECT_EQ(envoyer(), "Mail Not Sent");
    ASSERT_EQ(boitesDuRefus.size(), 1);
    // The refusal is a space followed by the number of the socket's state.
    EXPECT_EQ(boitesDuRefus[0], QStringLiteral(" %1").arg(winsock::sckConnected));
    EXPECT_EQ(boites.calls().value(0).buttons, rt::vbOKOnly);
    EXPECT_EQ(statutApres, statutAvant) << "the status stays the running dialogue's";
    // With the refusal set aside, the one box left is the first dialogue's time-out on "HELO".
    EXPECT_EQ(textes().mid(1), QStringList{timedOut});
    wstest::drainEvents();
    EXPECT_TRUE(autre.commandes.isEmpty()) << autre.commandes.join(" | ").toStdString();
    // The first dialogue went on alone, on its own connection, to its end.
    EXPECT_EQ(serveur.commandes,
              (QStringList{"HELO EnterComputerNameHere", "mail from: jorel@vora.example",
                           "rcpt to: support@vora.example", "data", ".", "quit"}));
    // One beep for each press, the refused one included.
    EXPECT_EQ(bips, 2);
    EXPECT_EQ(form().Winsock1.State(), winsock::sckClosed);
}

TEST_F(PostmanPendantLAttente, ClosingTheWindowEndsItsDialogueWithoutABox)
{
    form().show();
    ASSERT_TRUE(form().isLoaded());
    pendantLAttente([this] { form().window()->close(); });

    // The handler still returns and the status can still be read: closing unloads the window but
    // does not destroy the form object.
    EXPECT_EQ(envoyer(), "Mail Not Sent");
    EXPECT_FALSE(form().isLoaded());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(" | ").toStdString();
    EXPECT_EQ(form().Winsock1.State(), winsock::sckClosed);
    wstest::drainEvents();
    // Nothing follows "HELO", not even "quit": the close ends the dialogue, whereas a missing
    // reply lets it go on.
    EXPECT_EQ(serveur.commandes, QStringList{"HELO EnterComputerNameHere"});
    EXPECT_TRUE(serveur.clientParti);
}

namespace {

// When the second press on "Send" comes, the first one's dialogue under way.
enum class Seconde {
    AvantLaConnexion,   // just after the first, before the dialogue connected
    PendantLeDialogue,  // in the middle of it, answered at once
    AvecLaFin,          // with the server's last reply, answered once that reply has been read
};

struct CasDeuxPressions {
    const char* quand;
    Seconde seconde;
};

class PostmanDeuxPressions : public Postman, public testing::WithParamInterface<CasDeuxPressions> {};

} // namespace

// Two presses on "Send", to a server that answers: one mail, and the second press refused with
// the socket's state while the first one's dialogue is under way, wherever it falls in it.
TEST_P(PostmanDeuxPressions, GiveOneMailAndARefusal)
{
    const wstest::SmtpFacts faits = wstest::SmtpFacts::fromFixture();
    if (test::arreterSansServeur(faits.absence()))
        return;
    portServeur(faits.port);
    frmSTMPMail& f = form();
    f.show();
    // The presses are made on the button's widget, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    int connexions = 0;
    // Counted separately because portClient keeps only the last connection and would hide an
    // earlier one.
    QObject::connect(&f.Winsock1, &winsock::Winsock::connected, &f, [&connexions] { ++connexions; });
    rt::CommandButton* send = f.CmdSendMail;
    bool faite = false;
    QObject::connect(&f.Winsock1, &winsock::Winsock::dataArrival, &f, [&, send] {
        if (faite)
            return;
        if (GetParam().seconde == Seconde::PendantLeDialogue) {
            // Set before the click is scheduled, so that later replies do not press again. In this
            // case the press follows the first data received.
            faite = true;
            QTimer::singleShot(0, &f, [send] { test::cliquer(send->widget()); });
        } else if (GetParam().seconde == Seconde::AvecLaFin && f.Response.startsWith(QLatin1String("221"))) {
            // 221 is the SMTP reply to "quit". The press is left waiting while the dialogue
            // finishes, and it must still be refused rather than start a second mail.
            faite = true;
            test::clicEnAttente(send->widget());
        }
    });
    if (GetParam().seconde == Seconde::AvantLaConnexion) {
        // Set at once, which turns the handler above off. The click is queued ahead of the first
        // press, to be taken up when that press's dialogue lets events run.
        faite = true;
        test::clicEnAttente(send->widget());
    }

    test::cliquer(send->widget());
    // Whatever the user's second press left queued has its chance to act.
    wstest::drainEvents();

    // Proves that the second press took place. Without it a case could pass on the first press
    // alone.
    EXPECT_TRUE(faite);
    EXPECT_EQ(connexions, 1);
    ASSERT_EQ(boites.calls().size(), 1) << textes().join(" | ").toStdString();
    // A closed socket has state 0, so a digit from 1 to 9 shows that the first dialogue still held
    // the socket when the second press was refused.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ [1-9]$")).match(boites.calls()[0].prompt).hasMatch())
        << "the socket's state, not closed: " << boites.calls()[0].prompt.toStdString();
    EXPECT_EQ(f.StatusTxt->caption(), "Mail Sent");
    EXPECT_EQ(bips, 2);
    EXPECT_EQ(f.Winsock1.State(), winsock::sckClosed);
    const QString dossier = faits.sessionFolder(portClient);
    ASSERT_FALSE(dossier.isEmpty());
    EXPECT_TRUE(QFile::exists(dossier + "/message-1.eml"));
    // No second mail in this session. Together with the single connection counted above, this also
    // rules out one sent in another session.
    EXPECT_FALSE(QFile::exists(dossier + "/message-2.eml"));
}

INSTANTIATE_TEST_SUITE_P(Cas, PostmanDeuxPressions,
                         testing::Values(CasDeuxPressions{"before the dialogue connected", Seconde::AvantLaConnexion},
                                         CasDeuxPressions{"in the middle of the dialogue", Seconde::PendantLeDialogue},
                                         CasDeuxPressions{"with the server's last reply", Seconde::AvecLaFin}),
                         [](const testing::TestParamInfo<CasDeuxPressions>& info) {
                             // Test names may hold only letters, digits and underscores, so they
                             // come from the enum and not from the phrases in `quand`.
                             switch (info.param.seconde) {
                             case Seconde::AvantLaConnexion: return std::string("AvantLaConnexion");
                             case Seconde::PendantLeDialogue: return std::string("PendantLeDialogue");
                             case Seconde::AvecLaFin: return std::string("AvecLaFin");
                             }
                             return std::string();
                         });
