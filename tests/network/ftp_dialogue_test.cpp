// The FTP transfer dialog against the fixture's server: listings, the send, receive and
// delete requests with their lists, the progress display and the cancel button.
#include "busy/busy.h"
#include "core/controles.h"
#include "network/frmConnexionFTP.h"
#include "runtime/controls.h"
#include "runtime/screen.h"
#include "runtime/system.h"
#include "support/ftp/environnement.h"
#include "support/ftp/scripted_server.h"
#include "support/runtime/clics.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

using namespace vora;

namespace {

const QChar NUL(0);

class DialogueFTP : public ftptest::EnvironnementFTP {
protected:
    void SetUp() override
    {
        ftptest::EnvironnementFTP::SetUp();
        ctx().ModePassifFTP = true;
    }

    void TearDown() override
    {
        if (frmConnexionFTP* d = frmConnexionFTP::instanceExistante())
            d->UnloadForm();
        ftptest::EnvironnementFTP::TearDown();
    }

    // The loaded dialog with the fixture's site and credentials.
    frmConnexionFTP& dialogue(bool modale = true)
    {
        frmConnexionFTP& d = frmConnexionFTP::instance();
        bool impossible = true;
        EXPECT_TRUE(d.LoadForm(false, modale, true, impossible));
        EXPECT_FALSE(impossible);
        EXPECT_TRUE(d.FTPInitialiserConnexion(site_.host, site_.user, site_.password, QString(), false, QString(), 60,
                                              true));
        return d;
    }
};

TEST_F(DialogueFTP, ListsAFolderIntoTheDirectoryResult)
{
    writeFile(local(QStringLiteral("a.txt")), "abc");
    ASSERT_TRUE(QDir(local()).mkdir(QStringLiteral("sous")));
    frmConnexionFTP& d = dialogue();
    EXPECT_EQ(d.DIR_NombreFichier(), -1);
    QString dossier = remote();
    dossier.replace(u'/', u'\\');
    ASSERT_EQ(d.FTPDir(dossier, false, false, QStringLiteral("*.*")), 1);
    EXPECT_TRUE(d.ConnecterAuServeur());
    EXPECT_FALSE(d.FTPConnexionImpossible());
    EXPECT_EQ(d.DIR_NombreFichier(), 1);
    int fichier = d.DIR_NomFichierOuRepertoire(0) == u"a.txt" ? 0 : 1;
    EXPECT_EQ(d.DIR_NomFichierOuRepertoire(fichier), QStringLiteral("a.txt"));
    EXPECT_EQ(d.DIR_RepertoireTete(fichier), remote());
    EXPECT_TRUE(d.DIR_TypeFichier(fichier));
    EXPECT_FALSE(d.DIR_TypeRepertoire(fichier));
    EXPECT_EQ(d.DIR_Dimension(fichier), QStringLiteral("3"));
    EXPECT_EQ(d.DIR_DateCreation(fichier), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_TRUE(d.DIR_HeureCreation(fichier).endsWith(QStringLiteral("00")));
    EXPECT_EQ(d.DIR_HeureCreation(fichier).size(), 8);
    EXPECT_TRUE(d.DIR_TypeRepertoire(1 - fichier));
}

TEST_F(DialogueFTP, AnEmptyFolderAndAFailedConnectionGiveMinusOne)
{
    writeFile(local(QStringLiteral("a.txt")), "abc");
    frmConnexionFTP& d = dialogue();
    ASSERT_EQ(d.FTPDir(remote(), false, false, QStringLiteral("*.*")), 0);
    ASSERT_TRUE(QDir(local()).mkdir(QStringLiteral("vide")));
    EXPECT_EQ(d.FTPDir(remote(QStringLiteral("vide")), false, false, QStringLiteral("*.*")), -1);
    EXPECT_EQ(d.DIR_NombreFichier(), -1);

    reglage(QStringLiteral("PortServeurFTP"), QString::number(portLibre()));
    boites.clear();
    EXPECT_EQ(d.FTPDir(remote(), false, false, QStringLiteral("*.*")), -1);
    EXPECT_TRUE(d.FTPConnexionImpossible());
    EXPECT_FALSE(d.ConnecterAuServeur());
    EXPECT_FALSE(boites.calls().isEmpty()); // the session's boxes are on
}

TEST_F(DialogueFTP, AFolderThatCannotBeEnteredIsReported)
{
    frmConnexionFTP& d = dialogue();
    EXPECT_EQ(d.FTPDir(remote(QStringLiteral("absent")), false, true, QStringLiteral("*.*")), -1);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).title, QStringLiteral("L58"));
    EXPECT_TRUE(boites.calls().at(0).prompt.contains(QStringLiteral("550")));
}

TEST_F(DialogueFTP, AnEmptySiteIsRefused)
{
    frmConnexionFTP& d = frmConnexionFTP::instance();
    bool impossible = true;
    ASSERT_TRUE(d.LoadForm(false, true, true, impossible));
    EXPECT_FALSE(d.FTPInitialiserConnexion(QString(), site_.user, site_.password, QString(), true, QString(), 0, true));
}

TEST_F(DialogueFTP, SendsAListOfFilesUnderTheirOwnNames)
{
    writeFile(download(QStringLiteral("un.txt")), "1");
    writeFile(download(QStringLiteral("deux.txt")), "22");
    frmConnexionFTP& d = dialogue();
    const QString liste = download(QStringLiteral("un.txt")) + NUL + download(QStringLiteral("deux.txt")) + NUL;
    EXPECT_TRUE(d.FTPEnvoyerFichier(liste, remote() + u'/', false, true, QStringLiteral("ignore.txt")));
    EXPECT_EQ(readFile(local(QStringLiteral("un.txt"))), QByteArray("1"));
    EXPECT_EQ(readFile(local(QStringLiteral("deux.txt"))), QByteArray("22"));
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("ignore.txt"))));
    EXPECT_TRUE(boites.calls().isEmpty()) << textesDesBoites().toStdString();

    // One file takes the destination name; "\" in the remote folder become "/".
    QString dossier = remote() + u'/';
    dossier.replace(u'/', u'\\');
    EXPECT_TRUE(d.FTPEnvoyerFichier(download(QStringLiteral("un.txt")), dossier, false, true,
                                    QStringLiteral("autre.txt")));
    EXPECT_EQ(readFile(local(QStringLiteral("autre.txt"))), QByteArray("1"));
}

TEST_F(DialogueFTP, ASendStopsAtAMissingFileAndReportsIt)
{
    writeFile(download(QStringLiteral("un.txt")), "1");
    writeFile(download(QStringLiteral("trois.txt")), "3");
    frmConnexionFTP& d = dialogue();
    const QString manquant = download(QStringLiteral("manquant.txt"));
    const QString liste = download(QStringLiteral("un.txt")) + NUL + manquant + NUL + download(QStringLiteral("trois.txt"));
    EXPECT_TRUE(d.FTPEnvoyerFichier(liste, remote() + u'/', false, true));
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("un.txt"))));
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("trois.txt"))));
    ASSERT_EQ(boites.calls().size(), 1);
    QString attendu = manquant;
    attendu.replace(u'/', u'\\');
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L1020 ") + attendu + QStringLiteral(" L2363"));
}

TEST_F(DialogueFTP, AnEmptyListSendsNothing)
{
    frmConnexionFTP& d = dialogue();
    EXPECT_FALSE(d.FTPEnvoyerFichier(QString(), remote() + u'/', false, true));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).title, QStringLiteral("xEnvoyerFichier"));
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L3480"));

    boites.clear();
    EXPECT_FALSE(d.FTPSupprimerFichier(QString(), false, true));
    EXPECT_TRUE(boites.calls().isEmpty());

    QString liste;
    QString recus = QStringLiteral("avant");
    EXPECT_EQ(d.FTPRecevoirFichier(liste, download(QString()), false, true, false, recus), 0);
    EXPECT_EQ(recus, QStringLiteral("avant"));
}

struct CasReception {
    bool avecRepertoire;
    QString attendu; // with "R" for the test's remote folder
};

class ReceptionFTP : public DialogueFTP, public testing::WithParamInterface<CasReception> {};

TEST_P(ReceptionFTP, ReceivesTheFilesThatExistAndListsThem)
{
    writeFile(local(QStringLiteral("a.txt")), "a");
    writeFile(local(QStringLiteral("c.txt")), "c");
    const QString gardé = download(QStringLiteral("b.txt"));
    writeFile(gardé, "ancien");
    frmConnexionFTP& d = dialogue();
    QString liste = remote(QStringLiteral("a.txt")) + NUL + remote(QStringLiteral("b.txt")) + NUL +
                    remote(QStringLiteral("c.txt"));
    liste.replace(u'/', u'\\');
    QString recus;
    EXPECT_EQ(d.FTPRecevoirFichier(liste, download(QString()), false, true, GetParam().avecRepertoire, recus), 2);
    EXPECT_FALSE(liste.contains(u'\\')); // the caller's list is rewritten
    QString attendu = GetParam().attendu;
    attendu.replace(QStringLiteral("R"), remote());
    attendu.replace(u'|', NUL);
    EXPECT_EQ(recus, attendu);
    EXPECT_EQ(readFile(download(QStringLiteral("a.txt"))), QByteArray("a"));
    EXPECT_EQ(readFile(download(QStringLiteral("c.txt"))), QByteArray("c"));
    EXPECT_EQ(readFile(gardé), QByteArray("ancien")); // a failed download destroys nothing
}

INSTANTIATE_TEST_SUITE_P(Listes, ReceptionFTP,
                         testing::Values(CasReception{false, QStringLiteral("a.txt|c.txt|")},
                                         CasReception{true, QStringLiteral("R/a.txt|R/c.txt|")}));

TEST_F(DialogueFTP, ANameThatWouldLeaveTheReceiveFolderIsRefused)
{
    writeFile(local(QStringLiteral("a.txt")), "a");
    frmConnexionFTP& d = dialogue();
    QString liste = remote(QStringLiteral("..")) + NUL + remote(QStringLiteral("a.txt"));
    QString recus;
    const QString dossier = download(QStringLiteral("recus"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    EXPECT_EQ(d.FTPRecevoirFichier(liste, dossier + u'/', false, true, false, recus), 1);
    EXPECT_EQ(recus, QStringLiteral("a.txt") + NUL);
    EXPECT_EQ(QDir(dossier).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("a.txt")});
}

TEST_F(DialogueFTP, ListingNamesThatClimbOrAreAbsoluteStayInsideTheReceiveFolder)
{
    // A name the server lists is the server's to choose: Windows separators that climb,
    // paths that climb, absolute paths.
    writeFile(local(QStringLiteral("a.txt")), "a");
    writeFile(local(QStringLiteral("..\\..\\evil.txt")), "e");
    frmConnexionFTP& d = dialogue();
    QString liste;
    for (const QString& nom : {remote(QStringLiteral("../../etc/passwd")), QStringLiteral("/etc/passwd"),
                               remote(QStringLiteral("..\\..\\evil.txt")), remote(QStringLiteral("a.txt"))})
        liste += nom + NUL;
    QString recus;
    const QString dessus = download(QStringLiteral("haut"));
    const QString dossier = dessus + QStringLiteral("/recus");
    ASSERT_TRUE(QDir().mkpath(dossier));
    d.FTPRecevoirFichier(liste, dossier + u'/', false, false, false, recus);
    // Whatever the server gives for each name, only bare names land, in the folder.
    for (const QString& nom : QDir(dossier).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
        EXPECT_TRUE(nom == u"a.txt" || nom == u"evil.txt" || nom == u"passwd") << nom.toStdString();
    EXPECT_TRUE(QFile::exists(dossier + QStringLiteral("/a.txt")));
    EXPECT_EQ(QDir(dessus).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("recus")});
    EXPECT_FALSE(QFile::exists(download(QStringLiteral("evil.txt"))));
}

TEST_F(DialogueFTP, DeletesUntilTheFirstFailure)
{
    writeFile(local(QStringLiteral("a.txt")), "a");
    writeFile(local(QStringLiteral("c.txt")), "c");
    frmConnexionFTP& d = dialogue();
    EXPECT_TRUE(d.FTPSupprimerFichier(remote(QStringLiteral("a.txt")), false, true));
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("a.txt"))));
    const QString liste = remote(QStringLiteral("absent.txt")) + NUL + remote(QStringLiteral("c.txt"));
    EXPECT_FALSE(d.FTPSupprimerFichier(liste, false, true));
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("c.txt"))));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls().at(0).prompt.contains(QStringLiteral("550")));
}

TEST_F(DialogueFTP, AShownModalRequestRunsFromTheActivationAndShowsItsProgress)
{
    const QByteArray octets = pattern(3000);
    writeFile(local(QStringLiteral("v.bin")), octets);
    frmConnexionFTP& d = dialogue(true);
    QString liste = remote(QStringLiteral("v.bin"));
    QString recus;
    // The request runs from the Activate event of the modal display, which hides the dialog.
    EXPECT_EQ(d.FTPRecevoirFichier(liste, download(QString()), true, true, false, recus), 1);
    EXPECT_FALSE(d.visible());
    EXPECT_FALSE(d.isModal());
    EXPECT_EQ(readFile(download(QStringLiteral("v.bin"))), octets);
    EXPECT_EQ(d.lblAffSiteConnexion->caption(), site_.host);
    EXPECT_EQ(LIB_LireCtrl(d.lblAffStatutConnexion), QStringLiteral("L2365 L2364"));
    EXPECT_EQ(LIB_LireCtrl(d.lblAffNbFichiers), QStringLiteral("1 / 1"));
    EXPECT_EQ(d.pnlNbFichiers->floodPercent(), 100);
    EXPECT_EQ(d.pnlInfo->floodPercent(), 100); // fed by the status call-back
    EXPECT_EQ(d.pnlInfo->shownText(), QStringLiteral("100%"));
    EXPECT_EQ(d.caption(), QStringLiteral("L2383"));
}

TEST_F(DialogueFTP, TheCancelButtonStopsAnUploadAfterTheUsersYes)
{
    const QString source = download(QStringLiteral("gros.bin"));
    writeFile(source, pattern(255 * 50));
    frmConnexionFTP& d = dialogue(false);
    // The user presses the cancel button during the third block and answers Yes.
    auto progression = d.clsTransmissionFTP()->FileTransferProgress;
    int evenements = 0;
    d.clsTransmissionFTP()->FileTransferProgress = [&](int32_t& fait, int32_t& total) {
        progression(fait, total);
        if (++evenements == 3) {
            boites.queue(rt::vbYes);
            d.cmdAnnuler_Click();
        }
    };
    EXPECT_FALSE(d.FTPEnvoyerFichier(source, remote() + u'/', true, true));
    EXPECT_TRUE(d.FTPAnnuler());
    EXPECT_FALSE(d.visible());
    ASSERT_EQ(boites.calls().size(), 2) << textesDesBoites().toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2603"));
    EXPECT_EQ(boites.calls().at(1).prompt, QStringLiteral("L4626"));
}

TEST_F(DialogueFTP, ASecondCancelClickWhileTheQuestionIsOpenIsIgnored)
{
    const QString source = download(QStringLiteral("gros.bin"));
    writeFile(source, pattern(255 * 50));
    frmConnexionFTP& d = dialogue(false);
    int bips = 0;
    const rt::BeepHook bipAvant = rt::setBeepHook([&] { ++bips; });
    QStringList questions;
    // The user clicks the button again while the first click's question is open, then says Yes.
    const rt::MsgBoxHandler boiteAvant = rt::setMsgBoxHandler([&](const rt::MsgBoxCall& c) -> int16_t {
        questions << c.prompt;
        if (questions.size() == 1)
            d.cmdAnnuler_Click();
        return rt::vbYes;
    });
    auto progression = d.clsTransmissionFTP()->FileTransferProgress;
    int evenements = 0;
    d.clsTransmissionFTP()->FileTransferProgress = [&](int32_t& fait, int32_t& total) {
        progression(fait, total);
        if (++evenements == 3)
            d.cmdAnnuler_Click();
    };
    EXPECT_FALSE(d.FTPEnvoyerFichier(source, remote() + u'/', true, true));
    rt::setMsgBoxHandler(boiteAvant);
    rt::setBeepHook(bipAvant);
    EXPECT_TRUE(d.FTPAnnuler());
    EXPECT_EQ(bips, 1);
    EXPECT_EQ(questions.count(QStringLiteral("L2603")), 1) << questions.join(u'|').toStdString();
}

TEST_F(DialogueFTP, PreparedCentredOnTheScreen)
{
    frmConnexionFTP& d = dialogue(false);
    EXPECT_NEAR(d.left(), (rt::Screen().width() - d.width()) / 2.0, 0.5);
    EXPECT_NEAR(d.top(), (rt::Screen().height() - d.height()) / 2.0, 0.5);
}

TEST_F(DialogueFTP, ACancelDuringADownloadKeepsTheLocalFileAndReceivesNothing)
{
    writeFile(local(QStringLiteral("gros.bin")), pattern(8 * 1024 * 1024));
    writeFile(local(QStringLiteral("suivant.txt")), "s");
    const QString garde = download(QStringLiteral("gros.bin"));
    writeFile(garde, "ancien");
    frmConnexionFTP& d = dialogue(false);
    // Once the download's first bytes have arrived the user presses the cancel button and
    // answers Yes (events also run earlier, while the connection is made).
    boites.queue(rt::vbYes);
    QTimer guet;
    QObject::connect(&guet, &QTimer::timeout, &d, [&] {
        if (d.clsTransmissionFTP() && d.clsTransmissionFTP()->NbBytesRecues() > 0) {
            guet.stop();
            d.cmdAnnuler_Click();
        }
    });
    guet.start(0);
    QString liste = remote(QStringLiteral("gros.bin")) + NUL + remote(QStringLiteral("suivant.txt"));
    QString recus = QStringLiteral("avant");
    EXPECT_EQ(d.FTPRecevoirFichier(liste, download(QString()), false, true, false, recus), 0);
    EXPECT_TRUE(d.FTPAnnuler());
    EXPECT_EQ(recus, QString());
    EXPECT_EQ(readFile(garde), QByteArray("ancien"));
    EXPECT_FALSE(QFile::exists(download(QStringLiteral("suivant.txt")))); // the list stopped
    ASSERT_EQ(boites.calls().size(), 1) << textesDesBoites().toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2603"));
}

// Another window of the program's, shown, whose button counts the clicks that act on it.
struct AutreFenetre {
    rt::Form forme{QStringLiteral("frmAutre")};
    rt::CommandButton* bouton = forme.add<rt::CommandButton>(QStringLiteral("cmdAutre"));
    int clics = 0;

    AutreFenetre()
    {
        bouton->move(120, 120, 1500, 400);
        bouton->onClick = [this] { ++clics; };
        forme.show();
    }
};

TEST_F(DialogueFTP, TheCancelButtonClickedWhileTheNetworkWaitsStopsTheTransferAndNoOtherWindowActs)
{
    // The server sends the first bytes of the file and then nothing: the download waits until
    // the cancel button, or the wait's limit.
    reglage(QStringLiteral("DelaiAttenteFTP"), QStringLiteral("5000"));
    inettest::ScriptedFtpServer lent(inettest::ScriptedFtpServer::Script::StallingFile);
    reglage(QStringLiteral("PortServeurFTP"), QString::number(lent.port()));
    AutreFenetre autre;
    rt::CommandButton* bouton = autre.bouton;
    const int& clicsAutre = autre.clics;

    frmConnexionFTP& d = dialogue(false);
    boites.queue(rt::vbYes);
    bool clique = false;
    QTimer guet;
    QObject::connect(&guet, &QTimer::timeout, &d, [&] {
        if (clique || !d.clsTransmissionFTP() || d.clsTransmissionFTP()->NbBytesRecues() == 0)
            return;
        // From the network wait's events: the file's first bytes are in, the rest waits.
        clique = true;
        test::cliquer(bouton->widget());
        test::cliquer(d.cmdAnnuler->widget());
    });
    guet.start(20);
    QString liste = remote(QStringLiteral("f.bin"));
    QString recus;
    EXPECT_EQ(d.FTPRecevoirFichier(liste, download(QString()), true, true, false, recus), 0);
    EXPECT_TRUE(clique);
    EXPECT_TRUE(d.FTPAnnuler());
    ASSERT_GE(boites.calls().size(), 1) << textesDesBoites().toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2603"));
    rt::DoEvents();
    EXPECT_EQ(clicsAutre, 0);
    // The other window still acts outside the wait.
    test::cliquer(bouton->widget());
    EXPECT_EQ(clicsAutre, 1);
}

// A transfer with its panel that a program's timer starts during another wait of the library
// (a statement waiting for the server): the transfer's own waits run the events in their turn,
// so that the program's timers tick and the panel's cancel button stops it.
TEST_F(DialogueFTP, ATransferStartedFromAnotherWaitsEventsKeepsTheProgramAliveAndItsCancelActs)
{
    // The server sends the first bytes of the file and then nothing, until the wait's limit.
    reglage(QStringLiteral("DelaiAttenteFTP"), QStringLiteral("5000"));
    inettest::ScriptedFtpServer lent(inettest::ScriptedFtpServer::Script::StallingFile);
    reglage(QStringLiteral("PortServeurFTP"), QString::number(lent.port()));
    frmConnexionFTP& d = dialogue(false);
    boites.queue(rt::vbYes);
    int tics = 0;
    int ticsPendant = -1;
    bool clique = false;
    QTimer guet;
    QObject::connect(&guet, &QTimer::timeout, &d, [&] {
        ++tics;
        if (clique || !d.clsTransmissionFTP() || d.clsTransmissionFTP()->NbBytesRecues() == 0)
            return;
        clique = true;
        test::cliquer(d.cmdAnnuler->widget());
    });
    int16_t recus = -2;
    {
        const busy::Wait autre;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                guet.start(20);
                QString liste = remote(QStringLiteral("f.bin"));
                QString noms;
                recus = d.FTPRecevoirFichier(liste, download(QString()), true, true, false, noms);
                ticsPendant = tics;
            },
            Qt::QueuedConnection);
        autre.runEvents();
    }
    guet.stop();
    EXPECT_GT(ticsPendant, 0);
    EXPECT_TRUE(clique);
    EXPECT_TRUE(d.FTPAnnuler());
    EXPECT_EQ(recus, 0);
    ASSERT_GE(boites.calls().size(), 1) << textesDesBoites().toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, QStringLiteral("L2603"));
}

TEST_F(DialogueFTP, ClicksOnAnotherWindowNeverActDuringAShownTransferOfManyFiles)
{
    AutreFenetre autre;
    rt::CommandButton* bouton = autre.bouton;
    const int& clicsAutre = autre.clics;
    QString liste;
    for (int i = 0; i < 12; ++i) {
        const QString nom = QStringLiteral("f%1.txt").arg(i);
        writeFile(download(nom), QByteArray::number(i));
        liste += download(nom) + NUL;
    }
    frmConnexionFTP& d = dialogue(false);
    // Each progress the panel shows, the user clicks on the other window.
    auto progression = d.clsTransmissionFTP()->FileTransferProgress;
    int clics = 0;
    d.clsTransmissionFTP()->FileTransferProgress = [&](int32_t& fait, int32_t& total) {
        progression(fait, total);
        test::clicEnAttente(bouton->widget());
        ++clics;
    };
    EXPECT_TRUE(d.FTPEnvoyerFichier(liste, remote() + u'/', true, true));
    rt::DoEvents();
    EXPECT_GE(clics, 12);
    EXPECT_EQ(clicsAutre, 0) << "of " << clics << " clicks";
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(readFile(local(QStringLiteral("f%1.txt").arg(i))), QByteArray::number(i));
    // Outside the transfer the window acts.
    test::clicEnAttente(bouton->widget());
    rt::DoEvents();
    EXPECT_EQ(clicsAutre, 1);
}

// A dialog whose request waits on a server that stalls in the middle of the file (each test
// starts its own), until the wait's limit.
class DialogueFTPEnAttente : public DialogueFTP {
protected:
    void SetUp() override
    {
        DialogueFTP::SetUp();
        reglage(QStringLiteral("DelaiAttenteFTP"), QStringLiteral("1500"));
    }

    // Runs `pendant` once from the events of the stalled download's wait, and returns what
    // the request gave.
    int16_t recevoirEtPendant(frmConnexionFTP& d, const std::function<void()>& pendant)
    {
        QTimer guet;
        QObject::connect(&guet, &QTimer::timeout, &guet, [&] {
            if (!d.clsTransmissionFTP() || d.clsTransmissionFTP()->NbBytesRecues() == 0)
                return;
            guet.stop();
            pendant();
        });
        guet.start(20);
        QString liste = remote(QStringLiteral("f.bin"));
        QString recus;
        return d.FTPRecevoirFichier(liste, download(QString()), false, false, false, recus);
    }

};

// A dialog unloaded while its own request waits, by a timer's code or by the Unload of the
// window that loaded it (that window's close is held until the request ends), is never freed
// under the request: the request returns into a live dialog, freed from the event loop after it.
TEST_F(DialogueFTPEnAttente, ADialogUnloadedDuringItsOwnRequestIsFreedOnlyAfterIt)
{
    const struct {
        const char* quoi;
        bool parLAppelante;
    } cas[] = {{"a timer's code unloads the dialog", false}, {"the window that loaded it is closed", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        boites.clear();
        // The stalling server serves one connection: one for each case.
        inettest::ScriptedFtpServer serveur{inettest::ScriptedFtpServer::Script::StallingFile};
        reglage(QStringLiteral("PortServeurFTP"), QString::number(serveur.port()));
        // The caller's window, whose Unload unloads the dialog it loaded.
        rt::Form appelante(QStringLiteral("frmAppelante"));
        appelante.onUnload = [](int16_t&) {
            if (frmConnexionFTP* d = frmConnexionFTP::instanceExistante())
                d->UnloadForm();
        };
        appelante.show();
        frmConnexionFTP& d = dialogue(false);
        const QPointer<frmConnexionFTP> suivi(&d);
        bool vivantPendant = false;
        const int16_t recus = recevoirEtPendant(d, [&] {
            if (c.parLAppelante) {
                QWindow* fenetre = appelante.window()->windowHandle();
                QCoreApplication::postEvent(fenetre, new QCloseEvent);
                // Delivered in the wait's events: held.
                QCoreApplication::sendPostedEvents(fenetre, QEvent::Close);
            } else {
                d.UnloadForm();
            }
            vivantPendant = appelante.isLoaded() && !suivi.isNull() && suivi->clsTransmissionFTP() != nullptr;
        });
        EXPECT_TRUE(vivantPendant);
        ASSERT_FALSE(suivi.isNull());
        EXPECT_TRUE(appelante.isLoaded());
        if (!c.parLAppelante) {
            // The request stopped (no box) and returned into a live dialog; it is unloaded now.
            EXPECT_EQ(recus, 0);
            EXPECT_TRUE(boites.calls().isEmpty()) << textesDesBoites().toStdString();
            EXPECT_EQ(frmConnexionFTP::instanceExistante(), nullptr);
            EXPECT_FALSE(suivi->isLoaded());
        }
        // The held close is answered now.
        rt::DoEvents();
        EXPECT_EQ(appelante.isLoaded(), !c.parLAppelante);
        EXPECT_EQ(frmConnexionFTP::instanceExistante(), nullptr);
        // Freed from the event loop.
        rt::DoEvents();
        EXPECT_TRUE(suivi.isNull());
    }
}

TEST_F(DialogueFTP, TheCloseBoxWithoutAConnectionNeitherHidesNorCloses)
{
    frmConnexionFTP& d = dialogue(false);
    d.show();
    EXPECT_FALSE(d.window()->close());
    EXPECT_TRUE(d.visible());
    EXPECT_TRUE(d.isLoaded());
    EXPECT_TRUE(boites.calls().isEmpty());
    d.hide();
}

struct CasTaille {
    int32_t octets;
    const char* attendu;
};

class TailleEnTexte : public DialogueFTP, public testing::WithParamInterface<CasTaille> {};

TEST_P(TailleEnTexte, FollowsTheRegionalSeparators)
{
    EXPECT_EQ(xFormaterDimension(GetParam().octets, 2), QString::fromUtf8(GetParam().attendu));
}

INSTANTIATE_TEST_SUITE_P(Tailles, TailleEnTexte,
                         testing::Values(CasTaille{512, "512 L3568"}, CasTaille{1024, "1 024 L3568"},
                                         CasTaille{1025, "1,00 L3567"}, CasTaille{1500000, "1,43 L3566"},
                                         CasTaille{1048576, "1 024,00 L3567"},
                                         CasTaille{2000000000, "1 907,35 L3566"}));

} // namespace
