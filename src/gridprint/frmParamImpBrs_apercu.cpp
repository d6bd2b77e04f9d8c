// The layout thumbnail of a grid print set-up dialog (picAppercu), drawn by apercu.h.
#include "gridprint/frmParamImpBrs.h"

#include "gridprint/apercu.h"

namespace vora {

void frmParamImpBrs::xAfficherApercu()
{
    if (!appercuInitialise_) {
        Appercu.Initialise(*this, *picAppercu);
        appercuInitialise_ = true;
    }
    xDessinerApercu(Appercu, xLireOptions(), ChargementEnCours);
    Appercu.Affiche();
    if (!ChargementEnCours)
        xAfficherNbPagesHorizontales();
}

} // namespace vora
