// The small test forms: Form1's saved position and values from one showing to the next, its
// refused close box, its two window queries over the program's own windows; TestForm's
// start-up, its idle "Fermer" and its close box that ends the program.
#include "support/core/environnement.h"

#include "core/masques.h"
#include "runtime/controls.h"
#include "runtime/system.h"
#include "runtime/windowinfo.h"
#include "testharness/Form1.h"
#include "testharness/TestForm.h"

using namespace vora;

namespace {

// Fixture for the two small forms: it puts back the application's title, path and executable name
// after each test, because the library's set-up and the forms work on the one shared application
// object. A modal showing does not return until its form closes, so the tests act from inside the
// form-shown hook.
class PetitesFormes : public EnvironnementLibrairie {
protected:
    // Read while the fixture is being constructed, so before SetUp runs.
    const QString titreAvant = rt::App().title(), cheminAvant = rt::App().path(), exeAvant = rt::App().exeName();

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
    }
    void TearDown() override
    {
        rt::App().setTitle(titreAvant);
        rt::App().setPath(cheminAvant);
        rt::App().setExeName(exeAvant);
        EnvironnementLibrairie::TearDown();
    }

    // Shows Form1 modally; `etapes` runs inside, then Command1 closes it.
    static void montrerForm1(const std::function<void(Form1&)>& etapes)
    {
        bool montre = false;
        // The hook sees each form that is shown, hence the test on the name before the cast.
        // Setting it returns the previous hook, which is put back after the showing.
        const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
            if (f.name() != u"Form1")
                return;
            montre = true;
            auto& form = static_cast<Form1&>(f);
            etapes(form);
            // Without this click ShowModal would not return.
            form.Command1->raiseClick();
        });
        Form1::ShowModal();
        rt::setFormShownHook(avant);
        // Guards against a false pass: if the hook never met Form1, the steps and any expectation
        // in them would not have run.
        EXPECT_TRUE(montre);
    }
};

// What a showing held, copied out so that it can be compared once the form has closed.
struct Vu {
    int32_t left = 0, top = 0;
    QString text1, text2, text3;
    int16_t check1 = 0;
};

} // namespace

TEST_F(PetitesFormes, Form1ComesBackWhereItWasWithItsSavedValuesOnly)
{
    Vu premier;
    montrerForm1([&](Form1& f) {
        // Read before the changes below, so these are the values of a first showing.
        premier.text1 = f.Text1->text();
        premier.text2 = f.Text2->text();
        f.move(1230, 945, f.width(), f.height());
        f.Text1->setText(QStringLiteral("Bonjour"));
        f.Check1->setValue(rt::vbChecked);
        f.Text2->setText(QStringLiteral("Pas gardé"));
        f.Text3->setText(QStringLiteral("Pas gardé non plus"));
    });
    EXPECT_EQ(premier.text1, "Text1");
    EXPECT_EQ(premier.text2, "Text1");

    Vu second;
    montrerForm1([&](Form1& f) {
        // The values follow the order of Vu's fields; reordering the struct would mix them up.
        second = {f.left(), f.top(), f.Text1->text(), f.Text2->text(), f.Text3->text(), f.Check1->value()};
    });
    EXPECT_EQ(second.left, 1230);
    EXPECT_EQ(second.top, 945);
    EXPECT_EQ(second.text1, "Bonjour");
    EXPECT_EQ(second.check1, rt::vbChecked);
    // Text2 and Text3 were changed too but come back as "Text1": only the position, Text1 and
    // Check1 are kept.
    EXPECT_EQ(second.text2, "Text1");
    EXPECT_EQ(second.text3, "Text1");
}

TEST_F(PetitesFormes, Form1sCloseBoxLeavesItOpen)
{
    bool ouverte = false;
    montrerForm1([&](Form1& f) {
        f.window()->close();
        // Lets the close request be handled before the state is read. The reading stays inside the
        // hook, since Command1 closes the form right afterwards.
        rt::DoEvents();
        ouverte = f.visible() && f.isLoaded();
    });
    EXPECT_TRUE(ouverte);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(PetitesFormes, TaskWindowWantsAVisibleWindowWithABorder)
{
    Form1 f;
    rt::Form autre(QStringLiteral("Autre"));
    struct Cas {
        const char* nom;
        int16_t bord;
        bool visible;
        bool attendu;
    };
    const Cas cas[] = {{"visible, sizable", rt::vbSizable, true, true},
                       {"visible, fixed dialog", rt::vbFixedDialog, true, true},
                       {"visible, no border", rt::vbBSNone, true, false},
                       {"hidden, sizable", rt::vbSizable, false, false}};
    for (const Cas& c : cas) {
        // The same window serves every case, so both properties are set each time and nothing
        // carries over from the case before.
        autre.setBorderStyle(c.bord);
        autre.setVisible(c.visible);
        EXPECT_EQ(f.TaskWindow(autre.hWnd()), c.attendu) << c.nom;
    }
    autre.setVisible(false);
    EXPECT_FALSE(f.TaskWindow(0)) << "a handle of no window of this program";
    EXPECT_FALSE(f.TaskWindow(autre.hWnd() + 1000));
}

TEST_F(PetitesFormes, TexteDeLaFenetreReadsOwnWindowsTitlesOnly)
{
    Form1 f;
    rt::Form autre(QStringLiteral("Autre"));
    autre.setCaption(QStringLiteral("Bilan annuel"));
    EXPECT_EQ(f.TexteDeLaFenetre(autre.hWnd()), "Bilan annuel");
    autre.setCaption(QString());
    EXPECT_EQ(f.TexteDeLaFenetre(autre.hWnd()), "");
    // A title of 2500 characters comes back cut to 1999.
    autre.setCaption(QString(2500, u'x'));
    EXPECT_EQ(f.TexteDeLaFenetre(autre.hWnd()).size(), 1999);
    // A null character inside the title does not end it: it is dropped and the "B" after it is
    // kept.
    autre.setCaption(QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"));
    EXPECT_EQ(f.TexteDeLaFenetre(autre.hWnd()), "AB");
    EXPECT_EQ(f.TexteDeLaFenetre(0), "");
    EXPECT_EQ(f.TexteDeLaFenetre(autre.hWnd() + 1000), "");
}

TEST_F(PetitesFormes, TestFormStartsTheLibraryRegistersItsMaskAndEndsTheProgramWhenItReturns)
{
    // The catalogues and the setting that names them must exist before Lancer starts the library.
    const QString base = ecrireCatalogues(QStringLiteral("VUZUZE50"), 5000);
    ecrire(QStringLiteral("VORA.INI"), "[REGLAGES]\r\nTestForm.BaseCatalogues=" + base.toUtf8() + "\r\n");
    QStringList montres;
    bool toujoursLa = false;
    MasqueNomme masque;
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
        montres << f.name() + (f.isModal() ? QStringLiteral("(modal)") : QString());
        if (f.name() != u"TestForm")
            return;
        masque = LIB_Masque(QStringLiteral("MSKTST"));
        static_cast<TestForm&>(f).Command1->raiseClick(); // "Fermer" does nothing
        toujoursLa = f.visible();
        // Hiding the form ends its modal showing, so Lancer goes on to end the program, seen here
        // as the ProgramEnded exception.
        f.hide();
    });
    EXPECT_THROW(TestForm::Lancer(), rt::ProgramEnded);
    rt::setFormShownHook(avant);
    EXPECT_EQ(montres, (QStringList{QStringLiteral("frmSplash"), QStringLiteral("TestForm(modal)")}));
    EXPECT_TRUE(toujoursLa);
    EXPECT_EQ(masque, LIB_Masque(QStringLiteral("MSKTST")));
    // Shows that the equality above does not merely compare two empty masks.
    EXPECT_FALSE(masque == MasqueNomme{}) << "MSKTST registered";
}

TEST_F(PetitesFormes, TestFormsCloseBoxEndsTheProgramAtOnce)
{
    TestForm f;
    int16_t annuler = 0;
    EXPECT_THROW(f.onQueryUnload(annuler, rt::vbFormControlMenu), rt::ProgramEnded);
    // Passed by reference, so reset in case the first call changed it before throwing.
    annuler = 0;
    f.onQueryUnload(annuler, rt::vbFormCode); // closed by code: nothing happens
    EXPECT_EQ(annuler, 0);
}
