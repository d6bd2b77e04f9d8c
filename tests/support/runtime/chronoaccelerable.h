// A clock for the network's tests: real time until it is sped up, then every reading of the
// monotonic clock jumps one second ahead and a pause only moves the clock, so that a time-out
// of any length passes in a few passes of the event loop. The time of day may be fixed.
#pragma once

#include "runtime/clock.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace nettest {

class ChronoAccelerable : public rt::Clock {
public:
    QDateTime now() const override { return heure_ ? heure_() : reel_->now(); }
    int64_t elapsed() override
    {
        if (rapide_)
            avance_ += 1000;
        return reel_->elapsed() + avance_;
    }
    void sleep(int32_t ms) override
    {
        if (rapide_)
            avance_ += ms;
        else
            reel_->sleep(ms);
    }
    void wait(int32_t ms) override
    {
        if (!rapide_) {
            Clock::wait(ms);
            return;
        }
        avance_ += ms;
        pass();
    }
    void accelerer() { rapide_ = true; }
    bool rapide() const { return rapide_; }
    // The time of day from now on (an empty function: the real one).
    void regler(std::function<QDateTime()> heure) { heure_ = std::move(heure); }

    void setReel(std::shared_ptr<rt::Clock> reel) { reel_ = std::move(reel); }

private:
    std::shared_ptr<rt::Clock> reel_;
    std::function<QDateTime()> heure_;
    int64_t avance_ = 0;
    bool rapide_ = false;
};

// Installs a ChronoAccelerable over the clock it replaces while alive.
class ChronoScope {
public:
    ChronoScope() : chrono_(std::make_shared<ChronoAccelerable>())
    {
        precedent_ = rt::setClock(chrono_);
        chrono_->setReel(precedent_);
    }
    ~ChronoScope() { rt::setClock(precedent_); }
    ChronoScope(const ChronoScope&) = delete;
    ChronoScope& operator=(const ChronoScope&) = delete;
    ChronoAccelerable& operator*() { return *chrono_; }
    ChronoAccelerable* operator->() { return chrono_.get(); }

private:
    std::shared_ptr<ChronoAccelerable> chrono_;
    std::shared_ptr<rt::Clock> precedent_;
};

} // namespace nettest
