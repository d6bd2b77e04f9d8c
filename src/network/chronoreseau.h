// The clock of the socket's waits: elapsed time on a monotonic clock (a wait that crosses
// midnight or a change of the system time still lasts as long as it should), a pause that lets
// events run, and a single pass of the event loop. Replaceable so that tests can make a
// 25-second time-out pass at once.
#pragma once

#include <cstdint>
#include <memory>

namespace vora {

class ChronoReseau {
public:
    virtual ~ChronoReseau() = default;
    // Milliseconds on a monotonic clock; only differences mean something.
    virtual int64_t millisecondes() = 0;
    // Lets events run until `ms` milliseconds have passed.
    virtual void attendre(int32_t ms);
    // Lets the pending events run once, waiting a short while for one when none is pending.
    virtual void passe();
};

// The installed clock (the system's monotonic clock by default).
ChronoReseau& chronoReseau();

// Installs a clock (nullptr restores the system's); returns the previous one.
std::shared_ptr<ChronoReseau> installerChronoReseau(std::shared_ptr<ChronoReseau> chrono);

} // namespace vora
