// Filling the function access table at start-up, from DEVACCES.FIC in development mode, else
// from the key AccesFonction or the key Fonction of section VORAMENU of VORAUSR.INI.
// Applying the table to a form's controls and menu items: level 2 disables, level 1 makes
// input controls read-only and treats command buttons by name, and menu items of
// unreachable functions or of other organisations are hidden.
#pragma once

#include <QString>
#include <cstdint>

namespace rt {
class Control;
class Form;
} // namespace rt

namespace vora {

// Reads DEVACCES.FIC of the Windows folder into `texte` (ecrire 0; a missing file gives an
// empty text) or writes `texte` into it, 10000 characters a line (ecrire not 0).
// Returns false when the file cannot be written.
bool xLIB_FichierAccesDev(QString& texte, int16_t ecrire);

// Fills TableAccesFonctions from its source. Function numbers outside 0 to 30000 are refused
// with a message and never written.
void xLIB_RemplirTableAcces();

// The level of a function, 2 (no access) for a number outside the table.
int16_t xLIB_NiveauAcces(int32_t fonction);

// The first function of a FONCTION list whose level is not 2, or -1.
int32_t xLIB_FonctionListe(const QString& liste);

// Applies the table to one control or menu item (type name in capitals). Mode 2 applies no
// level, but menu captions still lose their "@" function list and "%" organisation list,
// and the organisation filter still hides items. A control without FONCTION takes the
// form's function when it is an input control or a command button.
void xLIB_AppliquerAcces(rt::Control* controle, const QString& type, int32_t mode, int32_t fonctionForm);

// Applies the table to every control of a form but data grids and flexible menu items
// (LISTEINFO), with the form's function taken from its own FONCTION; returns that function.
int32_t xLIB_AppliquerAccesForm(rt::Form& form, int32_t mode);

} // namespace vora
