// The suggestion box sending through the mail dialog: to the fixture's SMTP server on
// 127.0.0.1, and to a port where nobody listens (the text stays in the box).
#include "support/core/suggestion.h"
#include "support/smtp/smtp_mailbox.h"

#include "runtime/controls.h"
#include "winapi/codepage.h"

#include <QDirIterator>
#include <QTcpServer>
#include <QUuid>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class SuggestionCourriel : public EnvironnementSuggestion {
protected:
    wstest::SmtpFacts faits;

    void SetUp() override
    {
        EnvironnementSuggestion::SetUp();
        faits = wstest::SmtpFacts::fromFixture();
        if (test::arreterSansServeur(faits.absence()))
            return;
        ASSERT_EQ(faits.host, "127.0.0.1");
        ecrire(s("VORA.INI"), "[REGLAGES]\r\nCourrielsSupport.VOR=support@vora.example\r\n");
        ContexteLibrairie& c = ctx();
        c.ServeurCourrielDefaut = s("127.0.0.1");
        c.PortSMTP = faits.port;
        c.CourrielExpediteurDefaut = s("jorel@vora.example");
    }

    // Types `texte` in the box, sends it, and hands the box to `apres` before it closes.
    void suggerer(const QString& texte, const std::function<void(frmBoiteSuggestion&)>& apres)
    {
        ouvrir([&](frmBoiteSuggestion& f) {
            test::taper(f.txtSuggestion, texte);
            test::cliquer(f.cmdEnvoyerAvora);
            apres(f);
        });
    }

    // The message that the server stored with `marque` in it; empty when none.
    QByteArray courrielAvec(const QString& marque) const
    {
        QDirIterator it(faits.mailDir, {s("message-*.eml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray contenu = wstest::readFile(it.next());
            if (contenu.contains(marque.toUtf8()))
                return contenu;
        }
        return {};
    }
};

} // namespace

TEST_F(SuggestionCourriel, ASuggestionReachesCustomerServiceAndTheBoxCloses)
{
    const QString marque = QUuid::createUuid().toString(QUuid::WithoutBraces);
    suggerer(s("Idea ") + marque, [&](frmBoiteSuggestion& f) { EXPECT_FALSE(f.visible()); });
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, s("L3555"));

    const QByteArray courriel = courrielAvec(marque);
    ASSERT_FALSE(courriel.isEmpty()) << "no mail holds " << marque.toStdString();
    EXPECT_TRUE(courriel.startsWith("From: \"Jorel Vasquin\" <jorel@vora.example>\r\n"));
    EXPECT_TRUE(courriel.contains("\r\nTo: support@vora.example\r\n"));
    // Sent in the system's code page, as every text on the socket.
    EXPECT_TRUE(courriel.contains("\r\nSubject: " + winapi::toWindows1252(s("L3502, 123456 - Collège du Nord, VOR - Paie")) +
                                  "\r\n"));
    EXPECT_TRUE(courriel.contains("Projet              : VORPAIE,Paie\r\n"));
    EXPECT_TRUE(courriel.contains("Suggestion : \r\n\r\nIdea " + marque.toUtf8() + "\r\n\r\n" + QByteArray(60, '-') +
                                  "\r\n"));
}

TEST_F(SuggestionCourriel, InDevelopmentModeTheThanksNameTheAddress)
{
    ctx().ModeDeveloppement = true;
    suggerer(s("Essai"), [&](frmBoiteSuggestion& f) { EXPECT_FALSE(f.visible()); });
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls().at(0).prompt.endsWith(s("\r\n\r\n-> support@vora.example")));
}

TEST_F(SuggestionCourriel, AMailThatCannotBeSentLeavesTheTextInTheBox)
{
    // A port that was free a moment ago: the connection is refused.
    QTcpServer libre;
    ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
    ctx().PortSMTP = libre.serverPort();
    libre.close();

    suggerer(s("Ne pas perdre ceci"), [&](frmBoiteSuggestion& f) {
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(f.txtSuggestion->text(), s("Ne pas perdre ceci"));
        EXPECT_TRUE(f.cmdEnvoyerAvora->enabled());
        ASSERT_FALSE(boites.calls().isEmpty());
        EXPECT_TRUE(boites.calls().last().prompt.contains(s("n'a pas pu être envoyée")));
        for (const rt::MsgBoxCall& b : boites.calls())
            EXPECT_FALSE(b.prompt.startsWith(s("L3555"))) << "no thanks for a mail that did not leave";
    });
}
