// The older start-up window: the library's start-up, a named mask, and the end of the program.
#include "testharness/TestForm.h"

#include "core/afficher.h"
#include "core/fin.h"
#include "core/initialisation.h"
#include "core/intro.h"
#include "core/masques.h"
#include "core/reglages.h"
#include "core/systeme.h"
#include "runtime/controls.h"
#include "runtime/end.h"

#include <memory>

namespace vora {

// Runs a whole program session from inside a form's load event. Lancer loads the form, which calls
// chargement; that starts the library, shows the window modally and ends the program. Control is
// therefore not expected to come back from the load.
TestForm::TestForm() : rt::Form(QStringLiteral("TestForm"))
{
    setCaption(QStringLiteral("Test"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(3000, 2400, 3600, 2100);
    Command1 = add<rt::CommandButton>(QStringLiteral("Command1"));
    Command1->setCaption(QStringLiteral("Fermer"));
    Command1->move(1050, 1080, 1500, 375);

    onLoad = [this] { chargement(); };
    // The program ends here only when the library's answer is true; otherwise the handler just
    // returns, with cancel as the library left it.
    onQueryUnload = [](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            rt::End(0);
    };
}

void TestForm::Lancer()
{
    const auto form = std::make_unique<TestForm>();
    form->load(); // ends the program through LIB_Fin
    // Reached only if the load returns; it keeps the promise of [[noreturn]].
    rt::End(0);
}

void TestForm::chargement()
{
    // The setting is read once and passed twice, so both catalogues share one base. This start-up
    // comes before the other library calls here.
    const QString base = xLIB_Reglage(QStringLiteral("TestForm.BaseCatalogues"));
    LIB_Initialise(QString(), base, base, QString(), 1, 1, QString());
    LIB_AfficheIntro();
    LIB_Attendre(0.1f);
    LIB_EffaceIntro();
    LIB_Masque(QStringLiteral("MSKTST"), QStringLiteral("(@@@/@@@/@@@)"));
    // The modal show holds the load event open; the next line runs only after the window has
    // closed without ending the program.
    show(rt::vbModal);
    LIB_Fin(IssueFin::Normale);
}

} // namespace vora
