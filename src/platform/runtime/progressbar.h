// ProgressBar: a bar from Min to Max (Singles, default 0 and 100) filled up to Value. A Value
// outside Min..Max, or a Min not below Max, is refused (VB's invalid property value): the
// setter answers false and nothing changes. It takes no focus and shows no text.
// Left out: Appearance and BorderStyle drawing, OLEDrop.
#pragma once

#include "runtime/control.h"

class QProgressBar;

namespace rt {

enum ProgressOrientation : int16_t { ccOrientationHorizontal = 0, ccOrientationVertical = 1 };
enum ProgressScrolling : int16_t { ccScrollingStandard = 0, ccScrollingSmooth = 1 };

class ProgressBar : public Control {
    Q_OBJECT

public:
    ProgressBar(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("ProgressBar"); }

    float min() const { return min_; }
    float max() const { return max_; }
    float value() const { return value_; }
    bool setMin(float min);
    bool setMax(float max);
    bool setValue(float value);
    int16_t orientation() const { return orientation_; }
    bool setOrientation(int16_t orientation);
    int16_t scrolling() const { return scrolling_; }
    bool setScrolling(int16_t scrolling);

    // The share of the bar that is filled, 0 to 1 (what the widget shows).
    double filled() const;

protected:
    bool takesFocus() const override { return false; }
    bool clicksFromMouse() const override { return true; }
    void copyFrom(const Control& other) override;

private:
    QProgressBar* bar() const;
    void applyValue();
    float min_ = 0, max_ = 100, value_ = 0;
    int16_t orientation_ = ccOrientationHorizontal;
    int16_t scrolling_ = ccScrollingStandard;
};

} // namespace rt
