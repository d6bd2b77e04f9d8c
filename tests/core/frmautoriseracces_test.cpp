// The access lock: the answer derived from the key under the installation's secret, and the
// dialog that lets the user through only with that answer.
#include "core/frmAutoriserAcces.h"
#include "runtime/controls.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"

#include <QSet>

using namespace vora;

namespace {

// Checks the access lock at two levels: Solution, which derives a four-sign answer from a key and
// the secret in VORA.INI, and the dialog that compares the typed text with that answer. SetUp
// writes a first secret, and a test that needs another rewrites the file, which the next call to
// Solution takes into account. The helper montrer loads the form, which draws the key, then runs
// the test's steps during the modal display and returns ShowForm's result. The form is a shared
// instance, so TearDown unloads it if it is still there.
QString s(const char* t) { return QString::fromUtf8(t); }

class AutoriserAcces : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        secret("s3cret-de-l'installation");
    }

    void TearDown() override
    {
        // Asks only for an instance that already exists, so a test that unloaded its form does not
        // get a new one here.
        if (frmAutoriserAcces* f = frmAutoriserAcces::instanceExistante())
            f->UnloadForm();
        EnvironnementLibrairie::TearDown();
    }

    void secret(const QByteArray& valeur) const
    {
        // An empty value keeps the entry with nothing after the equals sign, which counts as
        // having no secret.
        ecrire(s("VORA.INI"), "[REGLAGES]\r\nCleAutorisationAcces=" + valeur + "\r\n");
    }

    // Loads the lock, runs `pendant` from inside its modal display, and gives ShowForm's result.
    bool montrer(const std::function<void(frmAutoriserAcces&)>& pendant)
    {
        frmAutoriserAcces& f = frmAutoriserAcces::instance();
        EXPECT_TRUE(f.LoadForm());
        // This object has to live until ShowForm returns, since it runs the steps from inside that
        // call.
        const test::PendantAffichage etapes([&](rt::Form& montree) {
            ASSERT_EQ(&montree, &f);
            pendant(f);
        });
        return f.ShowForm();
    }

    static void taper(frmAutoriserAcces& f, const QString& texte)
    {
        f.txtMotDePasse->setFocus();
        rt::DoEvents();
        // Emptied by assignment first, so that a second answer is not added to the one before; the
        // new text then goes in as typing, which is where the length limit applies.
        f.txtMotDePasse->setText(QString());
        test::taper(f.txtMotDePasse, texte);
    }
};

} // namespace

TEST_F(AutoriserAcces, SolutionIsFourSignsThatFollowTheKeyAndTheSecret)
{
    const frmAutoriserAcces& f = frmAutoriserAcces::instance();
    const QString a = f.Solution(s("4821"));
    ASSERT_EQ(a.size(), 4);
    // The signs leave out I, O, 0 and 1, which are easily mistaken for one another.
    for (const QChar c : a)
        EXPECT_TRUE(s("ABCDEFGHJKLMNPQRSTUVWXYZ23456789").contains(c)) << a.toStdString();
    EXPECT_EQ(f.Solution(s("4821")), a);
    EXPECT_EQ(f.Solution(s(" 4821 ")), a) << "a key as shown, blanks aside";
    // Over many keys the answers spread: no fixed rule hides behind them.
    QSet<QString> reponses;
    for (int cle = 1000; cle < 1200; ++cle)
        reponses.insert(f.Solution(QString::number(cle)));
    // Four signs out of 32 allow 1,048,576 answers, so the 200 keys from 1000 to 1199 should
    // hardly ever share one; the bound leaves room for a few that do.
    EXPECT_GT(reponses.size(), 190);

    // The same form object answers differently after the file changes, so the secret must not be
    // kept from an earlier call.
    secret("un-autre-secret");
    EXPECT_NE(f.Solution(s("4821")), a);
    secret("");
    EXPECT_EQ(f.Solution(s("4821")), QString());
}

TEST_F(AutoriserAcces, EveryLoadDrawsAFourDigitKeyAndShowsIt)
{
    QSet<QString> cles;
    for (int i = 0; i < 6; ++i) {
        frmAutoriserAcces& f = frmAutoriserAcces::instance();
        f.LoadForm();
        EXPECT_EQ(f.lblCleAcces->caption(), f.cle());
        bool nombre = false;
        const int valeur = f.cle().toInt(&nombre);
        EXPECT_TRUE(nombre && f.cle().size() == 4 && valeur >= 1000) << f.cle().toStdString();
        cles.insert(f.cle());
        // Unloading drops the instance, so the next turn loads a new form and draws another key.
        f.UnloadForm();
        EXPECT_EQ(frmAutoriserAcces::instanceExistante(), nullptr);
    }
    // Two draws may be equal by chance, so the six keys only have to differ somewhere.
    EXPECT_GT(cles.size(), 1);
}

TEST_F(AutoriserAcces, TheRightAnswerInAnyCaseOpensTheLock)
{
    const bool ouvert = montrer([&](frmAutoriserAcces& f) {
        EXPECT_EQ(f.caption(), s("L1018"));
        EXPECT_EQ(f.txtMotDePasse->text(), QString());
        // Solution gives capitals, so the lower-case form checks that the dialog ignores case.
        taper(f, f.Solution(f.cle()).toLower());
        test::cliquer(f.cmdOk);
        EXPECT_FALSE(f.visible());
    });
    EXPECT_TRUE(ouvert);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(AutoriserAcces, AWrongAnswerWarnsEmptiesTheBoxAndKeepsTheLockOpenForAnotherTry)
{
    const bool ouvert = montrer([&](frmAutoriserAcces& f) {
        const QString juste = f.Solution(f.cle());
        QString faux = juste;
        // Changing one sign is enough: A becomes B and another sign becomes A, so the result
        // differs from the right answer yet still uses permitted signs.
        faux[0] = juste[0] == u'A' ? u'B' : u'A';
        taper(f, faux);
        test::touche(f.txtMotDePasse, Qt::Key_Return); // the default button
        EXPECT_TRUE(f.visible());
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls().at(0).prompt, s("L298"));
        EXPECT_EQ(f.txtMotDePasse->text(), QString());
        EXPECT_EQ(f.activeControl(), f.txtMotDePasse);
        // The key does not change after a wrong try, so the answer computed at the start still
        // opens the lock.
        taper(f, juste);
        test::touche(f.txtMotDePasse, Qt::Key_Return);
        EXPECT_FALSE(f.visible());
    });
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(boites.calls().size(), 1);
}

TEST_F(AutoriserAcces, CancelAndCloseBoxGiveFalseWithoutTestingTheAnswer)
{
    for (const bool boiteFermeture : {false, true}) {
        boites.clear();
        const bool ouvert = montrer([&](frmAutoriserAcces& f) {
            // Almost certainly wrong, so testing it on the way out would bring up a warning that
            // the check after the display would catch.
            taper(f, s("ZZZZ"));
            if (boiteFermeture)
                f.window()->close();
            else
                test::cliquer(f.cmdAnnuler);
            EXPECT_FALSE(f.visible());
        });
        EXPECT_FALSE(ouvert) << boiteFermeture;
        EXPECT_TRUE(boites.calls().isEmpty()) << "the answer is not tested on the way out";
        frmAutoriserAcces::instance().UnloadForm();
    }
}

TEST_F(AutoriserAcces, WithoutASecretNoAnswerIsAccepted)
{
    secret("");
    const bool ouvert = montrer([&](frmAutoriserAcces& f) {
        // The empty entry matters most: without a secret Solution is empty too, and a plain
        // comparison would accept it. Each of the three tries must give one message.
        for (const char* essai : {"", "AAAA", "0000"}) {
            taper(f, s(essai));
            test::touche(f.txtMotDePasse, Qt::Key_Return);
            EXPECT_TRUE(f.visible()) << essai;
        }
        test::cliquer(f.cmdAnnuler);
    });
    EXPECT_FALSE(ouvert);
    EXPECT_EQ(boites.calls().size(), 3);
}

TEST_F(AutoriserAcces, AFifthCharacterCannotBeTyped)
{
    montrer([&](frmAutoriserAcces& f) {
        taper(f, s("ABCDE"));
        EXPECT_EQ(f.txtMotDePasse->text(), s("ABCD"));
        EXPECT_EQ(f.txtMotDePasse->passwordChar(), s("*"));
        test::cliquer(f.cmdAnnuler);
    });
}
