// The merge hint dialog: its texts, the blinking "Important" at each tick of its timer, the
// beep of the picture, and the close box that acts as Ok.
#include "core/controles.h"
#include "messages/frmInfoDialogWord.h"
#include "runtime/controls.h"
#include "runtime/shapes.h"
#include "runtime/system.h"
#include "support/core/dialogues.h"
#include "support/database/environnement.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class InfoDialogWord : public DonneesPropres {};

TEST_F(InfoDialogWord, ImportantBlinksAtEachTickUntilOk)
{
    // Counted from before the dialog opens, so the single beep expected after the click also shows
    // that neither the opening nor the four ticks beeped.
    int bips = 0;
    const rt::BeepHook avant = rt::setBeepHook([&] { ++bips; });
    // Set inside the callback: without it, a dialog that never appeared would pass with nothing
    // checked.
    bool vu = false;
    {
        // Must exist before ShowForm, since its steps run while the dialog is up; the block ends
        // its life before the beep hook is put back.
        test::PendantAffichage etapes(
            [&](rt::Form& f) {
                vu = true;
                auto& d = static_cast<frmInfoDialogWord&>(f);
                EXPECT_EQ(d.caption(), s("L252"));
                EXPECT_EQ(xLIB_LireEtiquette(d.lblInfo), s("L619 L620 L621 L622"));
                EXPECT_EQ(d.cmdOk->caption().remove(u'&'), s("L19"));
                EXPECT_EQ(LIB_LireTag(d.cmdOk->tag(), s("RESIZE")), s("LT"));
                EXPECT_EQ(d.tmrCercle->interval(), 500);
                for (rt::Shape* c : d.Cercle)
                    EXPECT_EQ(c->shape(), rt::vbShapeCircle);
                // The starting state is read, not assumed: odd ticks must give its opposite and
                // even ticks bring it back.
                const bool visible = d.lblImportant->visible();
                for (int k = 1; k <= 4; ++k) {
                    // Ticks are raised by hand, so the test does not wait out the 500 ms interval.
                    ASSERT_TRUE(d.tmrCercle->tick());
                    EXPECT_EQ(d.lblImportant->visible(), k % 2 == 0 ? visible : !visible) << "tick " << k;
                }
                test::cliquer(d.picDialogWord);
                EXPECT_EQ(bips, 1);
                test::cliquer(d.cmdOk);
                EXPECT_FALSE(d.visible()) << "Ok hides the dialog";
            },
            s("frmInfoDialogWord"));
        frmInfoDialogWord& d = frmInfoDialogWord::instance();
        d.LoadForm();
        d.ShowForm();
        d.UnloadForm();
    }
    // The hook refers to the local bips, so it must be replaced before the test returns.
    rt::setBeepHook(avant);
    EXPECT_TRUE(vu);
    EXPECT_EQ(frmInfoDialogWord::instanceExistante(), nullptr);
}

TEST_F(InfoDialogWord, TheCloseBoxActsAsOk)
{
    bool ferme = false;
    {
        test::PendantAffichage etapes([&](rt::Form& f) {
            f.window()->close();
            // Read inside the callback, because the UnloadForm below would hide the difference
            // between a hidden form and an unloaded one. If the callback never runs, ferme stays
            // false and the test fails.
            ferme = !f.visible() && f.isLoaded();
        }, s("frmInfoDialogWord"));
        frmInfoDialogWord& d = frmInfoDialogWord::instance();
        d.LoadForm();
        d.ShowForm();
        d.UnloadForm();
    }
    EXPECT_TRUE(ferme) << "hidden, not unloaded, by the close box";
}

} // namespace
