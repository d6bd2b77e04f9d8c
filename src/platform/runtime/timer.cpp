// Timer control over QTimer.
#include "runtime/timer.h"

#include <QTimer>

namespace rt {

// Ties a QTimer to the control's interval and enabled state, so that it runs only while both allow
// it and raises onTimer at each timeout.
Timer::Timer(Form& form, Control* container) : Control(form, container), timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, [this] { raise(onTimer); });
}

bool Timer::setInterval(int32_t milliseconds)
{
    if (milliseconds < 0 || milliseconds > 65535)
        return false;
    interval_ = milliseconds;
    applyEnabled();
    return true;
}

void Timer::applyEnabled()
{
    // Starting a running timer begins its interval afresh. An interval of 0 has to stop it, since
    // QTimer would otherwise fire continuously.
    if (enabled() && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

bool Timer::running() const
{
    return timer_->isActive();
}

bool Timer::tick()
{
    if (!running())
        return false;
    raise(onTimer);
    return true;
}

void Timer::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    setInterval(static_cast<const Timer&>(other).interval_);
}

} // namespace rt
