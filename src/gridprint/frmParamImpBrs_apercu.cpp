// The layout thumbnail of a grid print set-up dialog (picAppercu).
#include "gridprint/frmParamImpBrs.h"

namespace vora {

void frmParamImpBrs::xAfficherApercu()
{
    // No thumbnail is drawn yet: picAppercu stays blank.
}

} // namespace vora
