// The mouse-pointer stack over the screen's mouse pointer.
#include "core/souris.h"

#include "core/message.h"

#include "runtime/reset.h"
#include "runtime/screen.h"

#include <array>

namespace vora {
namespace {

struct PileSouris {
    std::array<int16_t, kProfondeurSouris + 1> pointeurs{};   // entries 1 to 40
    int16_t profondeur = 0;
    bool signalement = false;    // a full-stack message is showing
};

PileSouris& pile()
{
    static PileSouris p;
    return p;
}

} // namespace

int16_t xLIB_PointeurEcran()
{
    return rt::Screen().mousePointer();
}

void LIB_Souris(int16_t pointeur)
{
    PileSouris& p = pile();
    if (p.signalement)
        return;
    if (pointeur != 0) {
        if (p.profondeur >= kProfondeurSouris) {
            // The message box pushes a pointer itself: the stack stays untouched while it shows.
            struct Signalement {
                bool& actif;
                explicit Signalement(bool& a) : actif(a) { actif = true; }
                ~Signalement() { actif = false; }
            } garde(p.signalement);
            LIB_Message(QStringLiteral("LIB_Souris : pile des pointeurs pleine (40) / Mouse pointer stack full (40)"), -2,
                        QString(), 0);
            return;
        }
        p.pointeurs[++p.profondeur] = xLIB_PointeurEcran();
        rt::Screen().setMousePointer(pointeur);
    } else if (p.profondeur > 0) {
        rt::Screen().setMousePointer(p.pointeurs[p.profondeur--]);
    } else {
        rt::Screen().setMousePointer(rt::vbDefault);
    }
}

void xLIB_ViderPileSouris()
{
    pile().profondeur = 0;
}

int16_t xLIB_ProfondeurSouris()
{
    return pile().profondeur;
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { xLIB_ViderPileSouris(); });
} // namespace

} // namespace vora
