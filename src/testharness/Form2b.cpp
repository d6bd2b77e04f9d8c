// Form2b: prepared as it loads, saved as it unloads.
#include "testharness/Form2b.h"

#include "core/afficher.h"
#include "core/initform.h"
#include "runtime/controls.h"

#include <memory>

namespace vora {

// Ties the library's simple form preparation to loading and its closing work to unloading. The
// button only hides and unloads, so the closing work hangs on the unload event rather than on the
// click.
Form2b::Form2b() : rt::Form(QStringLiteral("Form2b"))
{
    setCaption(QStringLiteral("Form2"));
    move(3000, 2400, 4800, 3600);
    Command1 = add<rt::CommandButton>(QStringLiteral("Command1"));
    Command1->setCaption(QStringLiteral("Command1"));
    Command1->move(1560, 1440, 1500, 375);

    onLoad = [this] { LIB_InitFormSimple(*this, true, 0); };
    Command1->onClick = [this] {
        hide();
        unload();
    };
    onUnload = [this](int16_t&) { LIB_FrmTerminer(*this); };
}

void Form2b::ShowModal()
{
    // The form is destroyed when this scope ends, after the modal show has returned.
    const auto form = std::make_unique<Form2b>();
    form->show(rt::vbModal);
}

} // namespace vora
