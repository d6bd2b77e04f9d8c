// The files of the demo that the test program's buttons open, beside its database: a folder of
// files to zip, a text in the DOS code page to convert, a letter and its template (with the
// macro OuvrirMenu), the web, help and reference pages, the text that "Command33" reads, and
// the two pictures of the print test form.
// scripts/fixtures/demo_settings.py points the matching settings at them by these names.
#pragma once

#include <QString>

namespace vora::demo {

// The folders inside the demo's folder: the files, and the other product's database (its
// client table kTableClientsAutreProduit).
inline const char* const kDossierFichiers = "Fichiers";
inline const char* const kDossierAutreProduit = "AutreProduit";
inline const char* const kTableClientsAutreProduit = "CARCLI01";

// Writes the files into `dossier` (made when missing). False, with the file in `erreur`, when
// one could not be written.
bool CreerFichiersDemo(const QString& dossier, QString& erreur);

} // namespace vora::demo
