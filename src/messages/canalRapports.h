// What the report runner leaves for the report program VORRAP32.EXE beside the task number:
// the program's argument names only the report, so the database to read it from and the
// print folder to write it into travel in the user settings file VORAUSR.INI, section
// VORAMENU, that both read (the program runs for the same user, with the same settings).
// No secret travels: the program logs in with the installation's default login.
#pragma once

#include <QString>

namespace vora {

struct CanalRapport {
    QString NomBD;                 // key "BD"
    QString Emplacement;           // key "EmplacementBD": folder, or "folder;catalog;server"
    QString CheminDonnees;         // key "DonneesBD"
    QString RepertoireImpression;  // key "RepertoireImpression", with its trailing "/"
};

// The current database and the context's print folder, written before the program starts;
// false at the first write that failed (LIB_EcrireProfile showed why), the rest unwritten.
bool xRAP_EcrireCanal();

// What the runner wrote, read by the program.
CanalRapport xRAP_LireCanal();

} // namespace vora
