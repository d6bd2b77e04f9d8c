// LIB_Initialise from a fixture Windows folder with injected regional values.
#include "core/acces.h"
#include "core/aide.h"
#include "core/chiffrer.h"
#include "core/contexte.h"
#include "core/erreurssql.h"
#include "core/initialisation.h"
#include "core/masques.h"
#include "gridprint/frmParamImpBrsMan.h"
#include "gridprint/frmParamImpBrsSql.h"
#include "grids/clsBrowser.h"
#include "grids/clsBrowserMan.h"
#include "grids/frmLIBRecherche.h"
#include "runtime/app.h"
#include "support/core/environnement.h"
#include "support/runtime/horloge.h"
#include "support/grids/crochetsgrilles.h"

#include <QDir>

using namespace vora;

namespace {

// The tests run LIB_Initialise against a throwaway application folder and Windows folder, then
// compare the shared context, rt::App() and the recorded message boxes with expected values. SetUp
// lays out the catalogues, the settings file and the error file. A test then writes user settings
// with usager() or regional values with fixer(), and only after that calls initialiser(), because
// the start-up takes its inputs at that moment. Tests with a table of rows empty the context with
// reinitialiserContexte() before each row, so a value placed in the context itself must be set
// after that call.
QString s(const char* t) { return QString::fromUtf8(t); }

// dossierApp plays the folder of the running program, while a bare file name given to ecrire lands
// in the fixture's Windows folder. A full path, as used for the catalogues, goes where it says.
class Initialisation : public EnvironnementLibrairie {
protected:
    QTemporaryDir dossierApp;
    test::HorlogeScope horloge;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // The application code is derived from this name: upper case and cut to six characters, so
        // vorbat32 gives VORBAT.
        rt::App().setExeName(s("vorbat32"));
        rt::App().setPath(dossierApp.path());
        rt::App().setTitle(s("VORA - Gestion des lots"));
        rt::App().helpFile.clear();
        // The time is fixed because expectations repeat it: 20260309 in DateJour, and heure=143005
        // inside the online help address.
        horloge->regler([] { return QDateTime(QDate(2026, 3, 9), QTime(14, 30, 5)); });
        // The library catalogue that every start-up here opens, and an application catalogue.
        const QString lib = dossierApp.filePath(s("Vuzuze50"));
        // Numbered catalogues let a text show where it came from: entry 7 reads L7 in French and
        // E7 in English. The ten entries are the count expected in NbTextesLibrairie.
        ecrire(lib + s(".FRA"), test::catalogueNumerote(s("L"), 10));
        ecrire(lib + s(".ENG"), test::catalogueNumerote(s("E"), 10));
        // One record holds both languages of a text. Development mode reads this file, so
        // EntLib(1) then gives "Lots dév" and not L1.
        ecrire(lib + s(".ENT"), test::enregistrementsDev({{1, {s("Lots dév"), s("Dev batches")}}}, 10));
        const QString appli = dossierApp.filePath(s("vuzuze50"));
        // Texts 1 and 2 are the short and the long title; initialiser() passes these two numbers
        // to LIB_Initialise.
        ecrire(appli + s(".FRA"), test::catalogueBinaire({{1, s("Lots")}, {2, s("Gestion des lots")}}, 2));
        ecrire(appli + s(".ENG"), test::catalogueBinaire({{1, s("Batches")}, {2, s("Batch management")}}, 2));
        ecrire(s("VORA.INI"), "[REGLAGES]\r\nRepertoireCataloguesDeveloppement=" + dossierApp.path().toUtf8() + "\r\n");
        // The second line has no code and belongs to error 100, so two errors are expected, not
        // three. Code 200 is then found at entrees[2], because the entries count from 1.
        ecrire(dossierApp.filePath(s("LIBSSQL.ERR")), "100: Erreur cent\r\nsuite\r\n200: Erreur deux cents\r\n");
    }

    // The defaults give the plainest start-up: no development switch, no application catalogue,
    // and vbMissing for an eighth argument that the caller leaves out.
    void initialiser(const QString& dev = QString(), const QString& baseApp = QString(),
                     const QVariant& huitieme = winapi::vbMissing())
    {
        LIB_Initialise(dev, dossierApp.filePath(s("Vuzuze50")), baseApp, QString(), 1, 2, s("extra"), huitieme);
    }

    // Writes the user's settings file with its one section. The body must bring its own line ends,
    // and an empty body leaves a section without settings, which is how the defaults are tested.
    void usager(const QByteArray& corps) { ecrire(s("VORAUSR.INI"), "[VORAMENU]\r\n" + corps); }
};

} // namespace

// A start-up with an English user and an application catalogue. The titles depend on both: without
// the catalogue base they could not come from its texts, and without the language they would not
// be the English ones.
TEST_F(Initialisation, FillsTheContext)
{
    usager("Langue=ENG\r\nCommonDialogueImprimante=0\r\n");
    initialiser(QString(), dossierApp.filePath(s("vuzuze50")));
    const ContexteLibrairie& c = ctx();
    EXPECT_EQ(c.CodeProjet, s("VORBAT"));
    EXPECT_FALSE(c.ModuleSysteme);
    EXPECT_FALSE(c.ModeDeveloppement);
    EXPECT_EQ(c.LangueUsager, s("ENG"));
    // Each word fills six characters: "Yes" and three spaces, then "No" and four.
    EXPECT_EQ(c.ListeOuiNon.texte(), s("Yes   No    "));
    EXPECT_FALSE(c.DialogueImpressionCommun);
    EXPECT_TRUE(c.CatalogueEnMemoire);
    EXPECT_TRUE(c.JournalTransactions);
    EXPECT_TRUE(c.TraceAppels);
    EXPECT_EQ(c.PortSMTP, 25);
    EXPECT_EQ(c.RepertoireApplication, dossierApp.path() + s("/"));
    // This title is the part of the window title after the dash, so it stays French although the
    // user is English. The titles below come from the catalogue.
    EXPECT_EQ(c.TitreApplication, s("Gestion des lots"));
    // Titles from the application catalogue in the user's language.
    EXPECT_EQ(c.NomLogiciel, s("Batches"));
    EXPECT_EQ(c.TitreLong, s("Batch management"));
    EXPECT_EQ(rt::App().title(), s("VORA - Batch management"));
    EXPECT_EQ(c.TexteComplementaire, s("extra"));
    EXPECT_EQ(c.NbTextesApplication, 2);
    EXPECT_EQ(c.NbTextesLibrairie, 10);
    EXPECT_EQ(NbCataloguesEnMemoire(), 2);
    EXPECT_EQ(EntLib(7), s("E7"));
    EXPECT_EQ(ErreursSQL().nombre(), 2);
    EXPECT_EQ(ErreursSQL().entrees[2].code, 200);
    EXPECT_EQ(c.NoTitre, 1);
    EXPECT_EQ(c.NoTitreLong, 2);
    EXPECT_EQ(c.CodeTable.texte(), s("vuzTAB01"));
    EXPECT_EQ(c.FichierErreursSQL, dossierApp.path() + s("/LIBSSQL.ERR"));
    EXPECT_EQ(c.BaseCatalogueLibrairie, dossierApp.filePath(s("Vuzuze50")));
    EXPECT_EQ(c.DateJour.texte(), s("20260309"));
    EXPECT_EQ(c.AnneeJour.texte(), s("2026"));
    EXPECT_EQ(c.MoisJour.texte(), s("03"));
    EXPECT_EQ(c.JourJour.texte(), s("09"));
    EXPECT_EQ(c.VersionMajeure, QString::number(VORA_VERSION_MAJOR));
    EXPECT_EQ(c.VersionRevision, QString::number(VORA_VERSION_PATCH));
    EXPECT_FALSE(c.VersionExeEnErreur);
    EXPECT_EQ(c.CouleurChamp, 0xFF0000);
    EXPECT_EQ(c.CouleurCle, 0x800000);
    EXPECT_EQ(c.CouleurAvis, 255);
    // Both constants have their top bit set and do not fit a positive int32_t, so the cast gives
    // the negative value that the signed field holds.
    EXPECT_TRUE(c.CouleurFond == static_cast<int32_t>(0x8000000F) || c.CouleurFond == static_cast<int32_t>(0x80000014));
    EXPECT_FLOAT_EQ(c.VersionWindows, 5.1f);
    EXPECT_EQ(c.NomWindows, s("Windows XP"));
    // Regional values of the fixture: "," decimal, year-month-day with "-", ":" for times.
    EXPECT_EQ(c.SeparateurDecimal.texte(), s(","));
    EXPECT_EQ(c.SeparateurMille, s(" "));
    EXPECT_EQ(c.FormatMonetaire.texte(), s("1"));
    EXPECT_EQ(c.OrdreDate.texte(), s("2"));
    EXPECT_EQ(c.MasqueDate.texte(), s("9999-99-99"));
    EXPECT_EQ(c.MasqueHeure.texte(), s("99:99"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The code is the executable's name without accents, in upper case and cut to six characters: Élan
// gives ELAN, testlib gives TESTLI. vormen32 is an exception and gives VORMNU, and it alone loses
// the ini prefix here. The code already in the context is kept only when the name is exactly
// TESTLIB and the development switch is given; lower case, or no switch, falls back to the usual
// rule.
TEST_F(Initialisation, ApplicationCodeFromTheExecutable)
{
    struct Case { const char* exe; const char* dev; const char* hote; const char* code; bool systeme; bool prefixe; };
    const Case cases[] = {
        {"vormen32", "", "", "VORMNU", true, false},
        {"Élan", "", "", "ELAN", false, true},
        {"vorcon32", "", "", "VORCON", true, true},
        {"TESTLIB", "/dev", "VORHOT", "VORHOT", false, true},
        {"testlib", "/dev", "VORHOT", "TESTLI", false, true},
        {"TESTLIB", "", "VORHOT", "TESTLI", false, true},
        {"vorbat32", "/dev", "VORHOT", "VORBAT", false, true},
    };
    for (const Case& c : cases) {
        reinitialiserContexte();
        rt::App().setExeName(s(c.exe));
        // The host's code and prefix go in after the reset, which would wipe them, and before the
        // start-up, which reads them.
        ctx().CodeProjet = s(c.hote);
        ctx().PrefixeIni = s("PRE");
        initialiser(s(c.dev));
        EXPECT_EQ(ctx().CodeProjet, s(c.code)) << c.exe;
        EXPECT_EQ(ctx().ModuleSysteme, c.systeme) << c.exe;
        EXPECT_EQ(ctx().PrefixeIni.isEmpty(), !c.prefixe) << c.exe;
        EXPECT_EQ(ctx().ModeDeveloppement, *c.dev != 0) << c.exe;
    }
}

// Only the exact text ENG selects English; eng, EN and an empty value fall back to FRA. The
// printer dialog is on unless the setting reads as false, as Faux and 0 do.
TEST_F(Initialisation, LanguageAndPrinterDialogSettings)
{
    struct Case { const char* fichier; const char* langue; bool dialogue; };
    const Case cases[] = {
        {"", "FRA", true},
        {"Langue=ENG\r\n", "ENG", true},
        {"Langue=eng\r\n", "FRA", true},
        {"Langue=\r\n", "FRA", true},
        {"Langue=EN\r\n", "FRA", true},
        {"CommonDialogueImprimante=Faux\r\n", "FRA", false},
        {"CommonDialogueImprimante=1\r\n", "FRA", true},
        {"CommonDialogueImprimante=0\r\n", "FRA", false},
        {"CommonDialogueImprimante=Oui\r\n", "FRA", true},   // unreadable: the default, no crash
    };
    for (const Case& c : cases) {
        reinitialiserContexte();
        usager(c.fichier);
        initialiser();
        EXPECT_EQ(ctx().LangueUsager, s(c.langue)) << c.fichier;
        EXPECT_EQ(ctx().DialogueImpressionCommun, c.dialogue) << c.fichier;
        // The yes/no list must follow the language that was finally chosen, not the text in the
        // file: Langue=eng gives the French list.
        EXPECT_EQ(ctx().ListeOuiNon.texte(), ctx().LangueUsager == u"FRA" ? s("Oui   Non   ") : s("Yes   No    "));
    }
}

// The switch arrives as text in the context. FAUX and 0 turn the cache off, while an empty or
// unreadable text leaves it on.
TEST_F(Initialisation, CatalogueCacheSwitch)
{
    struct Case { const char* texte; bool attendu; };
    const Case cases[] = {{"", true}, {"FAUX", false}, {"0", false}, {"Vrai", true}, {"peut-être", true}};
    for (const Case& c : cases) {
        reinitialiserContexte();
        ctx().CatalogueEnMemoireTexte = s(c.texte);
        initialiser();
        EXPECT_EQ(ctx().CatalogueEnMemoire, c.attendu) << c.texte;
    }
}

// Regional values are cut down to the few that the library handles. A decimal separator other than
// the comma becomes a point, so ";" gives ".". Currency positions 2 and 3 are 0 and 1 with a
// space, and lose that space; "x" gives 0. An unknown or empty date order becomes 1, day first.
// The date mask follows the order and the separator: order 2 with "/" gives 9999/99/99. The last
// row has both separators empty and still starts.
TEST_F(Initialisation, RegionalValuesAreReduced)
{
    struct Case { const char* decimal; const char* mille; const char* monnaie; const char* ordre; const char* sepDate;
                  const char* sepHeure; const char* attDecimal; const char* attMonnaie; const char* attOrdre; const char* masque;
                  const char* masqueHeure; };
    const Case cases[] = {
        {";", " ", "0", "3", ".", ".", ".", "0", "1", "99-99-9999", "99.99"},
        {",", ".", "2", "0", "/", ":", ",", "0", "0", "99/99/9999", "99:99"},
        {".", ",", "3", "2", "/", ":", ".", "1", "2", "9999/99/99", "99:99"},
        {".", "", "1", "1", "-", ":", ".", "1", "1", "99-99-9999", "99:99"},
        {"", "", "x", "", "", ":", ".", "0", "1", "99-99-9999", "99:99"},
    };
    for (const Case& c : cases) {
        reinitialiserContexte();
        fixer("VORA_LOCALE_SDECIMAL", c.decimal);
        fixer("VORA_LOCALE_SMONTHOUSANDSEP", c.mille);
        fixer("VORA_LOCALE_ICURRENCY", c.monnaie);
        fixer("VORA_LOCALE_IDATE", c.ordre);
        fixer("VORA_LOCALE_SDATE", c.sepDate);
        fixer("VORA_LOCALE_STIME", c.sepHeure);
        initialiser();
        EXPECT_EQ(ctx().SeparateurDecimal.texte(), s(c.attDecimal)) << c.decimal;
        EXPECT_EQ(ctx().FormatMonetaire.texte(), s(c.attMonnaie)) << c.monnaie;
        EXPECT_EQ(ctx().OrdreDate.texte(), s(c.attOrdre)) << c.ordre;
        EXPECT_EQ(ctx().MasqueDate.texte(), s(c.masque)) << c.sepDate;
        EXPECT_EQ(ctx().MasqueHeure.texte(), s(c.masqueHeure)) << c.sepHeure;
    }
    // The boxes add up over the rows, so this one check covers them all.
    EXPECT_TRUE(boites.calls().isEmpty());
}

// Equal decimal and thousands separators would make a number such as 1.234 ambiguous, so the
// start-up shows one message and ends the program, which the tests see as rt::ProgramEnded.
TEST_F(Initialisation, EqualSeparatorsEndTheProgram)
{
    fixer("VORA_LOCALE_SDECIMAL", ".");
    fixer("VORA_LOCALE_SMONTHOUSANDSEP", ".");
    EXPECT_THROW(initialiser(), rt::ProgramEnded);
    // The count is asserted first because the next lines index the list.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("Ctrl Panel : SeparateurDecimal = SeparateurMille"));
    EXPECT_EQ(boites.calls()[0].title, s("Erreur / Error ( LIBUT110 )"));
}

// The eighth argument may be left out or be a Boolean. Another type ends the program with a
// message that names the type received. The single box counted below also shows that the accepted
// call showed none.
TEST_F(Initialisation, EighthArgumentMustBeBoolean)
{
    EXPECT_NO_THROW(initialiser(QString(), QString(), QVariant(true)));
    EXPECT_THROW(initialiser(QString(), QString(), QVariant(s("oui"))), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("String au lieu de Boolean"));
    EXPECT_EQ(boites.calls()[0].title, s("LIB_Initialise : Paramètre non valide"));
}

// Only the first dash cuts the title, so "VORA - Paie - Lots" keeps "Paie - Lots". A title without
// a dash is kept whole, and when nothing remains the application code VORBAT takes its place.
TEST_F(Initialisation, TitleAfterTheFirstDash)
{
    struct Case { const char* titre; const char* attendu; };
    const Case cases[] = {{"VORA - Paie - Lots", "Paie - Lots"}, {"Paie", "Paie"}, {"", "VORBAT"}, {"VORA - ", "VORBAT"}};
    for (const Case& c : cases) {
        reinitialiserContexte();
        // Set again for each row, because the start-up rewrites the title with its prefix.
        rt::App().setTitle(s(c.titre));
        initialiser();
        EXPECT_EQ(ctx().TitreApplication, s(c.attendu)) << c.titre;
        EXPECT_EQ(rt::App().title(), s("VORA - ") + s(c.attendu));
    }
}

// The text is the hexadecimal result of GetVersion: the lowest byte is the major number and the
// next one the minor. 0A280105 ends in 01 05, so 5.1; C0005A04 ends in 5A 04, and 5A is 90, so
// 4.90. The top bit marks the Windows 95 family, which is what separates 05650004 (NT) from
// C3B60004 (95), both 4.0. A version without a known name gives plain "Windows".
TEST_F(Initialisation, WindowsVersions)
{
    struct Case { const char* getVersion; float version; const char* nom; };
    const Case cases[] = {
        {"0A280105", 5.1f, "Windows XP"}, {"08930005", 5.0f, "Windows 2000"}, {"05650004", 4.0f, "Windows NT"},
        {"C0000A04", 4.1f, "Windows 98"}, {"C0005A04", 4.9f, "Windows ME"}, {"C3B60004", 4.0f, "Windows 95"},
        {"23F00206", 6.2f, "Windows"},
    };
    for (const Case& c : cases) {
        reinitialiserContexte();
        fixer("VORA_WINDOWS_VERSION", c.getVersion);
        initialiser();
        EXPECT_FLOAT_EQ(ctx().VersionWindows, c.version) << c.getVersion;
        EXPECT_EQ(ctx().NomWindows, s(c.nom)) << c.getVersion;
    }
}

// The HTM page in the user's language comes first, then the HTM page in the other language, then a
// HLP file. English prefers VORBATEN.HLP, but a French user is not given that file. An HTM target
// empties App's helpFile, a HLP target is stored there under its name as found on disk
// (vorbat.hlp), and no target leaves helpFile as it was.
TEST_F(Initialisation, HelpTargetByLanguage)
{
    const QString r = dossierApp.path() + QLatin1Char('/');
    QDir(r).mkpath(s("Aide/VORBATFR"));
    QDir(r).mkpath(s("Aide/VORBATEN"));
    struct Case { const char* langue; QStringList fichiers; QString cible; QString aide; };
    const Case cases[] = {
        {"ENG", {"Aide/VORBATEN/VORBATEN.HTM", "Aide/VORBATFR/VORBATFR.HTM"}, r + s("Aide/VORBATEN/VORBATEN.HTM"), ""},
        {"ENG", {"Aide/VORBATFR/VORBATFR.HTM"}, r + s("Aide/VORBATFR/VORBATFR.HTM"), ""},
        {"ENG", {"VORBATEN.HLP", "VORBAT.HLP"}, r + s("VORBATEN.HLP"), r + s("VORBATEN.HLP")},
        {"FRA", {"Aide/VORBATFR/VORBATFR.HTM", "Aide/VORBATEN/VORBATEN.HTM"}, r + s("Aide/VORBATFR/VORBATFR.HTM"), ""},
        {"FRA", {"Aide/VORBATEN/VORBATEN.HTM"}, r + s("Aide/VORBATEN/VORBATEN.HTM"), ""},
        {"FRA", {"vorbat.hlp"}, r + s("VORBAT.HLP"), r + s("vorbat.hlp")},
        {"FRA", {"VORBATEN.HLP"}, QString(), ""},
        {"FRA", {}, QString(), ""},
    };
    for (const Case& c : cases) {
        reinitialiserContexte();
        // Removed and made again so that a page from the row before cannot be found.
        QDir(r + s("Aide/VORBATFR")).removeRecursively();
        QDir(r + s("Aide/VORBATEN")).removeRecursively();
        QDir(r).mkpath(s("Aide/VORBATFR"));
        QDir(r).mkpath(s("Aide/VORBATEN"));
        // Old HLP files must go too. The name test ignores case because the two catalogue sets
        // start with Vuzuze50 and vuzuze50.
        for (const QString& n : QDir(r).entryList(QDir::Files))
            if (!n.startsWith(s("Vuzuze50"), Qt::CaseInsensitive))   // the catalogues stay
                QFile::remove(r + n);
        for (const QString& f : c.fichiers)
            ecrire(r + f, "");
        usager(QByteArray("Langue=") + c.langue + "\r\n");
        // A known old value tells "left alone" from "emptied"; with an empty one, both would look
        // the same.
        rt::App().helpFile = s("ancien.hlp");
        initialiser();
        EXPECT_EQ(ctx().CibleAide, c.cible) << c.langue << " " << c.fichiers.join(u',').toStdString();
        EXPECT_EQ(rt::App().helpFile, c.cible.isEmpty() ? s("ancien.hlp") : c.aide) << c.langue;
    }
}

// With online help on but not configured, helpFile is emptied, unlike the local search, which
// leaves it alone when it finds nothing. Once configured, the target is the address followed by
// the encrypted parameters in Base64.
TEST_F(Initialisation, OnlineHelpFromSettings)
{
    ctx().AideEnLigne = true;
    rt::App().helpFile = s("ancien.hlp");
    initialiser();
    EXPECT_EQ(ctx().CibleAide, QString());   // nothing configured: no target
    EXPECT_EQ(rt::App().helpFile, QString());

    ecrire(s("VORA.INI"), "[REGLAGES]\r\nAdresseAideEnLigne=https://aide.example/racine/aidevora.asp?\r\n"
                          "MotAideEnLigne=abcdefghij\r\nCleAideEnLigne=cle123456\r\n");
    usager("Langue=ENG\r\n");
    reinitialiserContexte();
    // The reset cleared this flag, so it is set a second time.
    ctx().AideEnLigne = true;
    initialiser();
    const QString prefixe = s("https://aide.example/racine/aidevora.asp?");
    ASSERT_TRUE(ctx().CibleAide.startsWith(prefixe));
    const QByteArray chiffre = QByteArray::fromBase64(ctx().CibleAide.mid(prefixe.size()).toLatin1());
    // RC4 is its own inverse: running it again with the same key gives back the plain text.
    // Project and language appear in lower case, and the date and time are those of the fixed
    // clock.
    EXPECT_EQ(xLIB_RC4(chiffre, "cle123456"), QByteArray("projet=vorbat&langue=eng&motpasse=abcdefghij&date=20260309&heure=143005"));
}

// In AccesFonction the first digit is the level and the rest the function number: 0010 gives
// function 10 level 0, 1020 gives function 20 level 1. Functions not listed get 2, up to 29999.
// Fonction is then ignored, or t[0] would be 1. When AccesFonction is blank, Fonction counts by
// position from 0, and the functions after its end get 0.
TEST_F(Initialisation, AccessTableSources)
{
    usager("AccesFonction=0010,1020\r\nFonction=1,1,1\r\n");
    initialiser();
    const auto& t = ctx().TableAccesFonctions;
    EXPECT_EQ(t[10], 0);
    EXPECT_EQ(t[20], 1);
    EXPECT_EQ(t[0], 2);
    EXPECT_EQ(t[29999], 2);
    EXPECT_EQ(t[30000], 0);

    reinitialiserContexte();
    usager("AccesFonction=  \r\nFonction=0,0,2\r\n");
    initialiser();
    EXPECT_EQ(ctx().TableAccesFonctions[0], 0);
    EXPECT_EQ(ctx().TableAccesFonctions[1], 0);
    EXPECT_EQ(ctx().TableAccesFonctions[2], 2);
    EXPECT_EQ(ctx().TableAccesFonctions[3], 0);
    EXPECT_TRUE(boites.calls().isEmpty());
}

// Three entries are refused, with one message each: number 30001 lies past the last index,
// 99999999999 does not fit 32 bits, and -1 is negative. The refusals do not stop the reading, so
// 15 still gives function 5 level 1.
TEST_F(Initialisation, AccessTableRefusesNumbersOutOfBounds)
{
    usager("AccesFonction=230001,199999999999,2-1,15\r\n");
    initialiser();
    EXPECT_EQ(ctx().TableAccesFonctions[5], 1);
    EXPECT_EQ(ctx().TableAccesFonctions[30000], 0);
    EXPECT_EQ(boites.calls().size(), 3);
}

// The 25000 levels repeat 0, 1, 2 and are written in lines of 10000, so the file has lines of
// 10000, 10000 and 5000 characters and three line ends. Reading joins them again. At start-up the
// character at position n is the level of function n: 24998 % 3 is 2, and 25000, just past the
// end, stays 0.
TEST_F(Initialisation, DevelopmentAccessFile)
{
    QString texte;
    for (int k = 0; k < 25000; ++k)
        texte += QChar(u'0' + k % 3);
    // A copy is passed because the parameter is also the output when reading, and texte is needed
    // intact for the comparison.
    QString ecrit = texte;
    ASSERT_TRUE(xLIB_FichierAccesDev(ecrit, 1));
    const QByteArray octets = lire(windows.filePath(s("DEVACCES.FIC")));
    EXPECT_EQ(octets.count("\r\n"), 3);
    EXPECT_EQ(octets.indexOf("\r\n"), 10000);
    QString relu;
    ASSERT_TRUE(xLIB_FichierAccesDev(relu, 0));
    EXPECT_EQ(relu, texte);

    initialiser(s("/dev"));
    EXPECT_EQ(EntLib(1), s("Lots dév"));   // development mode reads the record file
    EXPECT_EQ(ctx().TableAccesFonctions[0], 0);
    EXPECT_EQ(ctx().TableAccesFonctions[1], 1);
    EXPECT_EQ(ctx().TableAccesFonctions[24998], 24998 % 3);
    EXPECT_EQ(ctx().TableAccesFonctions[25000], 0);

    QFile::remove(windows.filePath(s("DEVACCES.FIC")));
    // The context is not reset here, so the table is filled with a value that no file gives; a 0
    // afterwards can only come from the start-up.
    ctx().TableAccesFonctions.fill(7);
    initialiser(s("/dev"));
    EXPECT_EQ(ctx().TableAccesFonctions[1], 0);   // no file: full access
}

// LIB_Masque with two arguments registers a mask and with one looks it up. The start-up empties
// the register before adding the library's own names.
TEST_F(Initialisation, RegistersTheLibrarysNamedMasksAfresh)
{
    LIB_Masque(s("AUTRE"), s("###"));
    initialiser();
    EXPECT_EQ(LIB_Masque(s("TELEPHONE")).Masque, s("###-###-####"));
    EXPECT_TRUE(LIB_Masque(s("TELEPHONE")).GaucheADroite);
    EXPECT_EQ(LIB_Masque(s("CODEPOSTAL")).Masque, s(">?#? #?#"));
    EXPECT_EQ(LIB_Masque(s("NAS")).Masque, s("### ### ###"));
    // A name registered before start-up is gone.
    EXPECT_TRUE(LIB_Masque(s("AUTRE")).Masque.isEmpty());
}

TEST_F(Initialisation, EmptiesTheHelpFileStack)
{
    LIB_Aide(s("premier.htm"));
    LIB_Aide(s("second.htm"));
    ASSERT_EQ(xLIB_NbFichiersAide(), 2);
    initialiser();
    EXPECT_EQ(xLIB_NbFichiersAide(), 0);
}

// Any program on the library, not only the test program, gets the grids' search and print
// dialogs from the start-up; a program that wants its own sets them after it.
TEST_F(Initialisation, TheStartUpGivesTheGridsTheirSearchAndPrintDialogs)
{
    const test::CrochetsGrilles crochets;
    // The hooks are shared by all grids and may already be set, so they are cleared first;
    // otherwise the checks would pass without the start-up doing anything.
    clsBrowser::DialogueRecherche() = nullptr;
    clsBrowser::DerniereRecherche() = nullptr;
    clsBrowser::DialogueImpression() = nullptr;
    clsBrowserMan::DialogueImpression() = nullptr;

    initialiser();
    EXPECT_TRUE(test::tient(clsBrowser::DialogueRecherche(), &frmLIBRecherche::ShowForm));
    EXPECT_TRUE(test::tient(clsBrowser::DerniereRecherche(), &frmLIBRecherche::DerniereREQ));
    EXPECT_TRUE(test::tient(clsBrowser::DialogueImpression(), &frmParamImpBrsSql::ImprimerGrilleDe));
    EXPECT_TRUE(test::tient(clsBrowserMan::DialogueImpression(), &frmParamImpBrsMan::ImprimerGrilleDe));

    int imprimees = 0;
    // Set after the start-up, which would replace it. The function holds a reference to the local
    // counter, so it must not be called once this test has ended.
    clsBrowserMan::DialogueImpression() = [&](clsBrowserMan&) { ++imprimees; };
    clsBrowserMan grille;
    grille.ImprimerGrille();
    EXPECT_EQ(imprimees, 1) << "the program's own dialog";
}
