// The clock that tests install in place of the program's (rt::Clock): the time of day is the
// real one, or what the test's function gives (read anew each time), moved by what the test
// advanced; the monotonic time moves only when the test advances it; a sleep returns at once
// and is counted (no test waits between tries); a wait lets events run once.
#pragma once

#include "runtime/clock.h"

#include <QDateTime>
#include <functional>
#include <utility>

namespace test {

class HorlogeTest : public rt::Clock {
public:
    HorlogeTest() = default;
    explicit HorlogeTest(std::function<QDateTime()> heure) : heure_(std::move(heure)) {}

    QDateTime now() const override { return (heure_ ? heure_() : QDateTime::currentDateTime()).addMSecs(avance_); }
    int64_t elapsed() override { return avance_; }
    void sleep(int32_t milliseconds) override
    {
        ++sommeils_;
        dormi_ += milliseconds;
    }
    void wait(int32_t) override { pass(); }

    // The time of day from now on (an empty function: the real one).
    void regler(std::function<QDateTime()> heure) { heure_ = std::move(heure); }
    void avancer(int64_t milliseconds) { avance_ += milliseconds; }
    int32_t sommeils() const { return sommeils_; }
    int64_t dormi() const { return dormi_; }

private:
    std::function<QDateTime()> heure_;
    int64_t avance_ = 0;
    int32_t sommeils_ = 0;
    int64_t dormi_ = 0;
};

// Installs a HorlogeTest while alive: HorlogeScope h([] { return QDateTime(...); });
using HorlogeScope = rt::ClockScope<HorlogeTest>;

} // namespace test
