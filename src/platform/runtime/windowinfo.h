// user32's window queries, as far as the library asks them: a window's style (GetWindowLongA
// with GWL_STYLE) and its title (GetWindowTextA). Only the program's own forms have window
// handles here: the windows of other programs cannot be listed or read, and a handle that
// names no form of this program answers 0 and an empty title, as for a window that is gone.
// Left out: every other GetWindowLong index, the extended style, SetWindowLong.
#pragma once

#include <QString>
#include <cstdint>

namespace rt {

constexpr int32_t GWL_STYLE = -16;

enum WindowStyle : int32_t {
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CAPTION = 0x00C00000, // WS_BORDER | WS_DLGFRAME
    WS_BORDER = 0x00800000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
};

// GWL_STYLE: visible and disabled as the form is; a title bar (WS_CAPTION) for every border
// style but none, a sizing frame for the sizable ones, the system menu and its boxes as the
// form shows them. 0 for another index or a handle of no form.
int32_t GetWindowLong(int32_t hWnd, int32_t index);

// The form's caption, cut to `maximum` - 1 characters as the call's buffer would hold it;
// empty for a handle of no form or a maximum below 2.
QString GetWindowText(int32_t hWnd, int32_t maximum);

} // namespace rt
