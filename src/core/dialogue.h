// The look of the library's fixed dialogs.
#pragma once

#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace vora {

// A fixed dialog: its caption, no minimise or maximise box, not in the task bar, its size
// in twips.
inline void xPreparerDialogueFixe(rt::Form& form, const QString& caption, int32_t largeur, int32_t hauteur)
{
    form.setCaption(caption);
    form.setBorderStyle(rt::vbFixedDialog);
    form.setMinButton(false);
    form.setMaxButton(false);
    form.setShowInTaskbar(false);
    form.move(0, 0, largeur, hauteur);
}

} // namespace vora
