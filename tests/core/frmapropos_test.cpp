// The about box: its rows with and without a database (a real engine folder), the user read
// from ZUREDE01, the executable's entry, and the read-only text box.
#include "core/frmApropos.h"
#include "core/initialisation.h"
#include "core/intro.h"
#include "runtime/app.h"
#include "runtime/controls.h"
#include "support/core/logiciel.h"
#include "support/database/moteur.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <functional>
#include <optional>
#include <vector>

using namespace vora;

namespace {

// Drives the about box through LIB_AfficheIntro, LIB_AfficheTexte and xLIB_AfficheJournal and
// checks what it displayed. The box opens and closes inside those calls, so a hook set by the
// fixture copies its controls into vue while it is shown, then presses the close button; the tests
// check that copy once the call has returned. The rows are built from ctx(), so a test changes the
// context before it shows the box. A test that shows the box more than once resets vue in between,
// because the hook appends to the row lists.
QString s(const char* t) { return QString::fromUtf8(t); }

// What the box showed while it was open.
struct Vue {
    QString caption, logiciel, module;
    bool logicielVisible = false, texteVisible = false, infoVisible = false;
    // Position i is row i of the box. The hook only appends, so a second display without a reset
    // would leave twelve entries, with the old six still in front.
    QStringList entetes, infos;
    QString texte;
    // Where the text's scroll bar stood: at its top, at its end (-1 without a scroll bar).
    int defilement = -1, defilementMax = -1;
    // basFermer is the close button's top plus its height, so a test can check the space the form
    // leaves below that button.
    int32_t hauteur = 0, basFermer = 0;
    bool logo = false;
    // Counts the displays of the about box, which tells one display from none when the program
    // ends before the box opens.
    int fois = 0;
};

class Apropos : public MoteurReel {
protected:
    Vue vue;
    rt::FormShownHook avant;
    // Stands for the program's folder. It starts empty, so the module row has no file to describe
    // until a test writes one.
    QTemporaryDir programme;

    void SetUp() override
    {
        MoteurReel::SetUp();
        rt::App().setPath(programme.path());
        // Given without extension or capitals; the module row turns it into VORTEST.EXE.
        rt::App().setExeName(s("vortest"));
        ContexteLibrairie& c = ctx();
        c.NomWindows = s("Linux 6.1");
        c.CodeUsager = s("JTREMB");
        c.CodeOrganisme = s("ORG1");
        decrireLogicielPaie(c);
        c.VersionMoteurBD = s("8.5");
        c.TypeMoteurBD = s("Local");
        // A French-Canadian workstation: day-month-year with "-", blank thousands.
        c.OrdreDate = s("1");
        // With the day-first order, these settings turn 2 March 2026, 14:05:09 and 1234 bytes into
        // "02-03-2026 - 14:05, 1 234" in the module row; the seconds are not shown.
        c.SeparateurDate = s("-");
        c.MasqueDate = s("99-99-9999");
        c.SeparateurHeure = s(":");
        c.SeparateurDecimal = s(",");
        c.SeparateurMille = s(" ");
        // Setting a hook gives back the one it replaces, which TearDown needs. The lambda captures
        // this, so it must not stay installed after the fixture is gone.
        avant = rt::setFormShownHook([this](rt::Form& f) {
            // The hook receives a plain rt::Form, so the cast picks out the about box; another
            // form is neither counted nor closed here.
            auto* boite = qobject_cast<frmApropos*>(&f);
            if (!boite)
                return;
            ++vue.fois;
            vue.caption = boite->caption();
            vue.logiciel = boite->LblLogiciel->caption();
            vue.logicielVisible = boite->LblLogiciel->visible();
            vue.module = boite->lblModule->caption();
            vue.infoVisible = boite->picApropos->visible();
            vue.texteVisible = boite->Text1->visible();
            vue.texte = boite->Text1->text();
            // The scroll position belongs to the Qt widget behind Text1. If that widget is not a
            // QPlainTextEdit, both positions keep their -1.
            if (auto* zone = qobject_cast<QPlainTextEdit*>(boite->Text1->widget())) {
                vue.defilement = zone->verticalScrollBar()->value();
                vue.defilementMax = zone->verticalScrollBar()->maximum();
            }
            vue.hauteur = boite->height();
            vue.basFermer = boite->cmdFermer->top() + boite->cmdFermer->height();
            vue.logo = !boite->picLogo->picture().isNull();
            for (int16_t i = 0; i < frmApropos::kNbRangees; ++i) {
                vue.entetes << boite->lblEntete(i)->caption();
                vue.infos << boite->lblInfo(i)->caption();
            }
            // Checked at each display, whatever the test is about: the about box keeps this button
            // hidden.
            EXPECT_FALSE(boite->cmdEnvoyerAvora->visible());
            // Pressed last, because closing unloads the form and its controls must have been read
            // by then.
            boite->cmdFermer->press();
        });
    }

    void TearDown() override
    {
        // Put back before the base fixture is taken down, so a form shown from then on does not
        // reach this fixture's lambda.
        rt::setFormShownHook(avant);
        MoteurReel::TearDown();
    }

    // A database holding the users table with the rows given as "(values)".
    QString baseUsagers(const QStringList& rangees)
    {
        // The index on USAGER is unique, so each row given needs its own user code.
        QStringList sql = {s("CREATE TABLE ZUREDE01 USING 'ZUREDE01.MKD' (USAGER CHARACTER(8), PRENOM CHARACTER(20), "
                             "NOM CHARACTER(20), GROUPEUSAGER CHARACTER(8)) WITH INDEX (USAGER UNIQUE)")};
        // A row goes into the statement as it stands, so an apostrophe in a value must arrive
        // doubled: 'O''NEIL' stores O'NEIL.
        for (const QString& r : rangees)
            sql << s("INSERT INTO ZUREDE01 VALUES ") + r;
        return creerBase(s("usagers"), sql);
    }
};

TEST_F(Apropos, ShowsTheSoftwareAndItsRowsWithoutADatabase)
{
    LIB_AfficheIntro(true);
    EXPECT_EQ(vue.fois, 1);
    EXPECT_EQ(vue.caption, s("L285 VORA Gestion de la paie"));
    EXPECT_TRUE(vue.logo);
    EXPECT_TRUE(vue.logicielVisible);
    EXPECT_EQ(vue.logiciel, s("Paie 5.2   rév. 17"));
    EXPECT_EQ(vue.module, s("Gestion de la paie"));
    EXPECT_EQ(vue.entetes, (QStringList{s("L2211"), s("L2210"), s("L2209"), s("L470"), s("L544"), s("L469")}));
    ASSERT_EQ(vue.infos.size(), 6);
    EXPECT_EQ(vue.infos[0], s("Linux 6.1"));
    EXPECT_EQ(vue.infos[1], s("Pervasive SQL 8.5 Local"));
    EXPECT_EQ(vue.infos[2], s("VORTEST.EXE")); // no such file in the program's folder
    // No database has been opened in this test, so the folder row is empty and the user row holds
    // the code without a name.
    EXPECT_EQ(vue.infos[3], QString());
    EXPECT_EQ(vue.infos[4], s("JTREMB"));
    // Two blanks follow the organisation code and the comparison is exact, so trimming the row
    // would break this check.
    EXPECT_EQ(vue.infos[5], s("ORG1  "));
    EXPECT_EQ(frmApropos::instanceExistante(), nullptr); // unloaded once closed
}

TEST_F(Apropos, BeforeTheLibraryStartsOnlyTheSimpleRowsShow)
{
    // An empty title and a catalogue path made of blanks reproduce the state before start-up: the
    // software label hides, the module reads "Initialisation" and the module row stays empty.
    ctx().TitreApplication.clear();
    ctx().BaseCatalogueLibrairie = s("   ");
    ctx().LangueUsager = s("ENG");
    ctx().VersionMoteurBD = s("4.10");
    LIB_AfficheIntro(true);
    EXPECT_FALSE(vue.logicielVisible);
    EXPECT_EQ(vue.module, s("Initialisation"));
    EXPECT_EQ(vue.infos[1], s("Pervasive SQL 7 Local")); // engine 4 is Pervasive SQL 7
    EXPECT_EQ(vue.infos[2], QString());                  // the module row is not even named
}

TEST_F(Apropos, TheRevisionWordFollowsTheLanguage)
{
    // The same software reads "rév. 17" in French, so only the word before the number may change.
    ctx().LangueUsager = s("ENG");
    LIB_AfficheIntro(true);
    EXPECT_EQ(vue.logiciel, s("Paie 5.2   rev 17"));
}

TEST_F(Apropos, TheModuleRowGivesTheProgramsDateTimeAndSize)
{
    // Two files are needed: the first display describes vortest.exe, the one in development mode
    // describes vortest32.
    for (const char* nom : {"vortest.exe", "vortest32"}) {
        QFile f(QDir(programme.path()).filePath(s(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1234, 'x'));
        // Flushed before the time is set, since writing the buffered bytes later would move the
        // file's date to the present.
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)), QFileDevice::FileModificationTime));
    }
    LIB_AfficheIntro(true);
    EXPECT_EQ(vue.infos[2], s("VORTEST.EXE, 02-03-2026 - 14:05, 1 234 L2863"));

    // In development mode the name ends in "32"; a program built here has no extension.
    ctx().ModeDeveloppement = true;
    // Without this reset, infos[2] would still be the row of the first display.
    vue = {};
    LIB_AfficheIntro(true);
    // (Development mode reads the catalogue's development records, which this one lacks.)
    EXPECT_TRUE(vue.infos[2].startsWith(s("VORTEST32.EXE, 02-03-2026 - 14:05, 1 234 "))) << vue.infos[2].toStdString();
}

// The module row as a person of each language reads it, the regional values taken from the
// workstation's locale as the start-up takes them: "14 05" for a French-Canadian time was not.
TEST_F(Apropos, TheModuleRowReadsInTheWorkstationsLanguage)
{
    QFile f(QDir(programme.path()).filePath(s("vortest.exe")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    f.flush();
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(11, 27, 9)), QFileDevice::FileModificationTime));
    // The regional values as the program finds them: no setting of the tests' own.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> reglages;
    for (const char* nom : {"VORA_LOCALE_SDECIMAL", "VORA_LOCALE_SMONTHOUSANDSEP", "VORA_LOCALE_ICURRENCY",
                            "VORA_LOCALE_SDATE", "VORA_LOCALE_STIME", "VORA_LOCALE_IDATE"}) {
        // The optional keeps a variable that was not set apart from one set to an empty value, so
        // the end of the test restores only those that existed.
        reglages.emplace_back(nom, qEnvironmentVariableIsSet(nom) ? std::optional(qgetenv(nom)) : std::nullopt);
        qunsetenv(nom);
    }
    struct Cas { const char* locale; const char* rangee; };
    // A default-constructed QLocale is the current default, kept so that it can be set again after
    // the loop.
    const QLocale avant;
    // fr_CA writes the time as 11h27, en_US puts the month first, and the French rows separate
    // thousands with a no-break space (U+00A0), not the plain blank that SetUp sets.
    const Cas cas[] = {
        {"fr_CA", "VORTEST.EXE, 2026-12-15 - 11h27, 1\u00A0234 L2863"},
        {"fr_FR", "VORTEST.EXE, 15/12/2026 - 11:27, 1\u00A0234 L2863"},
        {"en_US", "VORTEST.EXE, 12/15/2026 - 11:27, 1,234 L2863"},
        {"de_DE", "VORTEST.EXE, 15-12-2026 - 11:27, 1.234 L2863"},   // only "-" and "/" separate dates
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.locale);
        // The order matters: the default locale first, then the call that reads the regional
        // values from it, then the display that uses them. The reading replaces the separators set
        // by SetUp.
        QLocale::setDefault(QLocale(s(c.locale)));
        xLIB_LireRegionaux();
        vue = {};
        LIB_AfficheIntro(true);
        // value(2) gives an empty string when there is no such row, so a box that did not show
        // fails the comparison instead of reading past the list.
        EXPECT_EQ(vue.infos.value(2), s(c.rangee));
    }
    // The default locale and the environment belong to the whole process, so both are restored for
    // the tests that follow.
    QLocale::setDefault(avant);
    for (const auto& [nom, valeur] : reglages)
        if (valeur)
            qputenv(nom, *valeur);
}

TEST_F(Apropos, WithADatabaseTheUserAndTheDatabaseFolderShow)
{
    // AUTRE is inserted first, so simply taking the first row would name the wrong person. The
    // blanks around Julie must be gone from the row shown.
    const QString dossier = baseUsagers({s("('AUTRE', 'Paul', 'Roy', 'GR2')"),
                                         s("('JTREMB', '  Julie ', 'Tremblay', 'ADMIN')")});
    ASSERT_EQ(ouvrir(s("Usagers"), dossier), 0);
    LIB_AfficheIntro(true);
    EXPECT_EQ(vue.infos[4], s("JTREMB : Julie Tremblay ( ADMIN )"));
    EXPECT_EQ(vue.infos[3], LIB_InfoBD(s("CHEMINDICTIONNAIRE")).toString().toLower());
    // Without this, the comparison above would also pass with both sides empty.
    EXPECT_FALSE(vue.infos[3].isEmpty());
    EXPECT_TRUE(textes().isEmpty());
}

TEST_F(Apropos, AUserCodeWithAnApostropheStaysAValue)
{
    const QString dossier = baseUsagers({s("('O''NEIL', 'Kate', 'O''Neil', 'GR1')"),
                                         s("('X', 'Autre', 'Usager', 'GR9')")});
    ASSERT_EQ(ouvrir(s("Usagers"), dossier), 0);
    ctx().CodeUsager = s("O'NEIL");
    LIB_AfficheIntro(true);
    EXPECT_EQ(vue.infos[4], s("O'NEIL : Kate O'Neil ( GR1 )"));
    // Pasted into a quoted condition, this code would become a second condition that other users
    // meet. Handled as a value it matches nobody, and the row must not name Kate O'Neil or the
    // user X.
    ctx().CodeUsager = s("X' OR USAGER <> '");
    vue = {};
    LIB_AfficheIntro(true);
    EXPECT_EQ(vue.infos[4], s("X' OR USAGER <> '")); // no such user: the code alone
}

TEST_F(Apropos, AUserMissingFromTheTableLeavesTheCode)
{
    const QString dossier = baseUsagers({s("('AUTRE', 'Paul', 'Roy', 'GR2')")});
    ASSERT_EQ(ouvrir(s("Usagers"), dossier), 0);
    LIB_AfficheIntro(true);
    // With no matching row, neither the colon nor the parentheses of the full form follow the
    // code.
    EXPECT_EQ(vue.infos[4], s("JTREMB"));
}

TEST_F(Apropos, ADatabaseWithoutItsLibraryRequestsDoesNotNameTheUser)
{
    const QString dossier = baseUsagers({s("('JTREMB', 'Julie', 'Tremblay', 'ADMIN')")});
    // The user does exist in the table, so the name can be absent only because of the reduced
    // opening.
    ASSERT_EQ(ouvrir(s("Usagers"), dossier, true), 0); // reduced opening
    LIB_AfficheIntro(true);
    EXPECT_EQ(vue.infos[4], s("JTREMB"));
    EXPECT_FALSE(vue.infos[3].isEmpty()); // the database row does not need them
}

TEST_F(Apropos, ALongTextShowsAloneWithScrollBars)
{
    QString texte;
    // Two hundred lines are more than the box can show at once, which the check of the scroll
    // range relies on.
    for (int i = 0; i < 200; ++i)
        texte += s("Ligne %1 d'un long texte\r\n").arg(i);
    LIB_AfficheTexte(texte, s("Journal"));
    EXPECT_EQ(vue.fois, 1);
    EXPECT_EQ(vue.caption, s("Journal"));
    EXPECT_FALSE(vue.infoVisible);
    EXPECT_TRUE(vue.texteVisible);
    EXPECT_EQ(vue.texte, texte);
    EXPECT_FALSE(vue.logo);
    // The form's height follows the close button: its bottom edge plus 600.
    EXPECT_EQ(vue.hauteur, vue.basFermer + 600);
    // A range above 0 shows that the text overflows; otherwise top and end would be the same
    // position and the next check would prove nothing.
    EXPECT_GT(vue.defilementMax, 0);
    EXPECT_EQ(vue.defilement, 0) << "its first lines in view";
    EXPECT_EQ(frmApropos::instanceExistante(), nullptr);
}

// A journal's result is written last: it shows in the same box with its last lines in view.
TEST_F(Apropos, AJournalShowsWithItsLastLinesInView)
{
    QString texte;
    for (int i = 0; i < 200; ++i)
        texte += s("Ligne %1 d'un long journal\r\n").arg(i);
    texte += s("Statut = 84");
    xLIB_AfficheJournal(texte, s("Journal"));
    EXPECT_EQ(vue.fois, 1);
    EXPECT_EQ(vue.texte, texte);
    EXPECT_FALSE(vue.infoVisible);
    EXPECT_GT(vue.defilementMax, 0);
    EXPECT_EQ(vue.defilement, vue.defilementMax) << "its last lines in view";
}

TEST_F(Apropos, AnArgumentThatIsNotABooleanEndsTheProgram)
{
    // The text "oui" is refused because of its type, and before any display, so the count stays at
    // 0.
    EXPECT_THROW(LIB_AfficheIntro(QVariant(s("oui"))), rt::ProgramEnded);
    EXPECT_EQ(vue.fois, 0);
}

} // namespace
