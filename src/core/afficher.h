// Showing a form and ending its use: the display of the program's first window with its
// own waiting loop (unavailability notice, close request), the busy mark that keeps a
// button's action from running twice, the OK / Select / Cancel decisions that close a form
// only once the focus really reached the button, the close box turned into the Cancel
// button, and the unloading that saves positions and values.
//
// The close-message program of the product line does not exist here: its path is the
// installation setting "ProgrammeMessageFermeture" (VORA.INI, section REGLAGES), else
// VORMES32.EXE in the application folder; it is started with its one argument kept whole,
// never through a shell.
#pragma once

#include <QString>
#include <cstdint>

namespace rt {
class Control;
class Form;
} // namespace rt

namespace vora {

// Over another visible form: shows the form modally and returns when that display ends.
// Otherwise (the program's first window): adds " ( NomOrganisme )" to its caption once
// (not for VORMEN nor in development mode), shows it modeless and lets events run, 10 ms
// of sleep a pass, until it is hidden. More than 60 seconds after the last check (the run
// time's clock), unless the program is VORADM, VORMEN or VORMNU, CodeProjet is empty or
// ModeMenuDisp holds "MENUDISP":
// - an unavailability notice hides the window when it is the only one visible, a database
//   is open, a user is known and no administration program runs on this workstation;
// - else a close request (CodeProjet + "32.FER" in the application folder) starts the
//   close-message program and hides the window when it is the only one visible, or is noted
//   for the rest of the run (never acted on) when several forms are visible.
// A missing close-message program shows LIB_Executer's message; the window is hidden still.
void LIB_FrmAfficher(rt::Form& form);

// The number of loaded forms that are visible.
int16_t xLIB_NbFormesVisibles();

// Empties `avis`; when VORANDIS.FIC is in the application folder, puts each of its lines
// (Windows-1252) followed by CR LF into it, and answers True when they hold something other
// than blanks.
bool xLIB_LireAvisIndisponible(QString& avis);

// Whether a close request was noted while several forms were visible (kept for the run).
bool xLIB_FermetureNotee();
// Forgets a noted close request (for tests).
void xLIB_ReinitialiserFermeture();

// The busy mark of the form's Tag (frmDisponible). A given control that is disabled or
// hidden beeps and answers False. With `liberer`: marks the form free, True. A busy form
// beeps and answers False. Otherwise True, and with `verrouiller` the form is marked busy.
// A button's action: when LIB_FrmDisponible(form, false, button) is False, nothing; else the
// action, ended by LIB_FrmDisponible(form, true).
bool LIB_FrmDisponible(rt::Form& form, bool liberer = false, const rt::Control* controle = nullptr,
                       bool verrouiller = true);

// Whether the active control is an accepting button: its Name, in capitals, is CMDOK or
// CMDSELECTIONNER (whole names only); with a control, whether it has that control's Name
// (any member of an array counts). False without an active control.
bool LIB_FrmOkActif(const rt::Form& form, const rt::Control* controle = nullptr);
// Whether the active control is the cancel button (CMDANNULER in capitals).
bool LIB_FrmAnnulerActif(const rt::Form& form);

// A button of the form was pressed: unless the form is busy, moves the focus to the button,
// lets events run (the field left may take the focus back), and hides the form when the
// focus reached it; the form is marked free at the end.
void LIB_FrmBouton(rt::Form& form, rt::Control* bouton);

// The same decision without hiding: True when the form may close by this button. With
// `verifierOccupe`, a busy form answers False at once. The form is marked free at the end.
bool LIB_FrmSortir(rt::Form& form, rt::Control* bouton, bool verifierOccupe = false);

// From a form's QueryUnload: the close box (mode 0) sets `cancel` and answers True (the
// caller runs its Cancel button); the system's shutdown or the task manager (2, 3) end the
// program through LIB_Fin; any other mode answers False and changes nothing.
bool LIB_FrmQueryUnload(int16_t& cancel, int16_t& unloadMode);

// Saves the form's position (SAUVEPOSI in its Tag) and the values of the controls of its
// LSTCTRLECR list, then unloads it.
void LIB_FrmTerminer(rt::Form& form);

} // namespace vora
