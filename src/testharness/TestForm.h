// TestForm: an older start-up window of the test program. Loading it starts the library
// (catalogues from the installation setting "TestForm.BaseCatalogues", the same base for the
// library and the application), shows the start-up screen a moment, registers the mask MSKTST,
// shows the window itself modally, then ends the program through LIB_Fin. Its close box ends
// the program at once; its "Fermer" does nothing. No routine of the program opens it: a
// developer's entry would call Lancer.
#pragma once

#include "runtime/form.h"

namespace rt {
class CommandButton;
}

namespace vora {

class TestForm : public rt::Form {
    Q_OBJECT

public:
    TestForm();

    // Loads a new TestForm; the program ends with it.
    [[noreturn]] static void Lancer();

    rt::CommandButton* Command1 = nullptr;

private:
    void chargement();
};

} // namespace vora
