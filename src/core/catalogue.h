// The text catalogue: numbered texts of the library ("VOR") and of the application in French
// or English, read from binary catalogue files (base + "." + language), kept in a cache of
// at most 21 catalogues, or read from development record files in development mode.
//
// Development record files live in the folder named by the installation setting
// "RepertoireCataloguesDeveloppement"; their name is the file-name part of the base and ".ENT".
//
// Statuses and messages:
// - a catalogue file that is missing, or whose count or index does not fit in it, shows
//   "xLIB_OuvrirEntete : Invalid file name / Nom de fichier invalide" and the path, then
//   ends the program through LIB_Fin;
// - a number outside 1 to N, or without text, shows "<caller>(<n>) Invalide" or
//   "<caller>(<n>) = Vide" and gives "Err <caller>(<n> )";
// - a language other than "FRA" and "ENG" shows the invalid-parameter message and gives "".
// A 22nd catalogue (prefix and language) is read from its file without being cached.
#pragma once

#include <QString>
#include <cstdint>

namespace rt {
class Control;
} // namespace rt

namespace vora {

// Application text `numero` (Entete) or library text (EntLib). An empty language means
// LangueUsager and the catalogue opened at start-up; a given one opens (or finds cached)
// that language's catalogue. A non-empty first value substitutes "@1" to "@3".
QString Entete(int32_t numero, const QString& langue = QString(), const QString& valeur1 = QString(),
               const QString& valeur2 = QString(), const QString& valeur3 = QString());
QString EntLib(int32_t numero, const QString& langue = QString(), const QString& valeur1 = QString(),
               const QString& valeur2 = QString(), const QString& valeur3 = QString());

// "@1" by value 1; then, when value 2 is not empty, "@2"; then, when value 3 is also not
// empty, "@3". An empty text stays empty.
QString xLIB_SubstituerParametres(const QString& texte, const QString& valeur1, const QString& valeur2,
                                  const QString& valeur3);

// Text `numero` of the catalogue open under `fichier` (or cached) whose count is `nombre`,
// trimmed of blanks. A caller's name beginning with "EntLib" selects the library's cache
// entry, any other the application's. An empty language means LangueUsager.
QString xLIB_GestionEntete(int32_t fichier, int32_t numero, int32_t nombre, const QString& appelant,
                           const QString& langue = QString());

// Opens a catalogue and gives its count. In development mode the record file is opened and
// its number stored in `fichier`; with the cache, a cached pair leaves `fichier` alone and a
// new one is loaded and `fichier` set to -1; without the cache the file stays open under
// the number stored in `fichier`.
int32_t xLIB_OuvrirEntete(int32_t& fichier, const QString& base, const QString& langue, const QString& prefixe);

// Closes a catalogue file opened by xLIB_OuvrirEntete; the number becomes 0. A number that
// names no open file (0, -1) is left alone.
void xLIB_FermerEntete(int32_t& fichier);

// Reopens the catalogues after a change of language (no base) or the application catalogue
// from another software's base.
void LIB_RouvrirEntete(const QString& base = QString());

// A caption "(L" n ")" becomes library text n, "(" n ")" application text n; anything else
// stays. Without keepAccent, an accented first letter becomes its plain capital.
QString xLIB_ConvCaption(const QString& caption, bool garderAccent = true);

// Translates the caption of a control that has one (button, check box, option button,
// label, frame, menu) with xLIB_ConvCaption; other kinds, an empty caption and "..." are left
// alone. With `accelerateur`, "&" goes in front of a control on the form or in a container on
// the form (or of a caption that held "&"), never inside a tab control or deeper; a caption beginning "-&" loses
// those two characters and gets none; none either when the text already holds "&" or does
// not begin with a letter A to Z.
void xLIB_TraduireCaption(rt::Control& controle, bool accelerateur);

// The kept file numbers of the two catalogues: an open file's number, -1 when cached,
// 0 when none was opened.
int32_t& FichierCatalogueApplication();
int32_t& FichierCatalogueLibrairie();

// The number of catalogues in the cache.
int16_t NbCataloguesEnMemoire();

// The number of catalogue files open at this moment.
int32_t xLIB_NbFichiersCatalogueOuverts();

// Start-up: empties the cache and closes the catalogue files left open by an earlier start.
void xLIB_ViderCatalogues();

// The development record file of a catalogue base.
QString xLIB_CheminEnregistrementsDev(const QString& base);

} // namespace vora
