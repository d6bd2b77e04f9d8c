// ProgressBar over QProgressBar, which counts in integers: the bar runs over a fixed fine
// scale and Min, Max and Value stay Singles here.
#include "runtime/progressbar.h"

#include <QProgressBar>
#include <cmath>

namespace rt {
namespace {
// Steps of the widget's integer range: one step is a hundredth of a percent.
constexpr int Scale = 10000;
}

ProgressBar::ProgressBar(Form& form, Control* container) : Control(form, container)
{
    auto* bar = new QProgressBar(parentWidget());
    bar->setRange(0, Scale);
    bar->setTextVisible(false);
    setWidget(bar);
    // A new QProgressBar holds a value just below its minimum, so the 0 must be set for filled()
    // to answer 0.
    applyValue();
}

QProgressBar* ProgressBar::bar() const
{
    return static_cast<QProgressBar*>(widget());
}

bool ProgressBar::setMin(float min)
{
    // Written as a negation so that a NaN is refused too. The second test keeps value_ inside the
    // range: with Value 20, a Min of 30 is refused.
    if (!(min < max_) || value_ < min)
        return false;
    min_ = min;
    applyValue();
    return true;
}

bool ProgressBar::setMax(float max)
{
    if (!(max > min_) || value_ > max)
        return false;
    max_ = max;
    applyValue();
    return true;
}

bool ProgressBar::setValue(float value)
{
    if (!(value >= min_ && value <= max_))
        return false;
    value_ = value;
    applyValue();
    return true;
}

bool ProgressBar::setOrientation(int16_t orientation)
{
    if (orientation != ccOrientationHorizontal && orientation != ccOrientationVertical)
        return false;
    orientation_ = orientation;
    bar()->setOrientation(orientation == ccOrientationVertical ? Qt::Vertical : Qt::Horizontal);
    return true;
}

bool ProgressBar::setScrolling(int16_t scrolling)
{
    if (scrolling != ccScrollingStandard && scrolling != ccScrollingSmooth)
        return false;
    scrolling_ = scrolling;
    return true;
}

double ProgressBar::filled() const
{
    // Read back from the widget, so it carries its rounding: 1 in a range of 0 to 3 gives 0.3333.
    return double(bar()->value()) / Scale;
}

void ProgressBar::applyValue()
{
    // The setters keep min_ below max_, so the divisor is never zero. For 25 in 0 to 100 the
    // widget gets 2500.
    bar()->setValue(int(std::lround(double(value_ - min_) / double(max_ - min_) * Scale)));
}

void ProgressBar::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const ProgressBar&>(other);
    // Copied directly because the setters check against the present range: on a new bar of 0 to
    // 100, setMin(200) would be refused even if Max were to become 300.
    min_ = from.min_;
    max_ = from.max_;
    value_ = from.value_;
    setOrientation(from.orientation_);
    scrolling_ = from.scrolling_;
    applyValue();
}

} // namespace rt
