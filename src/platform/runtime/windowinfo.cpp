// user32's window queries over the program's own forms.
#include "runtime/windowinfo.h"

#include "runtime/form.h"
#include "runtime/windowproc.h"

namespace rt {

int32_t GetWindowLong(int32_t hWnd, int32_t index)
{
    const Form* form = formOfWindow(hWnd);
    if (!form || index != GWL_STYLE)
        return 0;
    int32_t style = 0;
    if (form->visible())
        style |= WS_VISIBLE;
    if (!form->enabled())
        style |= WS_DISABLED;
    const int16_t bord = form->borderStyle();
    if (bord != vbBSNone) {
        style |= WS_CAPTION;
        // A sizable tool window takes the frame here but neither box below, since those ask for
        // vbSizable or vbFixedSingle.
        if (bord == vbSizable || bord == vbSizableToolWindow)
            style |= WS_THICKFRAME;
        // The boxes hang on the system menu: without a control box the form reports neither,
        // whatever its own settings for them.
        if (form->controlBox()) {
            style |= WS_SYSMENU;
            if (form->minButton() && (bord == vbSizable || bord == vbFixedSingle))
                style |= WS_MINIMIZEBOX;
            if (form->maxButton() && (bord == vbSizable || bord == vbFixedSingle))
                style |= WS_MAXIMIZEBOX;
        }
    }
    return style;
}

QString GetWindowText(int32_t hWnd, int32_t maximum)
{
    const Form* form = formOfWindow(hWnd);
    if (!form || maximum < 2)
        return QString();
    // One place goes to the terminating null: a maximum of 5 cuts "Orders" to "Orde".
    return form->caption().left(maximum - 1);
}

} // namespace rt
