// Operating-system services: paths, file copy, opening documents, starting programs and
// letting events run.
#include "core/contexte.h"
#include "core/systeme.h"
#include "support/core/environnement.h"
#include "support/runtime/horloge.h"
#include "winapi/vberror.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTest>
#include <QThread>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class Systeme : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
    }

    // An executable shell script in the Windows folder.
    QString script(const QString& nom, const QByteArray& corps)
    {
        const QString chemin = ecrire(nom, "#!/bin/sh\n" + corps);
        QFile::setPermissions(chemin, QFile::permissions(chemin) | QFile::ExeOwner | QFile::ReadOwner);
        return chemin;
    }

    // A desktop of the test's own, in the Windows folder: its program for plain text is the
    // desktop entry `programme`, which runs in a terminal or not; none without one.
    void bureau(const char* programme, bool terminal = false)
    {
        const QDir d(windows.path());
        for (const char* dossier : {"bureau/config", "bureau/donnees/applications", "bureau/systeme"})
            d.mkpath(s(dossier));
        fixer("XDG_CONFIG_HOME", d.filePath(s("bureau/config")).toUtf8());
        fixer("XDG_DATA_HOME", d.filePath(s("bureau/donnees")).toUtf8());
        fixer("XDG_CONFIG_DIRS", d.filePath(s("bureau/systeme")).toUtf8());
        fixer("XDG_DATA_DIRS", d.filePath(s("bureau/systeme")).toUtf8());
        QDir(d.filePath(s("bureau/donnees/applications"))).removeRecursively();
        d.mkpath(s("bureau/donnees/applications"));
        QFile associations(d.filePath(s("bureau/config/mimeapps.list")));
        ASSERT_TRUE(associations.open(QIODevice::WriteOnly));
        associations.write(QByteArray("[Default Applications]\n") + (programme ? QByteArray("text/plain=") + programme + '\n' : ""));
        if (!programme)
            return;
        QFile entree(d.filePath(s("bureau/donnees/applications/") + s(programme)));
        ASSERT_TRUE(entree.open(QIODevice::WriteOnly));
        entree.write(QByteArray("[Desktop Entry]\nType=Application\nName=Lecteur\nExec=true %f\nTerminal=")
                     + (terminal ? "true" : "false") + "\nMimeType=text/plain;\n");
    }

    // Lets events run until every desktop opener started has answered and its answer has
    // been heard (a minute at most, a hang guard); false when one still runs.
    static bool attendreOuvreurs()
    {
        QDeadlineTimer limite(60000);
        while (xLIB_OuvreursEnAttente() > 0 && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return xLIB_OuvreursEnAttente() == 0;
    }

    // Waits for a file that another process writes, letting events run.
    static QByteArray attendreFichier(const QString& chemin)
    {
        QDeadlineTimer limite(20000);
        while (!limite.hasExpired()) {
            QFile f(chemin);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray octets = f.readAll();
                if (octets.endsWith("FIN\n"))
                    return octets;
            }
            QThread::msleep(20);
        }
        return {};
    }
};

} // namespace

TEST_F(Systeme, ExtraireChemin)
{
    struct Case { const char* chemin; const char* dossier; const char* fichier; };
    const Case cases[] = {
        {"C:\\DATA\\FILE.TXT", "C:\\DATA\\", "FILE.TXT"},
        {"FILE.TXT", "", "FILE.TXT"},
        {"C:\\DATA\\", "C:\\DATA\\", ""},
        {"/home/vora/lots.txt", "/home/vora/", "lots.txt"},
        {"/home\\vora/x", "/home\\vora/", "x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LIB_ExtraireChemin(s(c.chemin), true), s(c.dossier)) << c.chemin;
        EXPECT_EQ(LIB_ExtraireChemin(s(c.chemin), false), s(c.fichier)) << c.chemin;
    }
}

TEST_F(Systeme, CopierFichier)
{
    const QString source = ecrire(s("source.txt"), "contenu");
    const QString cible = windows.filePath(s("cible.txt"));
    ecrire(s("cible.txt"), "ancien contenu plus long");
    EXPECT_EQ(LIB_CopierFichier(source, cible, true), 0);
    EXPECT_EQ(lire(cible), QByteArray("contenu"));

    struct Case { QString source; QString cible; int32_t erreur; };
    const Case cases[] = {
        {windows.filePath(s("absent.txt")), cible, winapi::vbErrFileNotFound},
        {source, windows.filePath(s("absent/cible.txt")), winapi::vbErrPathNotFound},
        {source, windows.path(), winapi::vbErrPathFileAccess},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_CopierFichier(c.source, c.cible, false), c.erreur) << c.cible.toStdString();
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Systeme, CopierFichierAsksRetryOrCancel)
{
    const QString absent = windows.filePath(s("absent.txt"));
    const QString cible = windows.filePath(s("cible.txt"));
    ctx().LangueUsager = s("FRA");
    // Retry while the source is still missing, then it appears and the copy succeeds.
    rt::MsgBoxHandler avant = rt::setMsgBoxHandler([&](const rt::MsgBoxCall& appel) -> int16_t {
        EXPECT_EQ(appel.title, s("Erreur durant la copie du fichier"));
        EXPECT_EQ(appel.prompt, s("Source = ") + absent + s("\r\n\r\nDestination = ") + cible +
                                    s("\r\n\r\nErreur = File not found (53)"));
        EXPECT_EQ(appel.buttons, 5);
        ecrire(s("absent.txt"), "arrivé");
        return rt::vbRetry;
    });
    EXPECT_EQ(LIB_CopierFichier(absent, cible, true), 0);
    rt::setMsgBoxHandler(avant);
    EXPECT_EQ(lire(cible), QByteArray("arrivé"));

    QFile::remove(absent);
    ctx().LangueUsager = s("ENG");
    boites.queue(rt::vbCancel);
    EXPECT_EQ(LIB_CopierFichier(absent, cible, true), winapi::vbErrFileNotFound);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, s("Error while copying file"));
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(s("\r\n\r\nError = File not found (53)")));
}

TEST_F(Systeme, AppelerObjetReportsWhatTheOpenerAnswers)
{
    QStringList ouverts;
    int32_t reponse = 42;
    OuvreurBureau avant = installerOuvreurBureau([&](const QString& f, const QString& d) {
        ouverts << f + s("|") + d;
        return reponse;
    });
    EXPECT_TRUE(LIB_AppelerObjet(nullptr, s("https://vora.example/aide"), true, s("/tmp")));
    EXPECT_EQ(ouverts, QStringList{s("https://vora.example/aide|/tmp")});

    struct Case { int32_t reponse; const char* raison; };
    const Case cases[] = {{2, "L4854"}, {31, "L4853"}, {5, "5"}, {32, "32"}};
    for (const Case& c : cases) {
        boites.clear();
        reponse = c.reponse;
        EXPECT_FALSE(LIB_AppelerObjet(nullptr, s("lettre.doc"), false, QString()));
        EXPECT_TRUE(boites.calls().isEmpty());
        EXPECT_FALSE(LIB_AppelerObjet(nullptr, s("lettre.doc"), true, QString()));
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, s("LIB_AppelerObjet (lettre.doc)\r\n\r\n") + s(c.raison));
        EXPECT_EQ(boites.calls()[0].title, s("L58"));
        EXPECT_EQ(boites.calls()[0].buttons, 64);
    }

    // An empty file is reported whatever the switch, and the opener is not asked.
    boites.clear();
    ouverts.clear();
    EXPECT_FALSE(LIB_AppelerObjet(nullptr, QString(), false, QString()));
    EXPECT_TRUE(ouverts.isEmpty());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("LIB_AppelerObjet - L2562"));
    EXPECT_EQ(boites.calls()[0].title, s("Erreur / Error ( LIBUT110 )"));
    installerOuvreurBureau(avant);
}

TEST_F(Systeme, AppelerObjetWithTheSystemOpener)
{
    // A missing document: reported as not found, nothing started.
    EXPECT_FALSE(LIB_AppelerObjet(nullptr, s("absent.doc"), true, windows.path()));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(s("\r\n\r\nL4854")));

    // A program is started in the working folder given.
    QTemporaryDir travail;
    const QString prog = script(s("ouvre.sh"), "pwd > ouvert.txt\necho FIN >> ouvert.txt\n");
    EXPECT_TRUE(LIB_AppelerObjet(nullptr, prog, true, travail.path()));
    EXPECT_EQ(attendreFichier(travail.filePath(s("ouvert.txt"))), QDir(travail.path()).canonicalPath().toUtf8() + "\nFIN\n");
}

// The desktop's opener (a stand-in xdg-open first in PATH): the call goes on once it has
// started, its answer becomes the reason shown when it comes, and what it prints never
// reaches the program's console.
TEST_F(Systeme, AppelerObjetThroughTheDesktopOpener)
{
    ASSERT_NO_FATAL_FAILURE(bureau("vora-lecteur.desktop"));
    ecrire(s("lettre.zzq"), "texte");
    fixer("PATH", windows.path().toUtf8() + ':' + qgetenv("PATH"));
    struct Cas {
        int code;
        const char* raison;
    };
    const Cas cas[] = {{0, ""}, {3, "L4853"}, {4, "L4853"}, {2, "L4854"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        script(s("xdg-open"), "for i in 1 2 3 4 5 6 7 8; do echo \"bavard $i\"; echo \"erreur $i\" >&2; done\nexit " +
                                  QByteArray::number(c.code) + "\n");
        boites.clear();
        QTemporaryFile console;
        ASSERT_TRUE(console.open());
        fflush(stdout);
        fflush(stderr);
        const int sortie = dup(1), erreurs = dup(2);
        dup2(console.handle(), 1);
        dup2(console.handle(), 2);
        const bool ouvert = LIB_AppelerObjet(nullptr, s("lettre.zzq"), true, windows.path());
        const bool entendu = attendreOuvreurs();
        fflush(stdout);
        fflush(stderr);
        dup2(sortie, 1);
        dup2(erreurs, 2);
        close(sortie);
        close(erreurs);
        EXPECT_TRUE(ouvert) << "in the opener's hands";
        ASSERT_TRUE(entendu);
        EXPECT_EQ(console.readAll(), QByteArray());
        if (c.code == 0) {
            EXPECT_TRUE(boites.calls().isEmpty());
        } else {
            ASSERT_EQ(boites.calls().size(), 1);
            EXPECT_EQ(boites.calls()[0].prompt, s("LIB_AppelerObjet (lettre.zzq)\r\n\r\n") + s(c.raison));
        }
    }
    // No opener at all: no program associated, said at once.
    QFile::remove(windows.filePath(s("xdg-open")));
    fixer("PATH", windows.path().toUtf8());
    boites.clear();
    EXPECT_FALSE(LIB_AppelerObjet(nullptr, s("https://vora.example/aide"), true, QString()));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(s("L4853")));
    EXPECT_EQ(xLIB_OuvreursEnAttente(), 0);
}

// Without a desktop, xdg-open runs the program it found and stays until that program ends.
// The program goes on meanwhile (what the user types acts), and whatever the opener answers
// in the end is heard then: a failure shows its reason, with the errors asked for only.
TEST_F(Systeme, AppelerObjetGoesOnWhileTheOpenerRunsAndHearsItsAnswerLater)
{
    ASSERT_NO_FATAL_FAILURE(bureau("vora-lecteur.desktop"));
    ecrire(s("lettre.zzq"), "texte");
    fixer("PATH", windows.path().toUtf8() + ':' + qgetenv("PATH"));
    const QString porte = windows.filePath(s("porte"));
    fixer("VORA_PORTE", porte.toUtf8());
    struct Cas {
        const char* nom;
        int code;
        bool erreurs;
        const char* raison;
    };
    const Cas cas[] = {
        {"the viewer it ran ends", 0, true, nullptr},
        {"the viewer it ran fails", 4, true, "L4853"},
        {"nothing found, late", 3, true, "L4853"},
        {"the file went away", 2, true, "L4854"},
        {"a failure without the errors asked for", 4, false, nullptr},
    };
    QLineEdit saisie;
    saisie.show();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QFile::remove(porte);
        // The opener stays until the test opens its gate (a minute at most, a hang guard).
        script(s("xdg-open"), "i=0\nwhile [ ! -e \"$VORA_PORTE\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\nexit "
                                  + QByteArray::number(c.code) + "\n");
        boites.clear();
        saisie.clear();
        saisie.setFocus();
        EXPECT_TRUE(LIB_AppelerObjet(nullptr, s("lettre.zzq"), c.erreurs, windows.path()));
        // Typed once the call is back (asking the desktop first is one of the program's waits).
        QTimer::singleShot(0, &saisie, [&saisie] { QTest::keyClicks(&saisie, QStringLiteral("abc")); });
        QCoreApplication::processEvents();
        EXPECT_EQ(saisie.text(), s("abc")) << "what was typed while the opener runs acts";
        EXPECT_EQ(xLIB_OuvreursEnAttente(), 1);
        EXPECT_TRUE(boites.calls().isEmpty());
        ecrire(s("porte"), "");
        ASSERT_TRUE(attendreOuvreurs());
        if (!c.raison) {
            EXPECT_TRUE(boites.calls().isEmpty());
        } else {
            ASSERT_EQ(boites.calls().size(), 1);
            EXPECT_EQ(boites.calls()[0].prompt, s("LIB_AppelerObjet (lettre.zzq)\r\n\r\n") + s(c.raison));
        }
    }
}

// Before its opener starts for a document, the desktop is asked which program it would use:
// none for the document's type, or one that runs in a terminal (which a program started from the
// desktop has not: its opener would look through every program of the desktop and fail only
// then), is answered at once as nothing to open it, nothing started; a windowed program gets the
// opener.
TEST_F(Systeme, AppelerObjetAsksTheDesktopWhichProgramItWouldUseFirst)
{
    ecrire(s("lettre.txt"), "texte");
    fixer("PATH", windows.path().toUtf8() + ':' + qgetenv("PATH"));
    const QString trace = windows.filePath(s("ouvreur-lance"));
    fixer("VORA_TRACE", trace.toUtf8());
    script(s("xdg-open"), "echo lance > \"$VORA_TRACE\"\n");
    struct Cas {
        const char* nom;
        const char* programme;
        bool terminal;
        bool ouvert;
    };
    const Cas cas[] = {
        {"a program that runs in a terminal", "vora-editeur.desktop", true, false},
        {"no program for the type", nullptr, false, false},
        {"a windowed program", "vora-lecteur.desktop", false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_NO_FATAL_FAILURE(bureau(c.programme, c.terminal));
        QFile::remove(trace);
        int32_t reponse = 0;
        const bool ouvert = xLIB_AppelerObjet(s("lettre.txt"), windows.path(), [&reponse](int32_t r) { reponse = r; });
        EXPECT_EQ(ouvert, c.ouvert);
        EXPECT_EQ(reponse, c.ouvert ? 0 : 31) << "answered within the call";
        ASSERT_TRUE(attendreOuvreurs());
        EXPECT_EQ(QFile::exists(trace), c.ouvert);
    }
}

// The desktop is asked which program shows a type once, never what the type of a file is (its
// name says it): ahead of time and in the background (the call returns while the question runs),
// so that the document opened later (a job's journal) waits for nothing; asked again only once the
// desktop's associations changed.
TEST_F(Systeme, TheDesktopIsAskedOnceATypeAheadOfTimeAndAgainOnlyOnceItsAssociationsChanged)
{
    ecrire(s("journal.Txt"), "texte");
    fixer("PATH", windows.path().toUtf8() + ':' + qgetenv("PATH"));
    const QDir d(windows.path());
    ASSERT_TRUE(d.mkpath(s("bureau/config")));
    fixer("XDG_CONFIG_HOME", d.filePath(s("bureau/config")).toUtf8());
    const QString associations = d.filePath(s("bureau/config/mimeapps.list"));
    const auto associer = [&associations](const QByteArray& lignes) {
        QFile f(associations);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Default Applications]\n" + lignes);
    };
    ASSERT_NO_FATAL_FAILURE(associer("text/plain=vora-lecteur.desktop\n"));
    const QString questions = windows.filePath(s("questions"));
    const QString porte = windows.filePath(s("porte"));
    fixer("VORA_TRACE", questions.toUtf8());
    fixer("VORA_PORTE", porte.toUtf8());
    // The desktop's stand-in: each question noted, answered from those associations once the gate
    // is open.
    script(s("xdg-mime"), "echo \"$*\" >> \"$VORA_TRACE\"\n"
                          "i=0\nwhile [ ! -e \"$VORA_PORTE\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                          "[ \"$1 $2\" = \"query default\" ] && sed -n \"s|^$3=||p\" \"$XDG_CONFIG_HOME/mimeapps.list\"\n"
                          "exit 0\n");
    script(s("xdg-open"), "exit 0\n");
    // The shared MIME database of the machine, as the program finds it (Qt looks again a few
    // seconds after a case that moved the data folders).
    QDeadlineTimer attente(30000);
    while (!QMimeDatabase().mimeTypeForName(s("text/plain")).isValid() && !attente.hasExpired())
        QThread::msleep(50);
    if (!QMimeDatabase().mimeTypeForName(s("text/plain")).isValid())
        GTEST_SKIP() << "no shared MIME database on this machine (shared-mime-info)";
    const auto lues = [&questions] {
        QFile f(questions);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    };

    xLIB_PreparerAppel(s("journal.Txt"), windows.path());
    EXPECT_FALSE(QFile::exists(porte)) << "returned only once the desktop answered";
    QDeadlineTimer limite(60000);
    while (lues().isEmpty() && !limite.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(lues(), QStringList{s("query default text/plain")});
    ASSERT_TRUE(QFile(porte).open(QIODevice::WriteOnly));
    for (int fois = 0; fois < 2; ++fois) {
        int32_t reponse = 0;
        EXPECT_TRUE(xLIB_AppelerObjet(s("journal.Txt"), windows.path(), [&reponse](int32_t r) { reponse = r; }));
        ASSERT_TRUE(attendreOuvreurs());
        EXPECT_EQ(reponse, 0);
    }
    EXPECT_EQ(lues(), QStringList{s("query default text/plain")}) << "asked once";

    // The user's desktop no longer has a program for plain text: asked again, and believed.
    ASSERT_NO_FATAL_FAILURE(associer(""));
    int32_t reponse = 0;
    EXPECT_FALSE(xLIB_AppelerObjet(s("journal.Txt"), windows.path(), [&reponse](int32_t r) { reponse = r; }));
    EXPECT_EQ(reponse, 31);
    EXPECT_EQ(lues(), (QStringList{s("query default text/plain"), s("query default text/plain")}));
}

TEST_F(Systeme, ExecuterPassesArgumentsWithoutAShell)
{
    const QString sortie = windows.filePath(s("args.txt"));
    const QString prog = script(s("prog.sh"), "for a in \"$@\"; do echo \"[$a]\"; done > \"$VORA_SORTIE\"\necho FIN >> \"$VORA_SORTIE\"\n");
    fixer("VORA_SORTIE", sortie.toUtf8());
    QString arguments = s("un \"deux mots\" ;touch_pwned $(id) `x` > f | y");
    const QVariant tache = LIB_Executer(prog, 1, arguments);
    EXPECT_GT(tache.toDouble(), 0);
    EXPECT_EQ(arguments, s(" un \"deux mots\" ;touch_pwned $(id) `x` > f | y"));
    EXPECT_EQ(attendreFichier(sortie), QByteArray("[un]\n[deux mots]\n[;touch_pwned]\n[$(id)]\n[`x`]\n[>]\n[f]\n[|]\n[y]\nFIN\n"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Systeme, ExecuterFailures)
{
    const QString absent = windows.filePath(s("absent.sh"));
    EXPECT_EQ(LIB_Executer(absent).toDouble(), 0);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, absent);
    EXPECT_EQ(boites.calls()[0].title, s("Erreur / Error"));

    // A file that is no program: the run time's error is shown with the program's name.
    boites.clear();
    const QString texte = ecrire(s("notes.txt"), "pas un programme");
    QFile::setPermissions(texte, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(LIB_Executer(texte).toDouble(), 0);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt,
              s("LIB_Executer (") + texte + s(")\r\n\r\nInvalid procedure call or argument (5)"));
    winapi::Err().clear();
}

TEST_F(Systeme, DoEventsRunsAtMostOnceASecond)
{
    QTime heure;
    const test::HorlogeScope horloge([&] { return QDateTime(QDate(2026, 3, 9), heure); });
    struct Etape { QTime heure; bool passe; };
    const Etape etapes[] = {
        {QTime(10, 0, 0), true},         // the first pass runs
        {QTime(10, 0, 0, 500), false},   // within the second
        {QTime(10, 0, 1), false},        // exactly one second is not more
        {QTime(10, 0, 1, 10), true},     // more than one second
        {QTime(10, 0, 1, 900), false},
        {QTime(9, 0, 0), true},          // the clock went back (midnight)
    };
    for (const Etape& e : etapes) {
        heure = e.heure;
        bool passe = false;
        QTimer::singleShot(0, QCoreApplication::instance(), [&] { passe = true; });
        LIB_DoEvents();
        EXPECT_EQ(passe, e.passe) << e.heure.toString("hh:mm:ss.zzz").toStdString();
        QCoreApplication::processEvents();   // the event left waiting runs here
    }
}

TEST_F(Systeme, AttendreLetsEventsRunUntilTheTimeHasPassed)
{
    QTime heure(10, 0, 0);
    int lectures = 0;
    const test::HorlogeScope horloge([&] {
        ++lectures;
        heure = heure.addMSecs(100);   // every reading of the clock is 0.1 second later
        return QDateTime(QDate(2026, 3, 9), heure);
    });
    int passes = 0;
    QTimer minuterie;
    QObject::connect(&minuterie, &QTimer::timeout, [&] { ++passes; });
    minuterie.start(0);
    LIB_Attendre(1.0f);
    EXPECT_EQ(lectures, 11);
    EXPECT_EQ(heure, QTime(10, 0, 1, 100));
    EXPECT_GE(passes, 1);

    // Midnight ends the wait early.
    heure = QTime(23, 59, 59, 700);
    lectures = 0;
    LIB_Attendre(5.0f);
    EXPECT_EQ(lectures, 3);   // 59.8 to start, 59.9, then 0.0 the next day
}
