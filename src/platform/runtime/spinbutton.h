// SpinButton: two arrow buttons that raise SpinUp and SpinDown (the up or right arrow, the
// down or left arrow), repeated while the mouse holds an arrow after Delay milliseconds. It
// takes no focus, so the box it drives keeps it. The thickness properties are kept for the
// code that sets them; the desktop's style draws the arrows.
// Left out: SpinForeColor, ShadowForeColor, BorderColor, ShadowBackColor.
#pragma once

#include "runtime/control.h"

class QToolButton;

namespace rt {

enum SpinOrientation : int16_t { spinVertical = 0, spinHorizontal = 1 };

class SpinButton : public Control {
    Q_OBJECT

public:
    SpinButton(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("SpinButton"); }

    int16_t orientation() const { return orientation_; }
    bool setOrientation(int16_t orientation);
    // Milliseconds before and between repeats; 0 to 32767.
    int16_t delay() const { return delay_; }
    bool setDelay(int16_t milliseconds);
    int16_t tdThickness() const { return tdThickness_; }
    void setTdThickness(int16_t value) { tdThickness_ = value; }
    int16_t borderThickness() const { return borderThickness_; }
    void setBorderThickness(int16_t value) { borderThickness_ = value; }
    int16_t shadowThickness() const { return shadowThickness_; }
    void setShadowThickness(int16_t value) { shadowThickness_ = value; }

    // The two arrows (what the user presses).
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    Handler onSpinUp, onSpinDown;

protected:
    bool takesFocus() const override { return false; }
    void applyGeometry() override;
    void copyFrom(const Control& other) override;

private:
    void layoutArrows();
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int16_t orientation_ = spinVertical;
    int16_t delay_ = 250;
    int16_t tdThickness_ = 1;
    int16_t borderThickness_ = 1;
    int16_t shadowThickness_ = 1;
};

} // namespace rt
