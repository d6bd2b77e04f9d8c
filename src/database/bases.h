// The table of open databases: opening (on the embedded engine, or SQL Server when the
// location holds ";"), selecting, closing, questions about the current database, sharing its
// session, and opening another software's database from VORAINST.FIC. An opening reads the
// engine's version and checks the software versions; the last closing deletes the task row.
//
// The table holds three databases; a fourth opening is refused (message, status 2200) before
// any login. After a database closes, the current position still names an open database when
// one is left (the one that followed it, else the last one), and the engine's session follows.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// Status of an index file that exists but cannot be read.
constexpr int16_t kStatutIndexIllisible = 30000;
// Status of a dictionary or index file that does not exist.
constexpr int16_t kStatutFichierAbsent = 11;
// Index keys one database may hold.
constexpr int16_t kNbIndexMax = 15000;

// 0 opened; 11 dictionary or index file missing; 30000 index file unreadable; 2200 three
// databases already open; else the login's status (reported, not fatal). An empty user takes
// the default login of the installation settings.
int16_t LIB_OuvrirBD(QString& nomBD, QString& usager, QString& motDePasse, QString& emplacement,
                     QString& cheminDonnees, bool dos, bool verifierVersion, bool ouvrirRequetesLib,
                     bool lectureSeulParDefaut, QString& codeLogiciel, QString& cheminLogiciel);

// Opens the database of another software of the product line: its folders are read from
// VORAINST.FIC of RepertoireInstallation, section "VORAINST". -1 when its data folder is not
// named there; else the opening's status.
int16_t LIB_OuvrirBDAutreLogiciel(const QString& nomBD, const QString& codeLogiciel, bool changerLogiciel);

// Closes a database: its requests, then its session; the later positions move down.
void LIB_FermerBD(QString& nomBD);

// An empty name answers the current database's name; else makes the named database current
// and answers "".
QString LIB_SelectBD(QString& nomBD);

// The current database's fields by key (NBBD, NBREQUETE, DESCRIPTION, DOS, CHEMINDICTIONNAIRE,
// ADONOMBD, ADONOMSERVEUR, USAGER, PARTAGER, NBINDEX, NOMINDEX, NBREQLIB, LECTURESEULPARDEFAUT,
// CODELOGICIEL, in any case) and "FICHIERANSI" (in capitals), which writes VORAINFO.LOG.
// Another key shows "<key> : Invalide" (kind 14, titled "LIB_InfoBD"); both give an empty value.
QVariant LIB_InfoBD(const QString& cle = QString(), int16_t noIndex = 0);

// Shares the current session and answers "<session>, <name>, <folder>, <data folder>".
QString LIB_ExporterBD();

// The engine's share-session call; the value written back goes to `valeur`. A refusal is a
// fatal error report.
int16_t xLIB_PartagerBD(int16_t& valeur);

// The position of the open database of that exact name. A name that is not open shows
// "BD '<name>' n'existe pas" (kind 14, titled "Erreur") and ends the program; -1 comes back
// only when the program is already ending.
int16_t xLIB_NoBD(const QString& nomBD);

// The current database runs on the local embedded engine (TypeMoteurBD holds "LOCAL").
bool xLIB_EstMoteurLocal();

// The program knows its station and task: not a system module, both numbers above 0.
bool xLIB_StationTacheConnues();

// The software-code registry (ListeCodesLogiciel, entries of a code and a digit).
// Mode -1 looks up (the entry, else the code); 0 or 1 removes; 2 to 9 sets the digit.
QString xLIB_TraduireCodeLogiciel(const QString& code, int16_t mode);

// The default database login, from the installation settings UsagerParDefautBD and
// MotDePasseParDefautBD (both ship empty). The password goes to `motDePasse` only.
QString xLIB_UsagerParDefaut(QVariant& motDePasse);

} // namespace vora
