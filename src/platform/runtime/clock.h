// The run time's clock: VB's Timer function (seconds since midnight), Now, and Sleep, all
// read through one replaceable clock so that code that waits or measures minutes can be
// tested at once (FakeClock: Sleep advances the time instead of blocking).
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <memory>

namespace rt {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void sleep(int32_t milliseconds) = 0;
};

// Installs a clock (nullptr restores the system clock); returns the previous one.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);

// The local date and time.
QDateTime Now();

// Seconds since midnight, with the fraction (single precision, as VB gives it).
float TimerSeconds();

// Waits without letting events run (kernel32's Sleep).
void Sleep(int32_t milliseconds);

// For tests: a clock that stands still until set or advanced; Sleep advances it.
class FakeClock : public Clock {
public:
    explicit FakeClock(const QDateTime& start);
    QDateTime now() const override { return now_; }
    void sleep(int32_t milliseconds) override { now_ = now_.addMSecs(milliseconds); }
    void set(const QDateTime& when) { now_ = when; }
    void advance(int64_t milliseconds) { now_ = now_.addMSecs(milliseconds); }

private:
    QDateTime now_;
};

// For tests: installs a FakeClock while alive.
class FakeClockScope {
public:
    explicit FakeClockScope(const QDateTime& start);
    ~FakeClockScope();
    FakeClockScope(const FakeClockScope&) = delete;
    FakeClockScope& operator=(const FakeClockScope&) = delete;
    FakeClock& clock() { return *clock_; }

private:
    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<Clock> previous_;
};

} // namespace rt
