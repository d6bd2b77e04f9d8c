// Paths and files: trailing separator, existence tests, folder creation, delete and rename.
// Paths use "/"; a path written with "\" is accepted, and file names are found without regard
// to case. The routines never raise: they return the run time's error number (0 on success)
// and show a message only when asked.
#pragma once

#include "winapi/vberror.h"

#include <QString>
#include <cstdint>

namespace vora {

// The path ending in "/": unchanged when it already ends in "/" or "\" or holds a ";" (a
// list of paths); otherwise "/" is appended. An empty path gives "/".
QString LIB_AjouterBarre(const QString& chemin);

// True when the run time's directory search (folders included, hidden names not) finds the
// path; wildcards match. Shares Dir's one search position: it restarts a Dir walk.
bool LIB_FichierExiste(const QString& chemin, winapi::ErrObject* erreur = nullptr);

// True when the path's attributes can be read; false for an empty path and for one whose
// first ":" stands beyond its second character.
bool LIB_CheminExiste(const QString& chemin);

// Creates one folder level unless it exists. Error number, 0 when it existed or was made.
int32_t LIB_CreerRepertoire(const QString& chemin, bool afficherErreur);

// Deletes the files matching the path (wildcards allowed). Error number, 0 on success.
int32_t LIB_SupprimerFichier(const QString& chemin, bool afficherErreur);
int32_t LIB_DetruireFichier(const QString& chemin, int16_t afficherErreur);

// Renames or moves a file; while the target exists (error 58) it tries again, 10 ms apart,
// for up to 5 seconds measured on the program's clock (rt::ElapsedMs), so that another program
// may take the target away. Error number, 0 on success.
int32_t LIB_RenommerFic(const QString& ancien, const QString& nouveau, bool afficherErreur);

} // namespace vora
