// The settings of the test installation that the main test form reads (VORA.INI, section
// REGLAGES): the databases its buttons open, the upkeep journal, the test users and the
// SQL Server test login. Folders the old form held on a Windows drive default to folders of
// the user's own; the other values are empty until the installation sets them.
#pragma once

#include <QString>
#include <QStringList>

namespace vora::testlib {

// Says that a setting a button cannot work without is empty: a warning (kind 5) with the
// library's text 4910 and the key, so that the user knows what to fill in.
void signalerReglageVide(const QString& cle);

// TestLib.ListeBD: the locations of the "Base de données" list, separated by "|" (a location
// may hold ";"); empty means one folder, "VORA/BD/" of the user's documents.
QStringList listeBD();
// TestLib.FichierConversion: the upkeep jobs' journal; empty means "Conversion.Txt" of the
// user's documents (of the home when it has no documents folder).
QString fichierConversion();
// TestLib.RepertoireVersions: the version database of "Générer".
QString repertoireVersions();
// TestLib.CodeOrganisme: the organisation code put in CodeOrganisme at load (six characters).
QString codeOrganisme();

// The lock tests: TestLib.Lock.Serveur / .Pervasive (TesterLock) and TestLib.LockAvec.Serveur /
// .Pervasive (the two "Avec lock" buttons); the server locations are ";catalog;server".
QString emplacementLock(bool serveur);
QString emplacementLockAvec(bool serveur);
QString cleLock(bool serveur);
QString cleLockAvec(bool serveur);
// RepertoireDonneesFinance: the finance test database ("LockDansTans", "OLEDB API").
QString repertoireFinance();
// TestLib.FileAttente.Repertoire: the database the two stations share.
QString repertoireFileAttente();
// TestLib.Usager2.Nom and TestLib.Usager2.Prenom: the second test user of "Station 2".
QString nomUsager2();
QString prenomUsager2();

// The SQL Server tests: TestLib.ADO.Serveur, TestLib.ADO.Catalogue and TestLib.ADO.Emplacement
// (";catalog;server", "OLEDB CreerTable").
QString serveurADO();
QString catalogueADO();
QString emplacementADO();

// The login of the SQL Server tests' own connections: TestLib.ADO.UsagerMaster and
// TestLib.ADO.MotDePasseMaster; with the user empty, the installation's database login
// (UsagerParDefautBD and MotDePasseParDefautBD), the one every database opening uses. The
// password is never shown nor written.
struct LoginADO {
    QString usager;
    QString motDePasse;
    // The keys the two values come from.
    QString cleUsager;
    QString cleMotDePasse;
};
LoginADO loginADO();

// After a server connection that failed with a login missing a user or a password: names
// the empty key(s) of `login` as signalerReglageVide does.
void signalerLoginIncomplet(const LoginADO& login);

// The exercise buttons of "Général". TestLib.BD.<bouton>: the test data folder of one button
// (ChargerMenu, Dictionnaire, Intro, LibLire, MultiBD, Selection, TestControles, Transaction);
// empty means "VORA/BD/" of the user's documents.
QString dossierBouton(const QString& bouton);
// TestLib.Zip.Archive and TestLib.Zip.Dossier: the archive "Zip" writes and the folder whose
// files it takes ("VORA/Test.zip" and "VORA/Zip/" of the user's documents).
QString archiveZip();
QString dossierZip();
// TestLib.Document: the letter "Lien avec Word" opens ("VORA/Test.doc").
QString documentWord();
// TestLib.PageWeb: the page "Lib_AppelerObjet" opens ("VORA/Test.html").
QString pageWeb();
// TestLib.PageAide: the help page of "Lib_AfficheAide" ("VORA/Aide.htm").
QString pageAide();
// TestLib.DossierDir: the folder "LIB_Dir" lists (the user's documents).
QString dossierDir();
// TestLib.RepertoireProgrammes: the programs folder of "Multi BD"; empty means the installation
// folder in effect, so that the report libraries found there before stay found.
QString repertoireProgrammes();
// TestLib.PageReference and TestLib.SourceUtilitaires: the reference page and the source
// text that "Command33" opens ("VORA/Reference.htm" and "VORA/Utilitaires.txt").
QString pageReference();
QString sourceUtilitaires();
// TestLib.FichierProfil: the bare name of the settings file "EcireProfile" writes ("TestLib.ini").
QString fichierProfil();

} // namespace vora::testlib
