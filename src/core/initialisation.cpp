// The library start-up, step by step.
#include "core/initialisation.h"

#include "core/langueqt.h"

#include "core/acces.h"
#include "core/aide.h"
#include "core/aideenligne.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "core/erreurssql.h"
#include "core/fichierpdf.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/installation.h"
#include "core/machine.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/reglages.h"
#include "core/souris.h"
#include "core/textes.h"
#include "gridprint/dialoguesGrilles.h"
#include "runtime/app.h"
#include "runtime/clock.h"
#include "winapi/machine.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

namespace vora {
namespace {

// Fills the shared context returned by ctx(), in an order where later steps read what earlier ones
// stored. LIB_Initialise settles the project code and the language first, then the folders and the
// help target, the catalogues and the title, and last the regional masks and today's date.
// xLIB_ChangerLangue repeats part of that work for a program already running. The user's own
// choices come from one section of an INI file, read through lireMenu.
const QString kFichierUsager = QStringLiteral("VORAUSR.INI");
const QString kSectionMenu = QStringLiteral("VORAMENU");

// The yes/no list of a language.
QString listeOuiNon(const QString& langue)
{
    // Each entry is padded to six characters in both languages, so the second one starts at offset
    // 6 whichever list is in use.
    return langue == u"FRA" ? QStringLiteral("Oui   Non   ") : QStringLiteral("Yes   No    ");
}

// The program's title from the long title, else the application's.
void titrer()
{
    ContexteLibrairie& c = ctx();
    // The fallback is written back to the context, so later readers of TitreLong see it as well as
    // the window title.
    if (c.TitreLong.trimmed().isEmpty())
        c.TitreLong = c.TitreApplication;
    rt::App().setTitle(QStringLiteral("VORA - ") + c.TitreLong);
}

QString lireMenu(const QString& cle, const QString& defaut)
{
    QString v;
    LIB_LireProfile(kSectionMenu, cle, defaut, v, kFichierUsager);
    return v;
}

// The help target: the online page, else an HTML page of the Aide folder, else a help file.
void choisirAide()
{
    ContexteLibrairie& c = ctx();
    if (c.AideEnLigne) {
        rt::App().helpFile.clear();
        const QString adresse = xLIB_Reglage(QStringLiteral("AdresseAideEnLigne"));
        // Without an address there is no page to open, whatever the query.
        c.CibleAide = adresse.isEmpty() ? QString() : adresse + xLIB_RequeteAideEnLigne();
        return;
    }
    // Emptied first, so that the target stays empty when none of the files tried below exists.
    c.CibleAide.clear();
    const QString& r = c.RepertoireApplication;
    const QString& code = c.CodeProjet;
    const bool anglais = c.LangueUsager == u"ENG";
    const QString l1 = anglais ? QStringLiteral("EN") : QStringLiteral("FR");
    const QString l2 = anglais ? QStringLiteral("FR") : QStringLiteral("EN");
    const QString s = anglais ? QStringLiteral("EN") : QString();
    auto page = [&](const QString& l) {
        return r + QStringLiteral("Aide/") + code + l + QLatin1Char('/') + code + l + QStringLiteral(".HTM");
    };
    // The user's language is tried first, then the other one. For code VORMNU in French:
    // Aide/VORMNUFR/VORMNUFR.HTM, then Aide/VORMNUEN/VORMNUEN.HTM, and after the loop VORMNU.HLP
    // (VORMNUEN.HLP in English).
    for (const QString& candidat : {page(l1), page(l2)}) {
        if (LIB_FichierExiste(candidat)) {
            c.CibleAide = candidat;
            rt::App().helpFile.clear();
            return;
        }
    }
    const QString fichierAide = r + code + s + QStringLiteral(".HLP");
    if (LIB_FichierExiste(fichierAide)) {
        // Names keep their spelling on disk: Linux does not find a file by its capitals.
        rt::App().helpFile = winapi::resolveCase(fichierAide);
        c.CibleAide = fichierAide;
    }
}

void lireRegionaux()
{
    ContexteLibrairie& c = ctx();
    c.LCIDUsager = winapi::userDefaultLcid();
    // The field keeps one character; the comparison below uses that character too.
    const QString decimal = winapi::localeInfo(winapi::LOCALE_SDECIMAL).left(1);
    // This is still the raw regional character; deduireMasques later reduces it to a comma or a
    // point.
    c.SeparateurDecimal = decimal;
    c.SeparateurMille = winapi::localeInfo(winapi::LOCALE_SMONTHOUSANDSEP);
    const QString monnaie = winapi::localeInfo(winapi::LOCALE_ICURRENCY);
    // Values 1 and 3 place the currency symbol after the amount, without and with a space, and
    // both give "1"; anything else gives "0".
    c.FormatMonetaire = (monnaie == u"1" || monnaie == u"3") ? QStringLiteral("1") : QStringLiteral("0");
    c.OrdreDate = winapi::localeInfo(winapi::LOCALE_IDATE);
    c.SeparateurHeure = winapi::localeInfo(winapi::LOCALE_STIME);
    c.SeparateurDate = winapi::localeInfo(winapi::LOCALE_SDATE);
    // Compared before the decimal separator is reduced to "," or ".".
    if (!decimal.isEmpty() && !c.SeparateurMille.isEmpty() && decimal == c.SeparateurMille) {
        LIB_Message(QStringLiteral("Ctrl Panel : SeparateurDecimal = SeparateurMille"), -2, QString(), 0);
        LIB_Fin();
    }
}

void deduireMasques()
{
    ContexteLibrairie& c = ctx();
    c.VersionExeEnErreur = false;
    c.MasqueHeure = QStringLiteral("99") + QString(c.SeparateurHeure).trimmed() + QStringLiteral("99");
    // Everything but a comma becomes a point, an empty separator included.
    if (QString(c.SeparateurDecimal) != u",")
        c.SeparateurDecimal = QStringLiteral(".");
    const QString ordre = c.OrdreDate;
    // The regional codes are 0 for month-day-year, 1 for day-month-year and 2 for year-month-day;
    // an unexpected value is read as 1.
    if (ordre != u"0" && ordre != u"1" && ordre != u"2")
        c.OrdreDate = QStringLiteral("1");
    const QString sep = c.SeparateurDate;
    // Only "-" and "/" are kept: a regional "." gives dates written with "-". This must precede
    // the mask, which is built from the corrected separator.
    if (sep != u"-" && sep != u"/")
        c.SeparateurDate = QStringLiteral("-");
    const QString d = c.SeparateurDate;
    // Order 2 with "-" gives 9999-99-99. Orders 0 and 1 share 99-99-9999, because the mask fixes
    // only the number of digits, not which pair is the month.
    c.MasqueDate = QString(c.OrdreDate) == u"2" ? QStringLiteral("9999") + d + QStringLiteral("99") + d + QStringLiteral("99")
                                               : QStringLiteral("99") + d + QStringLiteral("99") + d + QStringLiteral("9999");
}

// LIB_CBool of a switch that a person typed; a text it cannot read would stop the start-up
// with a run-time error, so it counts as the switch's default instead.
bool interrupteur(const QString& texte, bool defaut)
{
    try {
        return LIB_CBool(texte);
    } catch (const winapi::RuntimeError&) {
        return defaut;
    }
}

} // namespace

void xLIB_LireRegionaux()
{
    lireRegionaux();
    // Works on the separators and the date order that the call above has just stored, so the two
    // cannot be swapped.
    deduireMasques();
}

void xLIB_ChangerLangue(const QString& langue)
{
    ContexteLibrairie& c = ctx();
    // Asking for the current language costs nothing: no catalogue is reopened and the regional
    // values are not read again.
    if (c.LangueUsager == langue)
        return;
    c.LangueUsager = langue;
    xLIB_AppliquerLangueQt(langue);
    xLIB_LireRegionaux();
    c.ListeOuiNon = listeOuiNon(langue);
    LIB_RouvrirEntete();
    // Runs last so that the title is built from the long title as it stands once the catalogues
    // are reopened.
    titrer();
}

void xLIB_LireLangue()
{
    const QString langue = lireMenu(QStringLiteral("Langue"), QStringLiteral("FRA"));
    // The added star requires the end of a code to match: "FR" is looked up as "FR*", is not found
    // and becomes "FRA". The search is case-sensitive, so "eng" also becomes "FRA".
    ctx().LangueUsager = QStringLiteral("FRA*ENG*").contains(langue + QLatin1Char('*')) ? langue : QStringLiteral("FRA");
    xLIB_AppliquerLangueQt(ctx().LangueUsager);
}

QString xLIB_CodeApplication()
{
    QString nom = LIB_MajSansAccent(rt::App().exeName());
    // The replacement has the same length, so the rest of the name keeps its place: VORMEN32
    // becomes VORMNU32.
    if (nom.startsWith(QStringLiteral("VORMEN")))
        nom.replace(0, 6, QStringLiteral("VORMNU"));
    return nom;
}

void LIB_Initialise(const QString& cheminDev, const QString& baseLibrairie, const QString& baseApplication,
                    const QString& /*nonLu*/, int32_t noTitre, int32_t noTitreLong,
                    const QString& texteComplementaire, const QVariant& optionnel)
{
    ContexteLibrairie& c = ctx();

    // Only the type check uses this copy; its value plays no part in the rest of the start-up.
    QVariant huitieme = optionnel;
    xLIB_ValiderParametre(huitieme, winapi::vbBoolean, winapi::isMissing(optionnel), QVariant(false),
                          QStringLiteral("LIB_Initialise"));

    xLIB_ViderCatalogues();
    c.ModeDeveloppement = !cheminDev.isEmpty();
    // An empty text means on, and so does one that LIB_CBool cannot read.
    c.CatalogueEnMemoire = c.CatalogueEnMemoireTexte.isEmpty() ? true : interrupteur(c.CatalogueEnMemoireTexte, true);
    c.DialogueImpressionCommun = interrupteur(lireMenu(QStringLiteral("CommonDialogueImprimante"), QStringLiteral("-1")), true);
    c.JournalTransactions = true;
    c.InitFormEnCours = false;
    c.NbExclusions = 0;
    c.PortSMTP = 25;
    c.ArretApresMessage = false;
    InstallerDialoguesGrilles();

    // A development run of TESTLIB keeps the CodeProjet already in the context; any other run
    // takes the first six characters of the executable's name. The INI prefix, the module test,
    // the help file names and the fallback title all depend on it.
    if (!(c.ModeDeveloppement && rt::App().exeName() == u"TESTLIB"))
        c.CodeProjet = xLIB_CodeApplication().left(6);
    if (c.CodeProjet == u"VORMNU")
        c.PrefixeIni.clear();
    c.InstancePrecedente = rt::App().prevInstance();
    // With the closing star, a shorter code such as VORM does not match.
    c.ModuleSysteme = QStringLiteral("VORMNU*VORCON*VORADM*VORSQL*VORREC*").contains(c.CodeProjet + QLatin1Char('*'));
    c.IntroAffichee = false;

    // Must come before choisirAide, the yes/no list and the opening of the catalogues, which all
    // use LangueUsager.
    xLIB_LireLangue();
    // An empty setting passes the test in xLIB_LireLangue, since a lone star is found in its list,
    // and becomes "FRA" here.
    if (c.LangueUsager.isEmpty())
        c.LangueUsager = QStringLiteral("FRA");

    xLIB_RemplirTableAcces();

    c.VersionWindows = static_cast<float>(winapi::Val(xLIB_VersionWindows(c.NomWindows)));

    c.BDOuverte = false;
    xLIB_ViderPileSouris();
    xLIB_ViderPileAide();
    // Stays empty when no library catalogue is named; otherwise it is set once that catalogue is
    // open.
    c.FichierErreursSQL.clear();

    // A folder set by the program beforehand is kept. choisirAide joins file names straight onto
    // it, so it has to end with a separator.
    if (c.RepertoireApplication.isEmpty())
        c.RepertoireApplication = LIB_AjouterBarre(rt::App().path());
    // The line's shared folder (report libraries, installation file) is the library's own
    // installation unless the program names another.
    if (c.RepertoireInstallation.isEmpty())
        c.RepertoireInstallation = xLIB_RepertoireInstalle();

    choisirAide();

    // Read before titrer replaces the title. The text after the first "- " is kept, so "VORA -
    // Stock" gives "Stock"; a title without that mark is taken whole.
    const qsizetype tiret = rt::App().title().indexOf(QStringLiteral("- "));
    c.TitreApplication = tiret < 0 ? rt::App().title() : rt::App().title().mid(tiret + 2);
    if (c.TitreApplication.isEmpty())
        c.TitreApplication = c.CodeProjet;

    c.BaseCatalogueApplication = baseApplication;
    c.BaseCatalogueLibrairie = baseLibrairie;

    c.CouleurChamp = 0xFF0000;
    c.CouleurCle = 0x800000;
    c.CouleurEntete = 0;
    c.CouleurAvis = 255;
    // Both constants exceed the largest int32_t, hence the casts; they are stored as negative
    // numbers.
    c.CouleurFond = winapi::sysColor(5) == winapi::sysColor(20) ? static_cast<int32_t>(0x8000000F)
                                                                : static_cast<int32_t>(0x80000014);
    // Takes the first three of the base's last eight characters: a base ending in ABCDEFGH gives
    // ABCTAB01.
    c.CodeTable = baseApplication.right(8).left(3) + QStringLiteral("TAB01");
    c.ListeOuiNon = listeOuiNon(c.LangueUsager);
    // Kept as 16-bit values, as the catalogue numbers are.
    c.NoTitre = static_cast<int16_t>(noTitre);
    c.NoTitreLong = static_cast<int16_t>(noTitreLong);

    // Without an application base, NomLogiciel and TitreLong keep what the context already held.
    if (!baseApplication.isEmpty()) {
        c.NbTextesApplication = xLIB_OuvrirEntete(FichierCatalogueApplication(), c.BaseCatalogueApplication,
                                                  c.LangueUsager, c.PrefixeProduit);
        c.NomLogiciel = Entete(c.NoTitre);
        c.TitreLong = Entete(c.NoTitreLong);
    }
    if (!c.NomLogiciel.trimmed().isEmpty())
        c.TexteComplementaire = texteComplementaire;

    if (!baseLibrairie.isEmpty()) {
        c.NbTextesLibrairie = xLIB_OuvrirEntete(FichierCatalogueLibrairie(), c.BaseCatalogueLibrairie, c.LangueUsager,
                                                QStringLiteral("VOR"));
        const QString unix = winapi::toUnixSeparators(baseLibrairie);
        // A base of /opt/cat/LIB gives /opt/cat/LIBSSQL.ERR. With no slash, lastIndexOf returns
        // -1, the folder part is empty and the bare file name is used.
        c.FichierErreursSQL = unix.left(unix.lastIndexOf(u'/') + 1) + QStringLiteral("LIBSSQL.ERR");
        xLIB_ChargerErreursSQL(c.FichierErreursSQL);
    }

    // Needs both TitreLong from the catalogue and TitreApplication, its fallback, so it follows
    // both.
    titrer();

    xLIB_LireRegionaux();

    // The clock is read once, so year, month and day belong to the same date even if midnight
    // passes meanwhile. Zero padding keeps DateJour at eight characters: 4 March 2024 gives
    // 20240304.
    const QDate aujourdhui = rt::Now().date();
    c.AnneeJour = QString::number(aujourdhui.year()).rightJustified(4, u'0');
    c.MoisJour = QString::number(aujourdhui.month()).rightJustified(2, u'0');
    c.JourJour = QString::number(aujourdhui.day()).rightJustified(2, u'0');
    c.DateJour = QString(c.AnneeJour) + QString(c.MoisJour) + QString(c.JourJour);

    xLIB_VersionExe(c.VersionMajeure, c.VersionMineure, c.VersionRevision);

    c.TraceAppels = true;
    xLIB_InitMasquesNommes();
    xLIB_SupprimerImpressionsAbandonnees();
}

} // namespace vora
