// The system clock as the library reads it, replaceable so that tests fix "today".
#pragma once

#include <QDateTime>
#include <functional>

namespace vora {

// Now, from the installed clock (the system clock by default).
QDateTime maintenant();

// Installs a clock; an empty one restores the system clock. Returns the previous one.
using Horloge = std::function<QDateTime()>;
Horloge installerHorloge(Horloge horloge);

} // namespace vora
