// The word processor's back ends: the recorder keeps the commands in order with their
// arguments and fails the ones named; the Writer back end does the work in a real headless
// Writer and refuses what Writer cannot do, with its reason.
#include "word/affichagewriter.h"
#include "word/enregistreur.h"
#include "word/pontwriter.h"
#include "word/word.h"
#include "support/platform/horloge.h"
#include "support/processes/fourche.h"
#include "winapi/workfolder.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <pwd.h>
#include <unistd.h>
#include <optional>
#include <gtest/gtest.h>

namespace {

TEST(Enregistreur, RecordsCommandsInOrderAndFailsTheNamedOnes)
{
    word::PorteeEnregistreur portee;
    portee->echecs << QStringLiteral("OutilsMacro");
    std::unique_ptr<word::WordBasic> w = word::creer();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->FenAppReduction());
    EXPECT_TRUE(w->FichierOuvrir(QStringLiteral("/l/A.DOC"), 0, 0, 1, 1, QStringLiteral("m"), QStringLiteral("m"), 0,
                                 QString(), QString()));
    EXPECT_FALSE(w->OutilsMacro(QStringLiteral("OuvrirMenu"), 1));
    QString nom;
    EXPECT_TRUE(w->NomFichier(nom));
    EXPECT_EQ(nom, QStringLiteral("/l/A.DOC"));
    EXPECT_EQ(portee->commandes,
              (QStringList{QStringLiteral("FenAppReduction()"),
                           QStringLiteral("FichierOuvrir(\"/l/A.DOC\", 0, 0, 1, 1, \"m\", \"m\", 0, \"\", \"\")"),
                           QStringLiteral("OutilsMacro(\"OuvrirMenu\", 1)"), QStringLiteral("NomFichier()")}));
}

TEST(Enregistreur, WithoutBackEndNothingIsCreatedAndTheFactoryComesBack)
{
    word::PorteeEnregistreur dehors;
    {
        word::PorteeEnregistreur aucun(true);
        EXPECT_FALSE(word::creer());
    }
    EXPECT_TRUE(dynamic_cast<word::Enregistreur*>(word::creer().get())) << "the previous factory is back";
}

// Writer's windows come from a toolkit library of its program folder, found through the
// soffice of the search path (a link into that folder, as Debian installs it).
TEST(AffichageWriter, TheToolkitIsLookedForInTheFolderOfTheSofficeOnThePath)
{
    QTemporaryDir racine;
    ASSERT_TRUE(QDir(racine.path()).mkpath(QStringLiteral("program")));
    ASSERT_TRUE(QDir(racine.path()).mkpath(QStringLiteral("bin")));
    const QString programme = racine.filePath(QStringLiteral("program"));
    {
        QFile f(programme + QStringLiteral("/soffice"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    ASSERT_TRUE(QFile::link(programme + QStringLiteral("/soffice"), racine.filePath(QStringLiteral("bin/soffice"))));
    const QByteArray chemin = qgetenv("PATH");
    qputenv("PATH", racine.filePath(QStringLiteral("bin")).toUtf8() + ':' + chemin);
    const QString trouve = word::dossierWriter();
    qputenv("PATH", chemin);
    EXPECT_EQ(trouve, QDir(programme).canonicalPath());

    EXPECT_FALSE(word::writerAvecFenetres(programme)) << "the no-display variant";
    for (const char* greffon : {"libvclplug_genlo.so", "libvclplug_gtk3lo.so"}) {
        QFile f(programme + u'/' + QString::fromLatin1(greffon));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_TRUE(word::writerAvecFenetres(programme)) << greffon;
        f.remove();
    }
}

// A bridge that cannot start answers at once with its reason: no LibreOffice never hangs.
TEST(PontWriter, ABridgeThatCannotStartSaysWhyWithoutWaiting)
{
    for (const char* interpreteur : {"/nulle/part/python3", "/bin/true"}) {
        word::PontWriter pont(false, QString::fromUtf8(interpreteur));
        QString raison;
        EXPECT_FALSE(pont.demarrer(raison)) << interpreteur;
        EXPECT_FALSE(raison.isEmpty()) << interpreteur;
        EXPECT_FALSE(pont.appeler(QStringLiteral("nom")).ok) << interpreteur;
    }
}

// The program's events run while the bridge takes its time (here a shell speaking its protocol
// that sleeps before each answer), and a request made from one of them is refused at once
// rather than nested in the one that waits.
TEST(PontWriter, EventsRunWhileItWaitsAndARequestFromThemIsRefused)
{
    word::PontWriter pont(word::CommandePont{
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral(R"(sleep 1; echo '{"ok": true, "valeur": "pret"}'
while read -r demande; do sleep 0.3; echo '{"ok": true, "valeur": "vu"}'; done)")}});
    QTimer minuterie;
    int tics = 0;
    std::optional<word::PontWriter::Reponse> imbriquee;
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        ++tics;
        if (!imbriquee)
            imbriquee = pont.appeler(QStringLiteral("nom"));
    });
    minuterie.start(20);
    QString raison;
    ASSERT_TRUE(pont.demarrer(raison)) << raison.toStdString();
    EXPECT_GE(tics, 1) << "the timer fired during the start";
    ASSERT_TRUE(imbriquee);
    EXPECT_FALSE(imbriquee->ok);
    EXPECT_EQ(imbriquee->raison, QStringLiteral("Writer est occupé par une autre demande"));

    tics = 0;
    const word::PontWriter::Reponse r = pont.appeler(QStringLiteral("nom"));
    EXPECT_TRUE(r.ok) << r.raison.toStdString();
    EXPECT_EQ(r.valeur.toString(), QStringLiteral("vu"));
    EXPECT_GE(tics, 1) << "the timer fired during the request";
}

// The real bridge with a soffice of the test's own first on the search path, and a temporary
// folder of the test's own: what a start that fails or stalls leaves, and what a start that
// progresses is given.
class FauxWriter : public ::testing::Test {
protected:
    QTemporaryDir programmes, temporaire;
    std::optional<QByteArray> chemin, tmpdir;

    void SetUp() override
    {
        if (!QFileInfo(word::PontWriter::interpreteurSysteme()).isAbsolute()
            || QProcess::execute(word::PontWriter::interpreteurSysteme(), {QStringLiteral("-I"), QStringLiteral("-c"), QStringLiteral("import uno")}) != 0)
            GTEST_SKIP() << "the system's python3 has no UNO module (python3-uno, scripts/packages.txt)";
        chemin = qgetenv("PATH");
        tmpdir = qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        qputenv("PATH", QFile::encodeName(programmes.path()) + ':' + *chemin);
        qputenv("TMPDIR", QFile::encodeName(temporaire.path()));
    }

    void TearDown() override
    {
        if (chemin)
            qputenv("PATH", *chemin);
        if (tmpdir)
            qputenv("TMPDIR", *tmpdir);
        else
            qunsetenv("TMPDIR");
    }

    // The soffice the bridge runs: a shell script whose $profil is the profile's folder and
    // $pids a file where it notes its process's number.
    void soffice(const char* corps) const
    {
        QFile f(programmes.filePath(QStringLiteral("soffice")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArrayLiteral("#!/bin/sh\n"
                                  "for a in \"$@\"; do case \"$a\" in -env:UserInstallation=file://*) "
                                  "profil=\"${a#-env:UserInstallation=file://}\";; esac; done\n"
                                  "pids='")
                + QFile::encodeName(programmes.filePath(QStringLiteral("pids"))) + "'\necho $$ >> \"$pids\"\n" + corps + '\n');
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }

    // A program that starts its bridge and waits for Writer as long as Writer starts.
    static int demarrerSansFin()
    {
        word::PontWriter pont(false);
        pont.setDelaiSansProgres(600000);
        QString raison;
        pont.demarrer(raison);
        return 0;
    }

    // A program killed while Writer starts, once Writer has written in its profile: its folder,
    // once the bridge's watcher has sealed it and let it go; empty when that did not come.
    QString tueAuDemarrage() const
    {
        const QStringList avant = dossiers();
        test::Fourche tue(demarrerSansFin);
        if (!tue.ok())
            return {};
        QDeadlineTimer garde(120000);
        QString mort;
        while (mort.isEmpty() && !garde.hasExpired()) {
            for (const QString& d : dossiers()) {
                if (!avant.contains(d) && QFileInfo::exists(temporaire.filePath(d + QStringLiteral("/profil/f"))))
                    mort = d;
            }
            if (mort.isEmpty())
                QThread::msleep(20);
        }
        if (mort.isEmpty())
            return {};
        tue.tuer();
        return scelle(mort) ? mort : QString();
    }

    // Whether the killed program's folder `nom` gets sealed by the bridge's watcher, which then
    // lets it go.
    bool scelle(const QString& nom) const
    {
        const QByteArray dossier = QFile::encodeName(temporaire.filePath(nom));
        for (QDeadlineTimer garde(120000); !garde.hasExpired(); QThread::msleep(20)) {
            if (QFileInfo::exists(QFile::decodeName(dossier + '/' + winapi::kSealName))) {
                const winapi::Fd libre(::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (libre.ok() && ::flock(libre.get(), LOCK_EX | LOCK_NB) == 0)
                    return true;
            }
        }
        return false;
    }

    // The bridge's folders left in the temporary folder.
    QStringList dossiers() const
    {
        return QDir(temporaire.path()).entryList({QStringLiteral("vora-writer-*")}, QDir::AllEntries | QDir::Hidden);
    }

    // True once no soffice this test ran is alive (a dead process that nobody reaped is not).
    bool sofficeFini() const
    {
        QFile f(programmes.filePath(QStringLiteral("pids")));
        if (!f.open(QIODevice::ReadOnly))
            return true;
        for (const QByteArray& pid : f.readAll().split('\n')) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z "))
                return false;
        }
        return true;
    }
};

// A Writer that cannot start, whether it ends at once or stalls without a sign of progress,
// leaves neither its folder in the temporary folder nor a process behind.
TEST_F(FauxWriter, AStartThatFailsLeavesNoFolderNorProcess)
{
    struct Cas {
        const char* nom;
        const char* corps;
        int sansProgres;
        const char* raison;
    };
    const Cas cas[] = {
        {"Writer ends at once", "exit 3", word::PontWriter::kDelaiSansProgres, "arrêté au démarrage (3)"},
        {"Writer makes no progress", "exec sleep 600", 2000, "délai dépassé"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QFile::remove(programmes.filePath(QStringLiteral("pids")));
        ASSERT_NO_FATAL_FAILURE(soffice(c.corps));
        {
            word::PontWriter pont(false);
            pont.setDelaiSansProgres(c.sansProgres);
            QString raison;
            EXPECT_FALSE(pont.demarrer(raison));
            EXPECT_TRUE(raison.contains(QString::fromUtf8(c.raison))) << raison.toStdString();
            EXPECT_EQ(dossiers(), QStringList()) << "as soon as the start failed";
        }
        EXPECT_EQ(dossiers(), QStringList());
        QDeadlineTimer garde(60000);   // the end of a killed process is not instant
        while (!sofficeFini() && !garde.hasExpired())
            QThread::msleep(50);
        EXPECT_TRUE(sofficeFini()) << "Writer's process was left running";
    }
}

// A start that keeps progressing (here a Writer that writes its profile, then ends) is waited
// for as long as it progresses, well past the time allowed without progress; the folder then
// goes with the bridge.
// A program killed while Writer starts leaves its bridge's folder, which the bridge's watcher
// seals once all are gone; the next start of a bridge removes it. A live program's folder stays,
// and so do the user's own named as such folders are, another user's, and a killed program's
// in which the user put a file since.
TEST_F(FauxWriter, TheFolderOfAKilledProgramGoesAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(soffice("mkdir -p \"$profil\"\necho profil > \"$profil/f\"\nexec sleep 600"));
    const QString mort = tueAuDemarrage();
    ASSERT_FALSE(mort.isEmpty());
    ASSERT_EQ(dossiers(), QStringList{mort}) << "left by the kill";
    // Another, in which the user then puts a file of theirs.
    const QString garde = tueAuDemarrage();
    ASSERT_FALSE(garde.isEmpty());
    const QString lettre = temporaire.filePath(garde + QStringLiteral("/profil/lettre.odt"));
    ASSERT_TRUE(test::attendreApresLeChangementDe(QFile::encodeName(temporaire.filePath(garde + u'/' + QLatin1String(winapi::kSealName))),
                                                  programmes.filePath(QStringLiteral("sonde"))));
    {
        QFile f(lettre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
    }

    // A live program's folder.
    test::Tube pret, fin;
    test::Fourche vivant([&] {
        pret.fermerLecture();
        fin.fermerEcriture();
        const winapi::WorkFolder dossier(temporaire.path(), QStringLiteral("vora-writer-"));
        pret.envoyer(dossier.ok() ? 'g' : 'e');
        fin.attendre();
        return 0;
    });
    ASSERT_TRUE(vivant.ok());
    pret.fermerEcriture();
    fin.fermerLecture();
    ASSERT_EQ(pret.attendre(), 'g');
    // The user's own, named as a bridge's folder is, with a file in it.
    ASSERT_TRUE(QDir(temporaire.path()).mkpath(QStringLiteral("vora-writer-Mien12/profil")));
    {
        QFile f(temporaire.filePath(QStringLiteral("vora-writer-Mien12/lettre.odt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Another user's, when the test may give a folder away.
    const QString autre = QStringLiteral("vora-writer-Autre1");
    bool autreUsager = false;
    if (::getuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_TRUE(QDir(temporaire.path()).mkdir(autre));
        autreUsager = nobody && ::chown(QFile::encodeName(QDir(temporaire.path()).filePath(autre)).constData(),
                                        nobody->pw_uid, nobody->pw_gid) == 0;
        if (!autreUsager)
            QDir(QDir(temporaire.path()).filePath(autre)).removeRecursively();
    }
    QStringList restent = dossiers();
    restent.removeAll(mort);

    ASSERT_NO_FATAL_FAILURE(soffice("exit 3"));
    {
        word::PontWriter pont(false);
        QString raison;
        EXPECT_FALSE(pont.demarrer(raison));
    }
    EXPECT_EQ(dossiers(), restent);
    EXPECT_EQ(restent.size(), autreUsager ? 4 : 3);
    EXPECT_TRUE(QFileInfo(temporaire.filePath(QStringLiteral("vora-writer-Mien12/lettre.odt"))).isFile());
    EXPECT_TRUE(QFileInfo(lettre).isFile());
    fin.fermerEcriture();
    EXPECT_EQ(vivant.attendreFin(), 0);
}

// A program killed while its Writer starts leaves no Writer behind, whatever the moment: as soon
// as the bridge's folder is there, or once Writer runs. Here a soffice that, as LibreOffice's
// does, starts the real Writer as a child of its own, out of the bridge's reach.
TEST_F(FauxWriter, AProgramKilledWhileWriterStartsLeavesNoWriterBehind)
{
    ASSERT_NO_FATAL_FAILURE(soffice("sleep 600 &\necho $! >> \"$pids\"\nwait"));
    const QString pids = programmes.filePath(QStringLiteral("pids"));
    struct Moment {
        const char* nom;
        std::function<bool()> venu;
    };
    const Moment moments[] = {
        {"its folder made", [&] { return dossiers().size() == 1; }},
        {"Writer running", [&] {
             QFile f(pids);
             return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 2;
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.nom);
        QFile::remove(pids);
        test::Fourche tue(demarrerSansFin);
        ASSERT_TRUE(tue.ok());
        QDeadlineTimer venu(60000);
        while (!m.venu() && !venu.hasExpired())
            QThread::msleep(10);
        ASSERT_TRUE(m.venu());
        tue.tuer();
        QDeadlineTimer garde(60000);   // the end of a killed process is not instant
        while (!sofficeFini() && !garde.hasExpired())
            QThread::msleep(50);
        EXPECT_TRUE(sofficeFini()) << "Writer outlived the program that started it";
        for (const QString& d : dossiers())
            QDir(temporaire.filePath(d)).removeRecursively();
    }
}

// The same with LibreOffice itself, killed once its soffice.bin runs: none of the processes
// of its start (those whose command line names the test's temporary folder) is left, and the
// folder, sealed once they are all gone, goes at the next start.
TEST_F(FauxWriter, AProgramKilledWhileLibreOfficeStartsLeavesNoneOfItsProcesses)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/packages.txt lists it)";
    const QByteArray repere = QFile::encodeName(temporaire.path());
    // The live processes of this start, each with its command line.
    const auto processus = [&] {
        QByteArrayList trouves;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile ligne(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
            QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
            if (!ligne.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray commande = ligne.readAll().replace('\0', ' ');
            if (commande.contains(repere) && !stat.readAll().contains(") Z "))
                trouves << commande;
        }
        return trouves;
    };
    test::Fourche tue(demarrerSansFin);
    ASSERT_TRUE(tue.ok());
    const auto writerTourne = [&] {
        const QByteArrayList p = processus();
        return std::any_of(p.begin(), p.end(), [](const QByteArray& c) { return c.contains("soffice.bin"); });
    };
    QDeadlineTimer venu(300000);
    while (!writerTourne() && !venu.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(writerTourne()) << "LibreOffice's soffice.bin never ran";
    tue.tuer();
    QDeadlineTimer garde(60000);
    while (!processus().isEmpty() && !garde.hasExpired())
        QThread::msleep(50);
    EXPECT_EQ(processus(), QByteArrayList()) << "left running";
    ASSERT_EQ(dossiers().size(), 1);
    ASSERT_TRUE(scelle(dossiers().constFirst()));
    winapi::removeDeadWorkFolders(temporaire.path(), QStringLiteral("vora-writer-"));
    EXPECT_EQ(dossiers(), QStringList()) << "all it holds is LibreOffice's, left before the seal";
}

TEST_F(FauxWriter, AStartThatProgressesIsWaitedFor)
{
    ASSERT_NO_FATAL_FAILURE(soffice("mkdir -p \"$profil\"\n"
                                    "i=0; while [ $i -lt 40 ]; do echo $i > \"$profil/f$i\"; i=$((i+1)); sleep 0.2; done\n"
                                    "exit 4"));
    word::PontWriter pont(false);
    pont.setDelaiSansProgres(2000);
    QElapsedTimer duree;
    duree.start();
    QString raison;
    EXPECT_FALSE(pont.demarrer(raison));
    EXPECT_TRUE(raison.contains(QStringLiteral("arrêté au démarrage (4)"))) << raison.toStdString();
    EXPECT_GE(duree.elapsed(), 8000) << "the start lasted its 40 steps of 0.2 s";
    EXPECT_EQ(dossiers(), QStringList());
}

// The commands against a real headless Writer, on a letter of the test's own (RTF, which
// Writer opens and saves whatever the file's extension).
class Writer : public ::testing::Test {
protected:
    static std::shared_ptr<word::PontWriter>& pont()
    {
        static std::shared_ptr<word::PontWriter> p;
        return p;
    }

    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            return;
        pont() = std::make_shared<word::PontWriter>(false);
        QString raison;
        ASSERT_TRUE(pont()->demarrer(raison)) << raison.toStdString();
    }

    static void TearDownTestSuite() { pont().reset(); }

    void SetUp() override
    {
        if (!pont())
            GTEST_SKIP() << "LibreOffice is not installed (scripts/packages.txt lists it)";
        ASSERT_TRUE(dossier.isValid());
    }

    QString ecrire(const char* nom, const QByteArray& octets) const
    {
        const QString chemin = dossier.filePath(QString::fromUtf8(nom));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
        return chemin;
    }

    QTemporaryDir dossier;
};

TEST_F(Writer, OpensSavesAndClosesTheCurrentDocument)
{
    word::WriterWord w(pont());
    const QString lettre = ecrire("LETTRE.DOC", "{\\rtf1\\ansi Cher client,\\par}");
    EXPECT_TRUE(w.FenAppReduction()) << "nothing to do headless";
    ASSERT_TRUE(w.FichierOuvrir(lettre, 0, 0, 1, 1, QStringLiteral("secret"), QStringLiteral("secret"), 0, {}, {}))
        << w.raison().toStdString();
    QString nom;
    ASSERT_TRUE(w.NomFichier(nom));
    EXPECT_EQ(nom, lettre);
    EXPECT_TRUE(w.etatDocument().value(QStringLiteral("texte")).toString().startsWith(QStringLiteral("Cher client")));
    EXPECT_TRUE(w.FenAppAgrandissement());
    EXPECT_TRUE(w.FichierEnregistrer()) << w.raison().toStdString();
    EXPECT_TRUE(w.FichierFermer());
    EXPECT_FALSE(w.NomFichier(nom)) << "no document left";
    EXPECT_TRUE(nom.isEmpty());
}

TEST_F(Writer, RefusesWhatItCannotDoWithItsReason)
{
    word::WriterWord w(pont());
    struct Cas {
        const char* nom;
        std::function<bool()> commande;
        const char* raison;
    };
    const QString lettre = ecrire("A.DOC", "{\\rtf1\\ansi A\\par}");
    const QString sansSeparateurs = ecrire("B.FUS", "une ligne\r\n");
    const Cas cas[] = {
        {"a missing letter",
         [&] { return w.FichierOuvrir(dossier.filePath(QStringLiteral("NON.DOC")), 0, 0, 1, 1, {}, {}, 0, {}, {}); },
         "introuvable"},
        {"no document for the macro", [&] { return w.OutilsMacro(QStringLiteral("OuvrirMenu"), 1); }, "aucun document"},
        {"open", [&] { return w.FichierOuvrir(lettre, 0, 0, 1, 1, {}, {}, 0, {}, {}); }, nullptr},
        {"a macro name that is code", [&] { return w.OutilsMacro(QStringLiteral("M\nShell(\"x\")"), 1); },
         "non valide"},
        {"a macro the document lacks", [&] { return w.OutilsMacro(QStringLiteral("OuvrirMenu"), 1); }, "introuvable"},
        {"a missing template", [&] { return w.FichierModeles(0, dossier.filePath(QStringLiteral("LET101.DOT")), 0); },
         "introuvable"},
        {"a merge file without separators",
         [&] { return w.FusionOuvrirSourceDonnees(sansSeparateurs, 0, 0, 0, 0, {}, {}, 0, QStringList(5)); },
         "séparateurs"},
        {"close", [&] { return w.FichierFermer(); }, nullptr},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(c.commande(), c.raison == nullptr) << c.nom;
        if (c.raison) {
            EXPECT_TRUE(w.raison().contains(QString::fromUtf8(c.raison))) << c.nom << ": " << w.raison().toStdString();
        }
    }
}

} // namespace
