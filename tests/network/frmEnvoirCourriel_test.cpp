// The SMTP mail dialog, offscreen: mails sent to the fixture's real server on 127.0.0.1 (exact
// commands, header order, dot-stuffed body, the defaults of the eight texts), and a scripted
// server for what a good server never does (silence, refusals, split and multi-line replies,
// "250" to "quit"), plus the failures to connect.
#include "support/core/environnement.h"
#include "support/runtime/chronoaccelerable.h"
#include "support/smtp/serveurscripte.h"
#include "support/smtp/smtp_mailbox.h"
#include "support/smtp/wstest.h"

#include "network/frmEnvoirCourrielParWinSock.h"
#include "runtime/form.h"
#include "runtime/label.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace vora;
using nettest::ChronoScope;
using nettest::ServeurScripte;
using wstest::readFile;
using wstest::waitUntil;

namespace {

struct Courriel {
    QString entete = QStringLiteral("Envoi");
    QString serveur = QStringLiteral("127.0.0.1");
    QString deNom = QStringLiteral("Jorel Vasquin");
    QString deCourriel = QStringLiteral("jorel@vora.example");
    QString aNom = QStringLiteral("Support");
    QString aCourriel = QStringLiteral("support@vora.example");
    QString sujet = QStringLiteral("Essai");
    QString message = QStringLiteral("Bonjour");
};

// What one ShowForm left behind.
struct Envoi {
    bool resultat = false;
    // Also the key to the fixture server's records, whose session folders are looked up by this
    // port.
    int32_t portClient = 0;  // 0: the dialog never connected
    QString caption, sujet, destinataire, statut;
    bool montre = false;     // the dialog was on screen, modal, during the exchange
};

// Sends a mail through the real dialog and keeps what can no longer be read once the form is
// unloaded. Derived fixtures and tests choose the server by setting ctx().PortSMTP before envoyer,
// because ShowForm takes a server name but no port.
class DialogueCourriel : public EnvironnementLibrairie {
protected:
    ChronoScope chrono;
    // Runs between LoadForm and ShowForm, the one moment when the socket exists and the exchange
    // has not begun. It stays set for later sends in the same test until it is replaced.
    std::function<void(FrmEnvoirCourrielParWinSock&)> avantEnvoi;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        // A fixed moment, five hours behind UTC.
        chrono->regler([] { return QDateTime(QDate(2026, 12, 14), QTime(7, 5, 9), QTimeZone(-5 * 3600)); });
    }

    // ShowForm returns once the exchange is over, so what is true only during it is caught by the
    // signal handler and the rest is read afterwards. It does not clear the message boxes: a test
    // that sends twice clears them itself.
    Envoi envoyer(const Courriel& c)
    {
        Envoi e;
        FrmEnvoirCourrielParWinSock& f = FrmEnvoirCourrielParWinSock::instance();
        EXPECT_TRUE(f.LoadForm());
        // Connected before ShowForm, since the port and the modal window have to be seen while the
        // socket is open. The lambda writes to this call's local Envoi by reference; the form is
        // the context object, so the connection ends with it.
        QObject::connect(&f.socCourriel(), &winsock::Winsock::connected, &f.form(), [&e, &f] {
            e.portClient = f.socCourriel().LocalPort();
            e.montre = f.form().window()->isVisible() && f.form().window()->isModal();
        });
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (avantEnvoi)
            avantEnvoi(f);
        e.resultat = f.ShowForm(c.entete, c.serveur, c.deNom, c.deCourriel, c.aNom, c.aCourriel, c.sujet, c.message);
        // The captions are read before UnloadForm, after which instance() gives a new form.
        e.caption = f.form().caption();
        e.sujet = f.lblInfoCourriel(0)->caption();
        e.destinataire = f.lblInfoCourriel(1)->caption();
        e.statut = f.lblInfoCourriel(2)->caption();
        EXPECT_FALSE(f.form().window()->isVisible());
        // Checked only for a send that did connect; the refused and failed ones leave the port at
        // 0.
        if (e.portClient != 0) {
            EXPECT_EQ(f.socCourriel().State(), winsock::sckClosed); // disconnected before hiding
        }
        f.UnloadForm();
        return e;
    }

    // The prompts in the order shown, so comparing with a full list also proves that no other box
    // appeared.
    QStringList textes() const
    {
        QStringList t;
        for (const rt::MsgBoxCall& b : boites.calls())
            t << b.prompt;
        return t;
    }
};

// Against the fixture's server.
class DialogueServeurReel : public DialogueCourriel {
protected:
    wstest::SmtpFacts faits;

    void SetUp() override
    {
        DialogueCourriel::SetUp();
        faits = wstest::SmtpFacts::fromFixture();
        // Leaves before the port is set, as there is no server to point the dialog at.
        if (test::arreterSansServeur(faits.absence()))
            return;
        // The default Courriel names this address, and the expected HELO line repeats it.
        ASSERT_EQ(faits.host, "127.0.0.1");
        ctx().PortSMTP = faits.port;
    }

    // Finds the session by the client's own port, which tells this send from the others the same
    // server has recorded.
    QString session(const Envoi& e) const { return faits.sessionFolder(e.portClient); }
};

} // namespace

// Compares three views of one mail: the commands as the server read them, the raw bytes the client
// sent, and the message the server stored.
TEST_F(DialogueServeurReel, MailReachesTheServerWithTheCommandsHeadersAndDotStuffedBody)
{
    Courriel c;
    c.entete = QStringLiteral("Suggestion");
    c.sujet = QStringLiteral("Sujet d'essai");
    // One line that is a lone dot, which unescaped would end the mail early, and one that merely
    // starts with a dot.
    c.message = QStringLiteral("Bonjour,\r\n.\r\n.point\r\nfin");
    const Envoi e = envoyer(c);
    EXPECT_TRUE(e.resultat);
    EXPECT_TRUE(e.montre);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(" | ").toStdString();
    EXPECT_EQ(e.caption, "Suggestion");
    EXPECT_EQ(e.sujet, "Sujet d'essai");
    EXPECT_EQ(e.destinataire, "Support (support@vora.example)");
    EXPECT_EQ(e.statut, "L2873");

    const QString dossier = session(e);
    ASSERT_FALSE(dossier.isEmpty()) << "no session for client port " << e.portClient;
    EXPECT_EQ(readFile(dossier + "/commands.txt"),
              "HELO 127.0.0.1\nmail from: jorel@vora.example\nrcpt to: support@vora.example\ndata\nquit\n");
    const QByteArray entetes = "From: \"Jorel Vasquin\" <jorel@vora.example>\r\n"
                               "Date: Mon, 14 Dec 2026 07:05:09 -0500\r\n"
                               "X-Mailer: STMP Sender\r\n"
                               "To: support@vora.example\r\n"
                               "Subject: Sujet d'essai\r\n\r\n";
    // On the wire each leading dot is doubled: "." goes as ".." and ".point" as "..point". After
    // "fin" come a line end, an empty line and the single "." that closes the data, then quit.
    EXPECT_TRUE(readFile(dossier + "/client.bin").contains(entetes + "Bonjour,\r\n..\r\n..point\r\nfin\r\n\r\n.\r\nquit\r\n"));
    // The server has taken the extra dots off again and dropped the closing one, so the user's
    // text is back, followed by the added line ends.
    EXPECT_EQ(readFile(dossier + "/message-1.eml"), entetes + "Bonjour,\r\n.\r\n.point\r\nfin\r\n\r\n");
}

// One row of inputs and the two addresses they must produce. An empty string stands for a text the
// caller left empty.
struct CasDefaut {
    const char* nom;
    const char* serveur;
    const char* deCourriel;
    const char* expediteurDefaut;
    const char* aCourriel;
    const char* mailFrom;  // as sent
    const char* rcptTo;    // as sent, also the To header
};

class DefautsCourriel : public DialogueServeurReel, public testing::WithParamInterface<CasDefaut> {};

// Each address is checked wherever it shows up: in the commands, in the message headers and, for
// the recipient, in the dialog's label.
TEST_P(DefautsCourriel, EmptyTextsTakeTheirDefaults)
{
    const CasDefaut& d = GetParam();
    // Set for all rows, so the row with an empty server reaches the same address as the others and
    // the HELO line stays the same.
    ctx().ServeurCourrielDefaut = QStringLiteral("127.0.0.1");
    ctx().CourrielExpediteurDefaut = QString::fromUtf8(d.expediteurDefaut);
    Courriel c;
    c.serveur = QString::fromUtf8(d.serveur);
    c.deCourriel = QString::fromUtf8(d.deCourriel);
    c.aCourriel = QString::fromUtf8(d.aCourriel);
    const Envoi e = envoyer(c);
    EXPECT_TRUE(e.resultat) << d.nom;
    const QString dossier = session(e);
    ASSERT_FALSE(dossier.isEmpty()) << d.nom;
    EXPECT_EQ(readFile(dossier + "/commands.txt"),
              QByteArray("HELO 127.0.0.1\nmail from: ") + d.mailFrom + "\nrcpt to: " + d.rcptTo + "\ndata\nquit\n")
        << d.nom;
    const QByteArray message = readFile(dossier + "/message-1.eml");
    // The leading line break ties the match to the start of a header line.
    EXPECT_TRUE(message.contains(QByteArray("\r\nTo: ") + d.rcptTo + "\r\n")) << d.nom;
    // The From header puts the sender address between "<" and ">" as it is, brackets or not.
    EXPECT_TRUE(message.startsWith(QByteArray("From: \"Jorel Vasquin\" <") + d.mailFrom + ">\r\n")) << d.nom;
    EXPECT_EQ(e.destinataire, QStringLiteral("Support (%1)").arg(QString::fromUtf8(d.rcptTo))) << d.nom;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DefautsCourriel,
    testing::Values(
        CasDefaut{"no server: the default server", "", "a@vora.example", "", "b@vora.example", "a@vora.example",
                  "b@vora.example"},
        CasDefaut{"no sender: the default sender", "127.0.0.1", "", "defaut@vora.example", "b@vora.example",
                  "defaut@vora.example", "b@vora.example"},
        CasDefaut{"no sender and no default: the recipient", "127.0.0.1", "", "", "b@vora.example", "b@vora.example",
                  "b@vora.example"},
        CasDefaut{"bracketed sender: the recipient gets brackets", "127.0.0.1", "<a@vora.example>", "",
                  "b@vora.example", "<a@vora.example>", "<b@vora.example>"},
        CasDefaut{"bracketed default sender", "127.0.0.1", "", "<defaut@vora.example>", "b@vora.example",
                  "<defaut@vora.example>", "<b@vora.example>"},
        CasDefaut{"bracketed recipient stays as it is", "127.0.0.1", "<a@vora.example>", "", "<b@vora.example>",
                  "<a@vora.example>", "<b@vora.example>"},
        CasDefaut{"plain sender leaves a bracketed recipient", "127.0.0.1", "a@vora.example", "", "<b@vora.example>",
                  "a@vora.example", "<b@vora.example>"}));

// Two boxes come in order, first from the search for a support address, then from the dialog
// giving up. Port 0 shows that it stopped before connecting.
TEST_F(DialogueCourriel, NoRecipientShowsTheNullMessageAndNeverShowsTheDialog)
{
    ctx().CourrielExpediteurDefaut = QStringLiteral("defaut@vora.example");
    Courriel c;
    c.aCourriel.clear();
    const Envoi e = envoyer(c);
    EXPECT_FALSE(e.resultat);
    EXPECT_EQ(e.portClient, 0);
    // No support address configured either: both say so.
    EXPECT_EQ(textes(), (QStringList{"xLIB_CourrielSupport = Null", "frmEnvoiCourriel : Courriel = Null"}));
    EXPECT_EQ(boites.calls()[1].title, "Erreur / Error ( LIBUT110 )");
}

TEST_F(DialogueServeurReel, NoRecipientSendsToTheModulesSupportAddress)
{
    // The program name starts with GES, TableModules turns GES into ADM, and CourrielsSupport.ADM
    // gives the address. All of it must be in place before envoyer, which triggers the lookup.
    rt::App().setExeName(QStringLiteral("GESLOT"));
    ecrire(QStringLiteral("VORA.INI"), "[REGLAGES]\r\nTableModules=GES=ADM\r\n"
                                       "CourrielsSupport.ADM=admin@vora.example\r\n");
    Courriel c;
    c.aCourriel.clear();
    const Envoi e = envoyer(c);
    EXPECT_TRUE(e.resultat);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(" | ").toStdString();
    EXPECT_EQ(e.destinataire, "Support (admin@vora.example)");
    const QString dossier = session(e);
    ASSERT_FALSE(dossier.isEmpty()) << "no session for client port " << e.portClient;
    EXPECT_TRUE(readFile(dossier + "/commands.txt").contains("rcpt to: admin@vora.example\n"));
}

// A line break inside a field could start a command or header of its own. A listening server is
// there on purpose: with port 0 and no command received, the refusal is the dialog's and not a
// failed connection.
TEST_F(DialogueCourriel, ALineBreakInAFieldIsRefusedBeforeAnythingIsSent)
{
    ServeurScripte serveur(*chrono);
    ctx().PortSMTP = serveur.port();
    // Covers CR LF, LF alone and CR alone. The message body is not in the list because line breaks
    // are normal there.
    const QList<std::function<void(Courriel&)>> cas = {
        [](Courriel& c) { c.serveur += "\r\nDATA"; },
        [](Courriel& c) { c.deNom += "\nBcc: x@y"; },
        [](Courriel& c) { c.deCourriel += "\r\nRCPT TO:<x@y>"; },
        [](Courriel& c) { c.aNom += "\r"; },
        [](Courriel& c) { c.aCourriel += "\nRCPT TO:<x@y>"; },
        [](Courriel& c) { c.sujet += "\r\nBcc: x@y"; },
    };
    for (int i = 0; i < cas.size(); ++i) {
        // Without this the boxes of earlier rounds would still be in textes().
        boites.clear();
        Courriel c;
        cas[i](c);
        const Envoi e = envoyer(c);
        EXPECT_FALSE(e.resultat) << i;
        EXPECT_EQ(e.portClient, 0) << i;
        EXPECT_EQ(textes(), QStringList{"frmEnvoiCourriel : Saut de ligne"}) << i;
    }
    EXPECT_TRUE(serveur.commandes.isEmpty());
}

struct CasEtape {
    const char* etape;
    const char* reponse;  // empty: silence
    // Counts the "." that ends the data as a line of its own, so a refusal there gives 5 and one
    // at quit gives 6.
    int commandes;        // command lines the server got
    const char* statut;
};

class RefusEtape : public DialogueCourriel, public testing::WithParamInterface<CasEtape> {};

// Spoils the reply to one step and checks that nothing is sent after it, that the status label
// still shows that step, and that the connection is dropped.
TEST_P(RefusEtape, AMissingOrWrongReplyStopsTheExchangeWithTheServiceError)
{
    const CasEtape& c = GetParam();
    ServeurScripte serveur(*chrono);
    serveur.script[c.etape] = {c.reponse, true};
    ctx().PortSMTP = serveur.port();
    const Envoi e = envoyer(Courriel{});
    EXPECT_FALSE(e.resultat);
    // The connection itself succeeds in every row, even when the greeting is what fails.
    EXPECT_NE(e.portClient, 0);
    EXPECT_EQ(textes(), QStringList{"frmEnvoiCourriel : SMTP Service error"});
    EXPECT_EQ(boites.calls()[0].title, "Erreur / Error ( LIBUT110 )");
    EXPECT_EQ(e.statut, QString::fromUtf8(c.statut));
    const QStringList attendues = {"HELO 127.0.0.1", "mail from: jorel@vora.example",
                                   "rcpt to: support@vora.example", "data", ".", "quit"};
    // Takes the first commands of a full exchange: a refused RCPT has 3, so the list ends at "rcpt
    // to" and "data" must not appear. With 0 the list is empty.
    EXPECT_EQ(serveur.commandes, attendues.mid(0, c.commandes));
    // The server may notice the disconnection only after envoyer has returned, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return serveur.clientParti; }));
}

// One label, L2872, covers everything from MAIL to the closing dot. In the QUIT rows the mail has
// already been accepted, yet the result is still false.
INSTANTIATE_TEST_SUITE_P(
    Cas, RefusEtape,
    testing::Values(CasEtape{"accueil", "", 0, "L819"}, CasEtape{"accueil", "554 busy\r\n", 0, "L819"},
                    CasEtape{"HELO", "", 1, "L2871"}, CasEtape{"HELO", "501 who\r\n", 1, "L2871"},
                    CasEtape{"MAIL", "", 2, "L2872"}, CasEtape{"MAIL", "550 no\r\n", 2, "L2872"},
                    CasEtape{"RCPT", "550 unknown\r\n", 3, "L2872"}, CasEtape{"DATA", "", 4, "L2872"},
                    CasEtape{"DATA", "503 order\r\n", 4, "L2872"}, CasEtape{".", "552 too big\r\n", 5, "L2872"},
                    CasEtape{"QUIT", "", 6, "L2873"}, CasEtape{"QUIT", "250 accepted\r\n", 6, "L2873"}));

TEST_F(DialogueCourriel, SplitAndMultiLineRepliesAreReadWhole)
{
    ServeurScripte serveur(*chrono);
    for (auto it = serveur.script.begin(); it != serveur.script.end(); ++it)
        it->enMorceaux = true;
    // A hyphen after the code means more lines follow, a space marks the last one. The dialog must
    // wait for "220 ready" before its HELO; taking each line for a reply would put it out of step.
    serveur.script["accueil"].reponse = "220-fake.vora.example\r\n220-second line\r\n220 ready\r\n";
    serveur.script["HELO"].reponse = "250-hello\r\n250-SIZE 1000\r\n250 HELP\r\n";
    ctx().PortSMTP = serveur.port();
    Courriel c;
    c.message = QStringLiteral(".\nsecond\r\n.third");
    const Envoi e = envoyer(c);
    EXPECT_TRUE(e.resultat);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(" | ").toStdString();
    EXPECT_EQ(serveur.commandes, (QStringList{"HELO 127.0.0.1", "mail from: jorel@vora.example",
                                               "rcpt to: support@vora.example", "data", ".", "quit"}));
    // The first body line is a dot too, right after the blank line that ends the headers, and is
    // doubled like the others. The bare line feed arrives as CR LF.
    EXPECT_TRUE(serveur.donnees.endsWith("\r\n\r\n..\r\nsecond\r\n..third\r\n\r\n"));
}

TEST_F(DialogueCourriel, ConnectionFailuresShowTheSocketsMessagesAndSendNothing)
{
    // Nobody listens.
    ctx().PortSMTP = wstest::closedPort();
    Envoi e = envoyer(Courriel{});
    EXPECT_FALSE(e.resultat);
    EXPECT_EQ(textes(), QStringList{"L2166\r\n\r\nL2170"});
    EXPECT_EQ(boites.calls()[0].title, "WINSOCK");

    // The server's name is not found.
    boites.clear();
    // The resolver belongs to the socket of the loaded form, so it is replaced through the hook.
    // An empty address list means the name was not found, with no real DNS query.
    avantEnvoi = [](FrmEnvoirCourrielParWinSock& f) {
        f.socCourriel().setResolver([](const QString&, std::function<void(QList<QHostAddress>)> fini) { fini({}); });
    };
    Courriel inconnu;
    inconnu.serveur = QStringLiteral("smtp.nulle.part");
    e = envoyer(inconnu);
    EXPECT_FALSE(e.resultat);
    EXPECT_EQ(textes(), QStringList{"L2165\r\nsmtp.nulle.part\r\n\r\nL2170"});

    // No answer within 25 seconds.
    boites.clear();
    avantEnvoi = [this](FrmEnvoirCourrielParWinSock& f) {
        // The callback is never called, so only the time limit can end the wait.
        f.socCourriel().setResolver([](const QString&, std::function<void(QList<QHostAddress>)>) {});
        // Lets the 25 seconds pass on the test's clock, not in real time.
        chrono->accelerer();
    };
    e = envoyer(inconnu);
    EXPECT_FALSE(e.resultat);
    EXPECT_EQ(e.portClient, 0);
    EXPECT_EQ(textes(), QStringList{"L2164"});
}

TEST_F(DialogueCourriel, TheDialogIsAFixedBoxTheUserCannotClose)
{
    FrmEnvoirCourrielParWinSock& f = FrmEnvoirCourrielParWinSock::instance();
    ASSERT_TRUE(f.LoadForm());
    EXPECT_EQ(f.form().borderStyle(), rt::vbFixedDialog);
    EXPECT_FALSE(f.form().controlBox());
    EXPECT_FALSE(f.form().minButton());
    EXPECT_FALSE(f.form().maxButton());
    EXPECT_FALSE(f.form().showInTaskbar());
    // The preparation translated the status label's catalogue reference.
    EXPECT_EQ(f.lblInfoCourriel(2)->caption(), "L819");
    f.form().show();
    // unload returns false when the form refuses to close; the window must still be there
    // afterwards.
    EXPECT_FALSE(f.form().unload(rt::vbFormControlMenu));
    EXPECT_TRUE(f.form().window()->isVisible());
    // Windows ending the session ends the program.
    rt::EndTrap piege;
    // With the trap in place the program's end arrives as an exception, so the test process lives
    // on to check it.
    EXPECT_THROW(f.form().unload(rt::vbAppWindows), rt::ProgramEnded);
    f.UnloadForm();
    // A new instance comes on next use.
    EXPECT_TRUE(FrmEnvoirCourrielParWinSock::instance().LoadForm());
    // The instance is shared by the whole process, so none is left loaded for the next test.
    FrmEnvoirCourrielParWinSock::instance().UnloadForm();
}
