// LIB_Fin: the program's one way out. Runs once (a second call, also one made while it runs,
// returns at once). When a database was opened it closes every open database, last opened
// first (each with its requests and its session), and stops the engine; when the call trace
// is on it switches it off, which closes the trace file and shows it in the viewer; then it
// ends the program through rt::End.
#pragma once

namespace vora {

void LIB_Fin();

// Lets LIB_Fin run again (for tests that end the program more than once).
void xLIB_ReinitialiserFin();

} // namespace vora
