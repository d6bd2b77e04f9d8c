// HScrollBar and VScrollBar: a bar from Min to Max (Integers, default 0 and 32767) whose
// thumb stands at Value; SmallChange is the step of the arrows, LargeChange the step of a
// click beside the thumb. Change comes when Value changes (by the user or by code), Scroll
// while the user drags the thumb. A Value outside Min..Max is refused (VB's invalid property
// value): the setter answers false and nothing changes.
// Left out: a Min above Max (the bar reversed).
#pragma once

#include "runtime/control.h"

class QScrollBar;

namespace rt {

class ScrollBar : public Control {
    Q_OBJECT

public:
    // vertical: a VScrollBar, else an HScrollBar.
    ScrollBar(Form& form, Control* container, bool vertical);
    QString typeName() const override { return vertical_ ? QStringLiteral("VScrollBar") : QStringLiteral("HScrollBar"); }

    int16_t min() const { return min_; }
    int16_t max() const { return max_; }
    int16_t value() const { return value_; }
    int16_t smallChange() const { return smallChange_; }
    int16_t largeChange() const { return largeChange_; }
    // Min and Max move Value into their range.
    void setMin(int16_t min);
    void setMax(int16_t max);
    bool setValue(int16_t value);
    bool setSmallChange(int16_t change);
    bool setLargeChange(int16_t change);

    Handler onScroll;

protected:
    void copyFrom(const Control& other) override;

private:
    QScrollBar* bar() const;
    void apply();
    void moved(int position, bool dragging);
    bool vertical_;
    int16_t min_ = 0, max_ = 32767, value_ = 0, smallChange_ = 1, largeChange_ = 1;
    int quiet_ = 0;
};

class HScrollBar : public ScrollBar {
    Q_OBJECT

public:
    HScrollBar(Form& form, Control* container) : ScrollBar(form, container, false) {}
};

class VScrollBar : public ScrollBar {
    Q_OBJECT

public:
    VScrollBar(Form& form, Control* container) : ScrollBar(form, container, true) {}
};

} // namespace rt
