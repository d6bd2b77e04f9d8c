// The percentage on a caller's 3-D panel or progress bar.
#include "core/panflood.h"

#include "core/conversions.h"
#include "core/fin.h"
#include "core/message.h"
#include "runtime/control.h"
#include "runtime/label.h"
#include "runtime/progressbar.h"
#include "runtime/reset.h"
#include "runtime/threed.h"

namespace vora {
namespace {

constexpr int32_t kBlanc = 0xFFFFFF;
constexpr int32_t kNoir = 0;
constexpr int32_t kSeuilBlanc = 48; // the flood reaches the text from about half-way

// A static inside a function exists from its first use, so it does not depend on the order in
// which the program's static objects are built.
bool& avertissementMontre()
{
    static bool montre = false;
    return montre;
}

// A total of zero or less gives 0 and avoids the division. With a total of 50, 52 done is 104 and
// becomes 100 silently, while 53 done is 106 and also shows the warning if it has not been shown
// yet.
int32_t pourcentage(const rt::Control* controle, double fait, double total)
{
    if (total <= 0)
        return 0;
    int32_t p = LIB_CLng(QVariant(fait / total * 100.0));
    if (p > 100) {
        if (!avertissementMontre() && p > 105) {
            avertissementMontre() = true;
            LIB_Message(controle->name() + QStringLiteral(" : LIB_PanFlood > 100%"), -2);
        }
        p = 100;
    }
    return p;
}

} // namespace

void LIB_PanFlood(rt::Control* controle, double fait, double total, rt::Label* etiquette)
{
    const int32_t p = pourcentage(controle, fait, total);
    const QString type = xLIB_NomType(controle);
    if (type.compare(QStringLiteral("SSPanel"), Qt::CaseInsensitive) == 0) {
        // The cast is unchecked and relies on the type name just compared.
        auto* panneau = static_cast<rt::Panel3D*>(controle);
        // An unchanged percentage leaves before the refresh, which keeps calls made for every
        // record cheap.
        if (panneau->floodPercent() == p)
            return;
        panneau->setFloodPercent(int16_t(p));
        const int32_t couleur = p >= kSeuilBlanc ? kBlanc : kNoir;
        if (panneau->foreColor() != couleur)
            panneau->setForeColor(couleur);
        panneau->refresh();
    } else if (type.compare(QStringLiteral("ProgressBar"), Qt::CaseInsensitive) == 0) {
        auto* barre = static_cast<rt::ProgressBar*>(controle);
        // Whole numbers up to 100 are exact as float, so the equality test is reliable. The label
        // is written only when the bar moves.
        if (p > 0 && barre->value() != float(p)) {
            barre->setValue(float(p));
            if (etiquette)
                etiquette->setCaption(QString::number(p) + u'%');
        }
    } else {
        LIB_Message(QStringLiteral("LIB_PanFlood, ") + controle->name() + QStringLiteral(" : Type = ")
                        + type + QStringLiteral(" <> SSPanel et ProgressBar"),
                    -2);
        LIB_Fin();
    }
}

void xLIB_ReinitialiserPanFlood()
{
    avertissementMontre() = false;
}

namespace {
// Only the initialiser matters: it registers the reset while static objects are built, and the
// value itself is not read.
[[maybe_unused]] const bool remis = rt::registerReset([] { avertissementMontre() = false; });
} // namespace

} // namespace vora
