// Filling the function access table at start-up, from DEVACCES.FIC in development mode, else
// from the key AccesFonction or the key Fonction of section VORAMENU of VORAUSR.INI.
// Applying the table to forms and controls comes with form preparation.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// Reads DEVACCES.FIC of the Windows folder into `texte` (ecrire 0; a missing file gives an
// empty text) or writes `texte` into it, 10000 characters a line (ecrire not 0).
// Returns false when the file cannot be written.
bool xLIB_FichierAccesDev(QString& texte, int16_t ecrire);

// Fills TableAccesFonctions from its source. Function numbers outside 0 to 30000 are refused
// with a message and never written.
void xLIB_RemplirTableAcces();

} // namespace vora
