// The progress panel running a caller's job: its lines and layout, the percentages, the
// remaining time, the cancel question; and LIB_PanFlood on a caller's panel or bar.
#include "core/frmFlood.h"
#include "core/panflood.h"
#include "runtime/controls.h"
#include "runtime/system.h"
#include "support/core/environnement.h"
#include "support/core/dialogues.h"
#include "support/runtime/horloge.h"

#include <QApplication>
#include <QTest>

#include <QTimer>
#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// A caller whose job is the test's own code, run inside the panel.
struct Travail : TraitementMassif {
    // Left empty, it makes a job that returns at once. A test fills it to act while the panel is
    // up, since ShowForm gives control back only when the job has ended.
    std::function<void(frmFlood&, bool&)> corps;
    int appels = 0;
    // Noted as the job starts, because the panel is hidden again by the time ShowForm returns and
    // the test can look.
    bool visibleDedans = false;

    // The panel's own reference is passed on to corps, not a copy. A job therefore sees
    // FinTraitement turn true in the middle of its loop as soon as the user confirms a cancel.
    void PG_TraitementMassif(bool& FinTraitement) override
    {
        ++appels;
        frmFlood& f = frmFlood::instance();
        visibleDedans = f.visible();
        // Calling an empty std::function throws std::bad_function_call, hence the test for tests
        // that set no job.
        if (corps)
            corps(f, FinTraitement);
    }
};

class Panneau : public EnvironnementLibrairie {
protected:
    // LoadForm receives this object and ShowForm runs it later without being given it again. As a
    // member of the fixture it outlives the panel, which TearDown unloads before the members are
    // destroyed.
    Travail travail;

    // The catalogue is loaded and LIB_PanFlood reset before each test, after the base environment
    // stands, so that nothing depends on which test ran before.
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        xLIB_ReinitialiserPanFlood();
    }

    // Asks for an existing panel only, because instance() would be the wrong call for a test that
    // has already unloaded its own. It also removes the panel left behind when an ASSERT ends a
    // test early.
    void TearDown() override
    {
        if (frmFlood* f = frmFlood::instanceExistante())
            f->UnloadForm();
        EnvironnementLibrairie::TearDown();
    }

    // Gives back a loaded panel that is not yet shown. The caller adds its lines with InitLabel
    // and InitFlood, then calls ShowForm. LoadForm is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    static frmFlood& charger(TraitementMassif& t, bool annuler = true, bool temps = true)
    {
        frmFlood& f = frmFlood::instance();
        EXPECT_TRUE(f.LoadForm(t, s("Impression"), annuler, temps));
        return f;
    }

    // The job's own seconds: the one-second timer ticks by hand and never by itself.
    static void secondes(frmFlood& f, int n)
    {
        // The long interval keeps the real timer out of the way, so each tick() by hand is one
        // elapsed second: after secondes(f, 3), secondesEcoulees() is 3.
        f.tmrFlood->setInterval(65535);
        for (int i = 0; i < n; ++i)
            f.tmrFlood->tick();
    }
};

TEST_F(Panneau, RunsTheJobOnceInsideTheModalPanelThenHides)
{
    frmFlood& f = charger(travail);
    EXPECT_TRUE(f.ChargerEnMemoire());
    f.InitLabel(s("FICHIER"), s("Fichier"));
    f.InitFlood(s("PAGES"), s("Pages"));
    travail.corps = [](frmFlood& p, bool& fin) {
        EXPECT_FALSE(fin);
        p.AfficheLabel(s("FICHIER"), s("rapport.txt"));
        p.AfficheFlood(s("PAGES"), 1, 4);
        rt::DoEvents(); // a later activation does not run the job again
    };
    // ShowForm blocks until the job ends and returns true when it was not cancelled. What follows
    // reads the final state: the panel is hidden but still loaded, so its lines keep their last
    // values.
    EXPECT_TRUE(f.ShowForm());
    EXPECT_EQ(travail.appels, 1);
    EXPECT_TRUE(travail.visibleDedans);
    EXPECT_FALSE(f.visible());
    EXPECT_EQ(f.caption(), s("Impression"));
    // The button and the title of the cancel question share the text L20; only the button has the
    // & that marks its access key.
    EXPECT_EQ(f.cmdAnnuler->caption(), s("&L20"));
    EXPECT_EQ(f.CtrlLabel(s("FICHIER"))->caption(), s("rapport.txt"));
    EXPECT_EQ(f.lblPourcent(0)->caption(), s("25%"));
    EXPECT_EQ(f.PrbInfo(0)->value(), 25.f);
    // Headings are numbered over all lines, so PAGES, added second, has heading 1, while its bar
    // and percentage are number 0 among the bars.
    EXPECT_EQ(f.lblTitre(1)->caption(), s("Pages"));
    EXPECT_EQ(xLIB_ProfondeurSouris(), 0); // the pointer pushed for the job is back
    f.UnloadForm();
    EXPECT_EQ(frmFlood::instanceExistante(), nullptr);
}

// The logo only shows: as the panel opens the focus goes to its Cancel button, and Tab never
// brings it to the logo.
TEST_F(Panneau, TheFocusGoesToCancelAndNeverToTheLogo)
{
    frmFlood& f = charger(travail);
    QStringList actifs;
    // The panel must be the active window first: without that, QApplication::focusWidget() can be
    // null and no Tab would be sent.
    travail.corps = [&](frmFlood& p, bool&) {
        test::attendreActive(p);
        rt::DoEvents();
        // The focus is read before each Tab, so the three entries are the focus at opening, after
        // one Tab and after two. With no active control an empty name is noted, and the comparison
        // below fails without a crash.
        for (int i = 0; i < 3; ++i) {
            const rt::Control* actif = p.activeControl();
            actifs << (actif ? actif->name() : QString());
            if (QWidget* w = QApplication::focusWidget())
                QTest::keyClick(w, Qt::Key_Tab);
            rt::DoEvents();
        }
    };
    EXPECT_TRUE(f.ShowForm());
    EXPECT_EQ(actifs, (QStringList{s("cmdAnnuler"), s("cmdAnnuler"), s("cmdAnnuler")}));
}

TEST_F(Panneau, LinesOfBothKindsStack300TwipsApartAndTheirIndexesCountPerKind)
{
    frmFlood& f = charger(travail, false);
    f.InitFlood(s("A"), s("Total"));
    f.InitLabel(s("B"), s("Étape"));
    f.InitFlood(s("C"), s("Étape en cours, avec un long titre"));
    ASSERT_NE(f.lblTitre(2), nullptr);
    // The lines are at 900, 1200 and 1500 whatever their kind. The third line holds the second
    // bar, which starts 20 twips above its heading, at 1480.
    EXPECT_EQ(f.lblTitre(0)->top(), 900);
    EXPECT_EQ(f.lblTitre(2)->top(), 1500);
    // Second bar, first text line: indexes within their kind.
    ASSERT_NE(f.PrbInfo(1), nullptr);
    EXPECT_EQ(f.PrbInfo(1)->top(), 1480);
    EXPECT_EQ(f.lblPourcent(1)->top(), 1500);
    EXPECT_EQ(f.lblInfo(0)->top(), 1200);
    // Only one text line was added, so index 1 of that kind gives null instead of a control.
    EXPECT_EQ(f.lblInfo(1), nullptr);
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.lblTitre(i)->visible());
        // Headings end at the same column, whatever their length.
        EXPECT_EQ(f.lblTitre(i)->left() + f.lblTitre(i)->width(), f.lblTitre(0)->left() + f.lblTitre(0)->width());
    }
    // Without a cancel button the panel ends 600 twips under its last heading.
    const rt::Label* dernier = f.lblTitre(2);
    EXPECT_EQ(f.height(), dernier->top() + dernier->height() + 600);
    EXPECT_FALSE(f.cmdAnnuler->visible());
}

TEST_F(Panneau, TheCancelButtonGoesUnderTheLastLineAndBarsTakeTheWidestHeading)
{
    frmFlood& f = charger(travail, true);
    f.InitFlood(s("A"), s("A"));
    f.InitFlood(s("B"), s("B"));
    const rt::Label* dernier = f.lblTitre(1);
    // The button starts 200 twips below the last heading, and the panel ends 550 twips below the
    // button. Both are already in place before ShowForm, as each added line moves them down.
    EXPECT_EQ(f.cmdAnnuler->top(), dernier->top() + dernier->height() + 200);
    EXPECT_EQ(f.height(), f.cmdAnnuler->top() + f.cmdAnnuler->height() + 550);
    EXPECT_TRUE(f.ShowForm());
    // Short headings: the bars take the narrowest width allowed.
    EXPECT_EQ(f.PrbInfo(0)->width(), 1800);
    EXPECT_EQ(f.PrbInfo(1)->width(), 1800);
}

TEST_F(Panneau, ACodeAddedTwiceEndsTheProgram)
{
    frmFlood& f = charger(travail);
    f.InitLabel(s("X"), s("Un"));
    // Codes are shared by both kinds of line: X is taken by a text line, and a bar may not use it
    // either. The message names the code before the program ends.
    EXPECT_THROW(f.InitFlood(s("X"), s("Deux")), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("X : existe déjà"));
}

// Unlike a code added twice, an unknown code is ignored without a message: CtrlLabel gives null
// and the bar that does exist keeps its 0%.
TEST_F(Panneau, ACodeNeverAddedChangesNothing)
{
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    f.AfficheFlood(s("Z"), 1, 2);
    f.AfficheLabel(s("Z"), s("x"));
    EXPECT_EQ(f.CtrlLabel(s("Z")), nullptr);
    EXPECT_EQ(f.lblPourcent(0)->caption(), s("0%"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

struct CasPourcent {
    int32_t fait, total;
    const char* legende;
    int32_t valeur;
};

TEST_F(Panneau, PercentagesAreWholeAndCappedAt100)
{
    // Halves go to the even number: 1 of 200 is 0.5 and gives 0, 3 of 200 is 1.5 and gives 2. A
    // zero total or a negative count gives 0, and 106 of 100 stops at 100.
    const CasPourcent cas[] = {
        {0, 100, "0%", 0}, {-3, 100, "0%", 0}, {5, 0, "0%", 0},  {1, 3, "33%", 33},
        {2, 3, "67%", 67}, {1, 200, "0%", 0},  {3, 200, "2%", 2}, {106, 100, "100%", 100},
    };
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    for (const CasPourcent& c : cas) {
        // Starting from 50% makes the cases that expect 0 prove that the bar really goes back.
        // LIB_PanFlood differs here: a zero leaves its bar where it was.
        f.AfficheFlood(s("A"), 50, 100); // from another value each time
        f.AfficheFlood(s("A"), c.fait, c.total);
        EXPECT_EQ(f.lblPourcent(0)->caption(), s(c.legende)) << c.fait << "/" << c.total;
        EXPECT_EQ(f.PrbInfo(0)->value(), float(c.valeur)) << c.fait << "/" << c.total;
    }
}

TEST_F(Panneau, ZeroLeavesAFreshLineUntouched)
{
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    // A new line already reads 0%, so this report changes nothing and the label's tag stays empty.
    f.AfficheFlood(s("A"), 0, 0);
    EXPECT_TRUE(f.lblPourcent(0)->tag().isEmpty());
    EXPECT_EQ(f.lblPourcent(0)->caption(), s("0%"));
}

TEST_F(Panneau, Beyond105PercentWarnsOncePerPanelInDevelopmentModeOnly)
{
    ctx().ModeDeveloppement = true;
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    // The limit itself is silent: 105 passes, 106 warns. The return to 50 before 300 shows that
    // the warning is not armed again when the percentage drops.
    f.AfficheFlood(s("A"), 105, 100);
    EXPECT_TRUE(boites.calls().isEmpty());
    f.AfficheFlood(s("A"), 106, 100);
    f.AfficheFlood(s("A"), 50, 100);
    f.AfficheFlood(s("A"), 300, 100);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("frmFlood  > 100%"));
    EXPECT_EQ(f.lblPourcent(0)->caption(), s("100%"));
    // The panel is unloaded so that the next one starts with its warning unused. Otherwise the
    // silence at 200% could come from the warning already given and not from the mode.
    f.UnloadForm();

    ctx().ModeDeveloppement = false;
    boites.clear();
    frmFlood& g = charger(travail);
    g.InitFlood(s("A"), s("A"));
    g.AfficheFlood(s("A"), 200, 100);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Panneau, OnlyAChangedPercentageLetsEventsRun)
{
    QDateTime heure(QDate(2026, 3, 2), QTime(10, 0));
    // The clock reads heure by reference, so adding seconds to heure moves the time the library
    // sees.
    const test::HorlogeScope horloge([&heure] { return heure; });
    xLIB_ReinitialiserDoEvents();
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    bool passe = false;
    // A zero-delay timer fires only if the event loop runs. After a call to AfficheFlood, passe
    // therefore tells whether that call let events through.
    const auto attendre = [&passe] {
        passe = false;
        QTimer::singleShot(0, [&passe] { passe = true; });
    };
    attendre();
    f.AfficheFlood(s("A"), 10, 100);
    EXPECT_TRUE(passe);
    // Time moves on so that the missing event pass below can only be due to the unchanged
    // percentage. The same pending timer then serves for the 11% report, which lets it fire.
    heure = heure.addSecs(2);
    attendre();
    f.AfficheFlood(s("A"), 101, 1000); // still 10 %
    EXPECT_FALSE(passe);
    f.AfficheFlood(s("A"), 11, 100);
    EXPECT_TRUE(passe);
}

struct CasDuree {
    int32_t secondes;
    const char* texte;
};

TEST_F(Panneau, DurationsShowTheUnitsThatMatter)
{
    // The expected texts hold catalogue codes, with different ones for one and for several: 1
    // second takes l3577, 59 take l1172. A unit gives way to the next only when exceeded, so 3600
    // is still 60 minutes and 86400 still 24 hours. 7322 is 2 hours, 2 minutes and 2 seconds, and
    // the seconds are dropped.
    const CasDuree cas[] = {
        {0, ""},
        {1, "1 l3577 L2848"},
        {59, "59 l1172 L2848"},
        {60, "60 l1172 L2848"},     // exactly a minute stays in seconds
        {125, "2 l3576 5 l1172 L2848"},
        {599, "9 l3576 59 l1172 L2848"},
        {601, "10 l3576 L2848"},    // seconds only under ten minutes
        {3600, "60 l3576 L2848"},
        {3725, "1 l542 2 l3576 L2848"},
        {7322, "2 l105 2 l3576 L2848"},
        {86400, "24 l105 L2848"},
        {90061, "1 l385 1 l542 L2848"}, // no minutes once there are days
        {3 * 86400 + 7200, "3 l1482 2 l105 L2848"},
    };
    for (const CasDuree& c : cas)
        EXPECT_EQ(xLIB_TexteDuree(c.secondes), s(c.texte)) << c.secondes;
}

struct CasEstimation {
    int32_t secondes, fait, total;
    bool montre;
};

class Estimation : public Panneau, public ::testing::WithParamInterface<CasEstimation> {};

TEST_P(Estimation, AFirstEstimateOfFiveMinutesOrLessNeverShows)
{
    const CasEstimation& c = GetParam();
    travail.corps = [&c](frmFlood& f, bool&) {
        secondes(f, c.secondes);
        // The estimate is the work left times the elapsed seconds over the work done: 300 x 16 /
        // 16 = 300 seconds stays hidden, 301 shows. Both cases are just above 5% done, where
        // estimating starts.
        f.AfficheFlood(s("A"), c.fait, c.total);
        EXPECT_EQ(f.lblTempsRestant->visible(), c.montre);
        // Later in the job: still shown only when the first estimate was long.
        secondes(f, 4 * c.secondes);
        // In the first case 308 of 316 are now done after 80 seconds, which leaves about 2
        // seconds. The first estimate alone decides, so a line that was shown stays even when so
        // little remains.
        f.AfficheFlood(s("A"), c.total - c.fait / 2, c.total);
        EXPECT_EQ(f.lblTempsRestant->visible(), c.montre);
    };
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    EXPECT_TRUE(f.ShowForm());
    if (c.montre) {
        EXPECT_FALSE(f.lblTempsRestant->caption().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Estimation,
                         ::testing::Values(CasEstimation{16, 16, 316, false}, // 300 seconds
                                           CasEstimation{16, 16, 317, true},  // 301 seconds
                                           CasEstimation{100, 5, 100, true}));

TEST_F(Panneau, TheEstimateStartsAtFivePercentAndFollowsTheJob)
{
    // The seconds add up over the job: 10, then 50, then 100. At 4% the sum would give 96 x 10 / 4
    // = 240 seconds, and taken as a first estimate that would have kept the line hidden for good.
    travail.corps = [](frmFlood& f, bool&) {
        secondes(f, 10);
        f.AfficheFlood(s("A"), 4, 100); // below 5 %: no estimate yet
        EXPECT_FALSE(f.lblTempsRestant->visible());
        EXPECT_TRUE(f.lblTempsRestant->caption().isEmpty());
        secondes(f, 40);
        f.AfficheFlood(s("A"), 10, 100); // 90 x 50 / 10 = 450 seconds
        EXPECT_TRUE(f.lblTempsRestant->visible());
        EXPECT_EQ(f.lblTempsRestant->caption(), s("7 l3576 30 l1172 L2848"));
        secondes(f, 50);
        f.AfficheFlood(s("A"), 80, 100); // 20 x 100 / 80 = 25 seconds
        EXPECT_EQ(f.lblTempsRestant->caption(), s("25 l1172 L2848"));
        f.AfficheFlood(s("B"), 1, 2); // another bar never feeds the estimate
        EXPECT_EQ(f.lblTempsRestant->caption(), s("25 l1172 L2848"));
    };
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    f.InitFlood(s("B"), s("B"));
    EXPECT_TRUE(f.ShowForm());
}

TEST_F(Panneau, WithoutTheRemainingTimeNothingIsEstimated)
{
    travail.corps = [](frmFlood& f, bool&) {
        // With the third argument of charger false, the timer is not even started, so no seconds
        // are counted.
        EXPECT_FALSE(f.tmrFlood->running());
        f.AfficheFlood(s("A"), 10, 100000);
        EXPECT_FALSE(f.lblTempsRestant->visible());
        EXPECT_TRUE(f.lblTempsRestant->caption().isEmpty());
    };
    frmFlood& f = charger(travail, true, false);
    f.InitFlood(s("A"), s("A"));
    EXPECT_TRUE(f.ShowForm());
}

TEST_F(Panneau, NoToTheCancelQuestionGoesOnWithoutCountingTheQuestionsTime)
{
    travail.corps = [](frmFlood& f, bool& fin) {
        secondes(f, 3);
        // The question stays open for "two seconds": the timer must not count them.
        rt::setMsgBoxHandler([&f](const rt::MsgBoxCall&) {
            // tick() returns false while the timer is stopped. The count of 3 checked below shows
            // that these two seconds were left out.
            EXPECT_FALSE(f.tmrFlood->tick());
            EXPECT_FALSE(f.tmrFlood->tick());
            return int16_t(rt::vbNo);
        });
        // press() returns once the question is answered, so the lines after it already see the
        // outcome: the button usable again and the timer restarted.
        f.cmdAnnuler->press();
        EXPECT_FALSE(fin);
        EXPECT_TRUE(f.cmdAnnuler->enabled());
        EXPECT_TRUE(f.tmrFlood->running());
        EXPECT_EQ(f.secondesEcoulees(), 3);
    };
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    EXPECT_TRUE(f.ShowForm());
    EXPECT_FALSE(f.Cancel());
}

TEST_F(Panneau, YesToTheCancelQuestionEndsTheJobAndShowFormSaysSo)
{
    int unitesFaites = 0;
    travail.corps = [this, &unitesFaites](frmFlood& f, bool& fin) {
        // The answer arrives during the third unit, at i equal to 2. The panel sets fin but does
        // not break into the job: the loop has to test fin itself, and it stops with 3 units done.
        for (int i = 0; i < 100 && !fin; ++i) {
            ++unitesFaites;
            if (i == 2) {
                // The answer is queued first because the question opens and closes inside press().
                boites.queue(rt::vbYes);
                f.cmdAnnuler->press();
            }
        }
    };
    frmFlood& f = charger(travail);
    // The panel's caption becomes the text of the cancel question, as the check on the prompt
    // shows.
    f.setCaption(s("Impression des pages"));
    f.InitFlood(s("A"), s("A"));
    EXPECT_FALSE(f.ShowForm());
    EXPECT_TRUE(f.Cancel());
    EXPECT_EQ(unitesFaites, 3);
    EXPECT_FALSE(f.cmdAnnuler->enabled()); // a confirmed cancel is not taken back
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("Impression des pages"));
    EXPECT_EQ(boites.calls()[0].title, s("L20"));
    EXPECT_EQ(boites.calls()[0].buttons, rt::vbYesNo + rt::vbQuestion);
}

TEST_F(Panneau, TheCloseBoxAsksTheCancelQuestion)
{
    travail.corps = [this](frmFlood& f, bool& fin) {
        boites.queue(rt::vbYes);
        // The panel cannot go while its job is running, so unload returns false even after a Yes.
        // The answer only sets fin, and the panel closes when the job returns.
        EXPECT_FALSE(f.unload(rt::vbFormControlMenu)); // refused, but asked
        EXPECT_TRUE(fin);
    };
    frmFlood& f = charger(travail);
    f.InitFlood(s("A"), s("A"));
    EXPECT_FALSE(f.ShowForm());
}

// --- LIB_PanFlood ------------------------------------------------------------------------

class PanFlood : public EnvironnementLibrairie {
protected:
    // The form must stay declared first, because the initialisers of the three controls below call
    // add on it.
    rt::Form form{QStringLiteral("frmZip")};
    rt::Panel3D* panneau = form.add<rt::Panel3D>(QStringLiteral("pnlZip"));
    rt::ProgressBar* barre = form.add<rt::ProgressBar>(QStringLiteral("prgZip"));
    rt::Label* pourcent = form.add<rt::Label>(QStringLiteral("lblPourcent"));

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        xLIB_ReinitialiserPanFlood();
        panneau->setFloodType(rt::ssFloodLeftToRight);
    }
};

TEST_F(PanFlood, APanelFloodsWithBlackTextBelow48PercentAndWhiteFromThere)
{
    LIB_PanFlood(panneau, 47, 100);
    EXPECT_EQ(panneau->floodPercent(), 47);
    EXPECT_EQ(panneau->foreColor(), 0);
    LIB_PanFlood(panneau, 48, 100);
    EXPECT_EQ(panneau->floodPercent(), 48);
    EXPECT_EQ(panneau->foreColor(), 0xFFFFFF);
    // A zero total counts as 0%. A panel does go back to 0, with black text again, where a bar
    // would keep its value.
    LIB_PanFlood(panneau, 1, 0);
    EXPECT_EQ(panneau->floodPercent(), 0);
    EXPECT_EQ(panneau->foreColor(), 0);
    LIB_PanFlood(panneau, 2, 3);
    EXPECT_EQ(panneau->floodPercent(), 67);
}

TEST_F(PanFlood, ABarMovesWithItsLabelButZeroLeavesThemAsTheyAre)
{
    LIB_PanFlood(barre, 30, 120, pourcent);
    EXPECT_EQ(barre->value(), 25.f);
    EXPECT_EQ(pourcent->caption(), s("25%"));
    LIB_PanFlood(barre, 0, 120, pourcent);
    EXPECT_EQ(barre->value(), 25.f);
    EXPECT_EQ(pourcent->caption(), s("25%"));
    // The label is optional. Left out here, it still reads 25% while the bar goes to 100.
    LIB_PanFlood(barre, 120, 120); // no label: the bar still moves
    EXPECT_EQ(barre->value(), 100.f);
    EXPECT_EQ(pourcent->caption(), s("25%"));
}

TEST_F(PanFlood, Beyond105PercentWarnsOncePerRunInEveryMode)
{
    LIB_PanFlood(panneau, 105, 100);
    EXPECT_TRUE(boites.calls().isEmpty());
    // The warning names the control that went over, here prgZip. It is then used up for all
    // controls, so the panel at 500% is capped without a message.
    LIB_PanFlood(barre, 106, 100, pourcent);
    LIB_PanFlood(panneau, 500, 100);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("prgZip : LIB_PanFlood > 100%"));
    EXPECT_EQ(barre->value(), 100.f);
    EXPECT_EQ(panneau->floodPercent(), 100);
}

TEST_F(PanFlood, AnotherKindOfControlEndsTheProgram)
{
    // A label is accepted as the optional companion but not as the control to fill. The message
    // gives its name and type before the program ends.
    EXPECT_THROW(LIB_PanFlood(pourcent, 1, 2), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("LIB_PanFlood, lblPourcent : Type = Label <> SSPanel et ProgressBar"));
}

} // namespace
