// LIB_PanFlood: a percentage shown on one control of the caller's form, either a 3-D panel
// with a flood bar (its FloodPercent, the text white from 48 % up, black below) or a
// progress bar with a separate percentage label. Writes only what changes, so a caller may
// call it for every record.
//
// Beyond the total: shown as 100 %, with the warning "<name> : LIB_PanFlood > 100%" (kind -2)
// the first time a percentage above 105 is met in the run of the program. Any other kind of
// control: "LIB_PanFlood, <name> : Type = <type> <> SSPanel et ProgressBar" (kind -2), then
// the end of the program.
#pragma once

namespace rt {
class Control;
class Label;
} // namespace rt

namespace vora {

// `pourcentage` is the label beside a progress bar (nullptr for a 3-D panel; a progress bar
// without one still moves).
void LIB_PanFlood(rt::Control* controle, double fait, double total, rt::Label* pourcentage = nullptr);

// Lets the over-100 warning show again (a new run of the program, for tests).
void xLIB_ReinitialiserPanFlood();

} // namespace vora
