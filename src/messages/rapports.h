// The report runner: runs one report of the product, named by its type and sequence number,
// either through the external report program VORRAP32.EXE (when VORRAP20 lists the report)
// or through ImprimerRapport of the report library VORGRI32.DLL inside the program.
//
// Where it differs from the old runner:
// - a report library that the runner does not load from RepertoireInstallation (the report
//   program's own project loads none) is the one the process holds, else the one beside the
//   program (RepertoireApplication), where the system's search looks first; it is not looked
//   for further (current folder, search path): without it the call fails with
//   "RAP_ExecuterRapport : " (kind 10, error 53);
// - the program gets its argument as one argument, with no shell between;
// - a sequence number that does not fit the record's 16 bits stops before the call with
//   "RAP_ExecuterRapport : " (kind 10, overflow) instead of running another report;
// - RepImages ends with "/" as every folder of this port does;
// - a report's files go into the print folder, or the print engine's own, never into the
//   program's folder.
#pragma once

#include "external/bibliotheque.h"
#include "external/enrrapport.h"

#include <QString>
#include <cstdint>

namespace rt {
class Form;
} // namespace rt

namespace vora {

// Runs the report; returns at once when the external program runs it. When VORAUSR.INI cannot
// take the database and print folder the program reads, the program is not started and the
// runner's failure message says so (library text 4906). pParametres is extra text for the
// report (it follows the program's argument unchanged, and comes back with what the library
// left in it); pIndicateur only reaches the library (as 0 when true, -1 when false). A
// library report that took more than 30 seconds writes one journal line.
void RAP_ExecuterRapport(rt::Form* pFrm, int16_t& pTypeRapport, int32_t pNoSeqRapp, QString& pParametres,
                         bool pIndicateur);

// The record as the runner fills it for the report library.
ext::EnrRapport xRAP_EnrRapport(rt::Form* pFrm, int16_t typeRapport, int16_t noSeqRapp);

// Shows the runner's failure message for a report that could not be made:
// "RAP_ExecuterRapport : " (kind 10, invalid call) with the reason as the error's text. The
// report program gives it too, so that its user hears of a report it could not make.
void xRAP_MessageEchec(const QString& raison);

// Replaces the entry point the runner calls once the libraries are loaded (tests measure
// the call this way); nullptr restores the report library's own. Returns the previous one.
ext::ImprimerRapportFn xRAP_InstallerImprimerRapport(ext::ImprimerRapportFn fonction);

} // namespace vora
