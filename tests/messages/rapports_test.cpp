// The report runner on its two roads: the external program (its one argument, the task row
// and the key Tache, nothing of them in development mode) and the report library (the
// record's bytes as the library received them, the switch, the text coming back, the open
// mode around the call, the journal line after 30 seconds, and each failure's message); on
// both, the report a person reads (the PDF's text through pdftotext, or the preview).
#include "basemenus.h"

#include "core/conversions.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/valeurs.h"
#include "external/bibliotheque.h"
#include "messages/rapports.h"
#include "platform/printer/pdf.h"
#include "print/libimpri.h"
#include "support/processes/usagers.h"
#include "support/catalogues.h"
#include "support/core/dialogues.h"
#include "runtime/form.h"
#include "winapi/codepage.h"
#include "winapi/profile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <functional>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using namespace vora;

namespace {

// Waits (at most ten seconds) for a file that another program writes.
QByteArray attendreFichier(const QString& chemin)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        QFile f(chemin);
        if (f.exists() && f.open(QIODevice::ReadOnly)) {
            const QByteArray octets = f.readAll();
            if (octets.endsWith('\n'))
                return octets;
        }
        QThread::msleep(20);
    }
    return {};
}

// Read and traverse for everyone, write for no one.
constexpr QFileDevice::Permissions lectureSeule = QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Whom the report program runs as in a test: root may write in a read-only folder, so a test
// run by root has it run as "nobody"; any other user is kept.
struct UsagerProgramme {
    bool trouve = false;
    bool autre = false; // not the test's own user
    uid_t uid = 0;
    gid_t gid = 0;
};

UsagerProgramme usagerProgramme()
{
    if (::geteuid() != 0)
        return {true, false, ::geteuid(), ::getegid()};
    const passwd* p = ::getpwnam("nobody");
    return p ? UsagerProgramme{true, true, p->pw_uid, p->pw_gid} : UsagerProgramme{};
}

int32_t dureeSimulee = 0;
std::function<void()> pendantAppel;

int32_t imprimerSimule(char*, int32_t, char*)
{
    if (pendantAppel)
        pendantAppel();
    return dureeSimulee;
}

} // namespace

class Rapports : public BaseMenus {
protected:
    // Every preview the library's report opens is counted and closed.
    int apercus = 0;
    std::optional<test::PendantAffichage> fermerApercus;
    // Where the report program and library record what they received, as the tests ask them.
    QString trace;

    void SetUp() override
    {
        BaseMenus::SetUp();
        xIMP_PauseEntrePages(0);
        fermerApercus.emplace([this](rt::Form&) { ++apercus; }, s("frmImp"));
        trace = racine.filePath(s("trace")) + u'/';
        ASSERT_TRUE(QDir().mkpath(trace));
        qputenv("VORA_TRACE_RAPPORTS", trace.toUtf8());
        dossierImpression(); // never the print engine's own folder, in the user's documents
    }

    void TearDown() override
    {
        qunsetenv("VORA_TRACE_RAPPORTS");
        fermerApercus.reset();
        xRAP_InstallerImprimerRapport(nullptr);
        pendantAppel = nullptr;
        BaseMenus::TearDown();
    }

    // The text of a PDF the report wrote (empty when there is none).
    static QString textePdf(const QString& chemin)
    {
        if (!QFile::exists(chemin))
            return {};
        return QString::fromUtf8(testpdf::poppler(s("pdftotext"), {s("-layout"), chemin, s("-")}).out);
    }

    // The print folder of the test's own.
    QString dossierImpression()
    {
        const QString impression = racine.filePath(s("impression")) + u'/';
        EXPECT_TRUE(QDir().mkpath(impression));
        ctx().RepertoireImpression = impression;
        return impression;
    }

    void executer(int16_t type, int32_t numero, QString& parametres, bool indicateur = true, rt::Form* form = nullptr)
    {
        RAP_ExecuterRapport(form, type, numero, parametres, indicateur);
    }

    QString arguments() const
    {
        return QString::fromUtf8(attendreFichier(trace + s("VORRAP32.ARG")));
    }

    static QString tache()
    {
        return winapi::getPrivateProfileString(s("VORAMENU"), s("Tache"), s("(aucune)"), s("VORAUSR.INI"));
    }

    // TACHE, LOGICIEL and PROJETDEV of the last task row of station 7.
    static QStringList derniereTache()
    {
        QStringList v(3);
        LIB_LireEnrSQL(s("SELECT TACHE, LOGICIEL, PROJETDEV FROM VORUSA04 WHERE NOSTATION = 7 ORDER BY VORUSA04_P"), v,
                       SQL_DERNIER);
        for (QString& t : v)
            t = t.trimmed();
        return v;
    }

    QByteArray recu() const
    {
        QFile f(trace + s("VORGRI32.REC"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Rapports, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Rapports, TheProgramGetsOneArgumentAndANewTask)
{
    ouvrirMenus(true);
    installerProgramme();
    ctx().NoStation = s("7");

    QString rien;
    executer(4, 12, rien);
    EXPECT_EQ(arguments(), s("VOR,4,12\n")) << "nothing after the number";
    EXPECT_EQ(tache(), s("1"));
    EXPECT_EQ(derniereTache(), (QStringList{s("1"), s("VOR"), s("VORRAP")}));
    EXPECT_TRUE(attendreFichier(ctx().RepertoireImpression + s("RAPVOR-4-12.TXT")).contains("Tache : 1\r\n"));

    QFile::remove(trace + s("VORRAP32.ARG"));
    QString extra = s(",du 1er au 31; rm -rf \"x\"");
    executer(4, 12, extra);
    EXPECT_EQ(arguments(), s("VOR,4,12,du 1er au 31; rm -rf \"x\"\n")) << "one argument, no shell";
    EXPECT_EQ(tache(), s("2"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The program reads the report from the database the runner left in VORAUSR.INI and writes
// it into the print folder named there; in development mode too (without a task).
TEST_P(Rapports, TheProgramWritesTheReportFromTheDatabaseInThePrintFolder)
{
    ouvrirMenus(true);
    installerProgramme();
    ctx().NoStation = s("7");
    const QString impression = racine.filePath(s("impression")) + u'/';
    ASSERT_TRUE(QDir().mkpath(impression));
    ctx().RepertoireImpression = impression;
    const QString menus = s("Menus :\r\n  PROJ ANGLAIS\r\n  PROJ RAPPORTS\r\n");
    for (const bool developpement : {true, false}) {
        SCOPED_TRACE(developpement ? "développement" : "exploitation");
        ctx().ModeDeveloppement = developpement;
        QFile::remove(impression + s("RAPVOR-4-12.TXT"));
        QFile::remove(trace + s("VORRAP32.LOG"));
        QString extra = s(",Région; $(x)");
        executer(4, 12, extra);
        QFile::remove(impression + s("RAPVOR-4-12.PDF"));
        const QByteArray rapport = attendreFichier(impression + s("RAPVOR-4-12.TXT"));
        // The PDF is printed after the text file: the program's end says it is complete.
        QElapsedTimer t;
        t.start();
        while (textePdf(impression + s("RAPVOR-4-12.PDF")).isEmpty() && t.elapsed() < 10000)
            QThread::msleep(50);
        const QString pdf = textePdf(impression + s("RAPVOR-4-12.PDF"));
        for (const char* ligne : {"Rapport 4,12 (VOR) : Ventes du mois", "Rapport global",
                                  "Parametres : ,Région; $(x)", "PROJ ANGLAIS", "PROJ RAPPORTS"})
            EXPECT_TRUE(pdf.contains(s(ligne))) << ligne << "\n" << pdf.toStdString();
        EXPECT_EQ(rapport, winapi::toWindows1252(s("Rapport 4,12 (VOR) : Ventes du mois\r\nRapport global\r\nTache : ")
                                                 + (developpement ? QString() : s("1")) + s("\r\nParametres : ,Région; $(x)\r\n")
                                                 + menus));
        const auto cle = [](const char* nom) {
            return winapi::getPrivateProfileString(s("VORAMENU"), s(nom), s("(aucune)"), s("VORAUSR.INI"));
        };
        EXPECT_EQ(cle("BD"), s("BASE"));
        EXPECT_EQ(cle("RepertoireImpression"), impression);
        EXPECT_EQ(cle("EmplacementBD").contains(u';'), serveur);
        // Its user is told where the PDF is, once it is there, as a print job tells.
        EXPECT_EQ(QString::fromUtf8(attendreFichier(trace + s("VORRAP32.LOG"))),
                  s("Information : Fichier PDF / PDF file : ") + impression + s("RAPVOR-4-12.PDF\n"));
    }
    EXPECT_FALSE(QFile::exists(ctx().RepertoireApplication + s("RAPVOR-4-12.TXT"))) << "only in the print folder";
}

// Run by hand with an argument it cannot take, the program writes nothing: a software code
// that is not a plain code could name a file outside the print folder.
TEST_P(Rapports, TheProgramRefusesAnArgumentItCannotTake)
{
    ouvrirMenus(true);
    installerProgramme();
    QString rien;
    executer(4, 12, rien);   // leaves the database and the print folder in VORAUSR.INI
    ASSERT_FALSE(attendreFichier(ctx().RepertoireImpression + s("RAPVOR-4-12.TXT")).isEmpty());
    for (const char* argument : {"../VOR,4,12", "VOR,4", "VOR,x,12", "VOR,4,"}) {
        SCOPED_TRACE(argument);
        QProcess p;
        p.start(ctx().RepertoireApplication + s("VORRAP32.EXE"), {s(argument)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
    }
    EXPECT_EQ(QDir(ctx().RepertoireImpression).entryList({s("RAP*.TXT")}), QStringList{s("RAPVOR-4-12.TXT")});
    EXPECT_FALSE(QFile::exists(racine.filePath(s("RAPVOR-4-12.TXT"))));
}

// Installed where its user may not write, the report program makes its report all the same,
// and neither it nor the report library writes anything beside itself or changes the caller's
// text: with the print folder named, and without (the print engine's own, in the documents
// folder). Root may write in a read-only folder: run by root, the test has the runner start the
// program as an unprivileged user (a launcher in front of it), to whom it opens what the
// program reads and writes; the files the program wrote are that user's.
TEST_P(Rapports, NothingIsWrittenBesideTheProgramOrTheLibrary)
{
    ouvrirMenus(true);
    const QString programmes = racine.filePath(s("programmes")) + u'/';
    ASSERT_TRUE(QDir().mkpath(programmes));
    ctx().RepertoireApplication = programmes;
    installerProgramme();
    installerBibliotheques();
    const QString installation = ctx().RepertoireInstallation;
    const QString maison = racine.filePath(s("maison"));
    ASSERT_TRUE(QDir().mkpath(maison));
    const UsagerProgramme usager = usagerProgramme();
    ASSERT_TRUE(usager.trouve);
    if (usager.autre) {
        // The program's user owns what its user owns outside the test, where runner and program
        // are one user: the print folders, the settings folder, the database it locks while
        // it reads, and the trace.
        ASSERT_TRUE(QFile::setPermissions(racine.path(), lectureSeule));
        for (const QString& dossier : {ctx().RepertoireImpression, maison, windows(), racine.filePath(s("BASE")), trace}) {
            QStringList siens{dossier};
            for (QDirIterator it(dossier, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                 QDirIterator::Subdirectories);
                 it.hasNext();)
                siens << it.next();
            for (const QString& chemin : siens) {
                if (QFileInfo::exists(chemin)) { // the server's database has no folder
                    ASSERT_EQ(::chown(QFile::encodeName(chemin).constData(), usager.uid, usager.gid), 0)
                        << chemin.toStdString();
                }
            }
        }
        const QString lanceur = racine.filePath(s("lanceur")) + u'/';
        ASSERT_TRUE(QDir().mkpath(lanceur));
        QFile script(lanceur + s("VORRAP32.EXE"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        const QString bibliotheques = test::librariesForEveryone();
        ASSERT_FALSE(bibliotheques.isEmpty());
        script.write(QStringLiteral("#!/bin/sh\nLD_LIBRARY_PATH='%4' exec setpriv --reuid=%1 --regid=%2 --clear-groups "
                                    "'%3VORRAP32.EXE' \"$@\"\n")
                         .arg(usager.uid)
                         .arg(usager.gid)
                         .arg(programmes, bibliotheques)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(lectureSeule));
        ctx().RepertoireApplication = lanceur;
    }
    const auto contenu = [](const QString& dossier) {
        return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList programmesAvant = contenu(programmes), installationAvant = contenu(installation);
    for (const QString& dossier : {programmes, installation})
        ASSERT_TRUE(QFile::setPermissions(dossier, lectureSeule));
    const auto rendre = qScopeGuard([&] {
        for (const QString& dossier : {programmes, installation})
            QFile::setPermissions(dossier, lectureSeule | QFileDevice::WriteOwner);
    });

    // The documents folder of a home of the test's own, for the print engine's folder.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", maison.toUtf8());
    qputenv("XDG_CONFIG_HOME", (maison + s("/.config")).toUtf8());
    const auto remettre = qScopeGuard([&] {
        qputenv("HOME", home);
        if (config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config);
    });
    const QString nomme = ctx().RepertoireImpression;
    QString annonces;
    // The home has no documents folder: it holds the print folder itself.
    for (const QString& impression : {nomme, maison + s("/VORA/Impressions/")}) {
        SCOPED_TRACE(impression.toStdString());
        ctx().RepertoireImpression = impression == nomme ? nomme : QString();
        QString extra = s(",période");
        executer(4, 12, extra); // the program's road
        QElapsedTimer t;
        t.start();
        while (textePdf(impression + s("RAPVOR-4-12.PDF")).isEmpty() && t.elapsed() < 10000)
            QThread::msleep(50);
        EXPECT_TRUE(textePdf(impression + s("RAPVOR-4-12.PDF")).contains(s("Parametres : ,période")));
        EXPECT_TRUE(attendreFichier(impression + s("RAPVOR-4-12.TXT")).startsWith("Rapport 4,12 (VOR)"));
        EXPECT_EQ(QFileInfo(impression + s("RAPVOR-4-12.PDF")).ownerId(), usager.uid) << "written by the program's user";
        annonces += s("Information : Fichier PDF / PDF file : ") + impression + s("RAPVOR-4-12.PDF\n");
        EXPECT_EQ(QString::fromUtf8(attendreFichier(trace + s("VORRAP32.LOG"))), annonces);
        // The library's road, into its PDF file (traced, the library would change the text).
        qunsetenv("VORA_TRACE_RAPPORTS");
        executer(5, 14, extra, false);
        qputenv("VORA_TRACE_RAPPORTS", trace.toUtf8());
        EXPECT_EQ(extra, s(",période")) << "the caller's text comes back as it went";
        EXPECT_TRUE(textePdf(impression + s("RAPVOR-5-14.PDF")).contains(s("Rapport 5,14 (VOR) : Budget")));
    }
    EXPECT_EQ(contenu(programmes), programmesAvant);
    EXPECT_EQ(contenu(installation), installationAvant);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A report that VORRAP20 gives to the program but VORRAP01 does not hold: the program's user
// gets the runner's failure message, the one the library's road gives, and no file is made.
TEST_P(Rapports, AReportTheProgramCannotMakeIsTheRunnersMessage)
{
    ouvrirMenus(true);
    installerProgramme();
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORRAP20 (LOGICIEL, TYPERAPPORT, NOSEQRAPP) VALUES ('VOR', 9, 99)"), false,
                          false, false),
              0);
    QString rien;
    executer(9, 99, rien);
    const QString journal = QString::fromUtf8(attendreFichier(trace + s("VORRAP32.LOG")));
    EXPECT_TRUE(journal.contains(s(" : RAP_ExecuterRapport : \r\n\r\nRapport 9,99 (VOR) introuvable (5)\n")))
        << journal.toStdString();

    QProcess p;
    p.start(ctx().RepertoireApplication + s("VORRAP32.EXE"), {s("VOR,9,99")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 4);
    EXPECT_TRUE(QDir(ctx().RepertoireImpression).isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// Started without the runner's keys, the program has no database to read: its user hears why,
// in the language of his settings; a database named there that does not open says why too.
TEST_P(Rapports, AProgramWithoutItsDatabaseSaysWhy)
{
    installerProgramme();
    const QString echec = s("Erreur d'exécution / Run-time error : RAP_ExecuterRapport : \r\n\r\n");
    const struct {
        const char* langue;
        const char* bd;
        QString message;
    } cas[] = {
        {"FRA", "",
         echec + s("Aucune base de données n'est nommée pour le programme de rapports : lancez le rapport par le menu "
                   "des rapports. (5)\n")},
        {"ENG", "", echec + s("No database is named for the report program: run the report from the report menu. (5)\n")},
        {"FRA", "ABSENTE",
         s("Erreur / Error ( LIBBD110 ) : LIB_OuvrirBD ( ABSENTE )\r\n\r\nBase de données inexistante / Database not found")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.langue + std::string(" ") + c.bd);
        for (const auto& [cle, valeur] : {std::pair{"Langue", c.langue}, std::pair{"BD", c.bd}})
            ASSERT_TRUE(winapi::writePrivateProfileString(s("VORAMENU"), s(cle), s(valeur), s("VORAUSR.INI")));
        ASSERT_TRUE(winapi::writePrivateProfileString(s("VORAMENU"), s("EmplacementBD"), racine.filePath(s("absente/")),
                                                      s("VORAUSR.INI")));
        QFile::remove(trace + s("VORRAP32.LOG"));
        QProcess p;
        p.start(ctx().RepertoireApplication + s("VORRAP32.EXE"), {s("VOR,4,12")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 3);
        const QString journal = QString::fromUtf8(attendreFichier(trace + s("VORRAP32.LOG")));
        EXPECT_TRUE(journal.startsWith(c.message)) << journal.toStdString();
    }
    EXPECT_TRUE(QDir(ctx().RepertoireImpression).isEmpty());
}

// A fatal error of the library ends the program with a failure, not with the code of a written
// report: here the catalogue of its user's language is missing beside it. Its user hears why.
TEST_P(Rapports, AFatalErrorOfTheLibraryEndsTheProgramWithAFailure)
{
    ouvrirMenus(true);
    installerProgramme();
    QString rien;
    executer(4, 12, rien); // leaves the database and the print folder in VORAUSR.INI
    ASSERT_FALSE(attendreFichier(ctx().RepertoireImpression + s("RAPVOR-4-12.TXT")).isEmpty());
    // Its last word: that program is done before the next starts.
    ASSERT_TRUE(attendreFichier(trace + s("VORRAP32.LOG")).startsWith("Information : Fichier PDF"));
    for (const char* langue : {"FRA", "ENG"}) {
        SCOPED_TRACE(langue);
        ASSERT_TRUE(winapi::writePrivateProfileString(s("VORAMENU"), s("Langue"), s(langue), s("VORAUSR.INI")));
        const QString catalogue = ctx().RepertoireApplication + s("Vuzuze50.") + s(langue);
        const QString ecarte = catalogue + s(".ecarte");
        ASSERT_TRUE(QFile::rename(catalogue, ecarte));
        QFile::remove(trace + s("VORRAP32.LOG"));
        QFile::remove(ctx().RepertoireImpression + s("RAPVOR-4-12.TXT"));
        QProcess p;
        p.start(ctx().RepertoireApplication + s("VORRAP32.EXE"), {s("VOR,4,12")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(attendreFichier(trace + s("VORRAP32.LOG"))),
                  s("Erreur / Error ( LIBUT110 ) : xLIB_OuvrirEntete : Invalid file name / Nom de fichier invalide")
                      + s("\r\n\r\n") + catalogue + u'\n');
        EXPECT_FALSE(QFile::exists(ctx().RepertoireImpression + s("RAPVOR-4-12.TXT")));
        ASSERT_TRUE(QFile::rename(ecarte, catalogue));
    }
}

// The settings file cannot be written (a folder holds its name): the program would read another
// run's database or none, so it is not started and no task is taken; after the settings' own
// message, one for each key at most, the user hears that the report did not start.
TEST_P(Rapports, ASettingsFileThatCannotBeWrittenStartsNoProgram)
{
    ouvrirMenus(true);
    installerProgramme();
    ctx().NoStation = s("7");
    const QString catalogues = racine.filePath(s("catalogues"));
    ASSERT_TRUE(QDir().mkpath(catalogues));
    test::chargerCatalogueLibrairieNumerote(catalogues);
    QFile::remove(windows() + s("/VORAUSR.INI"));
    ASSERT_TRUE(QDir().mkpath(windows() + s("/VORAUSR.INI")));
    QString rien;
    executer(4, 12, rien);
    ASSERT_EQ(boites.calls().size(), 2) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(boites.calls()[0].title.startsWith(s("Error / Erreur : LIB_EcrireProfile / ")));
    EXPECT_EQ(boites.calls()[1].prompt, s("RAP_ExecuterRapport : \r\n\r\nL4906 (5)"));
    EXPECT_EQ(LIB_CompterSQL(s("VORUSA04"), s("NOSTATION = 7")), 0);
    QThread::msleep(1000); // a program started would have written its arguments by now
    EXPECT_FALSE(QFile::exists(trace + s("VORRAP32.ARG")));
}

TEST_P(Rapports, InDevelopmentModeTheProgramStartsWithoutATask)
{
    ouvrirMenus(true);
    installerProgramme();
    ctx().NoStation = s("7");
    ctx().ModeDeveloppement = true;
    QString rien;
    executer(4, 12, rien);
    EXPECT_EQ(arguments(), s("VOR,4,12\n"));
    EXPECT_EQ(LIB_CompterSQL(s("VORUSA04"), s("NOSTATION = 7")), 0);
    EXPECT_EQ(tache(), s("(aucune)"));
}

TEST_P(Rapports, TheLibraryReceivesTheRecordByteForByte)
{
    ouvrirMenus(true);
    installerBibliotheques();
    installerProgramme();
    ContexteLibrairie& c = ctx();
    c.CodeUsager = s("ALIC");
    c.RepertoireRapports = racine.filePath(s("rapports"));
    c.NomOrganisme = s("Société ") + QString(52, u'x');
    rt::Form form(s("frmAppelant"));

    QString parametres = s(",période");
    executer(5, 14, parametres, false, &form); // VORRAP20 lists 4,12 only
    EXPECT_EQ(parametres, s(",PéRIODE")) << "what the library left in the text comes back";
    const QByteArray r = recu();
    ASSERT_EQ(r.size(), 204 + 4 + 8);
    EXPECT_EQ(qFromLittleEndian<int32_t>(r.constData()), form.hWnd());
    EXPECT_EQ(qFromLittleEndian<int16_t>(r.constData() + 4), LIB_CInt(LIB_ExporterBD().section(u',', 0, 0)));
    const QByteArray images = (c.RepertoireRapports + s("/images/")).toLocal8Bit();
    EXPECT_EQ(r.mid(6, 129), images + '\0' + QByteArray(128 - images.size(), ' '));
    EXPECT_EQ(r.mid(135, 5), QByteArray("ALIC\0", 5));
    EXPECT_EQ(r.mid(140, 4), QByteArray("VOR\0", 4));
    EXPECT_EQ(r.mid(144, 4), QByteArray("\x05\x00\x0E\x00", 4));
    EXPECT_EQ(r.mid(148, 51), winapi::toWindows1252(c.NomOrganisme.left(50)) + '\0') << "the first 50 characters";
    EXPECT_EQ(r.mid(199, 5), QByteArray(5, '\0')) << "padding, and language 0 for FRA";
    EXPECT_EQ(qFromLittleEndian<int32_t>(r.constData() + 204), -1) << "the switch's complement";
    EXPECT_EQ(r.mid(208), QByteArray(",p\xE9riode"));
    EXPECT_FALSE(QFile::exists(trace + s("VORRAP32.ARG"))) << "not the program's road";

    // An English user, with the English catalogue that the preview's captions come from.
    const QString catalogues = racine.filePath(s("catalogues"));
    ASSERT_TRUE(QDir().mkpath(catalogues));
    test::chargerCatalogueLibrairieNumerote(catalogues, s("ENG"));
    QString rien;
    executer(5, 14, rien, true);
    EXPECT_EQ(recu().mid(200, 2), QByteArray("\x01\x00", 2));
    EXPECT_EQ(qFromLittleEndian<int32_t>(recu().constData() + 204), 0);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The report library makes the report inside the program, through the session the record
// names: into its PDF file in the print folder (switch False), or in the preview (True).
TEST_P(Rapports, TheLibraryPrintsTheReportThroughTheSessionItIsGiven)
{
    ouvrirMenus();
    installerBibliotheques();
    const QString impression = dossierImpression();
    QString extra = s(",Région");
    executer(4, 12, extra, false);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    const QString pdf = textePdf(impression + s("RAPVOR-4-12.PDF"));
    for (const char* ligne : {"Rapport 4,12 (VOR) : Ventes du mois", "Rapport global", "Parametres : ,Région",
                              "PROJ ANGLAIS", "PROJ RAPPORTS"})
        EXPECT_TRUE(pdf.contains(s(ligne))) << ligne << "\n" << pdf.toStdString();
    EXPECT_EQ(apercus, 0);

    QString rien;
    executer(5, 14, rien, true);
    EXPECT_EQ(apercus, 1) << "the preview";
    EXPECT_FALSE(QFile::exists(impression + s("RAPVOR-5-14.PDF")));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Rapports, AReportTheLibraryCannotMakeIsAFailureWithItsReason)
{
    ouvrirMenus();
    installerBibliotheques();
    const QString impression = dossierImpression();
    QString rien;
    executer(9, 99, rien, false);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("RAP_ExecuterRapport : \r\n\r\nRapport 9,99 (VOR) introuvable (5)"));
    EXPECT_TRUE(QDir(impression).isEmpty());
    EXPECT_EQ(apercus, 0);
}

// The library's failures and the report program's own use of the library.
class RapportsBibliotheque : public Rapports {};
INSTANTIATE_TEST_SUITE_P(Moteurs, RapportsBibliotheque, ::testing::Values(Moteur::Pervasive), nomMoteur);

TEST_P(RapportsBibliotheque, EachFailureHasItsMessageAndNoCall)
{
    ouvrirMenus();
    struct Cas {
        const char* nom;
        std::function<void()> preparer;
        const char* message;
    };
    const Cas cas[] = {
        {"no library in the folder", [] {}, "RAP_ExecuterRapport : \r\n\r\nFile not found (53)"},
        {"the report library without the first one",
         [this] { installerBibliotheques(false, true); }, "RAP_ExecuterRapport : \r\n\r\nFile not found (53)"},
        {"no installation folder", [] { ctx().RepertoireInstallation.clear(); },
         "RAP_ExecuterRapport : Rép. Non valide"},
        {"a library that does not load",
         [this] {
             installerBibliotheques(true, false);
             QFile f(ctx().RepertoireInstallation + s("VORGRI32.DLL"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("pas une bibliothèque");
         },
         "RAP_ExecuterRapport : Rép. Non valide"},
        {"the report program's own project, libraries left alone",
         [this] {
             installerBibliotheques();
             ctx().CodeProjet = s("VORRAP");
         },
         "RAP_ExecuterRapport : \r\n\r\nFile not found (53)"},
    };
    for (const Cas& c : cas) {
        QDir(racine.filePath(s("inst"))).removeRecursively();
        ctx().RepertoireInstallation = racine.filePath(s("inst")) + u'/';
        ctx().CodeProjet = s("PROJ");
        boites.clear();
        c.preparer();
        QString rien;
        executer(4, 12, rien);
        ASSERT_EQ(boites.calls().size(), 1) << c.nom;
        EXPECT_EQ(boites.calls()[0].prompt, s(c.message)) << c.nom;
        EXPECT_TRUE(recu().isEmpty()) << c.nom;
    }
}

TEST_P(RapportsBibliotheque, TheReportProgramCallsTheLibraryItAlreadyHolds)
{
    ouvrirMenus();
    installerBibliotheques();
    ctx().CodeProjet = s("VORRAP");
    const ext::Bibliotheque tenue(ctx().RepertoireInstallation + s("VORGRI32.DLL"));
    ASSERT_TRUE(tenue.chargee());
    QString rien;
    executer(4, 12, rien);
    EXPECT_EQ(recu().size(), 208);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A report library the runner does not load (none in the installation folder, or the report
// program's own project, which loads none) is the one beside the program; one in the current
// folder is not looked for.
TEST_P(RapportsBibliotheque, ALibraryTheRunnerDoesNotLoadIsTheOneBesideTheProgram)
{
    ouvrirMenus();
    QTemporaryDir courant;
    const QString avant = QDir::currentPath();
    const auto remettre = qScopeGuard([&] { QDir::setCurrent(avant); });
    struct Cas {
        const char* nom;
        const char* projet;
        bool aCote;
        bool dansCourant;
        bool fait;
    };
    const Cas cas[] = {
        {"the report program's own project", "VORRAP", true, false, true},
        {"another project, none in the installation folder", "PROJ", true, false, true},
        {"only in the current folder", "VORRAP", false, true, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString aCote = ctx().RepertoireApplication + s("VORGRI32.DLL");
        const QString dansCourant = courant.filePath(s("VORGRI32.DLL"));
        QFile::remove(aCote);
        QFile::remove(dansCourant);
        QFile::remove(trace + s("VORGRI32.REC"));
        ASSERT_TRUE(QDir().mkpath(ctx().RepertoireApplication));
        if (c.aCote) {
            ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRI32"), aCote));
        }
        if (c.dansCourant) {
            ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRI32"), dansCourant));
        }
        ASSERT_TRUE(QDir::setCurrent(courant.path()));
        ctx().RepertoireInstallation = racine.filePath(s("vide")) + u'/';
        ASSERT_TRUE(QDir().mkpath(ctx().RepertoireInstallation));
        ctx().CodeProjet = s(c.projet);
        boites.clear();
        QString rien;
        executer(4, 12, rien);
        if (c.fait) {
            EXPECT_EQ(recu().size(), 208);
            EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(recu().isEmpty());
            ASSERT_EQ(boites.calls().size(), 1);
            EXPECT_EQ(boites.calls()[0].prompt, s("RAP_ExecuterRapport : \r\n\r\nFile not found (53)"));
        }
    }
}

TEST_P(RapportsBibliotheque, ASequenceNumberBeyondSixteenBitsRunsNothing)
{
    ouvrirMenus();
    installerBibliotheques();
    QString rien;
    executer(4, 70000, rien);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(s(" (6)")));
    EXPECT_TRUE(recu().isEmpty());
}

TEST_P(RapportsBibliotheque, AReadOnlyDatabaseIsWritableDuringTheCallOnly)
{
    ouvrirMenus(false, true);
    installerBibliotheques();
    xRAP_InstallerImprimerRapport(&imprimerSimule);
    int16_t pendant = -1;
    pendantAppel = [&] { pendant = MoteurReel::executer(s("INSERT INTO ZUREDE01 VALUES ('NEW', 'X')")); };
    QString rien;
    executer(4, 12, rien);
    EXPECT_EQ(pendant, 0);
    EXPECT_NE(MoteurReel::executer(s("INSERT INTO ZUREDE01 VALUES ('NEW2', 'X')")), 0) << "read-only again";
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(RapportsBibliotheque, AReportOfMoreThanThirtySecondsIsJournaled)
{
    ouvrirMenus();
    installerBibliotheques();
    xRAP_InstallerImprimerRapport(&imprimerSimule);
    QString rien;
    dureeSimulee = 30;
    executer(4, 12, rien);
    EXPECT_TRUE(journalDuJour().isEmpty() || !lignes(journalDuJour()).join(u'\n').contains(s("Rapport no.")));
    dureeSimulee = 31;
    executer(4, 12, rien);
    ASSERT_FALSE(journalDuJour().isEmpty());
    EXPECT_TRUE(lignes(journalDuJour()).join(u'\n').contains(s("Rapport no. 12 = 31 secondes")));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
