// The scroll bars over QScrollBar; the run time's values are kept here and pushed to the
// widget, whose own signals raise Change and Scroll.
#include "runtime/scrollbar.h"

#include <QScrollBar>
#include <algorithm>

namespace rt {

ScrollBar::ScrollBar(Form& form, Control* container, bool vertical) : Control(form, container), vertical_(vertical)
{
    auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parentWidget());
    connect(bar, &QScrollBar::valueChanged, this, [this](int v) { moved(v, this->bar()->isSliderDown()); });
    setWidget(bar);
    apply();
}

QScrollBar* ScrollBar::bar() const
{
    return static_cast<QScrollBar*>(widget());
}

void ScrollBar::apply()
{
    ++quiet_;
    bar()->setRange(min_, max_);
    bar()->setSingleStep(smallChange_);
    bar()->setPageStep(largeChange_);
    bar()->setValue(value_);
    --quiet_;
}

void ScrollBar::moved(int position, bool dragging)
{
    if (quiet_ > 0 || position == value_)
        return;
    value_ = static_cast<int16_t>(position);
    raise(dragging ? onScroll : onChange);
}

void ScrollBar::setMin(int16_t min)
{
    min_ = min;
    max_ = std::max(max_, min_);
    const bool change = value_ < min_;
    value_ = std::max(value_, min_);
    apply();
    if (change)
        raiseChange();
}

void ScrollBar::setMax(int16_t max)
{
    max_ = max;
    min_ = std::min(min_, max_);
    const bool change = value_ > max_;
    value_ = std::min(value_, max_);
    apply();
    if (change)
        raiseChange();
}

bool ScrollBar::setValue(int16_t value)
{
    if (value < min_ || value > max_)
        return false;
    if (value == value_)
        return true;
    value_ = value;
    apply();
    raiseChange();
    return true;
}

bool ScrollBar::setSmallChange(int16_t change)
{
    if (change < 1)
        return false;
    smallChange_ = change;
    apply();
    return true;
}

bool ScrollBar::setLargeChange(int16_t change)
{
    if (change < 1)
        return false;
    largeChange_ = change;
    apply();
    return true;
}

void ScrollBar::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    if (const auto* o = qobject_cast<const ScrollBar*>(&other)) {
        min_ = o->min_;
        max_ = o->max_;
        value_ = o->value_;
        smallChange_ = o->smallChange_;
        largeChange_ = o->largeChange_;
        apply();
    }
}

} // namespace rt
