// The walk over the program's own windows.
#include "core/systeme.h"

#include "runtime/form.h"
#include "runtime/windowproc.h"

namespace vora {

// Gives false for a visible form without a border too, which keeps such forms out of
// xLIB_ListerFenetres.
bool xLIB_FenetreVisible(int32_t& hWnd)
{
    const rt::Form* form = rt::formOfWindow(hWnd);
    return form && form->visible() && form->borderStyle() != rt::vbBSNone;
}

QStringList xLIB_ListerFenetres(const rt::Form& form)
{
    QStringList titres;
    for (const rt::Form* autre : rt::Forms()) {
        // Held in a named variable because the int32_t& parameter of xLIB_FenetreVisible cannot
        // bind to a temporary.
        int32_t fenetre = autre->hWnd();
        if (autre != &form && xLIB_FenetreVisible(fenetre))
            titres.append(autre->caption());
    }
    return titres;
}

} // namespace vora
