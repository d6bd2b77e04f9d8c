// Qt keys onto VB key codes.
#include "runtime/keys.h"

#include <QKeyEvent>

namespace rt {

// Translates Qt keys, modifiers, mouse buttons and typed text into the 16-bit values VB handlers
// take. The form's key routing uses vbKeyCode() for KeyDown and KeyUp and vbKeyAscii() for
// KeyPress, and a 0 from either skips those handlers.
int16_t vbKeyCode(const QKeyEvent& event)
{
    const int key = event.key();
    // Qt gives keypad and main-row digits the same key, so only this modifier separates them: 5
    // becomes vbKeyNumpad0 + 5 or vbKey0 + 5.
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return int16_t((keypad ? vbKeyNumpad0 : vbKey0) + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return int16_t(vbKeyA + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return int16_t(vbKeyF1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the Shift itself travels through vbShift().
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_CapsLock: return vbKeyCapital;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Asterisk: return keypad ? int16_t(vbKeyMultiply) : int16_t(0);
    case Qt::Key_Plus: return keypad ? int16_t(vbKeyAdd) : int16_t(187);
    case Qt::Key_Minus: return keypad ? int16_t(vbKeySubtract) : int16_t(189);
    case Qt::Key_Period: return keypad ? int16_t(vbKeyDecimal) : int16_t(190);
    case Qt::Key_Slash: return keypad ? int16_t(vbKeyDivide) : int16_t(191);
    case Qt::Key_Comma: return 188;
    // An unmapped key raises no KeyDown or KeyUp, yet its character can still reach KeyPress.
    default: return 0;
    }
}

int16_t vbShift(Qt::KeyboardModifiers modifiers)
{
    // The masks add up, so Shift with Ctrl gives vbShiftMask | vbCtrlMask; other modifiers, the
    // keypad one included, leave no trace.
    int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier) shift |= vbAltMask;
    return shift;
}

int16_t vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

int16_t vbKeyAscii(const QKeyEvent& event)
{
    const QString text = event.text();
    // Arrow keys carry no text, and a character outside the basic plane takes two UTF-16 units;
    // neither fits one KeyAscii, so both give 0.
    if (text.size() != 1)
        return 0;
    const char16_t c = text.at(0).unicode();
    // Characters past the 16-bit signed range cannot travel in KeyAscii.
    return c < 0x8000 ? int16_t(c) : int16_t(0);
}

} // namespace rt
