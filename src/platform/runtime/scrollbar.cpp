// Scroll bars over QScrollBar: VB's values kept here, pushed to the widget.
#include "runtime/scrollbar.h"

#include "runtime/focusframe.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace rt {

namespace {

// Qt's bar shows no focus: the thumb is framed while the bar holds it.
class FocusScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        if (!hasFocus())
            return;
        QStyleOptionSlider option;
        initStyleOption(&option);
        QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        if (thumb.isEmpty())
            thumb = rect();
        QPainter painter(this);
        drawFocusFrame(*this, painter, thumb.adjusted(2, 2, -2, -2));
    }
};

} // namespace

ScrollBar::ScrollBar(Form& form, Control* container, Qt::Orientation orientation) : Control(form, container)
{
    auto* bar = new FocusScrollBar(orientation, parentWidget());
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

// A new bound moves Value into the range, and that move is a change like any other.
void ScrollBar::setBound(int16_t& bound, int16_t value)
{
    bound = value;
    const int16_t held = std::clamp(value_, low(), high());
    const bool moved = held != value_;
    value_ = held;
    applyRange();
    if (moved)
        raiseChange();
}

void ScrollBar::setMin(int16_t min)
{
    setBound(min_, min);
}

void ScrollBar::setMax(int16_t max)
{
    setBound(max_, max);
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

bool ScrollBar::setSmallChange(int16_t change)
{
    if (change < 1)
        return false;
    small_ = change;
    applyRange();
    return true;
}

bool ScrollBar::setLargeChange(int16_t change)
{
    if (change < 1)
        return false;
    large_ = change;
    applyRange();
    return true;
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
