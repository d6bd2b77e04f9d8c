// The about box's send button: the box's contents go to the support address of the settings
// through the mail dialog and the fixture's SMTP server on 127.0.0.1, only once the access
// lock was opened with the right answer.
#include "support/core/dialogues.h"
#include "support/core/logiciel.h"
#include "support/smtp/envoismtp.h"

#include "core/frmApropos.h"
#include "core/frmAutoriserAcces.h"
#include "core/intro.h"
#include "runtime/controls.h"

#include <QUuid>
#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class AproposCourriel : public EnvoiSmtp {
protected:
    rt::FormShownHook avant;
    // The key's answer, the wrong one, or cancel (empty).
    std::function<void(frmAutoriserAcces&)> repondre;
    QString marque = QUuid::createUuid().toString(QUuid::WithoutBraces).left(6);
    int verrous = 0;

    void SetUp() override
    {
        EnvoiSmtp::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ecrire(s("VORA.INI"), "[REGLAGES]\r\nCleAutorisationAcces=cle-de-test\r\n"
                              "CourrielSupportAPropos=apropos@vora.example\r\n");
        ContexteLibrairie& c = ctx();
        decrireLogicielPaie(c);
        c.NomWindows = s("Linux");
        c.CodeUsager = s("JTREMB");
        c.CodeOrganisme = marque; // tells this test's mail apart
        avant = rt::setFormShownHook([this](rt::Form& f) {
            test::attendreActive(f);
            rt::DoEvents();
            if (auto* boite = qobject_cast<frmApropos*>(&f)) {
                boite->cmdEnvoyerAvora->setVisible(true);
                boite->cmdEnvoyerAvora->press();
                EXPECT_EQ(frmAutoriserAcces::instanceExistante(), nullptr); // unloaded in every case
                boite->cmdFermer->press();
            } else if (auto* verrou = qobject_cast<frmAutoriserAcces*>(&f)) {
                ++verrous;
                if (repondre)
                    repondre(*verrou);
                if (verrou->visible())
                    verrou->window()->close(); // the close box: no answer
            }
        });
    }

    void TearDown() override
    {
        rt::setFormShownHook(avant);
        EnvoiSmtp::TearDown();
    }

    static void taper(frmAutoriserAcces& f, const QString& reponse)
    {
        f.txtMotDePasse->setFocus();
        rt::DoEvents();
        test::taper(f.txtMotDePasse, reponse);
        test::touche(f.txtMotDePasse, Qt::Key_Return); // the default button
    }
};

TEST_F(AproposCourriel, TheRightAnswerSendsTheBoxToTheSupportAddress)
{
    repondre = [](frmAutoriserAcces& f) { taper(f, f.Solution(f.cle())); };
    LIB_AfficheIntro(true);
    EXPECT_EQ(verrous, 1);
    const QByteArray mail = courrielAvec(marque);
    ASSERT_FALSE(mail.isEmpty()) << "no mail holds " << marque.toStdString();
    EXPECT_TRUE(mail.startsWith("From: \"JTREMB\" <jorel@vora.example>\r\n")) << mail.toStdString();
    EXPECT_TRUE(mail.contains("\r\nTo: apropos@vora.example\r\n"));
    EXPECT_TRUE(mail.contains("\r\nSubject: L285 VORA Gestion de la paie, " + marque.toUtf8() + "( JTREMB )\r\n"));
    // The mail goes out in the Windows code page.
    EXPECT_TRUE(mail.contains("\r\n\r\nPaie 5.2   r\xe9v. 17\r\nGestion de la paie\r\n\r\n"
                              "L2211 = Linux\r\n\r\n"));
    EXPECT_TRUE(mail.contains("L544 = JTREMB\r\n\r\nL469 = " + marque.toUtf8() + "\r\n\r\n"));
    EXPECT_TRUE(mail.contains("L2851 : ")); // the workstation's description closes it
}

TEST_F(AproposCourriel, AWrongAnswerThenCancelSendsNothing)
{
    repondre = [](frmAutoriserAcces& f) {
        const QString juste = f.Solution(f.cle());
        taper(f, juste.at(0) == u'A' ? s("BBBB") : s("AAAA"));
        EXPECT_TRUE(f.visible()); // still locked; the hook then cancels
    };
    LIB_AfficheIntro(true);
    EXPECT_EQ(verrous, 1);
    EXPECT_TRUE(courrielAvec(marque).isEmpty());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, s("L298"));
}

TEST_F(AproposCourriel, CancellingTheLockSendsNothing)
{
    LIB_AfficheIntro(true);
    EXPECT_EQ(verrous, 1);
    EXPECT_TRUE(courrielAvec(marque).isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty());
}

} // namespace
