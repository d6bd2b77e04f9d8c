// The control-helper test form over a small test database, on both engines: the grid of
// VORTAB01 narrowed by its two "@" parameters from the combos, the veto as a table of cases,
// the hand-filled list and Command1, the code-table check of txtLangue, the typed boxes, and
// the frame's buttons.
#include "basecontroles.h"

#include "core/combos.h"
#include "core/controles.h"
#include "core/masques.h"
#include "database/bases.h"
#include "database/champs.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "runtime/controls.h"
#include "runtime/system.h"
#include "testharness/Form2b.h"
#include "testharness/frmTestControles.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class TestControles : public BaseControles {
protected:
    // Counts beeps over the whole test and is not reset between steps, so a step that must stay
    // silent compares it with a copy taken just before.
    int bips = 0;
    rt::BeepHook bipAvant;

    void SetUp() override
    {
        BaseControles::SetUp();
        // The hook captures this fixture. TearDown puts the previous hook back before anything
        // else, as a beep after the fixture is gone would otherwise write into freed memory.
        bipAvant = rt::setBeepHook([this] { ++bips; });
    }

    void TearDown() override
    {
        rt::setBeepHook(bipAvant);
        BaseControles::TearDown();
    }

    // Hides the base function of the same name, which takes an argument, so the tests of this
    // class all load the form the same way.
    static frmTestControles& charger() { return BaseControles::charger(4); }

    // The VALEUR and DESCRIPTION of the rows the grid shows (columns by field name).
    static QStringList lignes(frmTestControles& f)
    {
        // The page is displayed before the grid is read, so the rows are taken after whatever
        // combo change the test has just made.
        f.browser().AffichePage();
        rt::DataGrid& g = *f.grdTest;
        QStringList r;
        for (int i = 0; i < g.loadedRows(); ++i) {
            // Each entry joins VALEUR and LANGUE with a colon, as in "002:FRA" for value 002 on a
            // French row. Rows with a blank VALEUR are skipped.
            const QString valeur = g.lineValue(i, colonne(f, s("VALEUR"))).toString().trimmed();
            if (!valeur.isEmpty())
                r << valeur + u':' + g.lineValue(i, colonne(f, s("LANGUE"))).toString().trimmed();
        }
        // Sorted so that both engines can be compared with one expected list; the tests using it
        // therefore say nothing about the order of the rows on screen.
        r.sort();
        return r;
    }
    static int colonne(frmTestControles& f, const QString& champ)
    {
        // The column number is looked up in the form's current request by field name, so the tests
        // do not depend on where a field stands in the grid.
        return LIB_NoChampReq(f.browser().NoRequete(), champ);
    }
    static QStringList entrees(const rt::ComboBox* c)
    {
        QStringList l;
        for (int16_t i = 0; i < c->listCount(); ++i)
            l << c->list(i);
        return l;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, TestControles, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

} // namespace

TEST_P(TestControles, AfterLoadingTheGridShowsTheFrenchRowsOfTheLanguageTable)
{
    frmTestControles& f = charger();
    EXPECT_EQ(ctx().CodeProjet, "VORRAP");
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'|').toStdString();
    EXPECT_EQ(lignes(f), (QStringList{"002:FRA", "ENG:FRA", "FRA:FRA"}));
    EXPECT_EQ(LIB_LireCtrl(f.cboLangue), "FRA");
    EXPECT_EQ(LIB_LireCtrl(f.cboLangue4), "002");
    EXPECT_EQ(LIB_LireCtrl(f.lblSelLangue).trimmed(), "Langue française");
    // LIB_LireCtrl gives the typed boxes as bare digits, date as year, month, day and time as
    // hours and minutes, whatever separators the box may display.
    EXPECT_EQ(LIB_LireCtrl(f.txtChampDate), "19980224");
    EXPECT_EQ(LIB_LireCtrl(f.txtChampHrMin), "0854");
    EXPECT_EQ(LIB_LireCtrl(f.txtNombre), "-1");
    EXPECT_EQ(f.lblTstMasque->caption(), "(123/456/789)");
}

TEST_P(TestControles, ThePathsComboListsTheNonEmptyPathsOfVORCHE01ByItsNumberedTableKey)
{
    frmTestControles& f = charger();
    EXPECT_EQ(entrees(f.cboChe01), (QStringList{s("/donnees/a"), s("/donnees/b")}));
    // List indexes count from 0, so this picks the second path, "/donnees/b".
    f.cboChe01->setListIndex(1);
    EXPECT_EQ(LIB_LireCtrl(f.cboChe01).trimmed(), "/donnees/b");
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'|').toStdString();
}

TEST_P(TestControles, TheTableNameTakesTheLanguageOfTheFirstTabAndTheLanguageComboItsOwn)
{
    frmTestControles& f = charger();
    // The order of the steps matters. Changing cboLangue alone leaves the grid French; the new
    // language takes effect at the next change of cboNomTable, which is why ETAT comes out empty
    // and LANGUE then shows its English rows.
    LIB_AffecterCtrl(f.cboLangue, s("ENG"));        // first tab: no grid display of its own
    EXPECT_EQ(lignes(f), (QStringList{"002:FRA", "ENG:FRA", "FRA:FRA"}));
    LIB_AffecterCtrl(f.cboNomTable, s("ETAT"));
    EXPECT_TRUE(lignes(f).isEmpty()) << "ETAT has no English rows";
    LIB_AffecterCtrl(f.cboNomTable, s("LANGUE"));
    EXPECT_EQ(lignes(f), (QStringList{"ENG:ENG", "FRA:ENG"})) << "the language of cboLangue";
    // The value of cboSelLangue has not changed since loading. The click alone makes the grid take
    // its language from this combo again, which shows that the two combos keep separate languages.
    f.cboSelLangue->raiseClick(); // the user picks French there again
    EXPECT_EQ(lignes(f), (QStringList{"002:FRA", "ENG:FRA", "FRA:FRA"})) << "the language of cboSelLangue";
}

// Needs no form or database, hence no fixture. A text is refused when it occurs anywhere in the
// list once trimmed: "10" is part of an entry, "2*0" runs across the separator between two, and
// the empty text is found in any list. "0000" contains an entry but is not contained in the list,
// so it passes.
TEST(VetoTest, RejectsThePiecesOfItsListOnly)
{
    const std::pair<const char*, bool> cas[] = {{"000", false}, {"002", false}, {" 002 ", false}, {"010", false},
                                                {"", false},    {"0", false},   {"10", false},    {"2*0", false},
                                                {"001", true},  {"003", true},  {"FRA", true},    {"0000", true}};
    for (const auto& [valeur, attendu] : cas)
        EXPECT_EQ(xValeurTestAcceptee(s(valeur)), attendu) << '"' << valeur << '"';
}

TEST_P(TestControles, TheVetoReadsTheRequestsCurrentRecord)
{
    frmTestControles& f = charger();
    for (const char* valeur : {"002", "FRA"}) {
        int16_t req = -1;
        ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT VALEUR FROM VORTAB01 WHERE VALEUR = '%1'").arg(s(valeur))), 0);
        // The request has to stand on a record before the veto is called, because the veto is
        // handed the request and not the value.
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
        bool valide = false;
        // The return value is true in both cases; the verdict comes back through the second
        // argument. It starts as false, so the acceptance of FRA has to come from the call.
        EXPECT_TRUE(f.PG_clsBrowserValiderEnr(req, valide));
        EXPECT_EQ(valide, s(valeur) == u"FRA") << valeur;
        LIB_FermerSQL(req);
    }
}

TEST_P(TestControles, Command1RemovesTwoEntriesOnceAndNothingMoreTheSecondTime)
{
    frmTestControles& f = charger();
    const QStringList avant = entrees(f.cboLangue4);
    // The expected drop from 5 to 3 depends on this starting count, so the test stops here if the
    // list was filled differently.
    ASSERT_EQ(avant.size(), 5) << avant.join(u'|').toStdString();
    f.Command1->raiseClick();
    const QStringList apres = entrees(f.cboLangue4);
    EXPECT_EQ(apres.size(), 3) << apres.join(u'|').toStdString();
    EXPECT_FALSE(LIB_ComboTrouver(f.cboLangue4, s("001")));
    EXPECT_TRUE(LIB_ComboTrouver(f.cboLangue4, s("002")));
    EXPECT_FALSE(LIB_ComboTrouver(f.cboLangue4, s("003")));
    EXPECT_TRUE(LIB_ComboTrouver(f.cboLangue4, s("004")));
    // The entries are removed by their codes, 001 and 003. A removal by position would take two
    // more out of the remaining three on this second click.
    f.Command1->raiseClick();
    EXPECT_EQ(entrees(f.cboLangue4), apres);
}

TEST_P(TestControles, AnUnknownLanguageBeepsShowsLangueAndIsPutBack)
{
    frmTestControles& f = charger();
    f.ongTest->setTab(1);
    rt::DoEvents();
    f.txtLangue->setText(s("ENG"));
    // setText() does not move the focus, so the check that follows leaving the box is run by
    // calling its handler directly.
    f.txtLangue->onLostFocus();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'|').toStdString();
    EXPECT_EQ(LIB_LireCtrl(f.lblSelLangue).trimmed(), "Langue anglaise");
    // With true as second argument LIB_LireCtrl gives the remembered value instead of the text.
    // This is the value that comes back below when XYZ is refused.
    EXPECT_EQ(LIB_LireCtrl(f.txtLangue, true), "ENG") << "kept as the old value";

    f.txtLangue->setText(s("XYZ"));
    f.txtLangue->onLostFocus();
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, "Langue");
    // At least one beep, as the exact number is not part of what is tested.
    EXPECT_GE(bips, 1);
    EXPECT_EQ(f.txtLangue->text(), "ENG");

    boites.clear();
    const int bipsAvant = bips;
    // The box holds ENG again, equal to its old value, so leaving it triggers no second check,
    // notice or beep.
    f.txtLangue->onLostFocus(); // unchanged: nothing
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(bips, bipsAvant);
}

TEST_P(TestControles, FermerAndTheCloseBoxEndTheShowAndCommand2OpensForm2b)
{
    frmTestControles& f = frmTestControles::instance();
    f.LoadForm();
    bool form2b = false;
    // The callback runs for each form shown, and one run nests in another: the test form's
    // Command2 opens Form2b, the callback is entered again and closes it through its Command1, and
    // control then returns here to press Fermer.
    const test::PendantAffichage etapes([&](rt::Form& form) {
        if (form.name() == u"Form2b") {
            form2b = true;
            static_cast<Form2b&>(form).Command1->raiseClick();
            return;
        }
        if (form.name() != u"frmTestControles")
            return;
        f.Command2->raiseClick();
        test::cliquer(f.cmdFermer);
    });
    f.ShowForm();
    EXPECT_TRUE(form2b);
    EXPECT_FALSE(f.visible());
    EXPECT_TRUE(f.isLoaded());

    // ShowForm() blocks until the form is hidden, so the close is queued first and runs once the
    // show processes events.
    QTimer::singleShot(0, &f, [&f] { f.window()->close(); });
    // The steps above are still in scope and would press Fermer on this second show as well. The
    // hook is emptied so that the close box is what ends it, then put back before the steps go out
    // of scope.
    const rt::FormShownHook avant = rt::setFormShownHook({});
    f.ShowForm();
    rt::setFormShownHook(avant);
    EXPECT_FALSE(f.visible());
    EXPECT_TRUE(f.isLoaded()) << "the close box runs Fermer, which only hides";
}

// "Command1" and "Command2" share their letter C: Alt+C, again and again, takes the focus
// from one to the other and clicks neither (Command2 would open Form2b).
TEST_P(TestControles, TheSharedLetterOfCommand1AndCommand2OnlyMovesTheFocus)
{
    frmTestControles& f = frmTestControles::instance();
    f.LoadForm();
    // The ampersand in front of each caption is what makes C the access letter of both buttons;
    // without it Alt+C would reach neither and the test would prove nothing.
    ASSERT_TRUE(f.Command1->caption().startsWith(u'&'));
    ASSERT_TRUE(f.Command2->caption().startsWith(u'&'));
    QStringList ouvertes;
    QStringList vus;
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& form) {
        if (form.name() != u"frmTestControles") {
            // A form opened by mistake is noted and closed at once, since a modal one left open
            // would hang the test.
            ouvertes << form.name();
            form.window()->close();
            return;
        }
        // Keys are sent to the focus widget, and there is none until the window is active.
        test::attendreActive(form);
        rt::DoEvents();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
            rt::DoEvents();
            vus << (f.activeControl() ? f.activeControl()->name() : QString());
        }
        form.window()->close();
    });
    const QStringList langues = entrees(f.cboLangue4);
    f.ShowForm();
    rt::setFormShownHook(avant);
    EXPECT_EQ(ouvertes, QStringList()) << "Form2b stays closed";
    EXPECT_EQ(entrees(f.cboLangue4), langues) << "Command1 removes nothing";
    // Sorted because the button that receives the first Alt+C is not fixed. Four presses must land
    // twice on each button; the sorted list alone would also accept Command1, Command1, Command2,
    // Command2, and the comparison of the first two presses rules that out.
    QStringList tour = vus;
    tour.sort();
    EXPECT_EQ(tour, (QStringList{s("Command1"), s("Command1"), s("Command2"), s("Command2")}));
    EXPECT_NE(vus.at(0), vus.at(1));
}
