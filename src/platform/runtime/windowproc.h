// Window procedures, as far as the library hooks them: each form has a window handle (a
// number unique in the process) and a current procedure, named by a number as the Windows
// run time names it by its address. A procedure may be replaced; the replacement gets the
// previous one's number and hands it what it does not handle with callWindowProc.
// Only the messages the run time itself sends travel this road: the system-menu commands
// (WM_SYSCOMMAND). Painting, keys and mouse stay with Qt's own event delivery.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace rt {

class Form;

constexpr int32_t WM_SYSCOMMAND = 0x112;

// System-menu commands of the run time's own items.
enum SystemCommand : int32_t {
    SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060, SC_RESTORE = 0xF120,
};

using WindowProc = std::function<int32_t(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam)>;

// Registers a procedure for the life of the process; gives its number (never 0).
int32_t registerWindowProc(WindowProc procedure);

// The run time's own procedure, every form's first one: WM_SYSCOMMAND closes (as the close
// box does), minimizes, maximizes or restores the form; anything else is answered 0.
int32_t defaultWindowProc();

// Hands a message to the procedure numbered `procedure`; 0 for a number that names none.
int32_t callWindowProc(int32_t procedure, int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam);

// The form with this window handle, loaded or not; nullptr when none.
Form* formOfWindow(int32_t hWnd);

} // namespace rt
