// The dialogs the grids open (print set-up, search) live beside or above the grids: the
// library's start-up (LIB_Initialise) installs them on the grids' hooks, so every program on
// the library has them. A program that wants its own replaces a hook after the start-up.
#pragma once

namespace vora {

// Makes the library's own dialogs the ones the grids open.
void InstallerDialoguesGrilles();

} // namespace vora
