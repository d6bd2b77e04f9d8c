// The dialogs the grids open (print set-up, search) live in layers above the grids: the
// program installs them on the grids' hooks once, when it starts.
#pragma once

namespace vora {

// Makes every grid dialog the one its grids open.
void InstallerDialoguesGrilles();

} // namespace vora
