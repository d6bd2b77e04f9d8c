// The data layer's part of the program's end (registered with LIB_Fin when the layer's
// tables are made): when a database was opened it closes every open database, last opened
// first (each with its requests and its session), and stops the engine; when the call trace
// is on it switches it off, which closes the trace file and shows it in the viewer.
#pragma once

namespace vora {

void xLIB_FermerDonnees();

} // namespace vora
