// Settings files through LIB_LireProfile and LIB_EcrireProfile, and the library's own editor.
#include "core/contexte.h"
#include "core/editionini.h"
#include "core/profils.h"
#include "core/raisonrefus.h"
#include "support/core/environnement.h"
#include "support/processes/fourche.h"
#include "support/processes/tmpprive.h"
#include "support/processes/usagers.h"
#include "busy/busy.h"
#include "winapi/rewriteturn.h"
#include "winapi/vberror.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// Another program that holds the turn of the file at `chemin` (a settings write of its own that
// does not end) until fin(), the writers' wait shortened to `attente` meanwhile.
class TourTenuAilleurs {
public:
    TourTenuAilleurs(const QString& chemin, std::chrono::milliseconds attente)
        : autre_([this, chemin] {
              const winapi::RewriteTurn tour(chemin);
              tient_.envoyer();
              fin_.attendre();
              return 0;
          }),
          avant_(winapi::setRewriteTurnWait(attente))
    {
    }
    ~TourTenuAilleurs()
    {
        winapi::setRewriteTurnWait(avant_);
        fin();
    }
    TourTenuAilleurs(const TourTenuAilleurs&) = delete;
    TourTenuAilleurs& operator=(const TourTenuAilleurs&) = delete;

    // True once the other program holds the turn.
    bool tenu() const { return tient_.attendre() == 'g'; }
    // Lets the other program end; its exit status.
    int fin()
    {
        fin_.envoyer();
        return autre_.attendreFin();
    }

private:
    test::Tube tient_, fin_;
    test::Fourche autre_;
    std::chrono::milliseconds avant_;
};
} // namespace

using Profils = EnvironnementLibrairie;

TEST_F(Profils, FolderRules)
{
    ctx().PrefixeIni = s("VOR");
    ctx().CodeProjet = s("VORBAT");
    ecrire(s("VORVORBAT.ini"), "[S]\r\nk=windows\r\n");
    QTemporaryDir ini;
    ecrire(ini.filePath(s("vorvorbat.INI")), "[S]\r\nk=ini\r\n");
    QString v;

    LIB_LireProfile(s("S"), s("k"), s("def"), v);
    EXPECT_EQ(v, s("windows"));   // no RepertoireIni: the Windows folder
    ctx().RepertoireIni = ini.path() + QLatin1Char('/');
    LIB_LireProfile(s("S"), s("k"), s("def"), v);
    EXPECT_EQ(v, s("ini"));
    ctx().RepertoireIni = ini.path();   // without its separator
    LIB_LireProfile(s("S"), s("k"), s("def"), v);
    EXPECT_EQ(v, s("ini"));
    LIB_LireProfile(s("S"), s("k"), s("def"), v, windows.filePath(s("VORVORBAT.ini")));
    EXPECT_EQ(v, s("windows"));   // a name with a folder keeps it
    LIB_LireProfile(s("S"), s("k"), s("def"), v, s("absent.ini"));
    EXPECT_EQ(v, s("def"));
}

TEST_F(Profils, WriteAndReadBackBothWriters)
{
    const QString f = windows.filePath(s("app.ini"));
    for (bool propre : {false, true}) {
        const QString cle = propre ? s("Propre") : s("Systeme");
        EXPECT_TRUE(LIB_EcrireProfile(s("Réglages"), cle, s("Éric à l'été"), f, propre));
        QString v;
        LIB_LireProfile(s("RÉGLAGES"), cle.toUpper(), QString(), v, f);
        EXPECT_EQ(v, s("Éric à l'été")) << propre;
    }
    EXPECT_TRUE(lire(f).contains("\xC9ric \xE0 l'\xE9t\xE9"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Profils, FailedWriteIsShownAndReturned)
{
    const QString f = windows.filePath(s("absent/app.ini"));
    for (bool propre : {false, true}) {
        QCoreApplication::processEvents();   // each writer at a moment of its own
        boites.clear();
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k"), s("v"), f, propre));
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].title, s("Error / Erreur : LIB_EcrireProfile / ") + f);
        EXPECT_TRUE(boites.calls()[0].prompt.startsWith(s("Section = S, Variable = k, Err = ") + (propre ? s("76") : s("2"))));
        EXPECT_EQ(boites.calls()[0].buttons, 0);
    }
    EXPECT_EQ(boites.calls()[0].prompt, s("Section = S, Variable = k, Err = 76, dossier introuvable / folder not found\r\n\r\n") + f);
}

// Another program keeps the file's turn (a settings write of its own that does not end): both
// writers wait, then fail, say that another program uses the file, and leave it as it was.
TEST_F(Profils, AWriteKeptWaitingByAnotherProgramIsShownAndReturned)
{
    const QString f = ecrire(s("app.ini"), "[S]\r\nk=old\r\n");
    TourTenuAilleurs autre(f, std::chrono::milliseconds(100));
    ASSERT_TRUE(autre.tenu());
    for (bool propre : {false, true}) {
        QCoreApplication::processEvents();   // each writer at a moment of its own
        boites.clear();
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k"), s("new"), f, propre)) << propre;
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt,
                  s("Section = S, Variable = k, Err = ") + (propre ? s("70") : QString::number(EBUSY))
                      + s(", fichier utilisé par un autre programme / file in use by another program\r\n\r\n") + f);
        EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=old\r\n"));
    }
}

// A form saves four settings while another program keeps the file's turn: the first write
// waits and is refused with a box; the three others of that moment neither wait (no event runs,
// as in any wait) nor show a box. Once the program's events have run, the user's next action
// waits and is told anew; once the other program is done, writes go through.
TEST_F(Profils, WritesRefusedAtOneMomentWaitOnceAndShowOneBox)
{
    const QString f = ecrire(s("app.ini"), "[S]\r\nk=old\r\n");
    TourTenuAilleurs autre(f, std::chrono::milliseconds(200));
    ASSERT_TRUE(autre.tenu());
    for (bool propre : {false, true}) {
        QCoreApplication::processEvents();
        boites.clear();
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k1"), s("1"), f, propre)) << propre;
        bool evenements = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&evenements] { evenements = true; }, Qt::QueuedConnection);
        for (const char* cle : {"k2", "k3", "k4"})
            EXPECT_FALSE(LIB_EcrireProfile(s("S"), s(cle), s("1"), f, propre)) << propre << cle;
        EXPECT_FALSE(evenements) << propre << ": a later write of the moment waited";
        EXPECT_EQ(boites.calls().size(), 1) << propre;
        QCoreApplication::processEvents();
        EXPECT_TRUE(evenements);
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k5"), s("1"), f, propre)) << propre;
        EXPECT_EQ(boites.calls().size(), 2) << propre;
        EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=old\r\n"));
    }
    EXPECT_EQ(autre.fin(), 0);
    boites.clear();
    EXPECT_TRUE(LIB_EcrireProfile(s("S"), s("k1"), s("1"), f));
    EXPECT_TRUE(boites.calls().isEmpty());
}

// What was refused at a moment is the library's state, gone with it: once the library's context
// is put back to its loading state (as the tests' entry does before each test), the next write
// of the file waits and is told again, though no event ran meanwhile.
TEST_F(Profils, RefusalsOfAMomentGoWithTheLibrarysState)
{
    const QString f = ecrire(s("app.ini"), "[S]\r\nk=old\r\n");
    TourTenuAilleurs autre(f, std::chrono::milliseconds(200));
    ASSERT_TRUE(autre.tenu());
    QCoreApplication::processEvents();
    boites.clear();
    EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k1"), s("1"), f));
    EXPECT_EQ(boites.calls().size(), 1);
    reinitialiserContexte();
    EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k2"), s("1"), f));
    EXPECT_EQ(boites.calls().size(), 2) << "the write after the reset was not told";
}

// The reason a refused write gives, by the system's error and what refused it: the file when it
// is there and nobody may write it, else its folder; what the file carries that its copy could
// not be given; another user's link not followed.
TEST_F(Profils, ARefusedWritesReasonIsSaidInTheUsersWords)
{
    QTemporaryDir d;
    const QString lectureSeule = ecrire(d.filePath(s("lecture.ini")), "[S]\r\n");
    const QString ecrit = ecrire(d.filePath(s("ecrit.ini")), "[S]\r\n");
    ASSERT_TRUE(QFile::setPermissions(lectureSeule, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(QDir(d.path()).mkdir(s("ro")));
    ASSERT_TRUE(QFile::setPermissions(d.filePath(s("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString dossierLectureSeule = d.filePath(s("ro/app.ini"));
    // A file carrying a user attribute, which its rewrite gives its copy; a link in place of a
    // settings file, another user's where the test may give it away.
    const QString porteur = ecrire(d.filePath(s("porteur.ini")), "[S]\r\n");
    ASSERT_EQ(::setxattr(QFile::encodeName(porteur).constData(), "user.vora-test", "1", 1, 0), 0) << strerror(errno);
    const QString lien = d.filePath(s("lien.ini"));
    ASSERT_EQ(::symlink("ecrit.ini", QFile::encodeName(lien).constData()), 0);
    const bool autreLien = ::geteuid() == 0 && ::lchown(QFile::encodeName(lien).constData(), 65534, gid_t(-1)) == 0;
    struct Cas {
        QString chemin;
        int erreur;
        const char* raison;
    };
    const std::string boucle = std::strerror(ELOOP);
    const Cas cas[] = {
        {porteur, EPERM, "un attribut ou un droit du fichier ne peut être gardé / the file carries an attribute or a right this write cannot keep"},
        {lien, ELOOP, autreLien ? "lien symbolique d'un autre usager / another user's symbolic link" : boucle.c_str()},
        {ecrit, EBUSY, "fichier utilisé par un autre programme / file in use by another program"},
        {lectureSeule, EACCES, "fichier en lecture seule / read-only file"},
        {lectureSeule, EPERM, "fichier en lecture seule / read-only file"},
        {dossierLectureSeule, EACCES, "dossier en lecture seule / read-only folder"},
        {ecrit, EPERM, "pas le droit d'écrire dans ce dossier / no right to write in this folder"},
        {ecrit, EROFS, "disque en lecture seule / read-only file system"},
        {ecrit, ENOLCK, "pas de verrous sur ce système de fichiers / no locks on this file system"},
        {ecrit, EOPNOTSUPP, "pas de verrous sur ce système de fichiers / no locks on this file system"},
        {ecrit, ENOSPC, "disque plein / disk full"},
        {ecrit, EDQUOT, "disque plein / disk full"},
        {d.filePath(s("absent/app.ini")), ENOENT, "dossier introuvable / folder not found"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_RaisonRefusEcriture(c.chemin, c.erreur), s(c.raison)) << c.chemin.toStdString() << " " << c.erreur;
}

// A write refused for want of a right (a user's program, not root, whom rights bind) is told once
// for its moment, with its reason and the file: a form saving four settings shows one box; once
// the program's events have run, the user's next action is told anew. Both writers.
TEST_F(Profils, AWriteRefusedIsToldOnceAMomentWithItsReason)
{
    const std::optional<passwd> usager = test::otherUser();
    if (!usager)
        GTEST_SKIP() << "needs root, to write as another user whom rights bind";
    QTemporaryDir d;
    ASSERT_TRUE(QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                    | QFileDevice::ReadOther | QFileDevice::ExeOther));
    // The user's own folder and its file, read-only; a folder not the user's; another's file.
    const QString sien = d.filePath(s("sien"));
    ASSERT_TRUE(QDir(d.path()).mkdir(s("sien")) && ::chown(QFile::encodeName(sien).constData(), usager->pw_uid, usager->pw_gid) == 0);
    const QString lectureSeule = ecrire(sien + s("/app.ini"), "[S]\r\nk=old\r\n");
    ASSERT_TRUE(::chown(QFile::encodeName(lectureSeule).constData(), usager->pw_uid, usager->pw_gid) == 0
                && ::chmod(QFile::encodeName(lectureSeule).constData(), 0444) == 0);
    ASSERT_TRUE(QDir(d.path()).mkdir(s("ro")) && ::chmod(QFile::encodeName(d.filePath(s("ro"))).constData(), 0555) == 0);
    const QString autre = ecrire(d.filePath(s("autre.ini")), "[S]\r\nk=old\r\n");
    struct Cas {
        QString chemin;
        const char* raison;
    };
    const Cas cas[] = {
        {lectureSeule, "fichier en lecture seule / read-only file"},
        {d.filePath(s("ro/app.ini")), "dossier en lecture seule / read-only folder"},
        {autre, "pas le droit d'écrire ce fichier / no right to write this file"},
    };
    for (const Cas& c : cas) {
        for (const bool propre : {false, true}) {
            const int fin = test::runAs(*usager, [&] {
                for (const char* cle : {"k1", "k2", "k3", "k4"})
                    if (LIB_EcrireProfile(s("S"), s(cle), s("1"), c.chemin, propre))
                        return 1;
                const QString attendu = s("Section = S, Variable = k1, Err = ") + (propre ? s("75") : QString::number(EACCES))
                                        + s(", ") + s(c.raison) + s("\r\n\r\n") + c.chemin;
                if (boites.calls().size() != 1 || boites.calls()[0].prompt != attendu) {
                    for (const auto& b : boites.calls())
                        std::fprintf(stderr, "%s\n", qPrintable(b.prompt));
                    return 2;
                }
                QCoreApplication::processEvents();
                LIB_EcrireProfile(s("S"), s("k5"), s("1"), c.chemin, propre);
                return boites.calls().size() == 2 ? 0 : 3;
            });
            EXPECT_EQ(fin, 0) << c.chemin.toStdString() << (propre ? " own editor" : "");
        }
        EXPECT_TRUE(c.chemin == lectureSeule || c.chemin == autre || !QFileInfo::exists(c.chemin));
    }
    EXPECT_EQ(lire(lectureSeule), QByteArray("[S]\r\nk=old\r\n"));
    EXPECT_EQ(lire(autre), QByteArray("[S]\r\nk=old\r\n"));
}

// A loop of writes under the hourglass (the test program's ten thousand), its folder read-only:
// the first refusal is told, and no other while the loop runs, though it lets the program's
// events run now and then; once it is over and the events have run, the next write is told.
TEST_F(Profils, ALoopOfWritesRefusedUnderTheHourglassShowsOneBox)
{
    const std::optional<passwd> usager = test::otherUser();
    if (!usager)
        GTEST_SKIP() << "needs root, to write as another user whom rights bind";
    QTemporaryDir d;
    ASSERT_TRUE(::chmod(QFile::encodeName(d.path()).constData(), 0555) == 0);
    const QString f = d.filePath(s("app.ini"));
    const int fin = test::runAs(*usager, [&] {
        {
            const busy::Wait attente;
            for (int i = 1; i <= 46; ++i) {
                if (LIB_EcrireProfile(s("test"), s("test") + QString::number(i), s("0"), f))
                    return 1;
                if (i % 5 == 0)
                    attente.runEvents();
            }
        }
        if (boites.calls().size() != 1)
            return 10 + int(std::min<qsizetype>(boites.calls().size(), 100));
        QCoreApplication::processEvents();
        LIB_EcrireProfile(s("test"), s("test47"), s("0"), f);
        return boites.calls().size() == 2 ? 0 : 3;
    });
    EXPECT_EQ(fin, 0);
    EXPECT_FALSE(QFileInfo::exists(f));
}

// A full disk (a file system of its own, filled): the write is refused and told with its reason,
// the file as it was, and a new file it could not write is not left behind.
TEST_F(Profils, AWriteOnAFullDiskIsToldWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount a file system of its own";
    QTemporaryDir d;
    const QByteArray dossier = QFile::encodeName(d.path());
    const int fin = test::avecDossiersPrives({{dossier.constData(), "755"}}, [&] {
        const QString existant = ecrire(d.filePath(s("app.ini")), "[S]\r\nk=old\r\n");
        QFile plein(d.filePath(s("plein")));
        if (!plein.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray bloc(1 << 16, 'x');
        while (plein.write(bloc) == bloc.size() && plein.flush()) {
        }
        const QString nouveau = d.filePath(s("nouveau.ini"));
        const QString valeur(1 << 17, u'v');   // more than any room left
        for (const QString& f : {existant, nouveau}) {
            QCoreApplication::processEvents();
            boites.clear();
            if (LIB_EcrireProfile(s("S"), s("k"), valeur, f))
                return 2;
            const QString attendu = s("Section = S, Variable = k, Err = ") + QString::number(ENOSPC)
                                    + s(", disque plein / disk full\r\n\r\n") + f;
            if (boites.calls().size() != 1 || boites.calls()[0].prompt != attendu) {
                for (const auto& b : boites.calls())
                    std::fprintf(stderr, "%s\n", qPrintable(b.prompt));
                return 3;
            }
        }
        return lire(existant) == "[S]\r\nk=old\r\n" && !QFileInfo::exists(nouveau) ? 0 : 4;
    });
    if (fin == 125)
        GTEST_SKIP() << "no mount namespace of its own";
    EXPECT_EQ(fin, 0);
}

TEST(EditerIni, Cases)
{
    struct Case { const char* avant; const char* section; const char* cle; const char* valeur; const char* apres; };
    const Case cases[] = {
        {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"[S]\r\nk=v\r\n", "S", "j", "w", "[S]\r\nk=v\r\nj=w\r\n"},
        {"[S]\r\nk=v\r\n[T]\r\nx=1\r\n", "S", "j", "w", "[S]\r\nk=v\r\nj=w\r\n[T]\r\nx=1\r\n"},
        {"[S]\r\nk=long\r\n[T]\r\nx=1\r\n", "S", "K", "c", "[S]\r\nk=c\r\n[T]\r\nx=1\r\n"},
        {"[S]\r\nPRENOM=Jorel\r\n", "S", "NOM", "Vasquin", "[S]\r\nPRENOM=Jorel\r\nNOM=Vasquin\r\n"},
        {"[S]\r\nPRENOM=Jorel\r\nNOM=x\r\n", "s", "Nom", "Vasquin", "[S]\r\nPRENOM=Jorel\r\nNOM=Vasquin\r\n"},
        {"[Élève]\r\nclé=1\r\n", "ELEVE", "CLE", "2", "[Élève]\r\nclé=2\r\n"},
        {"[S]\r\nk=v", "S", "k", "w", "[S]\r\nk=w\r\n"},
        {"[S]\r\nk=v", "S", "j", "w", "[S]\r\nk=v\r\nj=w\r\n"},
        {"[S]\r\n\r\nk=v\r\n\r\n\r\n[T]\r\n", "T", "x", "1", "[S]\r\nk=v\r\n[T]\r\nx=1\r\n"},
        {"[S]\r\nk=v\r\n   ", "U", "z", "9", "[S]\r\nk=v\r\n[U]\r\nz=9\r\n"},
    };
    for (const Case& c : cases) {
        QString contenu = s(c.avant);
        xLIB_EditerIni(contenu, s(c.section), s(c.cle), s(c.valeur));
        EXPECT_EQ(contenu, s(c.apres)) << c.avant << " + " << c.cle;
        EXPECT_FALSE(contenu.contains(s("\r\n\r\n"))) << c.avant;
    }
}

using EcrireIni = EnvironnementLibrairie;

TEST_F(EcrireIni, KeepsLengthThenDropsPadding)
{
    const QString f = windows.filePath(s("propre.ini"));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("longue valeur"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=longue valeur\r\n"));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("v"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=v\r\n            "));
    QString v;
    LIB_LireProfile(s("S"), s("k"), QString(), v, f);
    EXPECT_EQ(v, s("v"));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("j"), s("w"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=v\r\nj=w\r\n       "));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("v"), windows.filePath(s("no/such.ini"))), winapi::vbErrPathNotFound);
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("v"), windows.path()), winapi::vbErrPathFileAccess);
}

TEST_F(EcrireIni, KeepsTheFilesCodePage)
{
    // Entries nobody wrote keep characters that Windows-1252 lacks; a Windows file stays one.
    const QString f = windows.filePath(s("codes.ini"));
    ecrire(f, "\xEF\xBB\xBF[A]\r\nnom=\xE6\x9D\xB1\xE4\xBA\xAC \xCE\xA9\r\n");
    EXPECT_EQ(xLIB_EcrireIni(s("A"), s("k"), s("é"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("\xEF\xBB\xBF[A]\r\nnom=\xE6\x9D\xB1\xE4\xBA\xAC \xCE\xA9\r\nk=\xC3\xA9\r\n"));
    ecrire(f, "[A]\r\nnom=\xE9t\xE9\r\n");
    EXPECT_EQ(xLIB_EcrireIni(s("A"), s("k"), s("à"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[A]\r\nnom=\xE9t\xE9\r\nk=\xE0\r\n"));
}

// The section and the key are found in capitals without accents wherever they stand; the
// bytes written are the file's own with the one entry changed or added.
TEST_F(EcrireIni, FindsSectionAndKeyWhateverTheirCase)
{
    struct Cas {
        const char* nom;
        const char* avant;
        const char* section;
        const char* cle;
        const char* apres;
    };
    const Cas cas[] = {
        {"mixed case", "[Reglages]\r\nCouleur=1\r\n", "rEGLAGES", "couLEUR", "[Reglages]\r\nCouleur=v\r\n"},
        {"accents", "[Élève]\r\nclé=1\r\n[E]\r\n", "ELEVE", "Clé", "[Élève]\r\nclé=v\r\n[E]\r\n"},
        {"key absent", "[S]\r\na=1\r\n[T]\r\nk=2\r\n", "s", "K", "[S]\r\na=1\r\nK=v\r\n[T]\r\nk=2\r\n"},
        {"key ending another", "[S]\r\nxk=1\r\n k=2\r\n", "S", "k", "[S]\r\nxk=1\r\n k=v\r\n"},
        {"section absent", "[S]\r\nk=1\r\n", "t", "k", "[S]\r\nk=1\r\n[t]\r\nk=v\r\n"},
        {"last line without newline", "[S]\r\na=1\r\nk=2", "S", "K", "[S]\r\na=1\r\nk=v\r\n"},
        {"last line without newline, key absent", "[S]\r\na=1", "S", "k", "[S]\r\na=1\r\nk=v\r\n"},
        {"last section without newline", "[S]\r\nk=1\r\n[T]", "T", "k", "[S]\r\nk=1\r\n[T]\r\nk=v\r\n"},
        {"sharp s", "[Straße]\r\nk=1\r\n", "STRAßE", "k", "[Straße]\r\nk=v\r\n"},
    };
    const QString f = windows.filePath(s("casse.ini"));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire(f, QByteArray(c.avant));
        EXPECT_EQ(xLIB_EcrireIni(s(c.section), s(c.cle), s("v"), f), 0);
        QByteArray attendu(c.apres);
        if (attendu.size() < qsizetype(qstrlen(c.avant)))
            attendu.append(QByteArray(qstrlen(c.avant) - attendu.size(), ' '));
        EXPECT_EQ(lire(f), attendu);
    }
}
