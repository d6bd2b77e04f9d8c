// HScrollBar and VScrollBar: Min, Max, Value, SmallChange and LargeChange as VB keeps them
// (Min may exceed Max: the bar then runs the other way). Change comes whenever Value changes,
// by the user or by code, as in VB; Scroll while the thumb is dragged.
// Left out: the bar's own colours (the desktop's style draws it).
#pragma once

#include "runtime/control.h"

class QScrollBar;

namespace rt {

class ScrollBar : public Control {
    Q_OBJECT

public:
    int16_t min() const { return min_; }
    int16_t max() const { return max_; }
    int16_t value() const { return value_; }
    int16_t smallChange() const { return small_; }
    int16_t largeChange() const { return large_; }
    void setMin(int16_t min);
    void setMax(int16_t max);
    // A value outside Min to Max is refused (VB's invalid property value): false.
    bool setValue(int16_t value);
    // Steps below 1 are refused (VB's invalid property value): false.
    bool setSmallChange(int16_t change);
    bool setLargeChange(int16_t change);

    Handler onScroll;

protected:
    ScrollBar(Form& form, Control* container, Qt::Orientation orientation);
    void copyFrom(const Control& other) override;

private:
    QScrollBar* bar() const;
    void applyRange();
    void setBound(int16_t& bound, int16_t value);
    void moved(int position);
    int16_t low() const { return min_ <= max_ ? min_ : max_; }
    int16_t high() const { return min_ <= max_ ? max_ : min_; }

    int16_t min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
    bool quiet_ = false;
};

class VScrollBar : public ScrollBar {
    Q_OBJECT
public:
    VScrollBar(Form& form, Control* container) : ScrollBar(form, container, Qt::Vertical) {}
    QString typeName() const override { return QStringLiteral("VScrollBar"); }
};

class HScrollBar : public ScrollBar {
    Q_OBJECT
public:
    HScrollBar(Form& form, Control* container) : ScrollBar(form, container, Qt::Horizontal) {}
    QString typeName() const override { return QStringLiteral("HScrollBar"); }
};

} // namespace rt
