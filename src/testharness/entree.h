// Main: the test program's entry routine. It fills the library context, starts the library
// with the program's catalogues, shows the start-up screen for a moment, shows the main test
// window (frmTestLib) until it is closed, then the FTP test window modally and, once that
// window is closed by its close box, ends through LIB_Fin.
#pragma once

namespace vora {

// The catalogue bases are the program's folder followed by "Vuzuze50" (library) and
// "vuzuze50" (application); missing catalogues end the program during start-up.
void Main();

} // namespace vora
