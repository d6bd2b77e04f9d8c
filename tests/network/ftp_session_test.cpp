// clsFTP against the fixture's FTP server: connection in both modes, listings, transfers,
// remote files and folders, failures and their texts.
#include "inet/errors.h"
#include "network/clsFTP.h"
#include "runtime/reset.h"
#include "support/ftp/environnement.h"
#include "support/ftp/scripted_server.h"

#include <QFile>

using namespace vora;

namespace {

// The calling form of an upload: cancels once `apres` progress events have been seen.
struct FormeTest : FormeAppelanteFTP {
    // Raised by a test from inside a progress event; the upload learns of it through FTPAnnuler().
    bool annule = false;
    bool FTPAnnuler() const override { return annule; }
};

class SessionFTP : public ftptest::EnvironnementFTP {
protected:
    // A session connected to the server, current folder = the test's.
    void connecter(clsFTP& ftp, bool passif = true)
    {
        // The order matters: the session is opened, the mode chosen, then the connection made. A
        // failed ASSERT leaves only this helper, not the calling test, so the reason is streamed
        // with the connection and folder checks.
        ASSERT_TRUE(ftp.OuvrirSession(true));
        if (passif)
            ftp.SetModePassif();
        else
            ftp.SetModeActif();
        ASSERT_TRUE(ftp.Connecter(site_.host, site_.user, site_.password)) << ftp.MessagerErreur().toStdString();
        ASSERT_TRUE(ftp.SetRepertoireFTP(remote())) << ftp.MessagerErreur().toStdString();
    }
};

// The parameter is the transfer mode: true for passive, false for active.
class SessionFTPModes : public SessionFTP, public testing::WithParamInterface<bool> {};

TEST_P(SessionFTPModes, ListsAFolderWithItsFilesFoldersAndSizes)
{
    writeFile(local(QStringLiteral("a.txt")), "abc");
    writeFile(local(QStringLiteral("mon fichier.txt")), pattern(1000));
    ASSERT_TRUE(QDir(local()).mkdir(QStringLiteral("sous")));
    clsFTP ftp;
    connecter(ftp, GetParam());
    EXPECT_EQ(ftp.GetRepertoireFTP(), remote());

    clsFTPDir* liste = ftp.ListeFichierRepertoire(QStringLiteral("*.*"));
    ASSERT_NE(liste, nullptr) << ftp.MessagerErreur().toStdString();
    ASSERT_EQ(liste->NbFichiers(), 3);
    // The search by name ignores case, but the entry keeps the server's spelling: "A.TXT" finds
    // "a.txt".
    const clsFTPDirStruct* a = liste->Item(QStringLiteral("A.TXT"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FileName, QStringLiteral("a.txt"));
    EXPECT_EQ(a->FileSize, 3);
    EXPECT_FALSE(a->Directory);
    // The times are compared within 180 seconds either way, since the listing's time need not
    // match the clock to the second.
    EXPECT_LE(qAbs(a->LastWriteTime.secsTo(QDateTime::currentDateTime())), 180);
    const clsFTPDirStruct* sous = liste->Item(QStringLiteral("sous"));
    ASSERT_NE(sous, nullptr);
    EXPECT_TRUE(sous->Directory);
    // Positions run from 1 to NbFichiers(). With three entries, 0 and 4 are both outside and give
    // null instead of failing.
    EXPECT_EQ(liste->Item(0), nullptr);
    EXPECT_EQ(liste->Item(4), nullptr);

    // Blanks of a filter are searched as "?".
    liste = ftp.ListeFichierRepertoire(QStringLiteral("mon fichier*.txt"));
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->NbFichiers(), 1);
    EXPECT_EQ(liste->Item(1)->FileSize, 1000);
    // The login, the folder change and both listings must have shared one connection; a
    // reconnection in between would raise this count.
    EXPECT_EQ(inet::connectionsOpened(ftp.connexion()), 1);
}

INSTANTIATE_TEST_SUITE_P(ActifEtPassif, SessionFTPModes, testing::Values(false, true));

TEST_F(SessionFTP, AFilePastTwoGigabytesIsListedWithItsTrueSize)
{
    // A sparse file: the listing reads its size, no byte of it is written.
    QFile gros(local(QStringLiteral("gros.iso")));
    ASSERT_TRUE(gros.open(QIODevice::WriteOnly));
    // This size is above 2,147,483,647, the largest signed 32-bit value. Kept in 32 bits it would
    // read as -1,073,741,824, so the size must stay 64-bit from the listing to the entry.
    ASSERT_TRUE(gros.resize(3'221'225'472)); // 3 GB
    gros.close();
    clsFTP ftp;
    connecter(ftp);
    clsFTPDir* liste = ftp.ListeFichierRepertoire(QStringLiteral("gros.iso"));
    ASSERT_NE(liste, nullptr) << ftp.MessagerErreur().toStdString();
    ASSERT_EQ(liste->NbFichiers(), 1);
    EXPECT_EQ(liste->Item(1)->FileSize, 3'221'225'472);
}

TEST_F(SessionFTP, AFolderWithoutMatchGivesNoObjectAndKeepsTheErrorText)
{
    writeFile(local(QStringLiteral("a.txt")), "abc");
    clsFTP ftp;
    connecter(ftp);
    // Fills the list first, so that the count of 0 checked further down shows that the later
    // search emptied it.
    ASSERT_NE(ftp.ListeFichierRepertoire(QStringLiteral("*.*")), nullptr);
    // Renaming a missing file plants a known error text, which the search without a match must
    // then leave alone.
    EXPECT_FALSE(ftp.RenommerFichierFTP(QStringLiteral("absent"), QStringLiteral("b")));
    const QString texte = ftp.MessagerErreur();
    EXPECT_TRUE(texte.startsWith(QStringLiteral("550"))) << texte.toStdString(); // the server's own reply
    // No match is told by the null pointer alone: the list is emptied and no new error text is
    // written.
    EXPECT_EQ(ftp.ListeFichierRepertoire(QStringLiteral("*.zip")), nullptr);
    EXPECT_EQ(ftp.RepertoireFTP().NbFichiers(), 0);
    EXPECT_EQ(ftp.MessagerErreur(), texte);
}

struct CasEnvoi {
    qsizetype taille;
    // Pairs of bytes done and bytes in total, in the order the events come.
    QList<std::pair<int32_t, int32_t>> evenements; // empty: not checked
};

class EnvoiFTP : public SessionFTP, public testing::WithParamInterface<CasEnvoi> {};

// Records every progress event of an upload, then compares the remote copy byte for byte and,
// where the case gives them, the events one by one.
TEST_P(EnvoiFTP, SendsTheFileWholeInBlocksOf255)
{
    const CasEnvoi& cas = GetParam();
    const QByteArray octets = pattern(cas.taille);
    const QString source = download(QStringLiteral("source.bin"));
    writeFile(source, octets);
    clsFTP ftp;
    connecter(ftp);
    QList<std::pair<int32_t, int32_t>> vus;
    // The event passes its two numbers by reference, so their values are copied into the list at
    // once.
    ftp.FileTransferProgress = [&](int32_t& fait, int32_t& total) { vus.append({fait, total}); };
    FormeTest forme;
    ASSERT_TRUE(ftp.UploadFichier(forme, source, QStringLiteral("copie.bin"))) << ftp.MessagerErreur().toStdString();
    EXPECT_EQ(readFile(local(QStringLiteral("copie.bin"))), octets);
    if (!cas.evenements.isEmpty()) {
        EXPECT_EQ(vus, cas.evenements);
    }
    ASSERT_FALSE(vus.isEmpty());
    // Whatever the size, the last event says that all is done, even for an empty file, where it is
    // 0 of 0.
    EXPECT_EQ(vus.last(), std::make_pair(int32_t(cas.taille), int32_t(cas.taille)));
}

// One event follows each full block of 255 bytes, and a closing event gives the total. So 510
// bytes give 255, 510 and 510 again, while 511 give 255, 510 and 511, the last odd byte being told
// by the closing event. The 3 MB case leaves its list empty because it would need thousands of
// pairs.
INSTANTIATE_TEST_SUITE_P(
    Tailles, EnvoiFTP,
    testing::Values(CasEnvoi{0, {{0, 0}}}, CasEnvoi{510, {{255, 510}, {510, 510}, {510, 510}}},
                    CasEnvoi{511, {{255, 511}, {510, 511}, {511, 511}}}, CasEnvoi{3 * 1024 * 1024 + 7, {}}));

TEST_F(SessionFTP, AnUploadWithABlankNameSendsNothingAndSucceeds)
{
    clsFTP ftp;
    connecter(ftp);
    FormeTest forme;
    EXPECT_TRUE(ftp.UploadFichier(forme, QStringLiteral("  "), QStringLiteral("x")));
    // The local file named here was not created by this test, and the call still succeeds: the
    // blank destination is noticed before the source is needed. Contrast the next test, where both
    // names are given and the missing source is an error.
    EXPECT_TRUE(ftp.UploadFichier(forme, download(QStringLiteral("x")), QString()));
    EXPECT_TRUE(QDir(local()).isEmpty());
}

TEST_F(SessionFTP, AnUnreadableLocalFileFailsWithoutCreatingTheRemoteFile)
{
    clsFTP ftp;
    connecter(ftp);
    FormeTest forme;
    EXPECT_FALSE(ftp.UploadFichier(forme, download(QStringLiteral("absent.bin")), QStringLiteral("x.bin")));
    // The failure is found on the local side, so the text is the program's own and not a reply
    // from the server.
    EXPECT_EQ(ftp.MessagerErreur(), QStringLiteral("L4625"));
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("x.bin"))));
    // The connection still serves.
    EXPECT_TRUE(ftp.CreerRepertoireFTP(QStringLiteral("apres"))) << ftp.MessagerErreur().toStdString();
}

// The cancel flag is raised from within the upload's own progress event, which is how a click
// handled during a transfer reaches it. The file has 40 blocks, so stopping after the third leaves
// most of it unsent.
TEST_F(SessionFTP, ACancelFromTheProgressEventStopsTheUpload)
{
    const QString source = download(QStringLiteral("gros.bin"));
    writeFile(source, pattern(255 * 40));
    clsFTP ftp;
    connecter(ftp);
    FormeTest forme;
    int evenements = 0;
    ftp.FileTransferProgress = [&](int32_t&, int32_t&) {
        if (++evenements == 3)
            forme.annule = true;
    };
    EXPECT_FALSE(ftp.UploadFichier(forme, source, QStringLiteral("gros.bin")));
    // A cancel is reported as a failure with its own text, which lets the caller tell it from a
    // network error.
    EXPECT_EQ(ftp.MessagerErreur(), QStringLiteral("L4626"));
    EXPECT_EQ(evenements, 4); // three blocks, then the closing event
    // At most part of the 10,200 bytes may be on the server. QFileInfo gives 0 for a missing file,
    // so the check also holds if no remote file remains.
    EXPECT_LT(QFileInfo(local(QStringLiteral("gros.bin"))).size(), 255 * 40);
}

TEST_F(SessionFTP, DownloadsAFileAndKnowsItsSize)
{
    const QByteArray octets = pattern(70000);
    writeFile(local(QStringLiteral("d.bin")), octets);
    clsFTP ftp;
    connecter(ftp);
    const QString cible = download(QStringLiteral("d.bin"));
    ASSERT_TRUE(ftp.DownloadFichier(cible, QStringLiteral("d.bin")));
    EXPECT_EQ(readFile(cible), octets);
    EXPECT_EQ(ftp.DimensionFichier(), 70000);
    // The transfer mode is shared by the whole program and must be back at 0 once the download
    // ends.
    EXPECT_EQ(ModeTransfertFTP(), 0);
    // An empty local name is a failure here, whereas an upload with a blank name counts as a
    // success.
    EXPECT_FALSE(ftp.DownloadFichier(QString(), QStringLiteral("d.bin")));
}

// A download cut short (a test stopped in the middle of one) must not leave the next test's
// connection window counting the server's answers as bytes received.
TEST(TransfertFTP, ADownloadsModeEndsAtTheReset)
{
    // The function returns a reference, so a value other than 0 can be planted as if a download
    // had been interrupted, without any server.
    ModeTransfertFTP() = 3;
    rt::resetAll();
    EXPECT_EQ(ModeTransfertFTP(), 0);
}

// The local file may be replaced only once the server has really given the remote one. Emptying it
// beforehand would lose its content when the remote name is missing, as here.
TEST_F(SessionFTP, AFailedDownloadLeavesTheLocalFileAsItWas)
{
    const QString cible = download(QStringLiteral("garde.txt"));
    writeFile(cible, "precieux");
    clsFTP ftp;
    connecter(ftp);
    EXPECT_FALSE(ftp.DownloadFichier(cible, QStringLiteral("absent.txt")));
    // After a failed download the size is -1, which cannot be mistaken for the 0 of an empty file.
    EXPECT_EQ(ftp.DimensionFichier(), -1);
    EXPECT_EQ(readFile(cible), QByteArray("precieux"));
}

// Each step builds on the one before: the renamed file is the one deleted, and the folder created
// is entered, left and removed.
TEST_F(SessionFTP, RenamesDeletesAndWorksOnFolders)
{
    writeFile(local(QStringLiteral("a.txt")), "a");
    clsFTP ftp;
    connecter(ftp);
    EXPECT_TRUE(ftp.RenommerFichierFTP(QStringLiteral("a.txt"), QStringLiteral("b.txt"))) << ftp.MessagerErreur().toStdString();
    EXPECT_TRUE(QFile::exists(local(QStringLiteral("b.txt"))));
    EXPECT_TRUE(ftp.SupprimerFichier(QStringLiteral("b.txt")));
    EXPECT_FALSE(QFile::exists(local(QStringLiteral("b.txt"))));
    // The file is already gone, so a second deletion must fail and leave a text.
    EXPECT_FALSE(ftp.SupprimerFichier(QStringLiteral("b.txt")));
    EXPECT_FALSE(ftp.MessagerErreur().isEmpty());

    EXPECT_TRUE(ftp.CreerRepertoireFTP(QStringLiteral("dossier")));
    EXPECT_TRUE(QFileInfo(local(QStringLiteral("dossier"))).isDir());
    EXPECT_TRUE(ftp.SetRepertoireFTP(QStringLiteral("dossier")));
    // The folder was entered by its relative name, yet the current folder is read back as a full
    // path.
    EXPECT_EQ(ftp.GetRepertoireFTP(), remote(QStringLiteral("dossier")));
    // Goes back to the parent first, because the relative name used for the removal is resolved
    // from the current folder.
    EXPECT_TRUE(ftp.SetRepertoireFTP(remote()));
    EXPECT_TRUE(ftp.EffacerRepertoireFTP(QStringLiteral("dossier")));
    EXPECT_FALSE(QFileInfo::exists(local(QStringLiteral("dossier"))));
    EXPECT_FALSE(ftp.SetRepertoireFTP(QStringLiteral("dossier")));
    EXPECT_TRUE(ftp.MessagerErreur().contains(QStringLiteral("550"))) << ftp.MessagerErreur().toStdString();
}

TEST_F(SessionFTP, AWrongPasswordFailsAtConnectionWithoutShowingThePassword)
{
    clsFTP ftp;
    ASSERT_TRUE(ftp.OuvrirSession(true));
    // A distinctive text, so that finding it in a box or in the error message could only mean that
    // the password had been shown.
    const QString mauvais = QStringLiteral("pas-le-bon-%1").arg(site_.port);
    EXPECT_FALSE(ftp.Connecter(site_.host, site_.user, mauvais));
    // A refused login leaves no connection handle behind, although the session itself was opened.
    EXPECT_EQ(ftp.connexion(), inet::Handle::None);
    // The first error stays: the login refusal, with its number.
    EXPECT_TRUE(ftp.MessagerErreur().startsWith(QStringLiteral("(Connecter) L3351: 12014, L3352: ")))
        << ftp.MessagerErreur().toStdString();
    // With messages on, one failure shows two boxes: the first ends with the error text, the
    // second gives the details of the attempt. Both are searched for the password below.
    ASSERT_EQ(boites.calls().size(), 2);
    EXPECT_TRUE(boites.calls().at(0).prompt.startsWith(QStringLiteral("InternetOpen : ")));
    EXPECT_TRUE(boites.calls().at(0).prompt.endsWith(ftp.MessagerErreur()));
    EXPECT_TRUE(boites.calls().at(1).prompt.contains(QStringLiteral("L3489\r\n")));
    EXPECT_TRUE(boites.calls().at(1).prompt.endsWith(QStringLiteral("L3613 : False")));
    EXPECT_FALSE(textesDesBoites().contains(mauvais));
    EXPECT_FALSE(ftp.MessagerErreur().contains(mauvais));
}

TEST_F(SessionFTP, NothingListeningFailsQuietlyWhenMessagesAreOff)
{
    // The port is changed before the connection is tried, to one on which nothing listens.
    reglage(QStringLiteral("PortServeurFTP"), QString::number(portLibre()));
    clsFTP ftp;
    ASSERT_TRUE(ftp.OuvrirSession(false));
    EXPECT_FALSE(ftp.Connecter(site_.host, site_.user, site_.password));
    // The number differs from the 12014 of a refused login, so a caller can tell an unreachable
    // server from wrong credentials. With messages off, this text is the only trace of the
    // failure.
    EXPECT_TRUE(ftp.MessagerErreur().startsWith(QStringLiteral("(Connecter) L3351: 12029, L3352: ")))
        << ftp.MessagerErreur().toStdString();
    EXPECT_TRUE(boites.calls().isEmpty()) << textesDesBoites().toStdString();
}

TEST_F(SessionFTP, TheInstallationsWaitLimitEndsEveryWaitWith12002)
{
    // A short limit keeps the test quick. It must end both kinds of wait tried below: the one for
    // the server's greeting and the one for the rest of a file.
    reglage(QStringLiteral("DelaiAttenteFTP"), QStringLiteral("300"));
    {
        // Accepts and never greets.
        inettest::ScriptedFtpServer muet(inettest::ScriptedFtpServer::Script::Silent);
        // The port is known only once the scripted server exists, so the setting follows its
        // construction. The client is declared after the server and is therefore destroyed before
        // it.
        reglage(QStringLiteral("PortServeurFTP"), QString::number(muet.port()));
        clsFTP ftp;
        ASSERT_TRUE(ftp.OuvrirSession(false));
        EXPECT_FALSE(ftp.Connecter(site_.host, site_.user, site_.password));
        EXPECT_TRUE(ftp.MessagerErreur().startsWith(QStringLiteral("(Connecter) L3351: 12002, L3352: ")))
            << ftp.MessagerErreur().toStdString();
    }
    {
        // Logs in, then sends the first bytes of the file and no more.
        inettest::ScriptedFtpServer lent(inettest::ScriptedFtpServer::Script::StallingFile);
        reglage(QStringLiteral("PortServeurFTP"), QString::number(lent.port()));
        clsFTP ftp;
        ASSERT_TRUE(ftp.OuvrirSession(false));
        ftp.SetModePassif();
        ASSERT_TRUE(ftp.Connecter(site_.host, site_.user, site_.password)) << ftp.MessagerErreur().toStdString();
        const QString cible = download(QStringLiteral("f.bin"));
        EXPECT_FALSE(ftp.DownloadFichier(cible, QStringLiteral("f.bin")));
        // For the download, the reason is read from the thread's last error rather than from the
        // message text.
        EXPECT_EQ(inet::GetLastError(), inet::err::InternetTimeout);
        // The first bytes did arrive, but a download cut by the limit must leave no partial file
        // under the target name.
        EXPECT_FALSE(QFile::exists(cible));
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textesDesBoites().toStdString();
}

// Connecting needs OuvrirSession first. Without it the call is simply refused, and no error text
// is produced.
TEST_F(SessionFTP, WithoutASessionConnectingFails)
{
    clsFTP ftp;
    EXPECT_FALSE(ftp.Connecter(site_.host, site_.user, site_.password));
    EXPECT_TRUE(ftp.MessagerErreur().isEmpty());
}

TEST_F(SessionFTP, AProxyAddressWithoutPortOpensNothing)
{
    ctx().AdresseProxyFTP = QStringLiteral("127.0.0.1");
    ctx().PortProxyFTP = 0;
    // No open is tried: the message takes the thread's last error, which an earlier test may
    // have left.
    inet::SetLastError(0);
    clsFTP ftp;
    EXPECT_FALSE(ftp.OuvrirSession(true));
    EXPECT_TRUE(ftp.MessagerErreur().startsWith(QStringLiteral("(InternetOpen) L3351: 0, ")))
        << ftp.MessagerErreur().toStdString();
    // The second box repeats the proxy address and port that were refused, which shows the user
    // which setting to correct.
    ASSERT_EQ(boites.calls().size(), 2);
    EXPECT_EQ(boites.calls().at(1).prompt,
              QStringLiteral("L3590 : 127.0.0.1\r\nL3591 : 0\r\nL4635 : False"));
}

TEST_F(SessionFTP, ThroughTheProxyTheSessionReachesTheServer)
{
    // Both proxy settings must be in place before connecter() opens the session; an address with
    // port 0 is refused, as the test above shows.
    ctx().AdresseProxyFTP = site_.host;
    ctx().PortProxyFTP = site_.proxyPort;
    writeFile(local(QStringLiteral("p.txt")), "p");
    clsFTP ftp;
    connecter(ftp);
    clsFTPDir* liste = ftp.ListeFichierRepertoire(QStringLiteral("*.*"));
    ASSERT_NE(liste, nullptr) << ftp.MessagerErreur().toStdString();
    EXPECT_EQ(liste->NbFichiers(), 1);
}

// Fills a list by hand, without a server, to check how the attribute mask becomes separate flags
// and how entries are found again.
TEST(FTPDir, EntriesKeepTheirOrderAndTheirAttributeBits)
{
    clsFTPDir dir;
    const QDateTime t(QDate(2024, 3, 1), QTime(10, 0));
    dir.Ajouter(0x10 | 0x1, t, t, t, 0, QStringLiteral("Docs"));
    // Several bits may be set at once: 0x80 gives Normal, 0x2 Hidden and 0x1000 Offline, while
    // Archive stays false because 0x20 is absent. The size is again beyond a signed 32-bit value.
    dir.Ajouter(0x80 | 0x2 | 0x1000, t, t, t, 3'000'000'000, QStringLiteral("gros.iso"));
    dir.Ajouter(0x20, t, t, t, 5, QStringLiteral("DOCS"));
    ASSERT_EQ(dir.NbFichiers(), 3);
    EXPECT_TRUE(dir.Item(1)->Directory);
    EXPECT_TRUE(dir.Item(1)->ReadOnly);
    EXPECT_FALSE(dir.Item(1)->Normal);
    EXPECT_TRUE(dir.Item(2)->Normal && dir.Item(2)->Hidden && dir.Item(2)->Offline);
    EXPECT_FALSE(dir.Item(2)->Archive);
    EXPECT_EQ(dir.Item(2)->FileSize, 3'000'000'000);
    EXPECT_EQ(dir.Item(QStringLiteral("docs")), dir.Item(1)); // the first of two spellings
    // The second spelling is not merged with the first: it keeps its own place and can be reached
    // by its number, though a search by name stops at "Docs".
    EXPECT_EQ(dir.Item(3)->FileName, QStringLiteral("DOCS"));
    dir.Effacer();
    EXPECT_EQ(dir.NbFichiers(), 0);
}

} // namespace
