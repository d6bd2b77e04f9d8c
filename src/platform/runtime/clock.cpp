// The replaceable clock and the time functions read through it.
#include "runtime/clock.h"

#include <QThread>

namespace rt {
namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void sleep(int32_t milliseconds) override
    {
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
};

std::shared_ptr<Clock>& clockSlot()
{
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock)
{
    std::shared_ptr<Clock> previous = clockSlot();
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
    return previous;
}

QDateTime Now()
{
    return clockSlot()->now();
}

float TimerSeconds()
{
    return static_cast<float>(Now().time().msecsSinceStartOfDay()) / 1000.0f;
}

void Sleep(int32_t milliseconds)
{
    clockSlot()->sleep(milliseconds);
}

FakeClock::FakeClock(const QDateTime& start) : now_(start) {}

FakeClockScope::FakeClockScope(const QDateTime& start) : clock_(std::make_shared<FakeClock>(start))
{
    previous_ = setClock(clock_);
}

FakeClockScope::~FakeClockScope()
{
    setClock(std::move(previous_));
}

} // namespace rt
