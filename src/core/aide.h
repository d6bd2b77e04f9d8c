// Help: the application help file and its stack, showing the help target, the help menu
// that form preparation builds, the radio-style check of a menu array, and the module code
// and support address of the running application.
//
// Help files of the WinHelp kind have no viewer on Linux: where the original pressed F1 to
// open one, a message names the file instead. Addresses and HTML pages open in the
// desktop's browser (LIB_AppelerObjet, whose opener tests replace).
//
// Settings (core/reglages.h), never written to a journal or a trace:
// - "TableModules": rows separated by ";", each "<key>=<module>". A key of one letter
//   followed by "*" matches every code beginning with that letter and makes the code's
//   second and third characters the sub-code; any other key is a prefix of three letters.
// - "CourrielsSupport.<module>" and, for a module whose support differs by sub-code,
//   "CourrielsSupport.<module>.<sub-code>": the support e-mail addresses.
// - "AdresseSiteWeb": the product line's web site (help menu item 4).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace rt {
class Form;
class Menu;
} // namespace rt

namespace vora {

// Places of the help-file stack.
constexpr int16_t kTaillePileAide = 10;

// With a file: pushes the current application help file and makes the file (empty when it
// does not exist) the application help file. Without: takes back the last pushed one, or
// empties the help file when the stack is empty. Names are kept upper-cased without
// accents. With the stack full, a push replaces the help file but keeps nothing, so the
// stack is never written beyond its places.
void LIB_Aide(const QString& fichier = QString());
// The count of pushed help files; the emptying that start-up does.
int16_t xLIB_NbFichiersAide();
void xLIB_ViderPileAide();

// Shows CibleAide: an address (any case of "http://") or an HTML page opens in the browser
// (an HTML page only with a form); anything else is a help file, named in a message.
void LIB_AfficherAide(rt::Form* form);

// The right of the user's group to function 21 of the menu program (ACCESFONCTION, "0" is
// full access), or nothing when the user, group or right is not found or no database is
// open. Read from ZUREDE01 then VORUSA03 of the current database, the user code and the
// group going into the statements as quoted literals with their apostrophes doubled.
// Replaceable for tests; installing an empty one restores the database read.
using LecteurDroitSuggestions = std::function<std::optional<QString>(const QString& usager)>;
LecteurDroitSuggestions installerLecteurDroitSuggestions(LecteurDroitSuggestions lecteur);

// Builds the help menu from item 0 of its array: loads items 1 to 6, sets their captions and
// shows the help items when CibleAide is set and the suggestion items when the user's group
// has full access to function 21.
void xLIB_ConstruireMenuAide(rt::Menu& menu);

// Runs the help menu's item `index`: 0 help, 2 the suggestion box (LIB_BoiteSuggestion), 4
// the web site, 6 the about box; the separators do nothing.
void LIB_MenuAideClick(rt::Form& form, rt::Menu& menu, int16_t& index);

// Checks item `index` of the menu's array and clears the others.
void LIB_CocherMenu(rt::Menu& menu, int16_t index);

// The module code of an application code (empty for none), and its sub-code through
// `sousCode` (empty unless a letter row of TableModules matched).
QString xLIB_CodeModule(const QString& code, QString& sousCode);

// The support address of the running application's module ("VOR" when it has none). None
// configured: kind -2 "xLIB_CourrielSupport = Null" and an empty text.
QString xLIB_CourrielSupport();

} // namespace vora
