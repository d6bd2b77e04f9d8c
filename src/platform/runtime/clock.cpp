// The system clock, the installed clock and the time functions read through it.
#include "runtime/clock.h"

#include "busy/eventdepth.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace rt {
namespace {

class SystemClock : public Clock {
public:
    SystemClock() { start_.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    int64_t elapsed() override { return start_.elapsed(); }
    void sleep(int32_t milliseconds) override
    {
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    }

private:
    QElapsedTimer start_;
};

std::shared_ptr<Clock>& clockSlot()
{
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace

void Clock::wait(int32_t milliseconds)
{
    const int64_t start = elapsed();
    while (elapsed() - start < milliseconds)
        pass();
}

void Clock::pass()
{
    // The guard wakes the loop when nothing else comes, so a pass never blocks for long and
    // never spins either.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(10);
    busy::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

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

int64_t ElapsedMs()
{
    return clockSlot()->elapsed();
}

void Sleep(int32_t milliseconds)
{
    clockSlot()->sleep(milliseconds);
}

void WaitEvents(int32_t milliseconds)
{
    // The clock may be replaced while events run: hold this one to the end.
    const std::shared_ptr<Clock> clock = clockSlot();
    clock->wait(milliseconds);
}

void PassEvents()
{
    const std::shared_ptr<Clock> clock = clockSlot();
    clock->pass();
}

FakeClock::FakeClock(const QDateTime& start) : now_(start) {}

void FakeClock::wait(int32_t milliseconds)
{
    advance(milliseconds);
    pass();
}

} // namespace rt
