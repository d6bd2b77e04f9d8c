// LIB_Fin: the program's one way out. Runs once (a second call returns at once); ends the
// program through rt::End. The closing of open databases and of the call trace belongs to
// the data layer, which completes this routine.
#pragma once

namespace vora {

void LIB_Fin();

// Lets LIB_Fin run again (for tests that end the program more than once).
void xLIB_ReinitialiserFin();

} // namespace vora
