// Services that describe the machine: Windows version, executable version, development
// workstation, computer and user names, environment variables, the workstation description
// and the system folders.
#pragma once

#include <QString>

namespace vora {

// The Windows version as "major.minor" from GetVersion; `nom` receives "Windows NT",
// "Windows 2000", "Windows XP", "Windows 95", "Windows 98", "Windows ME" or "Windows".
QString xLIB_VersionWindows(QString& nom);

// The executable's version numbers as texts (from the build's version).
void xLIB_VersionExe(QString& majeure, QString& mineure, QString& revision);

// True when the development marker file exists; its path is the installation setting
// "FichierPosteDeveloppement" (no setting: not a development workstation).
bool LIB_PosteDeveloppement();

QString xLIB_NomOrdinateur();
QString xLIB_NomUsagerWindows();

// The value of an environment variable, names compared in capitals without accents and
// trimmed; an empty text when absent.
QString xLIB_VariableEnvironnement(const QString& nom);

// "<text 2851> : user", separator, "<text 2856> : computer" and, when the variable named by
// VariableEnvironnementPoste has a value, separator, its name, " : " and the value. The
// separator is two CR LF when multiLigne, else ", ". The three values go to the arguments.
QString LIB_DescriptionPoste(bool multiLigne, QString& usager, QString& ordinateur, QString& valeurVariable);

// "SYSTEM": the system folder; "TEMP": the temporary folder (with its trailing "/"); any other
// kind: the Windows folder.
QString LIB_RepertoireSysteme(const QString& genre);

} // namespace vora
