// Main: the test program's entry routine. It fills the library context, starts the library
// with the program's catalogues, shows the start-up screen for a moment, shows the main test
// window (frmTestLib) until it is closed, then the FTP test window modally and, once that
// window is closed by its close box, ends through LIB_Fin.
#pragma once

#include <QString>

namespace vora {

// The catalogue bases are the program's folder followed by "Vuzuze50" (library) and
// "vuzuze50" (application); missing catalogues end the program during start-up.
void Main();

// Main's start before any window: the library started with the catalogues of `dossier` (the
// program's folder, with its trailing "/"), the program's product, project and user in the
// context.
void DemarrerProgramme(const QString& dossier);

} // namespace vora
