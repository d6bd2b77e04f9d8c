// Form preparation: what every form runs once while it loads. Builds its help menu, gives it
// the application icon, catalogue texts in its caption, its function number, the preparation of every
// control, the keys in its Tag that the layout, focus and closing routines read (ONGCTRL,
// FRMWIDTH, FRMHEIGHT, INITWIDTH, INITHEIGHT, LSTCTRLECR; FRMSSTAB and FRMTABINDEX0 come from
// the control preparation), the pages of its one tab control switched, its captions made
// whole (the caption fit, run here before the size keys are noted), its saved position
// when the Tag asks for SAUVEPOSI (else centring when asked), and the note items of the
// system menu when MenuSystemeNotes is on and the form has a help context.
//
// Preparing a form again repeats every step but the one-time ones: the system-menu items and
// hook are added once, and INITWIDTH/INITHEIGHT keep the design size first noted.
#pragma once

#include <QVariant>
#include <cstdint>

namespace rt {
class Form;
class Menu;
} // namespace rt

namespace vora {

// `centrer` invalid means left out (False); any value other than a Boolean ends the program
// through the optional-parameter check. `menuAide` is the help menu's control array (built
// from its item 0), or empty. `modeAcces` goes unchanged to the access routine
// (2 switches off the function rights of controls).
void LIB_InitForm(rt::Form& form, const QVariant& centrer, const QList<rt::Menu*>& menuAide, int32_t modeAcces);

// The same, with the centre switch as a Boolean and no help menu by default.
void LIB_InitFormSimple(rt::Form& form, bool centrer, int32_t modeAcces, const QList<rt::Menu*>& menuAide = {});

// Writes a key of the form's Tag (its value replaced in place, or the pair appended).
void xLIB_EcrireCleForm(rt::Form& form, const QString& cle, const QString& valeur);
// A size in twips as the form's keys hold it: the shortest text of the single-precision number.
QString xLIB_TexteTaille(int32_t twips);

// Icon 102 for a fixed single or sizable form, no icon for every other border style.
void xLIB_FrmIcone(rt::Form& form);

} // namespace vora
