// Scroll bars over QScrollBar: VB's values kept here, pushed to the widget.
#include "runtime/scrollbar.h"

#include <QScrollBar>
#include <algorithm>

namespace rt {

ScrollBar::ScrollBar(Form& form, Control* container, Qt::Orientation orientation) : Control(form, container)
{
    auto* bar = new QScrollBar(orientation, parentWidget());
    setWidget(bar);
    applyRange();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollBar::moved);
    connect(bar, &QScrollBar::sliderMoved, this, [this] { raise(onScroll); });
}

QScrollBar* ScrollBar::bar() const
{
    return qobject_cast<QScrollBar*>(widget());
}

// The widget always runs from its minimum up; a bar whose Min exceeds Max is shown inverted.
void ScrollBar::applyRange()
{
    QScrollBar* b = bar();
    if (!b)
        return;
    quiet_ = true;
    b->setInvertedAppearance(min_ > max_);
    b->setInvertedControls(min_ > max_);
    b->setRange(low(), high());
    b->setSingleStep(small_);
    b->setPageStep(large_);
    b->setValue(value_);
    quiet_ = false;
}

void ScrollBar::moved(int position)
{
    if (quiet_ || position == value_)
        return;
    value_ = int16_t(position);
    raiseChange();
}

void ScrollBar::setMin(int16_t min)
{
    min_ = min;
    value_ = std::clamp(value_, low(), high());
    applyRange();
}

void ScrollBar::setMax(int16_t max)
{
    max_ = max;
    value_ = std::clamp(value_, low(), high());
    applyRange();
}

bool ScrollBar::setValue(int16_t value)
{
    if (value < low() || value > high())
        return false;
    if (value == value_)
        return true;
    value_ = value;
    applyRange();
    raiseChange();
    return true;
}

void ScrollBar::setSmallChange(int16_t change)
{
    if (change > 0)
        small_ = change;
    applyRange();
}

void ScrollBar::setLargeChange(int16_t change)
{
    if (change > 0)
        large_ = change;
    applyRange();
}

void ScrollBar::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    if (const auto* o = qobject_cast<const ScrollBar*>(&other)) {
        min_ = o->min_;
        max_ = o->max_;
        value_ = o->value_;
        small_ = o->small_;
        large_ = o->large_;
        applyRange();
    }
}

} // namespace rt
