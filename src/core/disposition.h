// Keeping a prepared form usable while it lives: controls that follow a sizable form by
// their RESIZE letters, centring, the cursor placed once at the first activation (after the
// saved control values are restored), tab pages that switch their controls on and off, and
// the move to the next or previous control in the tab order. They read the keys that
// LIB_InitForm wrote into the form's Tag (FRMWIDTH, FRMHEIGHT, INITWIDTH, INITHEIGHT,
// FRMPOSICUR, LSTCTRLECR, FRMSSTAB, FRMTABINDEX0, ONGCTRL).
#pragma once

#include <QList>
#include <QString>

namespace rt {
class Control;
class Form;
} // namespace rt

namespace vora {

// From the form's Resize event. Moves and stretches every control with a RESIZE key (and the
// "W" buttons of toolbars) by the change since the last applied resize, letters L, W, T, H
// applied left to right (a Line by its ends); holds the form at its minimum size (0: the
// design size INITWIDTH/INITHEIGHT) and notes the size in FRMWIDTH/FRMHEIGHT.
// False when skipped: a minimized form, or the resize the routine itself caused.
// A RESIZE change that a control refuses (a negative size) is left out; in development mode
// it shows "<form>.<control> / LIB_FrmResize(RESIZE=<letters>)" (kind -2).
bool LIB_FrmResize(rt::Form& form, float hauteurMinimum = 0, float largeurMinimum = 0);

// Centres the form on the screen (reference = the form itself) or over the reference form,
// in the directions asked.
void LIB_FrmCentrer(rt::Form& form, const rt::Form& reference, bool vertical = true, bool horizontal = true);

// Without activation (at the end of the load): the cursor is to be placed (FRMPOSICUR "0").
// With activation, once: restores the LSTCTRLECR controls' saved values, shows the first
// visible page of the FRMSSTAB tab control, and puts the focus on the TabIndex-0 control or,
// when it cannot take it, on the usable control with the next TabIndex.
// Programming errors (kind -2): no TabIndex-0 control ("LIB_PosiCurseur(Aucun TabIndex = 0)",
// repeated at each activation); an activation without the call at load (development mode).
void LIB_PosiCurseur(rt::Form& form, bool activation = false);

// From the tab control's Click and LIB_InitForm: every control of the ONGCTRL list is on the
// visible page when its Left is 0 or more; frames and panels are enabled accordingly, other
// controls get their tab stop. Another kind of control ends the program (type message).
void LIB_Onglet(rt::Form& form, rt::Control* onglets);

// Moves the focus to the usable control with the closest TabIndex after (suivant True) or
// before the given one; nothing at either end (no wrapping).
void LIB_CtrlSuivant(rt::Form& form, const rt::Control* controle, bool& suivant);

// The form's controls named by a Tag key holding indexes separated by ",", at most `place`
// of them; empty entries and indexes that name no control are left out.
QList<rt::Control*> xLIB_ControlesDeCle(const rt::Form& form, const QString& cle, int place);

} // namespace vora
