// VB key codes and shift states from Qt key events (KeyDown/KeyUp take a key code, KeyPress
// a character code).
#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace rt {

enum KeyCode : int16_t {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17,
    vbKeyMenu = 18, vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32,
    vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37,
    vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45, vbKeyDelete = 46,
    vbKey0 = 48, vbKeyA = 65, vbKeyNumpad0 = 96, vbKeyMultiply = 106, vbKeyAdd = 107,
    vbKeySubtract = 109, vbKeyDecimal = 110, vbKeyDivide = 111, vbKeyF1 = 112,
};

enum ShiftState : int16_t { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

enum MouseButtonCode : int16_t { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// The VB key code of an event; 0 for a key VB has no code for.
int16_t vbKeyCode(const QKeyEvent& event);
int16_t vbShift(Qt::KeyboardModifiers modifiers);
int16_t vbButton(Qt::MouseButton button);

// The character code KeyPress gives for the event's text; 0 when the key types nothing.
int16_t vbKeyAscii(const QKeyEvent& event);

} // namespace rt
