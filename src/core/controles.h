// Control values and Tag keys. A Tag holds "[KEY=value]" pairs and bare flag words; these
// routines read and write the pairs and move values between controls and the canonical
// forms (dates "yyyymmdd", times "hhmm", numbers with "." and no separators, check boxes
// "-1"/"0", list codes) that forms, the data layer and settings files exchange.
// Value routines know text boxes, rich text boxes, masked edit boxes, labels, combo boxes and
// check boxes; any other control reads as an empty text and ignores writes.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace rt {
class Control;
class Form;
class Label;
} // namespace rt

namespace vora {

// The value of `cle` (found case-blind as "[KEY="), up to the next "]", as written; empty
// when absent. With `requis`, an absent key shows "LIB_LireTag(<key>)" (kind -2).
QString LIB_LireTag(const QString& tag, const QString& cle, bool requis = false);

// The Tag with the key's value replaced in place, or "[key=value]" appended.
QString LIB_EcrireTag(const QString& tag, const QString& cle, const QString& valeur);

// The control's value in canonical form; with `ancienne`, its ANCVALEUR (which must exist).
QString LIB_LireCtrl(const rt::Control* controle, bool ancienne = false);

// The value written into a control; "LIBNULL" restores ANCVALEUR without remembering it.
// With `memoriser`, ANCVALEUR becomes the value read back from the control. A combo box
// code that no entry carries is added; a value it still cannot select shows
// "Invalid field / Champ invalide : Champ [name], Valeur [value]" (kind -2).
void LIB_AffecterCtrl(rt::Control* controle, const QString& valeur = QStringLiteral("LIBNULL"), bool memoriser = true);

// Without a value: whether the control counts as enabled (its ENABLED key first). With one:
// enables or disables it (a multi-line text box is locked instead) and keeps ENABLED; a
// control disabled while its form was prepared stays disabled. Returns False then.
bool LIB_CtrlActif(rt::Control* controle, std::optional<bool> valeur = std::nullopt);
// Without a value: whether VISIBLE lets the control count as visible. With one: shows or
// hides it and keeps VISIBLE; returns False.
bool LIB_CtrlVisible(rt::Control* controle, std::optional<bool> valeur = std::nullopt);
// Accepts the current value as ANCVALEUR, or (accepter False) beeps, shows the message
// (kind 4) when there is one, restores ANCVALEUR and gives the control the focus.
void LIB_CtrlAnnuler(rt::Control* controle, bool& accepter, const QString& message = QString());
// A masked edit box taking the focus: its whole text selected for numbers and times (or
// when asked), else the caret at the start when it is empty.
void LIB_SelectionnerTexte(rt::Control* controle, bool toutSelectionner);
// Prepares a combo box (from its Tag) or a masked edit box (its mask).
void xLIB_InitCtrl(rt::Control* controle);
// True when the type is supported; otherwise shows "Contrôle invalide : ..." (kind -2) and
// ends the program.
bool xLIB_ValiderTypeCtrl(const rt::Form& form, const rt::Control* controle, const QString& type);

// A label's caption: blanks shown as non-breaking spaces (unless the text holds a CR), and
// read back as blanks.
void xLIB_EcrireEtiquette(rt::Label* etiquette, const QString& texte);
QString xLIB_LireEtiquette(const rt::Label* etiquette);

// The items of a list separated by ",", trimmed (a trailing "," gives no empty item).
QStringList xLIB_ListeValeurs(const QString& valeur);

// The control's type name in capitals ("TEXTBOX", "MASKEDBOX" ...).
QString xLIB_TypeControle(const rt::Control* controle);

} // namespace vora
