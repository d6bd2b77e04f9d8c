// Print files that programs and users share: two programs of the same print-file name each keep
// their own; the start removes only the dead print files of this user's that the library wrote;
// a program cleans the folder it prints into, however and whenever it named it.
#include "travail.h"

#include "core/fichierpdf.h"
#include "core/initialisation.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "support/platform/horloge.h"
#include "support/processes/fourche.h"
#include "winapi/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vora;
using testprint::imprimerPourApercu;

namespace {

constexpr uid_t kAutreUsager = 65534;   // nobody

// The temporary folder of the program (TMPDIR) for one test.
class DossierTemporaire {
public:
    explicit DossierTemporaire(const QString& dossier)
        : ancien_(qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt)
    {
        qputenv("TMPDIR", QFile::encodeName(dossier));
    }
    ~DossierTemporaire()
    {
        if (ancien_)
            qputenv("TMPDIR", *ancien_);
        else
            qunsetenv("TMPDIR");
    }
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;

private:
    std::optional<QByteArray> ancien_;
};

class SharedPrintFileTest : public testprint::PrintTest {
protected:
    static QStringList fichiers(const QString& d) { return QDir(d).entryList(QDir::Files, QDir::Name); }
    static QByteArray lire(const QString& c)
    {
        QFile f(c);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void poser(const QString& c, const QByteArray& octets, uid_t proprietaire = ::geteuid())
    {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
        f.close();
        ASSERT_EQ(::chown(QFile::encodeName(c).constData(), proprietaire, gid_t(-1)), 0);
    }
    // The bytes of a finished one-page print file, as a program leaves it when it dies during
    // its preview.
    QByteArray impression()
    {
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        commencerEcran(sortie, ecran);
        sortie.ImprimeTexte(QStringLiteral("page"), false);
        sortie.NewPage();
        const QByteArray octets = terminer(sortie);
        sortie.SupprimerFicImpression();
        return octets;
    }
    // This program starts again, as another program would: what its first run cleaned is
    // forgotten.
    void redemarrer()
    {
        reinitialiserContexte();
        ctx().RepertoireIni = chemin(QString());
        ctx().RepertoireImpression = chemin(QString());
        LIB_Initialise(QString(), QString(), QString(), QString(), 1, 1, QString());
        ctx().CodeUsager = QStringLiteral("TEST");
        ctx().NoTache = QStringLiteral("1");
    }
    // A program of `usager` and `tache` printing into `repertoire`, named after its start, killed
    // while its preview shows; the name of the file it left.
    static QString apercuTue(const QString& repertoire, const QString& usager, const QString& tache)
    {
        test::Tube nom;
        test::Fourche enfant([&] {
            ctx().RepertoireImpression = repertoire;
            ctx().CodeUsager = usager;
            ctx().NoTache = tache;
            prn::PictureCanvas ecran;
            clsVorSortieImp sortie;
            const QString ecrit = imprimerPourApercu(sortie, ecran, QStringLiteral("page"));
            if (ecrit.isEmpty())
                return 1;
            const QByteArray n = QFile::encodeName(QFileInfo(ecrit).fileName()) + '\n';
            (void)!::write(nom.ecriture(), n.constData(), size_t(n.size()));
            ::kill(::getpid(), SIGKILL);
            return 1;
        });
        EXPECT_EQ(enfant.attendreFin(), 128 + SIGKILL) << "not killed during its preview";
        nom.fermerEcriture();
        QByteArray lu;
        for (int c = 0; (c = nom.attendre()) > 0 && c != '\n';)
            lu += char(c);
        return QFile::decodeName(lu);
    }
};

// Two programs of the same user code and task (two copies before their login): the second takes
// another name; each one's close removes its own file only, without a message.
TEST_F(SharedPrintFileTest, TwoProgramsOfTheSameNameEachWriteAndRemoveTheirOwnFile)
{
    test::Tube pret, fin;
    test::Fourche premier([&] {
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        const QString nom = imprimerPourApercu(sortie, ecran, QStringLiteral("premier"));
        if (nom.isEmpty())
            return 1;
        const QByteArray octets = lire(nom);
        pret.envoyer('r');
        fin.attendre();
        // Its own file is still there, as it wrote it, when its preview ends.
        const bool intact = lire(nom) == octets;
        sortie.FermerFicImpression();
        sortie.SupprimerFicImpression();
        return intact && !QFile::exists(nom) ? 0 : 3;
    });
    ASSERT_TRUE(premier.ok());
    ASSERT_EQ(pret.attendre(), 'r');
    const QString sien = chemin(QStringLiteral("VoraPTEST1.IMP"));
    const QByteArray siens = lire(sien);
    ASSERT_FALSE(siens.isEmpty());

    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    EXPECT_NE(sortie.NomFichierImpression(), sien);
    EXPECT_EQ(sortie.NomFichierImpression(), chemin(QStringLiteral("VoraPTEST1_2.IMP")));
    sortie.ImprimeTexte(QStringLiteral("second"), false);
    sortie.NewPage();
    terminer(sortie);
    ASSERT_TRUE(rouvrir(sortie, ecran));
    EXPECT_EQ(lire(sien), siens);
    sortie.FermerFicImpression();
    sortie.SupprimerFicImpression();
    EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("VoraPTEST1_2.IMP"))));
    EXPECT_EQ(lire(sien), siens);

    fin.envoyer();
    EXPECT_EQ(premier.attendreFin(), 0);
    EXPECT_TRUE(fichiers(dossier.path()).isEmpty()) << fichiers(dossier.path()).join(u' ').toStdString();
}

// The start removes, in the print folder and in the temporary folder, the print files that dead
// programs of this user made; a user's files named like ours (copies of print files too),
// another user's print file, an empty file and a live program's print file stay.
TEST_F(SharedPrintFileTest, TheStartRemovesOnlyThisUsersDeadPrintFiles)
{
    const bool root = ::geteuid() == 0;
    const QByteArray mort = impression();
    ASSERT_FALSE(mort.isEmpty());
    QDir(dossier.path()).mkdir(QStringLiteral("tmp"));
    const QString temporaire = chemin(QStringLiteral("tmp"));
    const DossierTemporaire tmpdir(temporaire);
    struct Cas {
        const char* nom;
        QByteArray octets;
        bool autreUsager;
        bool reste;
    };
    const QList<Cas> cas = {
        {"VoraP1.IMP", "mine", false, true},
        {"VoraPlan.IMP", "[plan]\r\n", false, true},
        {"VoraPVIDE.IMP", "", false, true},
        // Files of the user's that carry a print file's bytes (copies of one): never ours.
        {"VoraPTEST7.IMP", mort, false, true},
        {"VoraP.IMP", mort, false, true},
        {"VoraPAUTRE1.IMP", mort, true, true},
    };
    for (const QString& d : {dossier.path(), temporaire})
        for (const Cas& c : cas)
            if (root || !c.autreUsager)
                poser(d + u'/' + QLatin1String(c.nom), c.octets, c.autreUsager ? kAutreUsager : ::geteuid());
    // Programs killed during their previews, in each folder: their files are dead ones of ours.
    QStringList morts;
    for (const QString& d : {dossier.path(), temporaire}) {
        morts << d + u'/' + apercuTue(d, QStringLiteral("MORT"), QStringLiteral("4"));
        ASSERT_TRUE(QFileInfo(morts.last()).isFile()) << morts.last().toStdString();
    }

    // A live program's preview.
    ctx().NoTache = QStringLiteral("2");
    prn::PictureCanvas ecran;
    clsVorSortieImp vivant;
    ASSERT_FALSE(imprimerPourApercu(vivant, ecran, QStringLiteral("page")).isEmpty());
    const QByteArray siens = lire(vivant.NomFichierImpression());

    // This program starts again, its preview lives on.
    redemarrer();
    for (const QString& d : {dossier.path(), temporaire}) {
        for (const Cas& c : cas) {
            if (root || !c.autreUsager) {
                EXPECT_EQ(QFile::exists(d + u'/' + QLatin1String(c.nom)), c.reste) << d.toStdString() << " " << c.nom;
            }
        }
    }
    for (const QString& m : morts)
        EXPECT_FALSE(QFile::exists(m)) << m.toStdString();
    EXPECT_EQ(lire(vivant.NomFichierImpression()), siens);
    for (const Cas& c : cas) {
        if (c.reste) {
            EXPECT_EQ(lire(chemin(QLatin1String(c.nom))), root || !c.autreUsager ? c.octets : QByteArray()) << c.nom;
        }
    }
}

// A user's copies of a dead program's print file (cp, cp -p, a hard link, under other names or
// under its own in another folder), in the print folder and the temporary folder, carry its
// first record and its dates; the start removes the dead file and none of them.
TEST_F(SharedPrintFileTest, TheStartLeavesTheUsersCopiesOfAPrintFile)
{
    QDir(dossier.path()).mkdir(QStringLiteral("tmp"));
    const QString temporaire = chemin(QStringLiteral("tmp"));
    const DossierTemporaire tmpdir(temporaire);
    const QString mort = dossier.path() + u'/' + apercuTue(dossier.path(), QStringLiteral("TEST"), QStringLiteral("7"));
    ASSERT_TRUE(QFileInfo(mort).isFile());
    const QByteArray octets = lire(mort);
    struct Copie {
        const char* nom;
        QStringList commande;   // %s the dead file, %d the copy
    };
    const QList<Copie> copies = {
        {"VoraP1.IMP", {"cp", "%s", "%d"}},
        {"VoraP1_copie.IMP", {"cp", "-p", "%s", "%d"}},
        {"VoraPcopie.IMP", {"ln", "%s", "%d"}},
        {"tmp/VoraP1.IMP", {"cp", "-p", "%s", "%d"}},
        {"tmp/VoraPcopie.IMP", {"ln", "%s", "%d"}},
        {"tmp/VoraPTEST7.IMP", {"cp", "-p", "%s", "%d"}},
    };
    for (const Copie& c : copies) {
        QStringList arguments = c.commande.mid(1);
        arguments.replaceInStrings(QStringLiteral("%s"), mort);
        arguments.replaceInStrings(QStringLiteral("%d"), chemin(QLatin1String(c.nom)));
        ASSERT_EQ(QProcess::execute(c.commande.first(), arguments), 0) << c.nom;
    }

    redemarrer();
    EXPECT_FALSE(QFile::exists(mort));
    for (const Copie& c : copies)
        EXPECT_EQ(lire(chemin(QLatin1String(c.nom))), octets) << c.nom;
}

// A program killed during its preview, then a file of the user's in its file's place: put there
// after the user removed the print file (the suite's temporary folders are on ext4 or overlay,
// which hand the freed inode number back: the test waits until they do, a bounded number of
// kills), copied onto the print file's name (`cp mine`, which writes into the very file), or as
// many bytes of the user's written into it and given its old time back (as `touch -r` or
// `rsync -t --inplace` do). The start's clean-up and the next print of the same user and task
// leave the user's file as it is.
TEST_F(SharedPrintFileTest, AUsersFileInAKilledProgramsPrintFilesPlaceStays)
{
    const QString nom = chemin(QStringLiteral("VoraPTEST1.IMP"));
    const QByteArray miens = "mine, not a print file\n";
    const QString mien = chemin(QStringLiteral("mine.txt"));
    poser(mien, miens);
    enum class Facon { EnSaPlace, Copie, AutantDOctetsASaDate };
    for (const Facon facon : {Facon::EnSaPlace, Facon::Copie, Facon::AutantDOctetsASaDate}) {
        SCOPED_TRACE(facon == Facon::Copie      ? "cp mine onto its name"
                     : facon == Facon::EnSaPlace ? "written in its place"
                                                 : "as many bytes written into it, its old time given back");
        QByteArray attendus = miens;
        bool memeNumero = false;
        for (int essai = 0; essai < 20 && !memeNumero; ++essai) {
            QFile::remove(nom);
            ASSERT_EQ(apercuTue(dossier.path(), QStringLiteral("TEST"), QStringLiteral("1")), QStringLiteral("VoraPTEST1.IMP"));
            struct stat mort {};
            const QByteArray n = QFile::encodeName(nom);
            ASSERT_EQ(::stat(n.constData(), &mort), 0);
            switch (facon) {
            case Facon::Copie: ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {mien, nom}), 0); break;
            case Facon::EnSaPlace:
                ASSERT_TRUE(QFile::remove(nom));
                poser(nom, miens);
                break;
            case Facon::AutantDOctetsASaDate: {
                ASSERT_TRUE(test::attendreApresLeChangementDe(n, chemin(QStringLiteral("sonde"))));
                QFile::remove(chemin(QStringLiteral("sonde")));
                attendus = QByteArray(mort.st_size, 'u');
                QFile f(nom);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.write(attendus) == attendus.size());
                f.close();
                const struct timespec dates[2] = {mort.st_atim, mort.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, n.constData(), dates, 0), 0);
                break;
            }
            }
            struct stat maintenant {};
            ASSERT_EQ(::stat(n.constData(), &maintenant), 0);
            memeNumero = maintenant.st_ino == mort.st_ino;
        }
        EXPECT_TRUE(memeNumero) << "the file system never handed the number back";

        redemarrer();
        EXPECT_EQ(lire(nom), attendus) << "the start";
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        commencerEcran(sortie, ecran);
        EXPECT_EQ(sortie.NomFichierImpression(), chemin(QStringLiteral("VoraPTEST1_2.IMP")));
        sortie.FermerFicImpression();
        sortie.SupprimerFicImpression();
        EXPECT_EQ(lire(nom), attendus) << "the next print";
    }
}

// A reboot empties /tmp, where the instance locks live: the print file of a program killed
// before it is still known for a dead program's, and goes at the next start. (The reboot is a
// fresh file system mounted on the runtime folder, for the program of the start only.)
TEST_F(SharedPrintFileTest, APrintFileOfAProgramKilledBeforeARebootGoesAtTheNextStart)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a fresh runtime folder";
    }
    const QString mort = chemin(apercuTue(dossier.path(), QStringLiteral("TEST"), QStringLiteral("4")));
    ASSERT_TRUE(QFileInfo(mort).isFile());
    const QByteArray execution = QFile::encodeName(winapi::userRuntimeDirectory());
    ASSERT_FALSE(execution.isEmpty());
    test::Fourche apresRedemarrage([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", execution.constData(), "tmpfs", 0, "mode=0700") != 0)
            return 2;
        if (!QDir(QFile::decodeName(execution)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
            return 3;
        redemarrer();
        return 0;
    });
    ASSERT_EQ(apresRedemarrage.attendreFin(), 0);
    EXPECT_FALSE(QFile::exists(mort));
}

// A PDF printer's program killed in the middle of a three-page document, whether the printer
// names the document's file or the program gave one (here a file already there): nothing is
// under the finished name (the given file is as it was); the next start removes the work file
// the document was being written in, as its program's own, and nothing else.
TEST_F(SharedPrintFileTest, APdfDocumentCutByAKillLeavesNoFileUnderItsName)
{
    struct Cas {
        const char* nom;
        const char* donne;   // the file the program gives, or none
    };
    const Cas cas[] = {{"named by the printer", nullptr}, {"given by the program", "donne.pdf"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString donne = c.donne ? chemin(QLatin1String(c.donne)) : QString();
        if (c.donne)
            poser(donne, "old");
        const QStringList avant = fichiers(dossier.path());
        test::Tube pages;
        test::Fourche tue([&] {
            prn::Printer pdf(prn::pdfPrinter());
            pdf.setOutputFolder(dossier.path());
            if (c.donne)
                pdf.setOutputFileName(donne);
            for (int page = 1; page <= 3; ++page) {
                pdf.Print(QStringLiteral("page %1").arg(page));
                pdf.NewPage();
            }
            // Two pages turned, the third being drawn.
            pdf.Print(QStringLiteral("page 4"));
            pages.envoyer();
            ::pause();
            return 1;
        });
        ASSERT_EQ(pages.attendre(), 'g');
        tue.tuer();
        QStringList laisses = fichiers(dossier.path());
        for (const QString& f : avant)
            laisses.removeOne(f);
        ASSERT_EQ(laisses.size(), 1) << laisses.join(u' ').toStdString();
        EXPECT_TRUE(laisses.first().contains(QStringLiteral(".pdf.printing-"))) << laisses.first().toStdString();
        if (c.donne) {
            EXPECT_EQ(lire(donne), "old");
        }

        redemarrer();
        EXPECT_EQ(fichiers(dossier.path()), avant);
    }
}

// A program run by another user than root, in folders every user may write: root's dead print
// file stays, the user's own goes.
TEST_F(SharedPrintFileTest, AUserOtherThanRootRemovesItsOwnDeadPrintFilesOnly)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a program as another user";
    }
    const QByteArray mort = impression();
    for (const char* d : {"impressions", "tmp"}) {
        QDir(dossier.path()).mkdir(QLatin1String(d));
        ASSERT_EQ(::chmod(QFile::encodeName(chemin(QLatin1String(d))).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dossier.path()).constData(), 0755), 0);
        poser(chemin(QLatin1String(d) + QStringLiteral("/VoraPRACINE1.IMP")), mort, 0);
    }
    test::Fourche autre([&] {
        if (::setresgid(kAutreUsager, kAutreUsager, kAutreUsager) != 0
            || ::setresuid(kAutreUsager, kAutreUsager, kAutreUsager) != 0)
            return 2;
        qputenv("TMPDIR", QFile::encodeName(chemin(QStringLiteral("tmp"))));
        // Its own programs killed during their previews, in each folder.
        for (const char* d : {"impressions", "tmp"}) {
            if (apercuTue(chemin(QLatin1String(d)), QStringLiteral("AUTRE"), QStringLiteral("1")) != QStringLiteral("VoraPAUTRE1.IMP"))
                return 3;
        }
        reinitialiserContexte();
        ctx().RepertoireImpression = chemin(QStringLiteral("impressions"));
        xLIB_SupprimerImpressionsAbandonnees();
        return 0;
    });
    ASSERT_EQ(autre.attendreFin(), 0);
    for (const char* d : {"impressions", "tmp"}) {
        EXPECT_TRUE(QFile::exists(chemin(QLatin1String(d) + QStringLiteral("/VoraPRACINE1.IMP")))) << d;
        EXPECT_FALSE(QFile::exists(chemin(QLatin1String(d) + QStringLiteral("/VoraPAUTRE1.IMP")))) << d;
    }
}

// Programs killed during their previews in a folder named after the start (a test or report
// program's own print folder), one with no user code and no task: their files go when a
// program first prints there, whatever the folder is called; a user's file, a copy of a print
// file too, stays.
TEST_F(SharedPrintFileTest, AFolderNamedAfterTheStartIsCleanedAtItsFirstPrint)
{
    LIB_Initialise(QString(), QString(), QString(), QString(), 1, 1, QString());
    QDir(dossier.path()).mkdir(QStringLiteral("Mes impressions"));
    const QString propre = chemin(QStringLiteral("Mes impressions"));
    EXPECT_EQ(apercuTue(propre, QString(), QString()), QStringLiteral("VoraP.IMP"));
    // A copy the user made of it stays: only what a program made is its own.
    poser(propre + QStringLiteral("/VoraPTEST3.IMP"), lire(propre + QStringLiteral("/VoraP.IMP")));
    poser(propre + QStringLiteral("/VoraPlan.IMP"), "[plan]\r\n");
    ASSERT_EQ(fichiers(propre), (QStringList{"VoraP.IMP", "VoraPTEST3.IMP", "VoraPlan.IMP"}));

    ctx().RepertoireImpression = propre + u'/';
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    EXPECT_EQ(fichiers(propre), (QStringList{"VoraPTEST1.IMP", "VoraPTEST3.IMP", "VoraPlan.IMP"}));
    sortie.FermerFicImpression();
    sortie.SupprimerFicImpression();
}

} // namespace
