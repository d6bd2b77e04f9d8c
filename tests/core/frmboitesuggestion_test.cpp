// The suggestion box without a mail server: its introduction, the send button that follows
// the text, the mail's subject and body, and a suggestion kept when there is nowhere to send
// it. Mails that reach a server are tested with the network classes.
#include "core/machine.h"
#include "runtime/controls.h"
#include "support/core/suggestion.h"

using namespace vora;

namespace {

// Exercises the suggestion box in three ways: loading the form to read its labels, calling
// xSujetSuggestion and xCorpsSuggestion for the text of the mail, and running steps inside the
// open box through ouvrir. The software, client and user expected in the mail come from the shared
// fixture, whereas the Windows user and the computer are asked of the workstation. Messages shown
// along the way are recorded in boites, whose count tells how many times the box spoke to the
// user.
QString s(const char* t) { return QString::fromUtf8(t); }

class BoiteSuggestion : public EnvironnementSuggestion {};

} // namespace

TEST_F(BoiteSuggestion, IntroductionFollowsTheLanguage)
{
    struct Cas { const char* langue; const char* debut; const char* fin; };
    // Only the start and the end of each text are compared. The last case shows that an empty
    // language gives the French text.
    const Cas cas[] = {
        {"FRA", "Inscrivez ci-dessous tout commentaire", "des révisions à venir."},
        {"ENG", "Enter, in the area below, all comments", "elaborating future revisions."},
        {"", "Inscrivez ci-dessous", "à venir."},
    };
    for (const Cas& c : cas) {
        // Set before the form loads, and the form is unloaded at the end of each turn, so one
        // language's text is not read for the next.
        ctx().LangueUsager = s(c.langue);
        frmBoiteSuggestion& f = frmBoiteSuggestion::instance();
        EXPECT_TRUE(f.LoadForm());
        const QString info = f.lblInfo->caption();
        EXPECT_TRUE(info.startsWith(s(c.debut))) << c.langue;
        EXPECT_TRUE(info.endsWith(s(c.fin))) << c.langue;
        EXPECT_EQ(info.count(s("\r\n")), 1) << "two lines";
        if (ctx().LangueUsager == u"FRA") {
            EXPECT_EQ(f.caption(), s("L3502")); // the test's catalogue is French
        }
        f.UnloadForm();
    }
}

TEST_F(BoiteSuggestion, SendButtonFollowsTheTextWhichStopsAtTenThousandCharacters)
{
    ouvrir([&](frmBoiteSuggestion& f) {
        EXPECT_TRUE(f.txtSuggestion->text().isEmpty());
        EXPECT_FALSE(f.cmdEnvoyerAvora->enabled());
        EXPECT_EQ(f.activeControl(), f.txtSuggestion);
        test::taper(f.txtSuggestion, s("B"));
        EXPECT_TRUE(f.cmdEnvoyerAvora->enabled());
        // Emptied by assignment and not by keys: the button must follow the text however it
        // changes.
        f.txtSuggestion->setText(QString());
        EXPECT_FALSE(f.cmdEnvoyerAvora->enabled());
        // One short of the limit: of the two characters typed next, b is the 10,000th and c is
        // refused.
        f.txtSuggestion->setText(QString(9999, u'a'));
        test::taper(f.txtSuggestion, s("bc"));
        EXPECT_EQ(f.txtSuggestion->text().size(), 10000);
        test::cliquer(f.cmdFermer);
        EXPECT_FALSE(f.visible());
    });
    // Closing with text still in the box asks for no confirmation.
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(BoiteSuggestion, SubjectAndBodyDescribeTheProgramTheUserAndTheWorkstation)
{
    EXPECT_EQ(xSujetSuggestion(), s("L3502, 123456 - Collège du Nord, VOR - Paie"));
    const QString tirets(60, u'-');
    // Each label is padded to 20 characters so that the colons line up, and a blank line follows
    // each entry, hence the doubled line ends.
    const QString attendu = s("Logiciel            : VOR\r\n\r\n"
                              "Projet              : VORPAIE,Paie\r\n\r\n"
                              "Client              : 123456 - Collège du Nord\r\n\r\n"
                              "Utilisateur VORA    : JVASQ, Jorel Vasquin\r\n\r\n"
                              "Utilisateur Windows : ") +
                            xLIB_NomUsagerWindows() + s("\r\n\r\nOrdinateur          : ") + xLIB_NomOrdinateur() +
                            s("\r\n\r\n") + tirets + s("\r\n\r\nSuggestion : \r\n\r\nPlus de couleurs\r\nmerci\r\n\r\n") +
                            tirets + s("\r\n");
    // The line break inside the suggestion must come through unchanged between the two rules of 60
    // dashes.
    EXPECT_EQ(xCorpsSuggestion(s("Plus de couleurs\r\nmerci")), attendu);
}

TEST_F(BoiteSuggestion, WithNoSupportAddressNothingIsSentAndTheTextStays)
{
    ouvrir([&](frmBoiteSuggestion& f) {
        test::taper(f.txtSuggestion, s("Une idée"));
        test::cliquer(f.cmdEnvoyerAvora);
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(f.txtSuggestion->text(), s("Une idée"));
        // One try gives two messages, the missing address and then the failure to send, so the
        // second try brings the count to four.
        ASSERT_EQ(boites.calls().size(), 2);
        EXPECT_EQ(boites.calls().at(0).prompt, s("xLIB_CourrielSupport = Null"));
        EXPECT_TRUE(boites.calls().at(1).prompt.contains(s("n'a pas pu être envoyée"))) << boites.calls().at(1).prompt.toStdString();
        // The box is free again: a second try asks again.
        test::cliquer(f.cmdEnvoyerAvora);
        EXPECT_EQ(boites.calls().size(), 4);
        // A failed send leaves the box open, so the steps close its window themselves.
        f.window()->close();
        EXPECT_FALSE(f.visible());
    });
}
