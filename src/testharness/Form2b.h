// Form2b: the trivial form that the control-helper test form opens modally; its one button
// hides and unloads it.
#pragma once

#include "runtime/form.h"

namespace rt {
class CommandButton;
}

namespace vora {

class Form2b : public rt::Form {
    Q_OBJECT

public:
    Form2b();

    // A new Form2b shown modally until its button.
    static void ShowModal();

    rt::CommandButton* Command1 = nullptr;
};

} // namespace vora
