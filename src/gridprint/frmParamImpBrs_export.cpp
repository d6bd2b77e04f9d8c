// The export of a grid to a file (output 3) or to the clipboard (output 4).
#include "gridprint/frmParamImpBrs.h"

namespace vora {

// Nothing is exported yet: no file is opened and nothing is collected.
bool frmParamImpBrs::xOuvrirFichierExport()
{
    return false;
}

void frmParamImpBrs::xExporterGrille(bool& FinTraitement)
{
    Q_UNUSED(FinTraitement);
}

void frmParamImpBrs::xFermerFichierExport()
{
}

} // namespace vora
