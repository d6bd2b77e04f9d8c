#include "gridprint/dialoguesGrilles.h"

#include "gridprint/frmParamImpBrsMan.h"
#include "gridprint/frmParamImpBrsSql.h"
#include "grids/frmLIBRecherche.h"

namespace vora {

void InstallerDialoguesGrilles()
{
    frmParamImpBrsMan::Installer();   // print set-up of the hand-filled grid
    frmParamImpBrsSql::Installer();   // print set-up of the query grid
    frmLIBRecherche::Installer();     // search of the query grid
}

} // namespace vora
