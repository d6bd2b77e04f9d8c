// Timer control: raises Timer every Interval milliseconds while Enabled and Interval > 0.
// It has no window. tick() raises the event as if the interval had passed, for code and
// tests that must not wait.
#pragma once

#include "runtime/control.h"

class QTimer;

namespace rt {

class Timer : public Control {
    Q_OBJECT

public:
    Timer(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("Timer"); }
    bool hasTabIndex() const override { return false; }

    int32_t interval() const { return interval_; }
    // 0 to 65535 milliseconds; false otherwise.
    bool setInterval(int32_t milliseconds);
    bool running() const;
    // Raises Timer when the timer runs; false when it does not.
    bool tick();

    Handler onTimer;

protected:
    bool takesFocus() const override { return false; }
    void applyEnabled() override;
    void copyFrom(const Control& other) override;

private:
    QTimer* timer_;
    int32_t interval_ = 0;
};

} // namespace rt
