// The settings of the test installation that the main test form reads (VORA.INI, section
// REGLAGES): the databases its buttons open, the upkeep journal, the test users and the
// SQL Server test login. Folders the old form held on a Windows drive default to folders of
// the user's own; the other values are empty until the installation sets them.
#pragma once

#include <QString>
#include <QStringList>

namespace vora::testlib {

// TestLib.ListeBD: the locations of the "Base de données" list, separated by "|" (a location
// may hold ";"); empty means one folder, "VORA/BD/" of the user's documents.
QStringList listeBD();
// TestLib.FichierConversion: the upkeep jobs' journal; empty means "Conversion.Txt" of the
// user's documents.
QString fichierConversion();
// TestLib.RepertoireVersions: the version database of "Générer".
QString repertoireVersions();
// TestLib.CodeOrganisme: the organisation code put in CodeOrganisme at load (six characters).
QString codeOrganisme();

// The lock tests: TestLib.Lock.Serveur / .Pervasive (TesterLock) and TestLib.LockAvec.Serveur /
// .Pervasive (the two "Avec lock" buttons); the server locations are ";catalog;server".
QString emplacementLock(bool serveur);
QString emplacementLockAvec(bool serveur);
// RepertoireDonneesFinance: the finance test database ("LockDansTans", "OLEDB API").
QString repertoireFinance();
// TestLib.FileAttente.Repertoire: the database the two stations share.
QString repertoireFileAttente();
// TestLib.Usager2.Nom and TestLib.Usager2.Prenom: the second test user of "Station 2".
QString nomUsager2();
QString prenomUsager2();

// The SQL Server tests: TestLib.ADO.Serveur, TestLib.ADO.Catalogue, TestLib.ADO.UsagerMaster (the
// connection test's login, "Master" when empty), TestLib.ADO.MotDePasseMaster (its password;
// never shown nor written) and TestLib.ADO.Emplacement (";catalog;server", "OLEDB CreerTable").
QString serveurADO();
QString catalogueADO();
QString usagerMaster();
QString motDePasseMaster();
QString emplacementADO();

} // namespace vora::testlib
