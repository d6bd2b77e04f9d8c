// The replaceable clock.
#include "core/horloge.h"

namespace vora {
namespace {

// Keeps one process-wide clock in a function-local static, created empty on first use; while it is
// empty, reads fall back to the system time.
Horloge& horlogeCourante()
{
    static Horloge h;
    return h;
}

} // namespace

QDateTime maintenant()
{
    const Horloge& h = horlogeCourante();
    return h ? h() : QDateTime::currentDateTime();
}

Horloge installerHorloge(Horloge horloge)
{
    Horloge ancienne = std::move(horlogeCourante());
    horlogeCourante() = std::move(horloge);
    return ancienne;
}

} // namespace vora
