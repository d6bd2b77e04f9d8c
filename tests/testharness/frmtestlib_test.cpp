// The main test form on both engines: its frame, the upkeep buttons driving the upkeep form on
// the chosen database, the load test stopped by its button, "Générer", the lock and
// transaction tests in one program and the SQL Server tests.
#include "basetestlib.h"
#include "core/catalogue.h"
#include "core/frmApropos.h"
#include "core/systeme.h"
#include "runtime/msgbox.h"
#include "runtime/system.h"
#include "runtime/textbox.h"
#include "support/runtime/gestionnairefenetres.h"
#include "winapi/codepage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace vora;
using testlibtest::s;

INSTANTIATE_TEST_SUITE_P(Moteurs, FormeTestLib, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(FormeTestLib, OpensWithItsEightTabsAndShowsItsTimeStamp)
{
    frmTestLib& f = frmTestLib::instance();
    const QStringList attendus = {s("Général"), s("Test ADO"), s("Finance VORA"), s("Icone bouton"),
                                  s("Test de Lock"), s("File attente"), s("Divers"), s("GestionBD")};
    ASSERT_EQ(f.SSTab1->tabs(), 8);
    for (int16_t i = 0; i < 8; ++i)
        EXPECT_EQ(f.SSTab1->tabCaption(i).remove(u'&'), attendus.at(i));
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(f.SSTab1->pageOf(*f.cmdCreerTab), 7);
    EXPECT_EQ(f.SSTab1->pageOf(*f.Command12), 4);
    EXPECT_EQ(f.SSTab1->pageOf(*f.Command27), 5);
    EXPECT_EQ(f.SSTab1->pageOf(*f.Command16), 0);
    // The database list comes from the settings, its first entry chosen; no kind is chosen;
    // the stop is disabled.
    ASSERT_EQ(f.cboCheminBD->listCount(), 2);
    EXPECT_EQ(f.cboCheminBD->list(1), emplacement);
    EXPECT_EQ(f.cboCheminBD->text(), s("/ailleurs/"));
    EXPECT_EQ(f.cboTypeTraitement->listIndex(), -1);
    EXPECT_FALSE(f.cmdArreterTest->enabled());
    EXPECT_EQ(ctx().TableAccesFonctions[1], 1);

    f.lblInfoLock->setCaption(s("ancien"));
    QString caption;
    avant = rt::setFormShownHook([&](rt::Form& montre) {
        if (montre.name() != u"frmTestLib")
            return;
        caption = montre.caption();
        montre.window()->close(); // the close box: no question
    });
    f.ShowForm();
    EXPECT_TRUE(QRegularExpression(s("^TestLib - \\d{6}")).match(caption).hasMatch()) << caption.toStdString();
    EXPECT_EQ(f.horodatage().size(), 6);
    EXPECT_TRUE(f.lblInfoLock->caption().isEmpty());
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0) << "the window opens no database";
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(FormeTestLib, CreerTableCreatesTheTableThroughTheUpkeepForm)
{
    frmTestLib& f = forme();
    // No table named: only the location is taken.
    f.txtNomTable->setText(s("  "));
    f.cmdCreerTab_Click();
    EXPECT_EQ(ctx().CheminBD, emplacement);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);

    f.txtNomTable->setText(s(" dicnew01 "));
    f.cmdCreerTab_Click();
    ASSERT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, s("0 Succès"));
    EXPECT_EQ(frmLIBGestionBD::instanceExistante(), nullptr) << "the upkeep form is unloaded";
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0) << "the test database is closed";
    ASSERT_EQ(ouvrirBase(s("LIRE"), emplacement), 0);
    EXPECT_EQ(lignesDe(s("SELECT CODE, NOM FROM DICNEW01")), QStringList());
}

TEST_P(FormeTestLib, AllTablesWithNoKindChosenSaysSoAndOpensNothing)
{
    frmTestLib& f = forme();
    EXPECT_NO_THROW(f.cmdReconstruireUneBD_Click());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(FormeTestLib, TheLoadTestHoldsTwoRequestsATableAndStopsOnItsButton)
{
    frmTestLib& f = forme();
    bool arretActifPendantTest = false;
    int nbBD = -1;
    // The stop is clicked once the test runs (the passes let events run once a second).
    QTimer::singleShot(1500, f.window(), [&] {
        arretActifPendantTest = f.cmdArreterTest->enabled();
        nbBD = LIB_InfoBD(s("NBBD")).toInt();
        EXPECT_FALSE(f.cmdTestChargeSqlServer->enabled());
        f.cmdArreterTest->raiseClick();
    });
    f.cmdTestChargeSqlServer->raiseClick();
    EXPECT_TRUE(arretActifPendantTest);
    EXPECT_EQ(nbBD, 1);
    ASSERT_EQ(boites.calls().size(), 2) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(s("^ouvrirBD = \\d+ secondes$")).match(textes().at(0)).hasMatch()) << textes().at(0).toStdString();
    // Two requests for each table with rows (VORBAT01, VORSYS01, the version rows); none for
    // the library's empty tables.
    const QRegularExpressionMatch m = QRegularExpression(s("^Ouvrir (\\d+) requetes = \\d+ secondes$")).match(textes().at(1));
    ASSERT_TRUE(m.hasMatch()) << textes().at(1).toStdString();
    EXPECT_GE(m.captured(1).toInt(), 4);
    EXPECT_EQ(m.captured(1).toInt() % 2, 0);
    EXPECT_TRUE(f.Label4->caption().endsWith(s(" enr. / secondes"))) << f.Label4->caption().toStdString();
    EXPECT_FALSE(f.cmdArreterTest->enabled());
    EXPECT_TRUE(f.cmdTestChargeSqlServer->enabled());
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

// The window closed (its close box, or the program's quit) while the load test works: its loop
// stops at the next pass of events instead of going on with no window, and lets its requests and
// its database go.
TEST_P(FormeTestLib, TheLoadTestStopsWhenItsWindowIsClosed)
{
    frmTestLib& f = forme();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    bool ferme = false;
    int passesApres = 0;
    bool continue_ = false;
    QTimer sonde;
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        if (!ferme && f.cmdArreterTest->enabled()) {
            ferme = true;
            QCoreApplication::postEvent(f.window()->windowHandle(), new QCloseEvent);
        } else if (ferme && ++passesApres == 3) {
            // Still turning with no window: stopped by its button, so that the test ends.
            continue_ = true;
            f.cmdArreterTest->raiseClick();
        }
    });
    sonde.start(0);
    f.cmdTestChargeSqlServer->raiseClick();
    sonde.stop();
    EXPECT_TRUE(ferme) << "the window was closed while the test worked";
    EXPECT_FALSE(continue_) << "the load test went on with its window closed";
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(FormeTestLib, ModifWithoutTransactionWritesTheTimeOfDayAtOnce)
{
    frmTestLib& f = forme();
    f.chkSqlServer->setValue(serveur ? 1 : 0);
    reglage(s("VisionneurTrace"), s("/bin/true"));
    reglage(s("CheminTrace"), racine.filePath(s("trace.txt")));
    f.TesterLock(s("MODIF"));
    const QStringList lignes = f.lblInfoLock->caption().split(s("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 7) << f.lblInfoLock->caption().toStdString() << textes().join(u'\n').toStdString();
    EXPECT_EQ(lignes.at(0), emplacement + s(" BD OUVERTE"));
    EXPECT_EQ(lignes.at(1), s(" LIB_OuvrirSQL(SQL_ECRITURE)"));
    EXPECT_EQ(lignes.at(2), s(" LIB_LireSQL(SQL_LOCK)"));
    EXPECT_EQ(lignes.at(3), s("   DESC = premier"));
    EXPECT_EQ(lignes.at(4), s(" LIB_InitChamp()"));
    EXPECT_TRUE(lignes.at(6).endsWith(s(", Statut = 0"))) << lignes.at(6).toStdString();
    // Three pauses titled with the time stamp.
    ASSERT_EQ(boites.calls().size(), 3) << textes().join(u'\n').toStdString();
    for (const rt::MsgBoxCall& b : boites.calls())
        EXPECT_EQ(b.prompt, s("Pause"));
    EXPECT_EQ(ctx().PrefixeProduit, s("JRV"));
    const QStringList rangees = lireVORBAT01();
    ASSERT_FALSE(rangees.isEmpty());
    EXPECT_TRUE(QRegularExpression(s("^1\\|\\d\\d:\\d\\d:\\d\\d$")).match(rangees.first()).hasMatch())
        << rangees.first().toStdString();
}

TEST_P(FormeTestLib, ModifInATransactionWritesOnlyAtItsEnd)
{
    frmTestLib& f = forme();
    f.chkSqlServer->setValue(serveur ? 1 : 0);
    reglage(s("VisionneurTrace"), s("/bin/true"));
    reglage(s("CheminTrace"), racine.filePath(s("trace.txt")));
    QString avantFin;
    int pauses = 0;
    rt::setMsgBoxHandler([&](const rt::MsgBoxCall& b) -> int16_t {
        // At the last pause the update is made but not yet committed: another session
        // still reads the old value.
        if (b.prompt == u"Pause" && ++pauses == 3) {
            ado::Connection c;
            if (serveur) {
                EXPECT_EQ(c.Open(pg->connectionText()), 0);
                ado::Recordset r;
                r.setActiveConnection(&c);
                if (r.Open(s("SELECT DESCRIPTION FROM VORBAT01 WHERE CLE = 1")) == 0)
                    avantFin = r.fields().Item(0)->Value().toString().trimmed();
            } else {
                avantFin = s("premier"); // the embedded engine's own session sees nothing else
            }
        }
        return rt::vbOK;
    });
    f.TesterLock(s("TRANS"));
    rt::setMsgBoxHandler({});
    const QStringList lignes = f.lblInfoLock->caption().split(s("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lignes.size(), 2);
    EXPECT_EQ(lignes.at(1), s(" TRS_DEBUT"));
    EXPECT_EQ(lignes.last(), s(" LIB_TransactionBD(TRS_ECRIRE)"));
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(avantFin, s("premier"));
    EXPECT_NE(lireVORBAT01().value(0), s("1|premier"));
}

TEST_P(FormeTestLib, ReadingWithoutLockPausesOnceAndTheAvecLockLinesAccumulate)
{
    frmTestLib& f = forme();
    f.chkSqlServer->setValue(serveur ? 1 : 0);
    reglage(s("VisionneurTrace"), s("/bin/true"));
    reglage(s("CheminTrace"), racine.filePath(s("trace.txt")));
    f.TesterLock(s("LECTURE"));
    // The description as read (with its blanks on the embedded engine).
    EXPECT_EQ(QString(f.lblInfoLock->caption()).replace(QRegularExpression(s(" +\r\n")), s("\r\n")),
              emplacement + s(" BD OUVERTE\r\n LIB_OuvrirSQL(SQL_LECTURE)\r\n LIB_LireSQL(SQL_PREMIER,NOLOCK) -> DESC = premier\r\n"));
    EXPECT_EQ(textes(), QStringList{s("Pause")});

    boites.clear();
    f.lblInfoLock->setCaption(QString());
    f.Command39_Click();
    f.Command40_Click();
    EXPECT_EQ(f.lblInfoLock->caption().count(s("BD OUVERTE")), 2);
    EXPECT_EQ(textes(), (QStringList{s("Pause Lock"), s("Pause Lock"), s("Pause UnLock")}));
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(FormeTestLib, AStationAloneEntersTheQueueAtOnce)
{
    reglage(s("TestLib.FileAttente.Repertoire"), emplacement);
    reglage(s("TestLib.Usager2.Nom"), s("Second"));
    reglage(s("TestLib.Usager2.Prenom"), s("Paul"));
    frmTestLib& f = forme();
    f.Command28_Click();
    EXPECT_EQ(textes(), QStringList{s("TEST1")}) << textes().join(u'\n').toStdString();
    EXPECT_EQ(ctx().NoStation, s("2"));
    EXPECT_EQ(ctx().CodeUsager, s("0002"));
    EXPECT_EQ(ctx().NomUsager, s("Second"));
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

// The journal of the upkeep jobs is opened on the desktop once written (the opener answers
// `reponse`: above 32 opened, 31 nothing opens it).
class OuvreurTest {
public:
    explicit OuvreurTest(int32_t reponse = 42)
    {
        avant_ = installerOuvreurBureau([this, reponse](const QString& fichier, const QString&) {
            ouverts << fichier;
            return reponse;
        });
    }
    ~OuvreurTest() { installerOuvreurBureau(avant_); }
    QStringList ouverts;

private:
    OuvreurBureau avant_;
};

TEST_P(FormeTestLib, AllTablesValidatesEveryTableIntoTheJournalOfTheSettings)
{
    OuvreurTest ouvreur;
    frmTestLib& f = forme();
    f.cboTypeTraitement->setText(s("Validation"));
    f.cmdReconstruireUneBD_Click();
    const QString journal = racine.filePath(s("Conversion.Txt"));
    EXPECT_EQ(ouvreur.ouverts, QStringList{journal});
    QFile fichier(journal);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QString texte = QString::fromLatin1(fichier.readAll());
    for (const char* table : {"VORBAT01", "VORSYS01", "VORLCK01"})
        EXPECT_TRUE(texte.contains(s(table), Qt::CaseInsensitive)) << table << "\n" << texte.toStdString();
    EXPECT_EQ(frmLIBGestionBD::instanceExistante(), nullptr);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

// A machine with nothing to open the journal: the job's result is still seen, the program
// showing the journal read-only, whatever the job; a journal that cannot be read gets the
// opener's reason as before.
TEST_P(FormeTestLib, AllTablesShowsTheJournalItselfWhenNothingOpensIt)
{
    struct Cas {
        const char* genre;
        const char* ligne;   // a line of the journal
    };
    const Cas cas[] = {{"Validation", "VORSYS01"}, {"Reconstruire", "Début de la conversion"}};
    frmTestLib& f = forme();
    const QString journal = racine.filePath(s("Conversion.Txt"));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.genre);
        OuvreurTest ouvreur(31);
        QStringList montres;
        QString texte, titre;
        const rt::FormShownHook precedent = rt::setFormShownHook([&](rt::Form& montre) {
            montres << montre.name();
            if (montre.name() != u"frmApropos")
                return;
            texte = static_cast<frmApropos&>(montre).Text1->text();
            titre = montre.caption();
            montre.window()->close();
        });
        f.cboTypeTraitement->setText(s(c.genre));
        f.cmdReconstruireUneBD_Click();
        rt::setFormShownHook(precedent);
        EXPECT_EQ(ouvreur.ouverts, QStringList{journal});
        EXPECT_TRUE(montres.contains(s("frmApropos"))) << montres.join(u',').toStdString();
        QFile fichier(journal);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        EXPECT_EQ(texte, winapi::fromWindows1252(fichier.readAll()));
        EXPECT_TRUE(texte.contains(s(c.ligne))) << texte.toStdString();
        EXPECT_EQ(titre, journal);
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        boites.clear();
    }
    // Gone before it could be shown: the opener's reason, as before.
    const OuvreurBureau ouvreurAvant = installerOuvreurBureau([](const QString& fichier, const QString&) {
        QFile::remove(fichier);
        return 2;
    });
    f.cboTypeTraitement->setText(s("Validation"));
    f.cmdReconstruireUneBD_Click();
    installerOuvreurBureau(ouvreurAvant);
    ASSERT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
    EXPECT_EQ(boites.calls()[0].prompt, s("LIB_AppelerObjet (") + journal + s(")\r\n\r\n") + EntLib(4854));
}

// A machine without a desktop has no documents folder: the journal of an unset
// TestLib.FichierConversion goes to the home, and the job runs instead of refusing its journal.
TEST_P(FormeTestLib, AllTablesWithoutAJournalSetWritesItInAHomeWithoutDocuments)
{
    const QString maison = racine.filePath(s("maison"));
    ASSERT_TRUE(QDir().mkpath(maison));
    struct Home {
        QByteArray avant = qgetenv("HOME");
        explicit Home(const QString& h) { qputenv("HOME", h.toUtf8()); }
        ~Home() { qputenv("HOME", avant); }
    } home(maison);
    {
        // The fixture's journal setting taken out of VORA.INI.
        QFile ini(windows() + s("/VORA.INI"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QStringList lignes = QString::fromUtf8(ini.readAll()).split(s("\r\n"));
        ini.close();
        lignes.removeIf([](const QString& l) { return l.startsWith(u"TestLib.FichierConversion="); });
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(lignes.join(s("\r\n")).toUtf8());
    }
    OuvreurTest ouvreur;
    frmTestLib& f = forme();
    f.cboTypeTraitement->setText(s("Validation"));
    f.cmdReconstruireUneBD_Click();
    const QString journal = maison + s("/Conversion.Txt");
    EXPECT_EQ(ouvreur.ouverts, QStringList{journal});
    EXPECT_TRUE(QFile::exists(journal));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The upkeep window paints as it works, so events run meanwhile: none of the upkeep buttons
// may start a second run under the first.
TEST_P(FormeTestLib, TheUpkeepButtonsAreOffWhileTheUpkeepWorks)
{
    OuvreurTest ouvreur;
    frmTestLib& f = forme();
    const QList<rt::CommandButton*> boutons{f.cmdCreerTab, f.cmdReconstruireUneBD, f.cmdConversion, f.cmdCallBack};
    int vus = 0;
    QStringList actifs;
    QTimer sonde;
    QObject::connect(&sonde, &QTimer::timeout, [&] {
        const frmLIBGestionBD* g = frmLIBGestionBD::instanceExistante();
        if (g == nullptr || !g->visible())
            return;
        ++vus;
        for (const rt::CommandButton* b : boutons)
            if (b->enabled())
                actifs << b->name();
    });
    sonde.start(0);
    for (const char* genre : {"Validation", "Reconstruire"}) {
        f.cboTypeTraitement->setText(s(genre));
        f.cmdReconstruireUneBD_Click();
    }
    sonde.stop();
    EXPECT_EQ(ouvreur.ouverts.size(), 2);
    EXPECT_GT(vus, 0) << "events ran while the upkeep window worked";
    EXPECT_TRUE(actifs.isEmpty()) << actifs.join(u',').toStdString();
    for (const rt::CommandButton* b : boutons)
        EXPECT_TRUE(b->enabled()) << b->name().toStdString();
}

// A job turns its buttons off while it works, which sends the focus on from the button
// pressed; at its end the focus is back on that button, so that the next Space starts the
// same job again, never the next one.
TEST_P(FormeTestLib, TheFocusComesBackToTheButtonOfTheJobOnceItEnds)
{
    OuvreurTest ouvreur;
    frmTestLib& f = forme();
    f.SSTab1->setTab(7);
    f.cboTypeTraitement->setText(s("Validation"));
    f.txtNomTable->setText(s("DICNEW01"));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
    const QList<rt::CommandButton*> boutons{f.cmdReconstruireUneBD, f.cmdCreerTab};
    for (rt::CommandButton* bouton : boutons) {
        SCOPED_TRACE(bouton->name().toStdString());
        ASSERT_TRUE(bouton->setFocus());
        rt::DoEvents();
        ASSERT_EQ(f.activeControl(), bouton);
        boites.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        rt::DoEvents();
        EXPECT_FALSE(boites.calls().isEmpty() && ouvreur.ouverts.isEmpty()) << "the job ran";
        EXPECT_EQ(f.activeControl(), bouton) << (f.activeControl() ? f.activeControl()->name().toStdString() : "none");
    }
}

// The main window's close box pressed while "Toute les tables" works under its progress window
// (shown modally, over the main window): answered once the job is done, as during any other wait.
// On a real display the window manager's close of a window that a modal one blocks; offscreen,
// the request as the window system queues it.
TEST_P(FormeTestLib, TheCloseBoxPressedWhileAllTablesWorksIsAnsweredAfterTheJob)
{
    OuvreurTest ouvreur;
    frmTestLib& f = forme();
    f.cboTypeTraitement->setText(s("Validation"));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    test::FermeturePendantUnTravail fermeture(
        f.window()->windowHandle(),
        [] {
            // Once the job shows its progress.
            const frmLIBGestionBD* g = frmLIBGestionBD::instanceExistante();
            return g != nullptr && g->visible() && !g->lblOperation->caption().isEmpty();
        },
        [&f] { return f.isLoaded(); });
    f.cmdReconstruireUneBD_Click();
    ASSERT_TRUE(fermeture.pressee) << "the job showed its progress";
    ASSERT_TRUE(fermeture.venue) << "the window manager sent no close";
    EXPECT_TRUE(fermeture.restee) << "answered in the middle of the job";
    EXPECT_EQ(ouvreur.ouverts.size(), 1);
    QCoreApplication::sendPostedEvents();
    rt::DoEvents();
    EXPECT_FALSE(f.isLoaded()) << "the close was lost";
}

TEST_P(FormeTestLib, AllTablesRebuildsAndTheCallBackConversionApprovesItsTable)
{
    OuvreurTest ouvreur;
    frmTestLib& f = forme();
    f.txtNomTable->setText(s("DICNEW01"));
    f.cmdCreerTab_Click();
    ASSERT_EQ(textes(), QStringList{s("0 Succès")});

    // The form answers the upkeep form's probe and approves the rebuild.
    boites.clear();
    f.cmdCallBack_Click();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    ASSERT_EQ(ouvreur.ouverts.size(), 1);
    QFile fichier(ouvreur.ouverts.first());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fichier.readAll().contains("DICNEW01"));
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);

    // Every table: those the model does not define fail, the others are rebuilt, rows kept.
    f.cboTypeTraitement->setText(s("Reconstruire"));
    f.cmdReconstruireUneBD_Click();
    EXPECT_EQ(ouvreur.ouverts.size(), 2);
    EXPECT_EQ(frmLIBGestionBD::instanceExistante(), nullptr);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
    EXPECT_EQ(lireVORBAT01(), (QStringList{s("1|premier"), s("2|second"), s("3|troisieme")}));
}

// The SQL Server tests on the PostgreSQL fixture.
class TestsADO : public FormeTestLib {
protected:
    void SetUp() override
    {
        FormeTestLib::SetUp();
        const adotest::PgEnv& env = adotest::PgEnv::get();
        reglage(s("TestLib.ADO.Serveur"), env.value("PGHOST") + u':' + env.value("PGPORT"));
        reglage(s("TestLib.ADO.Catalogue"), pg->name());
        reglage(s("TestLib.ADO.Emplacement"), emplacement);
        ado::Connection c;
        ASSERT_EQ(c.Open(pg->connectionText()), 0);
        for (const char* sql : {"ALTER TABLE VORDES01 ADD LONGUEURCHAMP INT",
                                "INSERT INTO VORDES01 VALUES ('FRA', 1, 'KWMELE01', 'Mél.', 'Courriel', '', '', '', 0, 40)",
                                "INSERT INTO VORDES01 VALUES ('FRA', 1, 'KWMINE01', 'Min.', 'Minimum', '', '', '', 0, 4)",
                                "INSERT INTO VORDES01 VALUES ('ENG', 1, 'KWMELE01', 'Mail', 'E-mail', '', '', '', 0, 40)"})
            ASSERT_EQ(c.Execute(s(sql)), 0) << sql << ": " << c.lastError().Description.toStdString();
        // The connection test's login: the fixture's (its name is a setting, "Master" by default).
        reglage(s("TestLib.ADO.UsagerMaster"), env.value("PGUSER"));
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, TestsADO, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(TestsADO, MaximumDeConnexionTimesOneConnectionAndSaysItsFine)
{
    reglage(s("TestLib.ADO.MotDePasseMaster"), adotest::PgEnv::get().value("PGPASSWORD"));
    frmTestLib& f = forme();
    f.cmdMaxConnect_Click();
    ASSERT_EQ(textes().size(), 2) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(s("^1 connexion = \\d+ secondes$")).match(textes().at(0)).hasMatch())
        << textes().at(0).toStdString();
    EXPECT_EQ(textes().at(1), s("fin - ok"));
    EXPECT_EQ(f.Label2->caption(), s("Connexion 1"));
}

TEST_P(TestsADO, AWrongPasswordShowsTheProvidersErrorAndNoTiming)
{
    reglage(s("TestLib.ADO.MotDePasseMaster"), s("faux"));
    frmTestLib& f = forme();
    f.cmdMaxConnect_Click();
    ASSERT_EQ(textes().size(), 1);
    EXPECT_FALSE(textes().at(0).contains(s("connexion =")));
    EXPECT_FALSE(textes().at(0).contains(s("faux"))) << "the password is never shown";
    EXPECT_TRUE(textes().at(0).contains(s("password authentication failed"))) << textes().at(0).toStdString();
}

TEST_P(TestsADO, AnEmptyPasswordIsNamedAfterTheProvidersError)
{
    // The user set, its password not: the server refuses, and the setting to fill is named.
    frmTestLib& f = forme();
    f.cmdMaxConnect_Click();
    ASSERT_EQ(textes().size(), 2) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(textes().at(0).contains(s("password"))) << textes().at(0).toStdString();
    EXPECT_TRUE(textes().at(1).endsWith(s("TestLib.ADO.MotDePasseMaster"))) << textes().at(1).toStdString();
    EXPECT_FALSE(textes().at(1).contains(s("TestLib.ADO.UsagerMaster"))) << textes().at(1).toStdString();
}

TEST_P(TestsADO, OledbCreerTableCountsWithAParameterThenEndsTheProgram)
{
    frmTestLib& f = forme();
    EXPECT_THROW(f.Command18_Click(), rt::ProgramEnded);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(TestsADO, OledbApi2ReadsWithAParameterisedCommandThenStops)
{
    // The connection uses the SQL Server tests' login, not the session's own: none in the
    // environment.
    const QByteArray usager = qgetenv("PGUSER"), secret = qgetenv("PGPASSWORD");
    qunsetenv("PGUSER");
    qunsetenv("PGPASSWORD");
    reglage(s("TestLib.ADO.MotDePasseMaster"), adotest::PgEnv::get().value("PGPASSWORD"));
    int arrets = 0;
    finance::definirArretDeveloppeur([&] { ++arrets; });
    frmTestLib& f = forme();
    f.Command8_Click();
    if (!usager.isNull())
        qputenv("PGUSER", usager);
    if (!secret.isNull())
        qputenv("PGPASSWORD", secret);
    EXPECT_EQ(arrets, 1);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

class OledbApi : public FormeTestLib {};
INSTANTIATE_TEST_SUITE_P(Moteurs, OledbApi, ::testing::Values(Moteur::Pervasive), nomMoteur);

TEST_P(OledbApi, AMissingTableOfTheOuterJoinIsTheDataLayersToReport)
{
    frmTestLib& f = forme();
    reglage(s("RepertoireDonneesFinance"), emplacement);
    f.Command13_Click();
    EXPECT_EQ(textes().size(), 1) << "the failed statement";
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(OledbApi, TheOuterJoinOpensOnTheFinanceDatabase)
{
    const QString finance = creerBase(
        s("FINANCE"),
        {s("CREATE TABLE QWDFAC01 USING 'QWDFAC01.MKD' (NOFACTCR INTEGER(4), NOCLIENT INTEGER(4)) WITH INDEX (NOFACTCR UNIQUE)"),
         s("CREATE TABLE QWDFAC02 USING 'QWDFAC02.MKD' (NOFACTCR INTEGER(4), NOITEMFACTCR INTEGER(2)) "
           "WITH INDEX (NOFACTCR UNIQUE SEG, NOITEMFACTCR UNIQUE)"),
         s("INSERT INTO QWDFAC01 VALUES (1, 7), (2, 8)"), s("INSERT INTO QWDFAC02 VALUES (1, 1)")});
    reglage(s("RepertoireDonneesFinance"), finance);
    frmTestLib& f = forme();
    f.Command13_Click();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

// "Générer": the version database with two active versions and one inactive.
class Generer : public FormeTestLib {
protected:
    QString versions;

    void SetUp() override
    {
        FormeTestLib::SetUp();
        QStringList index;
        // Version 1.0.1 of ABC: 60 index rows of 216 characters each once packed.
        for (int i = 1; i <= 60; ++i)
            index << s("('ABC', '0001', '0000', '0001', %1, 'ABCTAB01_I%2XXXXXX', '%3')")
                         .arg(i)
                         .arg(i, 2, 10, QChar(u'0'))
                         .arg(QString(200, QChar(u'A' + i % 26)));
        versions = ajouter({{s("VORLOG03"), s("LOGICIEL CHARACTER(3), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), "
                                            "VERREVISION CHARACTER(4), ACTIVE LOGICAL(1)"),
                           {s("LOGICIEL"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION")},
                           {s("('ABC', '0001', '0000', '0001', 1)"), s("('ABC', '0001', '0000', '0002', 0)"),
                            s("('DEF', '0002', '0001', '0000', 1)")}},
                          {s("VORLOG07"), s("LOGICIEL CHARACTER(3), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), "
                                            "VERREVISION CHARACTER(4), NOINDEX INTEGER(2), NOMINDEX CHARACTER(20), "
                                            "LSTCHAMPSBD CHARACTER(250)"),
                           {s("LOGICIEL"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION"), s("NOINDEX")},
                           index + QStringList{s("('ABC', '0001', '0000', '0002', 1, 'AUTRE', 'X')")}},
                          {s("VORLOG09"), s("LOGICIEL CHARACTER(3), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), "
                                            "VERREVISION CHARACTER(4), NOSEQ CHARACTER(3), INFOINDEX LVAR(20004)"),
                           {s("LOGICIEL"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION"), s("NOSEQ")},
                           {}}});
        reglage(s("TestLib.RepertoireVersions"), versions);
    }

    // The tables in a database of their own on the embedded engine, in the test's database on
    // the server; the location to open.
    QString ajouter(const QList<TableTest>& tables)
    {
        if (!serveur) {
            QStringList instructions;
            for (const TableTest& t : tables) {
                instructions << creationPervasive(t);
                if (!t.lignes.isEmpty())
                    instructions << s("INSERT INTO %1 VALUES %2").arg(t.nom, t.lignes.join(s(", ")));
            }
            return creerBase(s("VERSIONS"), instructions);
        }
        ado::Connection c;
        EXPECT_EQ(c.Open(pg->connectionText()), 0);
        for (const TableTest& t : tables) {
            for (const QString& sql : {creationServeur(t), s("CREATE UNIQUE INDEX %1_P ON %1 (%2)").arg(t.nom, t.cle.join(u','))})
                EXPECT_EQ(c.Execute(sql), 0) << sql.toStdString() << ": " << c.lastError().Description.toStdString();
            for (const QString& ligne : t.lignes)
                EXPECT_EQ(c.Execute(s("INSERT INTO %1 VALUES %2").arg(t.nom, ligne)), 0) << c.lastError().Description.toStdString();
        }
        return emplacement;
    }

    // "<software>|<revision>|<piece number>|<length>|<text>" of each row of VORLOG09.
    QStringList pieces()
    {
        QStringList l;
        EXPECT_EQ(ouvrirBase(s("LIRE"), versions), 0);
        int16_t req = REQNULL;
        if (LIB_OuvrirSQL(req, s("SELECT * FROM VORLOG09 ORDER BY VORLOG09_P"), false, SQL_LECTURE) == 0) {
            for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
                const QString texte = LIB_Champ(req, s("INFOINDEX"));
                l << LIB_Champ(req, s("LOGICIEL")).trimmed() + u'|' + LIB_Champ(req, s("VERREVISION")).trimmed() + u'|'
                         + LIB_Champ(req, s("NOSEQ")).trimmed() + u'|' + QString::number(texte.trimmed().size()) + u'|'
                         + texte.left(40);
            }
            LIB_FermerSQL(req);
        }
        QString nom = s("LIRE");
        LIB_FermerBD(nom);
        return l;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Generer, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Generer, PacksTheIndexRowsOfEachActiveVersionInPiecesOfTwelveThousandCharacters)
{
    frmTestLib& f = forme();
    f.cmdGenererVORLOG09_Click();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(f.lblLogiciel->caption(), s("Terminé"));
    // 56 lines of 216 characters pass 12000; the last four begin the second piece. A version
    // without index rows still gets its one empty piece.
    // Each line: the first 12 characters of the index name, its number on two digits, the
    // fields, CR LF.
    EXPECT_EQ(pieces(), (QStringList{s("ABC|0001|1|%1|ABCTAB01_I0101").arg(56 * 216 - 2) + QString(26, QChar(u'B')),
                                     s("ABC|0001|2|%1|ABCTAB01_I5757").arg(4 * 216 - 2) + QString(26, QChar(u'A' + 57 % 26)),
                                     s("DEF|0000|1|0|")}));
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(Generer, RefusesATableThatIsNotEmptyAndWritesNothing)
{
    ASSERT_EQ(ouvrirBase(s("PREP"), versions), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORLOG09 VALUES ('ZZZ', '0001', '0000', '0000', '1', 'x')"), true, false, false), 0);
    QString nom = s("PREP");
    LIB_FermerBD(nom);
    frmTestLib& f = forme();
    f.cmdGenererVORLOG09_Click();
    EXPECT_EQ(textes(), QStringList{s("Erreur : GenererVORLOG09\r\n\r\nCette procédure assume que la table VORLOG09 est vide")});
    EXPECT_EQ(pieces(), QStringList{s("ZZZ|0000|1|1|x")});
    EXPECT_EQ(f.lblLogiciel->caption(), s("Terminé"));
}
