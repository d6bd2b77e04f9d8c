// Letters in the word processor (word/word.h): a letter file the caller names, or a template
// letter of a module from the letter folder of the current database; for a template letter
// in merge mode, first the merge files (".FUS" data, ".CLE" field names, Windows-1252, CR LF),
// then the template LET101.DOT, the mail merge over the ".FUS" file and the template's
// macro OuvrirMenu, after the hint dialog frmInfoDialogWord.
//
// Where it differs from the old routines: the letter language must be 1 to 3 letters or
// digits before it names a column (else the merge files fail with library text 623), the
// module and table names reach the engine as bound values, and LET_FermerDocumentWord
// reports a save or close that failed (library text 617, kind 8) instead of ignoring it.
#pragma once

#include "word/word.h"

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace vora {

// Rows of flexible fields: a table with flexible fields, and the text put before each of
// its field names in the key file.
using ChampsLettre = QList<QPair<QString, QString>>;

// Opens the letter and hands the word processor to pWord; true when the letter is open (in
// mode 0 also with the template attached; a merge that fails after that still gives true).
// Mode 2 opens pFichier as named with pMotDePasse; another mode opens "<pFichier>.DOC" of
// the letter folder of pModule and pLangue with the setting MotDePasseLettre; mode 0 also
// writes the merge files (the first pNbChamps rows of pChamps) and prepares the merge.
bool WordOuvrirFichier(std::shared_ptr<word::WordBasic>& pWord, int16_t pMode, const QString& pFichier,
                       bool pResterReduit = false, const QString& pMotDePasse = QString(),
                       const std::optional<QString>& pModule = std::nullopt,
                       const std::optional<QString>& pLangue = std::nullopt, int16_t pNbChamps = 0,
                       const ChampsLettre& pChamps = {});

// Saves and closes the letter when the word processor's current document is the last
// letter opened.
void LET_FermerDocumentWord();

// CheminBD, "CORRESP/", the module without trailing blanks, the number and the language
// trimmed, each folder ended by "/".
QString xLET_RepertoireLettre(const QString& module, const QString& numero, const QString& langue);

// The language of the merge files for a letter language (QWA: "002" is ENG, WKT: "102"
// is ENG, else FRA; other software: the letter language itself).
QString xLET_LangueFusion(const QString& langueLettre);

// Writes the two merge files of the letter; true when both were written, else library
// text 623 (kind 6).
bool xLET_CreerFichiersFusion(const QString& fichier, const QString& module, const QString& langue,
                              int16_t nbChamps, const ChampsLettre& champs);

// The paths of the last letter and merge data file (empty before the first).
QString xLET_FichierLettre();
QString xLET_FichierFusion();

} // namespace vora
