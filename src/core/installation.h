// The installation the library runs from: the folder installed beside the shared library
// ("<libdir>/vora/") that holds what every program of the line starts and reads (the report
// and transfer programs, the report libraries, the library's catalogues), so that a program
// of the user's own, in any folder, finds them. A program looks in its own folder first, where
// the library's documents place these files, and in the installation only when they are not
// there.
#pragma once

#include <QString>

namespace vora {

// The installation's folder with a trailing "/", found from where the loaded library lies;
// empty when the library does not run from an installation (from its build folder).
QString xLIB_RepertoireInstalle();

// `dossier` followed by `nom` when that file is there, else the installation's file `nom`;
// empty when neither holds it. Names are found without regard to case.
QString xLIB_CheminProgramme(const QString& dossier, const QString& nom);

// The installation's file `nom` (found without regard to case); empty when there is no
// installation or it does not hold that file.
QString xLIB_CheminInstalle(const QString& nom);

} // namespace vora
