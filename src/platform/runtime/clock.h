// The program's one clock: the time of day (VB's Now and Timer), milliseconds on a monotonic
// clock for waits and time-outs, Sleep, and waits that let events run. Everything that reads
// or waits on time goes through the installed clock, so that a test replaces it once and
// code that waits or measures minutes is tested at once (FakeClock: a wait advances the time
// instead of blocking).
#pragma once

#include <QDateTime>
#include <cstdint>
#include <memory>
#include <utility>

namespace rt {

class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time.
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic clock (a wait that crosses midnight or a change of the
    // system time still lasts as long as it should); only differences mean something.
    virtual int64_t elapsed() = 0;
    // Waits without letting events run.
    virtual void sleep(int32_t milliseconds) = 0;
    // Lets events run until `milliseconds` have passed on this clock.
    virtual void wait(int32_t milliseconds);
    // Lets the pending events run once, waiting a short while for one when none is pending.
    virtual void pass();
};

// Installs a clock (nullptr restores the system clock); returns the previous one.
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);

// The local date and time.
QDateTime Now();

// Seconds since midnight, with the fraction (single precision, as VB gives it).
float TimerSeconds();

// Milliseconds on the monotonic clock.
int64_t ElapsedMs();

// Waits without letting events run (kernel32's Sleep).
void Sleep(int32_t milliseconds);

// Lets events run for `milliseconds`.
void WaitEvents(int32_t milliseconds);

// One pass of the event loop (waiting a short while for an event when none is pending).
void PassEvents();

// For tests: a clock that stands still until set or advanced; a sleep or a wait advances it
// (a wait lets the events run once).
class FakeClock : public Clock {
public:
    explicit FakeClock(const QDateTime& start);
    QDateTime now() const override { return now_; }
    int64_t elapsed() override { return elapsed_; }
    void sleep(int32_t milliseconds) override { advance(milliseconds); }
    void wait(int32_t milliseconds) override;
    void set(const QDateTime& when) { now_ = when; }
    void advance(int64_t milliseconds)
    {
        now_ = now_.addMSecs(milliseconds);
        elapsed_ += milliseconds;
    }

private:
    QDateTime now_;
    int64_t elapsed_ = 0;
};

// For tests: installs a clock while alive (a FakeClock by default).
template <class C = FakeClock>
class ClockScope {
public:
    template <class... Args>
    explicit ClockScope(Args&&... args) : clock_(std::make_shared<C>(std::forward<Args>(args)...))
    {
        previous_ = setClock(clock_);
    }
    ~ClockScope() { setClock(std::move(previous_)); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;
    // The scope owns the installing, not the clock: a const scope still drives its clock.
    C& clock() const { return *clock_; }
    C& operator*() const { return *clock_; }
    C* operator->() const { return clock_.get(); }

private:
    std::shared_ptr<C> clock_;
    std::shared_ptr<Clock> previous_;
};

using FakeClockScope = ClockScope<FakeClock>;

} // namespace rt
