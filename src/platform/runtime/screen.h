// VB's Screen object and the mouse pointer. Twips per pixel is 15 on both axes, the
// run time's fixed scale. MousePointer takes VB's pointer numbers (0 default, 1 arrow,
// 11 hourglass, 13 arrow and hourglass...) and sets the application's override cursor.
// Left out: Fonts, MouseIcon, ActiveControl of another application.
#pragma once

#include <cstdint>

namespace rt {

class Form;
class Control;

enum MousePointer : int16_t {
    vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbIconPointer = 4, vbSizePointer = 5,
    vbSizeNESW = 6, vbSizeNS = 7, vbSizeNWSE = 8, vbSizeWE = 9, vbUpArrow = 10, vbHourglass = 11,
    vbNoDrop = 12, vbArrowHourglass = 13, vbArrowQuestion = 14, vbSizeAll = 15,
};

class ScreenObject {
public:
    int32_t twipsPerPixelX() const;
    int32_t twipsPerPixelY() const;
    // The primary screen's size in twips.
    int32_t width() const;
    int32_t height() const;
    Form* activeForm() const;
    Control* activeControl() const;
    int16_t mousePointer() const { return mousePointer_; }
    // False for a number that is no pointer.
    bool setMousePointer(int16_t pointer);

private:
    int16_t mousePointer_ = vbDefault;
};

ScreenObject& Screen();

} // namespace rt
