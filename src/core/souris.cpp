// The mouse-pointer stack over the application's override cursor.
#include "core/souris.h"

#include "core/message.h"

#include <QCursor>
#include <QGuiApplication>
#include <array>

namespace vora {
namespace {

struct PileSouris {
    std::array<int16_t, kProfondeurSouris + 1> pointeurs{};   // entries 1 to 40
    int16_t profondeur = 0;
    int16_t ecran = 0;           // the code last shown, for a program without a screen
    bool signalement = false;    // a full-stack message is showing
};

PileSouris& pile()
{
    static PileSouris p;
    return p;
}

bool avecEcran()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

Qt::CursorShape forme(int16_t code)
{
    switch (code) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}

int16_t codeDe(Qt::CursorShape f)
{
    for (int16_t code = 1; code <= 15; ++code)
        if (forme(code) == f)
            return code;
    return 1;
}

void montrer(int16_t code)
{
    pile().ecran = code;
    if (!avecEcran())
        return;
    if (code == 0) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(forme(code)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(forme(code)));
    }
}

} // namespace

int16_t xLIB_PointeurEcran()
{
    const PileSouris& p = pile();
    if (!avecEcran())
        return p.ecran;
    const QCursor* c = QGuiApplication::overrideCursor();
    if (!c)
        return 0;
    // Several codes share a shape: the code last shown wins when it fits.
    return p.ecran != 0 && forme(p.ecran) == c->shape() ? p.ecran : codeDe(c->shape());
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
        montrer(pointeur);
    } else if (p.profondeur > 0) {
        montrer(p.pointeurs[p.profondeur--]);
    } else {
        montrer(0);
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

} // namespace vora
