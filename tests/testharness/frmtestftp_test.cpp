// The test program's FTP window and its entry routine, offscreen, against a server of their
// own whose root each test fills.
#include "busy/busy.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/fin.h"
#include "core/frmsplash.h"
#include "core/masques.h"
#include "core/souris.h"
#include "core/systeme.h"
#include "gridprint/frmParamImpBrsMan.h"
#include "gridprint/frmParamImpBrsSql.h"
#include "grids/clsBrowser.h"
#include "grids/clsBrowserMan.h"
#include "grids/frmLIBRecherche.h"
#include "network/frmConnexionFTP.h"
#include "network/frmtestFTP.h"
#include "runtime/app.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "support/catalogues.h"
#include "support/ftp/ftp_site.h"
#include "support/grids/crochetsgrilles.h"
#include "testharness/entree.h"
#include "winapi/profile.h"
#include "support/chemins.h"
#include "support/serveurabsent.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEvent>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace vora;

namespace {

// Drives the FTP test window and the program's entry routine against a real local FTP server,
// judging them by the message boxes, the shared context and the forms shown. The base fixture
// fixes the environment, writes the site's address and login in the settings, and empties the
// site's root before and after a test. The window is then either clicked directly through
// tester(), or reached through Main(), whose windows are handled by a form-shown hook because the
// call returns to the test only when the program ends. Settings and root files must therefore be
// in place before the click or before Main().
class TestFTP : public testing::Test {
protected:
    QTemporaryDir windows;
    rt::ScriptedMsgBox boites;
    rt::EndTrap fin;
    inettest::FtpSite site = inettest::FtpSite::fromFile(test::chemin("VORA_FTP_TESTHARNESS_ENV"));
    // The run time's application object outlives the test: what the test changes is put back.
    const QString titreAvant = rt::App().title(), cheminAvant = rt::App().path(), exeAvant = rt::App().exeName(),
                  aideAvant = rt::App().helpFile;
    // What each variable held before the test's first change to it. An empty optional means it was
    // not set, which TearDown must tell from a variable set to an empty text: the first is unset
    // again, the second is written back.
    std::map<std::string, std::optional<QByteArray>> anciens_;

    void SetUp() override
    {
        // Leaving here skips the rest of this SetUp only. TearDown still runs, with nothing saved
        // in anciens_ and perhaps no site root, and must cope with both.
        if (test::arreterSansServeur(test::absenceServeur(
                "ftp_testharness", test::chemin("VORA_FTP_TESTHARNESS_ENV"), site.host, site.port)))
            return;
        ASSERT_EQ(site.host, QStringLiteral("127.0.0.1"));
        // The folder and the regional formats are fixed before any setting is written or catalogue
        // loaded, so that the results do not depend on the machine's own configuration.
        fixer("VORA_WINDOWS_DIR", windows.path().toUtf8());
        fixer("VORA_LOCALE_SDECIMAL", ",");
        fixer("VORA_LOCALE_SMONTHOUSANDSEP", " ");
        fixer("VORA_LOCALE_ICURRENCY", "3");
        fixer("VORA_LOCALE_IDATE", "2");
        fixer("VORA_LOCALE_SDATE", "-");
        fixer("VORA_LOCALE_STIME", ":");
        reinitialiser();
        test::chargerCatalogueLibrairieNumerote(windows.path());
        reglage("SiteFTPDefaut", site.host);
        reglage("PortServeurFTP", QString::number(site.port));
        reglage("IdentifiantsUsage.MAJLOG.Usager", site.user);
        reglage("IdentifiantsUsage.MAJLOG.MotDePasse", site.password);
        viderRacine();
    }

    void TearDown() override
    {
        // The window is one shared instance: it goes before the context and the environment are
        // put back, and the next test does not find this one's site or passive box.
        frmtestFTP::liberer();
        viderRacine();
        for (const auto& [nom, valeur] : anciens_) {
            if (valeur)
                qputenv(nom.c_str(), *valeur);
            else
                qunsetenv(nom.c_str());
        }
        rt::App().setTitle(titreAvant);
        rt::App().setPath(cheminAvant);
        rt::App().setExeName(exeAvant);
        rt::App().helpFile = aideAvant;
        reinitialiser();
    }

    // Called at both ends of a test, because this state belongs to the process and not to the
    // fixture: a test neither inherits it from the one before nor leaves it to the next.
    static void reinitialiser()
    {
        reinitialiserContexte();
        xLIB_ReinitialiserFin();
        xLIB_ViderCatalogues();
        xLIB_ViderPileSouris();
        xLIB_ReinitialiserDoEvents();
    }

    void fixer(const char* nom, const QByteArray& valeur)
    {
        // The old value is saved at the first call for a name and not again. If a variable was
        // unset and is fixed to "2" and then to "1", the saved value stays empty and TearDown
        // unsets it; saving each time would restore "2".
        if (!anciens_.count(nom))
            anciens_[nom] = qEnvironmentVariableIsSet(nom) ? std::optional(qgetenv(nom)) : std::nullopt;
        qputenv(nom, valeur);
    }

    static void reglage(const char* cle, const QString& valeur)
    {
        // A fatal assertion leaves this helper, not the test that called it: after a failed write
        // the test is marked as failed but goes on.
        ASSERT_TRUE(winapi::writePrivateProfileString(QStringLiteral("REGLAGES"), QString::fromUtf8(cle), valeur,
                                                      QStringLiteral("VORA.INI")));
    }

    // Empties the site's folder. Without a site (the fixture not started) there is none: an
    // empty path would name the current folder and empty it.
    void viderRacine() const
    {
        if (site.root.isEmpty() || QDir::isRelativePath(site.root))
            return;
        QDir racine(site.root);
        // Without NoDotAndDotDot the list would hold the root itself and its parent, and the
        // removal below would reach them. Hidden entries are asked for because a listing leaves
        // them out by default.
        for (const QFileInfo& e : racine.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
            if (e.isDir())
                QDir(e.filePath()).removeRecursively();
            else
                QFile::remove(e.filePath());
        }
    }

    void unFichierALaRacine() const
    {
        // The file is closed, and so fully written, when f goes out of scope: the server finds it
        // complete once the helper returns.
        QFile f(site.root + QStringLiteral("/LISEZMOI.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bonjour\n");
    }

    static uint16_t portLibre()
    {
        // Port 0 lets the system choose a free port. The server is destroyed on return, so nothing
        // listens there when the program tries to connect.
        QTcpServer serveur;
        serveur.listen(QHostAddress::LocalHost, 0);
        return serveur.serverPort();
    }

    // Plays one press of the test button in the given mode and returns the text of the last box.
    // The click runs the whole job before it returns, so the dialog and the pointer can be checked
    // straight after it. Settings must be written before the call.
    QString tester(bool passif)
    {
        frmtestFTP& f = frmtestFTP::instance();
        f.load();
        f.chkModePassif->setValue(passif ? 1 : 0);
        // Emptied after the load, so that the boxes counted are those of the click.
        boites.clear();
        f.cmdtester_Click();
        EXPECT_EQ(frmConnexionFTP::instanceExistante(), nullptr); // the dialog is unloaded
        EXPECT_EQ(xLIB_PointeurEcran(), 0) << "the pointer is restored";
        // last() may not be called on an empty list; the text returned instead matches no expected
        // verdict and makes the failure readable.
        if (boites.calls().isEmpty())
            return QStringLiteral("(no box)");
        // The verdict is the last box: a failed connection shows the session's own boxes before
        // it.
        const rt::MsgBoxCall& dernier = boites.calls().last();
        EXPECT_EQ(dernier.title, QStringLiteral("VORA - FTP"));
        EXPECT_EQ(dernier.buttons, rt::vbOKOnly);
        return dernier.prompt;
    }

    // One line for each box, as "VORA - FTP|Succès". It explains a failed check and is also
    // searched for the password.
    QString toutesLesBoites() const
    {
        QString t;
        for (const rt::MsgBoxCall& c : boites.calls())
            t += c.title + u'|' + c.prompt + u'\n';
        return t;
    }
};

TEST_F(TestFTP, TheWindowProposesTheDefaultSite)
{
    frmtestFTP& f = frmtestFTP::instance();
    f.load();
    EXPECT_EQ(f.caption(), QStringLiteral("Test FTP - VORA"));
    EXPECT_EQ(f.txtSiteFTP->text(), site.host);
    EXPECT_EQ(LIB_LireCtrl(f.txtSiteFTP, true), site.host) << "written as the field's accepted value";
    EXPECT_EQ(f.chkModePassif->caption(), QStringLiteral("Mode passif"));
    EXPECT_EQ(f.cmdtester->caption(), QStringLiteral("Tester"));
    EXPECT_EQ(f.cmdFermer->caption(), QStringLiteral("Fermer"));
}

struct CasTest {
    // Becomes the end of the test's name, where GoogleTest accepts letters and digits and wants no
    // duplicate.
    const char* nom;
    bool passif;
    bool fichier;      // one file in the root
    bool bonMotPasse;
    bool serveur;      // something listens on the port
    // The last box's text, in UTF-8: its accents need fromUtf8 for the comparison.
    const char* attendu;
};

// TestFTP already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class TestFTPCas : public TestFTP, public testing::WithParamInterface<CasTest> {};

TEST_P(TestFTPCas, ReportsSuccessOnlyWhenTheRootHoldsAnEntry)
{
    const CasTest& cas = GetParam();
    if (cas.fichier)
        unFichierALaRacine();
    // The prefix makes the password wrong whatever the site's is. The result still contains the
    // right one, so the search for site.password below would also find the wrong one if a box
    // showed it.
    if (!cas.bonMotPasse)
        reglage("IdentifiantsUsage.MAJLOG.MotDePasse", QStringLiteral("mauvais-") + site.password);
    if (!cas.serveur)
        reglage("PortServeurFTP", QString::number(portLibre()));
    EXPECT_EQ(tester(cas.passif), QString::fromUtf8(cas.attendu)) << toutesLesBoites().toStdString();
    // The mode is remembered in the failing cases as well as in the successful ones.
    EXPECT_EQ(ctx().ModePassifFTP, cas.passif);
    EXPECT_FALSE(toutesLesBoites().contains(site.password)) << "the password shows";
}

// Four situations, each in active and passive mode. The cases with a wrong password or no server
// still put a file in the root, so an empty root cannot be the reason for their failure; the empty
// root is tried alone, with a good login.
INSTANTIATE_TEST_SUITE_P(
    Cas, TestFTPCas,
    testing::Values(CasTest{"ActifUnFichier", false, true, true, true, "Succès"},
                    CasTest{"PassifUnFichier", true, true, true, true, "Succès"},
                    CasTest{"ActifRacineVide", false, false, true, true, "Échec"},
                    CasTest{"PassifRacineVide", true, false, true, true, "Échec"},
                    CasTest{"ActifMauvaisMotDePasse", false, true, false, true, "Échec"},
                    CasTest{"PassifMauvaisMotDePasse", true, true, false, true, "Échec"},
                    CasTest{"ActifSansServeur", false, true, true, false, "Échec"},
                    CasTest{"PassifSansServeur", true, true, true, false, "Échec"}),
    [](const testing::TestParamInfo<CasTest>& info) { return std::string(info.param.nom); });

TEST_F(TestFTP, AFailedConnectionShowsTheSessionsBoxesBeforeTheVerdict)
{
    // With an entry in the root, the wrong password is the one thing left to make the test fail.
    unFichierALaRacine();
    reglage("IdentifiantsUsage.MAJLOG.MotDePasse", QStringLiteral("mauvais"));
    EXPECT_EQ(tester(false), QStringLiteral("Échec"));
    ASSERT_GE(boites.calls().size(), 2);
    EXPECT_TRUE(boites.calls().first().prompt.startsWith(QStringLiteral("InternetOpen : ")));
}

TEST_F(TestFTP, AnEmptySiteFailsWithoutAnyConnection)
{
    unFichierALaRacine();
    frmtestFTP& f = frmtestFTP::instance();
    f.load();
    // The field is emptied between the load, which proposes the default site, and the click;
    // tester() does both and leaves no room for it.
    f.txtSiteFTP->setText(QString());
    boites.clear();
    f.cmdtester_Click();
    // One box, the verdict: a session that had been tried would have added its own before it, as
    // in the test above.
    ASSERT_EQ(boites.calls().size(), 1) << toutesLesBoites().toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("Échec"));
}

TEST_F(TestFTP, FermerEndsTheProgramAtOnce)
{
    frmtestFTP& f = frmtestFTP::instance();
    f.load();
    // The program's end reaches the test as an exception, so the test process itself goes on.
    EXPECT_THROW(f.cmdFermer_Click(), rt::ProgramEnded);
}

class EntreeProgramme : public TestFTP {
protected:
    QTemporaryDir programme;

    void SetUp() override
    {
        TestFTP::SetUp();
        // A return in the base SetUp comes back here, so a skip or a fatal failure has to be
        // looked for before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Drops the catalogue the base fixture loaded: Main() must find its own in the program's
        // folder, which stays empty until a test calls catalogues().
        xLIB_ViderCatalogues();
        rt::App().setPath(programme.path());
    }

    void catalogues() const
    {
        // The texts carry their number after the L, which is how a test recognises the "L1" it
        // finds in NomLogiciel.
        for (const char* ext : {".FRA", ".ENG"}) {
            QFile f(programme.filePath(QStringLiteral("Vuzuze50") + QLatin1String(ext)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(test::catalogueNumerote(QStringLiteral("L"), 5000));
        }
    }

    // The main test window comes first: its close box closes it and the FTP window follows.
    static bool fermerFenetrePrincipale(rt::Form& f)
    {
        // True tells the calling hook that the form was the main window and has been dealt with.
        if (f.name() != u"frmTestLib")
            return false;
        f.window()->close();
        return true;
    }
};

TEST_F(EntreeProgramme, ShowsTheSplashThenTheTestWindowAndEndsWhenItIsClosed)
{
    catalogues();
    QStringList montres;
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
        montres.append(f.name() + (f.isModal() ? QStringLiteral("(modal)") : QString()));
        if (fermerFenetrePrincipale(f))
            return;
        if (f.name() == u"frmtestFTP")
            f.window()->close(); // the close box
    });
    // No exit code yet: if Main() returned without ending the program, the value would stay -1 and
    // the check would fail.
    int code = -1;
    try {
        Main();
    } catch (const rt::ProgramEnded& fin) {
        code = fin.exitCode;
    }
    EXPECT_EQ(code, 0) << "the end its user asked for is a success";
    // The hook refers to this test's local variables, so it must be replaced before they
    // disappear.
    rt::setFormShownHook(avant);
    EXPECT_EQ(montres, (QStringList{QStringLiteral("frmSplash"), QStringLiteral("frmTestLib"), QStringLiteral("frmtestFTP(modal)")}));
    EXPECT_EQ(frmSplash::instanceExistante(), nullptr);
    const ContexteLibrairie& c = ctx();
    EXPECT_FALSE(c.IntroAffichee);
    EXPECT_EQ(c.CodeProjet, QStringLiteral("VORBAT"));
    EXPECT_EQ(c.PrenomUsager, QStringLiteral("Jorel"));
    EXPECT_EQ(c.NomUsager, QStringLiteral("Vasquin"));
    EXPECT_EQ(c.CodeUsager, QStringLiteral("0001"));
    EXPECT_EQ(c.PrefixeProduit, QStringLiteral("VOR"));
    EXPECT_EQ(c.NomLogiciel, QStringLiteral("L1"));
    // The report libraries are built beside the program.
    EXPECT_EQ(c.RepertoireInstallation, c.RepertoireApplication);
    // Without this, the equality above would also hold with both folders empty.
    EXPECT_FALSE(c.RepertoireInstallation.isEmpty());
    EXPECT_EQ(LIB_Masque(QStringLiteral("MSKTST")).Masque, QStringLiteral("(@@@/@@@/@@@)"));
    EXPECT_TRUE(boites.calls().isEmpty()) << toutesLesBoites().toStdString();
}

TEST_F(EntreeProgramme, TheMainJobTestsTheDefaultSiteFromTheShownWindow)
{
    catalogues();
    unFichierALaRacine();
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
        if (fermerFenetrePrincipale(f) || f.name() != u"frmtestFTP")
            return;
        auto& fenetre = static_cast<frmtestFTP&>(f);
        fenetre.chkModePassif->setValue(1);
        // The click runs the whole FTP test before it returns; the window is closed afterwards,
        // which lets Main() reach its end.
        fenetre.cmdtester->raiseClick();
        f.window()->close();
    });
    EXPECT_THROW(Main(), rt::ProgramEnded);
    rt::setFormShownHook(avant);
    ASSERT_EQ(boites.calls().size(), 1) << toutesLesBoites().toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("Succès"));
    EXPECT_EQ(boites.calls().at(0).title, QStringLiteral("VORA - FTP"));
    EXPECT_TRUE(ctx().ModePassifFTP);
}

TEST_F(EntreeProgramme, ASilentServerLeavesTheWindowPaintedAndItsCloseBoxEndsTheProgram)
{
    // Something listens and accepts, and never says a word; the installation's limit is
    // long, so only the close box can end the wait soon.
    QTcpServer muet;
    ASSERT_TRUE(muet.listen(QHostAddress::LocalHost, 0));
    reglage("PortServeurFTP", QString::number(muet.serverPort()));
    reglage("DelaiAttenteFTP", QStringLiteral("30000"));
    catalogues();

    // Each step waits for the one before it, however slow the machine: the server has the
    // program's connection (the network waits), the window is asked to paint, it paints within
    // the wait, then the close box.
    struct Peintures : QObject {
        // Set once the server has the program's connection; paints that come before it do not
        // count.
        bool demandee = false;
        int n = 0;
        std::function<void()> apresLaPremiere;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The order of the conditions matters: n++ comes last, so n counts the paints that
            // were asked for and came within the wait. The first finds 0 and calls the function; a
            // second finds 1 and does not call it again.
            if (e->type() == QEvent::Paint && demandee && busy::inWaitEvents() && n++ == 0)
                apresLaPremiere();
            // False lets the event go on to the window, which still paints.
            return false;
        }
    } peintures;
    bool fermee = false;
    QElapsedTimer chrono;
    QTimer garde; // ends a wait that never paints before its own limit, so that the case fails
    garde.setSingleShot(true);
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
        if (fermerFenetrePrincipale(f) || f.name() != u"frmtestFTP")
            return;
        QWidget* fenetre = f.window();
        const auto fermer = [&, fenetre] {
            garde.stop();
            fermee = true;
            fenetre->close(); // the close box
        };
        fenetre->installEventFilter(&peintures);
        // The close waits for the next turn of the event loop: closing from inside the filter
        // would come before the paint had been delivered.
        peintures.apresLaPremiere = [&, fenetre, fermer] { QTimer::singleShot(0, fenetre, fermer); };
        // The server lives in the program's own thread, so this signal arrives only if events are
        // handled while the network waits.
        QObject::connect(&muet, &QTcpServer::newConnection, fenetre, [&, fenetre] {
            peintures.demandee = true;
            fenetre->update(); // something to paint while the network waits
        });
        QObject::connect(&garde, &QTimer::timeout, fenetre, fermer);
        // The guard fires after 25 s, beyond the 20 s allowed below. It sets fermee too, so it is
        // the elapsed time that tells a wait ended by the guard from one ended by the paint.
        garde.start(25'000);
        // Started just before the click, so that the time the program takes to start is not
        // counted.
        chrono.start();
        static_cast<frmtestFTP&>(f).cmdtester->raiseClick();
    });
    EXPECT_THROW(Main(), rt::ProgramEnded);
    rt::setFormShownHook(avant);
    EXPECT_TRUE(fermee);
    EXPECT_TRUE(peintures.demandee) << "the program never reached the server";
    EXPECT_GT(peintures.n, 0) << "the window was not painted while the network waited";
    EXPECT_LT(chrono.elapsed(), 20'000) << "the close box did not end the wait";
    // A wait ended by the close box gives no verdict, not even a failure.
    EXPECT_TRUE(boites.calls().isEmpty()) << toutesLesBoites().toStdString();
    EXPECT_EQ(frmConnexionFTP::instanceExistante(), nullptr);
}

TEST_F(EntreeProgramme, WithoutItsCataloguesTheProgramEndsAtStartUp)
{
    bool fenetre = false;
    // Any form at all sets the flag, the splash screen included: the end must come before the
    // first window.
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form&) { fenetre = true; });
    EXPECT_THROW(Main(), rt::ProgramEnded);
    rt::setFormShownHook(avant);
    EXPECT_FALSE(fenetre);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls().first().prompt.contains(QStringLiteral("Invalid file name")))
        << toutesLesBoites().toStdString();
}

TEST_F(TestFTP, TheSplashAdvancesByStepsAndRemembersTheirNumber)
{
    ctx().LangueUsager = QStringLiteral("FRA");
    LIB_AfficheIntro();
    ASSERT_NE(frmSplash::instanceExistante(), nullptr);
    EXPECT_TRUE(ctx().IntroAffichee);
    frmSplash& s = *frmSplash::instanceExistante();
    EXPECT_EQ(s.pas(), 10); // one step last time: 100, at most 10
    EXPECT_EQ(s.LblProjet->caption(), QStringLiteral("Initialisation"));
    LIB_AfficheTraitement(QStringLiteral("Ouverture de la base de données"));
    EXPECT_EQ(s.lblIntroTraitement->caption(), QStringLiteral("Ouverture de la base de données"));
    // These eleven steps go by tens: the tenth reaches 100, the eleventh passes it and starts
    // again at 1. Called without a text, they also replace the line shown above by the default
    // one.
    for (int i = 0; i < 11; ++i)
        LIB_AfficheTraitement();
    EXPECT_EQ(s.position(), 1); // past 100 it starts again at 1
    EXPECT_EQ(s.lblIntroTraitement->caption(), QStringLiteral("Chargement"));
    EXPECT_EQ(s.picInfo->width(), 45);
    EXPECT_TRUE(s.picInfo->visible());
    LIB_EffaceIntro();
    EXPECT_FALSE(ctx().IntroAffichee);
    EXPECT_EQ(frmSplash::instanceExistante(), nullptr);

    // Eleven steps this time: the next screen divides the strip in eleven (100 / 11 = 9).
    LIB_AfficheIntro();
    // The count outlives the unloaded screen. The division is a whole one, 100 / 11 = 9, under the
    // limit of 10 that the first screen met.
    EXPECT_EQ(frmSplash::instanceExistante()->pas(), 9);
    LIB_EffaceIntro();
}

// The started program has installed the dialogs its grids open.
TEST_F(EntreeProgramme, TheStartedProgramsGridsHaveTheirDialogs)
{
    catalogues();
    const test::CrochetsGrilles crochets;
    // These hooks are static and shared by the process: emptied first, they can only be found
    // filled below if this run of Main() installed them.
    clsBrowserMan::DialogueImpression() = nullptr;
    clsBrowser::DialogueRecherche() = nullptr;
    clsBrowser::DerniereRecherche() = nullptr;
    clsBrowser::DialogueImpression() = nullptr;
    bool impression = false, impressionSql = false, recherche = false, derniere = false;
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
        // Read again at each form shown, so the values checked at the end are those seen at the
        // last one.
        impression = test::tient(clsBrowserMan::DialogueImpression(), &frmParamImpBrsMan::ImprimerGrilleDe);
        impressionSql = test::tient(clsBrowser::DialogueImpression(), &frmParamImpBrsSql::ImprimerGrilleDe);
        recherche = test::tient(clsBrowser::DialogueRecherche(), &frmLIBRecherche::ShowForm);
        derniere = test::tient(clsBrowser::DerniereRecherche(), &frmLIBRecherche::DerniereREQ);
        // The splash screen is left to the program; the other windows are closed so that Main()
        // goes on to its end.
        if (f.name() != u"frmSplash")
            f.window()->close();
    });
    EXPECT_THROW(Main(), rt::ProgramEnded);
    rt::setFormShownHook(avant);
    EXPECT_TRUE(impression);
    EXPECT_TRUE(impressionSql);
    EXPECT_TRUE(recherche);
    EXPECT_TRUE(derniere);
}

} // namespace
