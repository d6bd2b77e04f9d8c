// What the hand-filled grid's dialog exports: the grid's printable columns and the rows of
// its range, with the progress on the panel's line "LblLigneImpression" and bar
// "FldLigneImpression".
#include "gridprint/frmParamImpBrsMan.h"

#include "gridprint/exportBrowserMan.h"

#include "core/conversions.h"
#include "grids/clsBrowserMan.h"
#include "runtime/twips.h"

#include <QFontMetrics>
#include <QVariant>
#include <algorithm>

namespace vora {

std::unique_ptr<SourceExport> frmParamImpBrsMan::xSourceExport()
{
    if (grille_ == nullptr)
        return nullptr;
    // The lines of a row: the row height over the height of "W" in the dialog's font, in twips.
    const int32_t hauteurW = rt::twipsFromPixels(QFontMetrics(font()).height());
    const auto lignes = static_cast<int16_t>(hauteurW > 0 ? grille_->RowHeight() / hauteurW : 1);
    frmFlood* panneau = panneau_;
    const auto progres = [panneau](int32_t rangee, int32_t fin) {
        if (panneau == nullptr)
            return;
        panneau->AfficheLabel(QStringLiteral("LblLigneImpression"),
                              LIB_CStr(QVariant(rangee)) + QStringLiteral(" / ") + LIB_CStr(QVariant(fin)));
        panneau->AfficheFlood(QStringLiteral("FldLigneImpression"), rangee, std::max(rangee, fin));
    };
    return std::make_unique<SourceBrowserMan>(*grille_, xLireOptions(), lignes, progres);
}

} // namespace vora
