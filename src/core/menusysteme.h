// The system-menu hook: numbered items added to a form's system menu, and the window
// procedure that answers the library's commands 990 to 999 with a plain message box
// ("System menu : Msg = 274, Param = :998") and hands every other message to the form's
// previous procedure. The previous procedure's number lives only in the form's Tag
// ([SYSMENU=xLIB_frmSystemMenuClick][ORIGSYSMENU=<number>]).
//
// A form is hooked once: installing the hook on a form whose Tag already holds SYSMENU
// changes nothing and gives the previous procedure kept there, so the hook never hands
// messages to itself. A message for a window whose form is not loaded is answered 0.
#pragma once

#include <QString>
#include <cstdint>

namespace rt {
class Form;
class SystemMenu;
} // namespace rt

namespace vora {

// The library's reserved commands.
constexpr int32_t kPremiereCommandeSysteme = 990;
constexpr int32_t kDerniereCommandeSysteme = 999;

// The form's system menu.
rt::SystemMenu* xLIB_MenuSysteme(rt::Form& form);

// Adds an item: a negative position appends, 0 or more inserts before the item at that
// position (from 0). The text "-" adds a separator. Non-zero on success, 0 otherwise
// (no menu, an empty text).
int32_t xLIB_AjouterMenu(rt::SystemMenu* menu, int32_t position, int32_t numero, const QString& texte);

// Hooks the form's window procedure and writes SYSMENU then ORIGSYSMENU into its Tag;
// gives the previous procedure.
int32_t xLIB_InstallerMenuSysteme(rt::Form& form);

// The window procedure of hooked forms.
int32_t xLIB_frmSystemMenuClick(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam);

} // namespace vora
