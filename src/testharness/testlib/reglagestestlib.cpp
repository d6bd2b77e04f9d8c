// The test installation's settings of the main test form.
#include "testharness/testlib/reglagestestlib.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/textes.h"
#include "winapi/paths.h"


namespace vora::testlib {

namespace {

// Turns raw settings into values the test buttons can use, trimmed except for the login password.
// An empty setting is handled in one of three ways: a default path under the user's documents,
// another fallback such as the installation folder, or an empty string left to the caller, who can
// name the key with signalerReglageVide. Nothing is kept here, so each call asks xLIB_Reglage
// again.
QString reglage(const char* cle)
{
    return xLIB_Reglage(QString::fromLatin1(cle)).trimmed();
}

// The user's documents folder, with its separator.
QString documents()
{
    // The separator is needed because callers append relative defaults such as "VORA/BD/"
    // directly.
    return winapi::documentsDirectory() + u'/';
}

// A setting, or the given path of the user's documents when it is empty.
QString ouDocuments(const QString& cle, const char* defaut)
{
    // A setting made only of blanks counts as empty. A filled one is returned as it stands,
    // without the documents folder in front.
    const QString v = xLIB_Reglage(cle).trimmed();
    return v.isEmpty() ? documents() + QString::fromLatin1(defaut) : v;
}

// For keys written as literals; the QString form above serves keys put together at run time, as in
// dossierBouton.
QString ouDocuments(const char* cle, const char* defaut)
{
    return ouDocuments(QString::fromLatin1(cle), defaut);
}

} // namespace

QStringList listeBD()
{
    QStringList liste;
    for (const QString& e : reglage("TestLib.ListeBD").split(u'|', Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops only parts of length zero, so blank ones are dropped here: "a| |b"
        // gives "a" and "b".
        if (!e.trimmed().isEmpty())
            liste << e.trimmed();
    }
    // Callers thus get at least one location.
    if (liste.isEmpty())
        liste << documents() + QStringLiteral("VORA/BD/");
    return liste;
}

QString fichierConversion()
{
    const QString f = reglage("TestLib.FichierConversion");
    return f.isEmpty() ? documents() + QStringLiteral("Conversion.Txt") : f;
}

QString repertoireVersions() { return reglage("TestLib.RepertoireVersions"); }
QString codeOrganisme() { return reglage("TestLib.CodeOrganisme"); }

void signalerReglageVide(const QString& cle)
{
    LIB_Message(EntLib(4910) + LIB_SautLigne(2) + cle, 5);
}

// Both the reading in emplacementLock and a message about an empty setting can take the key from
// here, so that they name the same one.
QString cleLock(bool serveur)
{
    return serveur ? QStringLiteral("TestLib.Lock.Serveur") : QStringLiteral("TestLib.Lock.Pervasive");
}

QString cleLockAvec(bool serveur)
{
    return serveur ? QStringLiteral("TestLib.LockAvec.Serveur") : QStringLiteral("TestLib.LockAvec.Pervasive");
}

QString emplacementLock(bool serveur)
{
    return xLIB_Reglage(cleLock(serveur)).trimmed();
}

QString emplacementLockAvec(bool serveur)
{
    return xLIB_Reglage(cleLockAvec(serveur)).trimmed();
}

QString repertoireFinance() { return reglage("RepertoireDonneesFinance"); }
QString repertoireFileAttente() { return reglage("TestLib.FileAttente.Repertoire"); }
QString nomUsager2() { return reglage("TestLib.Usager2.Nom"); }
QString prenomUsager2() { return reglage("TestLib.Usager2.Prenom"); }

QString serveurADO() { return reglage("TestLib.ADO.Serveur"); }
QString catalogueADO() { return reglage("TestLib.ADO.Catalogue"); }
LoginADO loginADO()
{
    LoginADO l{reglage("TestLib.ADO.UsagerMaster"), {}, QStringLiteral("TestLib.ADO.UsagerMaster"),
               QStringLiteral("TestLib.ADO.MotDePasseMaster")};
    // User and password change source together, so the two are never mixed: with UsagerMaster
    // empty, MotDePasseMaster is ignored even when it is filled.
    if (l.usager.isEmpty()) {
        l.cleUsager = QStringLiteral("UsagerParDefautBD");
        l.cleMotDePasse = QStringLiteral("MotDePasseParDefautBD");
        l.usager = xLIB_Reglage(l.cleUsager).trimmed();
    }
    // A password keeps its blanks.
    l.motDePasse = xLIB_Reglage(l.cleMotDePasse);
    return l;
}

void signalerLoginIncomplet(const LoginADO& login)
{
    // The keys come from the login itself, so the message names the settings really read. After
    // the fallback, an empty user is reported as UsagerParDefautBD; when both values are empty,
    // the two keys share one message, and when neither is, none appears.
    QStringList vides;
    if (login.usager.isEmpty())
        vides << login.cleUsager;
    if (login.motDePasse.isEmpty())
        vides << login.cleMotDePasse;
    if (!vides.isEmpty())
        signalerReglageVide(vides.join(QStringLiteral(", ")));
}
QString emplacementADO() { return reglage("TestLib.ADO.Emplacement"); }

QString dossierBouton(const QString& bouton)
{
    // "Intro" reads TestLib.BD.Intro. Buttons whose setting is empty share the same default
    // folder.
    return ouDocuments(QStringLiteral("TestLib.BD.") + bouton, "VORA/BD/");
}

QString archiveZip() { return ouDocuments("TestLib.Zip.Archive", "VORA/Test.zip"); }
QString dossierZip() { return ouDocuments("TestLib.Zip.Dossier", "VORA/Zip/"); }
QString documentWord() { return ouDocuments("TestLib.Document", "VORA/Test.doc"); }
QString pageWeb() { return ouDocuments("TestLib.PageWeb", "VORA/Test.html"); }
QString pageAide() { return ouDocuments("TestLib.PageAide", "VORA/Aide.htm"); }
// The empty default makes the result the documents folder itself, with its separator.
QString dossierDir() { return ouDocuments("TestLib.DossierDir", ""); }
QString repertoireProgrammes()
{
    const QString v = reglage("TestLib.RepertoireProgrammes");
    return v.isEmpty() ? ctx().RepertoireInstallation : v;
}
QString pageReference() { return ouDocuments("TestLib.PageReference", "VORA/Reference.htm"); }
QString sourceUtilitaires() { return ouDocuments("TestLib.SourceUtilitaires", "VORA/Utilitaires.txt"); }

QString fichierProfil()
{
    const QString f = reglage("TestLib.FichierProfil");
    // Unlike the defaults of ouDocuments, this one gets no folder in front.
    return f.isEmpty() ? QStringLiteral("TestLib.ini") : f;
}

} // namespace vora::testlib
