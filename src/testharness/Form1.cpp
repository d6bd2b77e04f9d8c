// Form1: saved position and values through Tag keys, and two window queries.
#include "testharness/Form1.h"

#include "core/afficher.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "runtime/colors.h"
#include "runtime/controls.h"
#include "runtime/windowinfo.h"

#include <memory>

namespace vora {

// Builds a fixed set of controls and wires the form's life to the library through handlers. The
// Tags set here are plain data until loading, when the library's form preparation acts on them, so
// they must be in place before the form is shown. Command1 then ends the form through the library,
// which does the saving. The two window queries stand apart from this path and use no state of the
// form.
Form1::Form1() : rt::Form(QStringLiteral("Form1"))
{
    setCaption(QStringLiteral("Form1"));
    setTag(QStringLiteral("[SAUVEPOSI]"));
    move(2400, 1800, 6240, 4440);

    Picture1 = add<rt::PictureBox>(QStringLiteral("Picture1"));
    Picture1->setTag(QStringLiteral("[COULPANEL]"));
    Picture1->move(0, 0, 6240, 600);
    // Four labels share one name and differ by index. They sit inside Picture1, so their positions
    // count from its corner: lefts are 120, 1620, 3120 and 4620, and the last ends at 5920, within
    // the strip's 6240.
    for (int16_t i = 0; i < 4; ++i) {
        auto* l = add<rt::Label>(QStringLiteral("Label1"), i, Picture1);
        l->setCaption(QStringLiteral("Label1"));
        l->setBackStyle(0);
        l->move(120 + 1500 * i, 180, 1300, 255);
        Label1 << l;
    }
    Text1 = add<rt::TextBox>(QStringLiteral("Text1"));
    Text1->setText(QStringLiteral("Text1"));
    Text1->setTag(QStringLiteral("[SAUVEVALEUR]"));
    Text1->move(240, 840, 2400, 315);
    Check1 = add<rt::CheckBox>(QStringLiteral("Check1"));
    Check1->setCaption(QStringLiteral("Check1"));
    Check1->setTag(QStringLiteral("[SAUVEVALEUR]"));
    Check1->move(3000, 840, 2400, 315);
    Text2 = add<rt::TextBox>(QStringLiteral("Text2"));
    Text2->setText(QStringLiteral("Text1"));
    Text2->move(240, 1320, 2400, 315);
    Text3 = add<rt::TextBox>(QStringLiteral("Text3"));
    Text3->setText(QStringLiteral("Text1"));
    Text3->move(240, 1800, 2400, 315);
    Label2 = add<rt::Label>(QStringLiteral("Label2"));
    Label2->setCaption(QStringLiteral("Label2"));
    Label2->move(3000, 1350, 2400, 255);
    Label3 = add<rt::Label>(QStringLiteral("Label3"));
    Label3->setCaption(QStringLiteral("Label2"));
    Label3->move(3000, 1830, 2400, 255);
    Picture2 = add<rt::PictureBox>(QStringLiteral("Picture2"));
    Picture2->move(240, 2400, 2400, 900);
    Picture3 = add<rt::PictureBox>(QStringLiteral("Picture3"));
    Picture3->setBackColor(rt::vb3DHighlight);
    Picture3->move(3000, 2400, 2400, 900);
    Command1 = add<rt::CommandButton>(QStringLiteral("Command1"));
    Command1->setCaption(QStringLiteral("Command1"));
    Command1->move(4200, 3600, 1500, 375);

    // Preparation comes first because it may change the position and values; the cursor is placed
    // on the result.
    onLoad = [this] {
        LIB_InitForm(*this, true, {}, 0);
        LIB_PosiCurseur(*this);
    };
    onActivate = [this] { LIB_PosiCurseur(*this, true); };
    Command1->onClick = [this] {
        hide();
        LIB_FrmTerminer(*this);
    };
    // The close box is refused; the system's end goes through LIB_Fin.
    onQueryUnload = [](int16_t& cancel, int16_t unloadMode) { LIB_FrmQueryUnload(cancel, unloadMode); };
}

void Form1::ShowModal()
{
    // The pointer owns the form, and the modal show returns only once it is closed, so the
    // handlers that captured this never outlive it.
    const auto form = std::make_unique<Form1>();
    form->show(rt::vbModal);
}

bool Form1::TaskWindow(int32_t hwCurr) const
{
    const int32_t style = rt::GetWindowLong(hwCurr, rt::GWL_STYLE);
    // Both bits must be set: a hidden window with a border gives false.
    return (style & rt::WS_VISIBLE) && (style & rt::WS_BORDER);
}

QString Form1::TexteDeLaFenetre(int32_t hWnd) const
{
    // NULs are taken out wherever they stand; the text after one is kept, not cut.
    return rt::GetWindowText(hWnd, 2000).remove(QChar(u'\0'));
}

} // namespace vora
