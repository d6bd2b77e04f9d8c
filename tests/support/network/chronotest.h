// A network clock for tests: real time until it is sped up, then every reading jumps one second
// ahead and a pause only moves the clock, so that a time-out of any length passes in a few
// passes of the event loop.
#pragma once

#include "network/chronoreseau.h"

#include <memory>

namespace nettest {

class ChronoAccelerable : public vora::ChronoReseau {
public:
    int64_t millisecondes() override
    {
        if (rapide_)
            avance_ += 1000;
        return reel_->millisecondes() + avance_;
    }
    void attendre(int32_t ms) override
    {
        if (!rapide_) {
            ChronoReseau::attendre(ms);
            return;
        }
        avance_ += ms;
        passe();
    }
    void accelerer() { rapide_ = true; }
    bool rapide() const { return rapide_; }

    void setReel(std::shared_ptr<ChronoReseau> reel) { reel_ = std::move(reel); }

private:
    std::shared_ptr<ChronoReseau> reel_;
    int64_t avance_ = 0;
    bool rapide_ = false;
};

// Installs a ChronoAccelerable while alive.
class ChronoScope {
public:
    ChronoScope() : chrono_(std::make_shared<ChronoAccelerable>())
    {
        precedent_ = vora::installerChronoReseau(chrono_);
        chrono_->setReel(precedent_);
    }
    ~ChronoScope() { vora::installerChronoReseau(precedent_); }
    ChronoScope(const ChronoScope&) = delete;
    ChronoScope& operator=(const ChronoScope&) = delete;
    ChronoAccelerable& operator*() { return *chrono_; }
    ChronoAccelerable* operator->() { return chrono_.get(); }

private:
    std::shared_ptr<ChronoAccelerable> chrono_;
    std::shared_ptr<vora::ChronoReseau> precedent_;
};

} // namespace nettest
