// Keys: KeyDown/KeyPress/KeyUp with codes a handler may change or cancel, KeyPreview, the
// Default and Cancel buttons, "&" access letters, and keys in controls inside containers.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/checks.h"
#include "runtime/frame.h"
#include "runtime/pictures.h"
#include "runtime/textbox.h"

#include <QSet>

#include <gtest/gtest.h>
#include <ostream>

using namespace rt;
using rttest::EventLog;

namespace {

// Sends synthetic keystrokes to a live form and compares what the handlers logged, and what the
// text box then holds, with the expected sequence. The fixture builds a text box and two captioned
// buttons, shows the form and requires the focus to be in the text box, then empties the log so
// that a test starts from its own keys. Handlers append to one shared log in the order they run,
// so a joined string checks order and absence at once. Tests replace a handler when they need to
// alter a code, and that handler's log entries then stop. DoEvents comes after a focus change,
// before the active control is read.
class KeyForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        txt = form.add<TextBox>("txtCode");
        txt->move(120, 120, 2000, 300);
        ok = form.add<CommandButton>("cmdOK");
        ok->move(120, 600, 1200, 375);
        ok->setCaption("&OK");
        ok->onClick = [this] { log("cmdOK.Click"); };
        cancel = form.add<CommandButton>("cmdAnnuler");
        cancel->move(1500, 600, 1200, 375);
        cancel->setCaption("&Annuler");
        cancel->onClick = [this] { log("cmdAnnuler.Click"); };
        txt->onKeyDown = [this](int16_t& code, int16_t shift) { log(QStringLiteral("KeyDown(%1,%2)").arg(code).arg(shift)); };
        txt->onKeyPress = [this](int16_t& ascii) { log(QStringLiteral("KeyPress(%1)").arg(ascii)); };
        txt->onKeyUp = [this](int16_t& code, int16_t shift) { log(QStringLiteral("KeyUp(%1,%2)").arg(code).arg(shift)); };
        ASSERT_TRUE(rttest::showActive(form));
        ASSERT_EQ(form.activeControl(), txt);
        log.clear();
    }

    // Declared before the form and so destroyed after it: the controls' handlers hold `this` and
    // write here.
    EventLog log;
    Form form{"frmCles"};
    TextBox* txt = nullptr;
    CommandButton* ok = nullptr;
    CommandButton* cancel = nullptr;
};

// The code names the key and the character comes apart from it: A without Shift gives 65 in
// KeyDown but 97, a small a, in KeyPress. For the shifted B, QTest also presses and releases Shift
// itself, hence the pair with code 16; its release already reports a shift state of 0.
TEST_F(KeyForm, KeysComeDownPressUpWithVbCodes)
{
    QTest::keyClick(txt->widget(), Qt::Key_A);
    QTest::sendKeyEvent(QTest::Click, txt->widget(), Qt::Key_B, QStringLiteral("B"), Qt::ShiftModifier);
    EXPECT_EQ(log.joined(), "KeyDown(65,0) KeyPress(97) KeyUp(65,0) "
                            "KeyDown(16,1) KeyDown(66,1) KeyPress(66) KeyUp(66,1) KeyUp(16,0)");
    EXPECT_EQ(txt->text(), "aB");
}

// One row of the table: a Qt key with its modifiers, and the code and shift state that KeyDown
// must report. The shift state is a sum: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
struct KeyCodeCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int16_t vbCode;
    int16_t vbShift;
};

void PrintTo(const KeyCodeCase& c, std::ostream* out)
{
    *out << "key " << std::hex << int(c.key) << " mods " << int(c.modifiers) << std::dec << " gives " << c.vbCode;
}

// KeyForm is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class KeyCodes : public KeyForm, public ::testing::WithParamInterface<KeyCodeCase> {};

TEST_P(KeyCodes, QtKeysMapOntoVbKeyCodes)
{
    const KeyCodeCase& c = GetParam();
    // No row expects -1, so a handler that is never called fails the test.
    int16_t seen = -1;
    int16_t shift = -1;
    // Overwrites on each call: a modifier's own press arrives first, and the values kept are those
    // of the key sent last.
    txt->onKeyDown = [&](int16_t& code, int16_t s) {
        seen = code;
        shift = s;
    };
    QTest::keyPress(txt->widget(), c.key, c.modifiers);
    EXPECT_EQ(seen, c.vbCode);
    EXPECT_EQ(shift, c.vbShift);
}

// Digits, plus and minus have one Qt key for both places on the keyboard, and the keypad modifier
// alone tells them apart: 7 gives 55 or 103, plus 187 or 107. That modifier adds nothing to the
// shift state.
INSTANTIATE_TEST_SUITE_P(Table, KeyCodes,
                         ::testing::Values(KeyCodeCase{Qt::Key_F1, Qt::NoModifier, 112, 0},
                                           KeyCodeCase{Qt::Key_F12, Qt::ControlModifier, 123, 2},
                                           KeyCodeCase{Qt::Key_Delete, Qt::NoModifier, 46, 0},
                                           KeyCodeCase{Qt::Key_Home, Qt::ShiftModifier, 36, 1},
                                           KeyCodeCase{Qt::Key_Left, Qt::NoModifier, 37, 0},
                                           KeyCodeCase{Qt::Key_Down, Qt::AltModifier, 40, 4},
                                           KeyCodeCase{Qt::Key_PageDown, Qt::NoModifier, 34, 0},
                                           KeyCodeCase{Qt::Key_7, Qt::NoModifier, 55, 0},
                                           KeyCodeCase{Qt::Key_7, Qt::KeypadModifier, 103, 0},
                                           KeyCodeCase{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 90, 3},
                                           KeyCodeCase{Qt::Key_Backspace, Qt::NoModifier, 8, 0},
                                           KeyCodeCase{Qt::Key_Plus, Qt::ShiftModifier, 187, 1},
                                           KeyCodeCase{Qt::Key_Plus, Qt::KeypadModifier, 107, 0},
                                           KeyCodeCase{Qt::Key_Minus, Qt::NoModifier, 189, 0},
                                           KeyCodeCase{Qt::Key_Minus, Qt::KeypadModifier, 109, 0}));

// The handler gets the character by reference, and what it leaves there is what the box inserts.
TEST_F(KeyForm, KeyPressMayChangeTheCharacter)
{
    txt->onKeyPress = [](int16_t& ascii) {
        // Small letters move down by 32, so 97 becomes 65; the 1 is out of the range and passes
        // unchanged.
        if (ascii >= 'a' && ascii <= 'z')
            ascii = int16_t(ascii - 32);
    };
    QTest::keyClicks(txt->widget(), "abc1");
    EXPECT_EQ(txt->text(), "ABC1");
}

// Each refused character is dropped by itself: the digits after a letter still arrive, so "a1b2"
// leaves "12".
TEST_F(KeyForm, KeyPressZeroCancelsTheCharacter)
{
    txt->onKeyPress = [](int16_t& ascii) {
        if (ascii < '0' || ascii > '9')
            ascii = 0;
    };
    QTest::keyClicks(txt->widget(), "a1b2");
    EXPECT_EQ(txt->text(), "12");
}

// A KeyDown set to 0 stops both the deletion and the KeyPress(8) that would follow. The fixture's
// KeyPress handler is still in place, so its silence in the log means something.
TEST_F(KeyForm, KeyDownZeroCancelsTheKey)
{
    txt->setText("abc");
    // The caret goes to the end, since Backspace at the start would have nothing to delete and the
    // text would stay whole anyway.
    txt->setSelStart(3);
    txt->onKeyDown = [this](int16_t& code, int16_t) {
        log("KeyDown");
        if (code == vbKeyBack)
            code = 0;
    };
    QTest::keyClick(txt->widget(), Qt::Key_Backspace);
    EXPECT_EQ(txt->text(), "abc");
    EXPECT_FALSE(log.events.contains("KeyPress(8)"));
}

// The form comes before the control in both KeyDown and KeyPress. Its 0 for the x keeps that
// character from the control's KeyPress and from the text, yet the control's KeyUp still comes.
TEST_F(KeyForm, KeyPreviewShowsTheFormEveryKeyFirst)
{
    form.setKeyPreview(true);
    form.onKeyDown = [this](int16_t& code, int16_t) { log(QStringLiteral("Form.KeyDown(%1)").arg(code)); };
    form.onKeyPress = [this](int16_t& ascii) {
        log(QStringLiteral("Form.KeyPress(%1)").arg(ascii));
        if (ascii == 'x')
            ascii = 0;
    };
    QTest::keyClick(txt->widget(), Qt::Key_A);
    QTest::keyClick(txt->widget(), Qt::Key_X);
    EXPECT_EQ(log.joined(), "Form.KeyDown(65) KeyDown(65,0) Form.KeyPress(97) KeyPress(97) KeyUp(65,0) "
                            "Form.KeyDown(88) KeyDown(88,0) Form.KeyPress(120) KeyUp(88,0)");
    EXPECT_EQ(txt->text(), "a");
}

// KeyPreview is left as the form sets it at creation, which must be off.
TEST_F(KeyForm, WithoutKeyPreviewTheFormSeesNothing)
{
    form.onKeyDown = [this](int16_t&, int16_t) { log("Form.KeyDown"); };
    QTest::keyClick(txt->widget(), Qt::Key_A);
    EXPECT_FALSE(log.events.contains("Form.KeyDown"));
}

// The whole log is compared, so a KeyDown, KeyPress or KeyUp reaching the text box would fail the
// test as surely as a missing click.
TEST_F(KeyForm, EnterPressesTheDefaultButtonAndEscapeTheCancelButton)
{
    ok->setDefault(true);
    cancel->setCancel(true);
    QTest::keyClick(txt->widget(), Qt::Key_Return);
    QTest::keyClick(txt->widget(), Qt::Key_Escape);
    EXPECT_EQ(log.joined(), "cmdOK.Click cmdAnnuler.Click") << "the text box sees neither key";
    EXPECT_EQ(form.activeControl(), txt) << "the focus stays where it was";
}

// Setting the second button as default takes the property away from the first, without the test
// resetting it.
TEST_F(KeyForm, OneDefaultButtonPerForm)
{
    ok->setDefault(true);
    cancel->setDefault(true);
    EXPECT_FALSE(ok->isDefault());
    QTest::keyClick(txt->widget(), Qt::Key_Return);
    EXPECT_EQ(log.joined(), "cmdAnnuler.Click");
}

TEST_F(KeyForm, DisabledDefaultButtonIsNotPressed)
{
    ok->setDefault(true);
    ok->setEnabled(false);
    QTest::keyClick(txt->widget(), Qt::Key_Return);
    EXPECT_FALSE(log.events.contains("cmdOK.Click"));
}

// The focused button wins over the default one: Enter gives the click of `cancel` although `ok` is
// the default.
TEST_F(KeyForm, EnterOnAFocusedButtonPressesThatButton)
{
    ok->setDefault(true);
    ASSERT_TRUE(cancel->setFocus());
    DoEvents();
    log.clear();
    QTest::keyClick(cancel->widget(), Qt::Key_Return);
    EXPECT_EQ(log.joined(), "cmdAnnuler.Click");
}

// In a multi-line box Enter belongs to the text, even with a default button on the form. The break
// reads back as two characters, CR and LF.
TEST_F(KeyForm, EnterInAMultiLineBoxIsALineBreak)
{
    ok->setDefault(true);
    txt->setMultiLine(true);
    ASSERT_TRUE(txt->setFocus());
    DoEvents();
    QTest::keyClicks(txt->widget(), "ab");
    QTest::keyClick(txt->widget(), Qt::Key_Return);
    QTest::keyClicks(txt->widget(), "c");
    EXPECT_EQ(txt->text(), "ab\r\nc");
    EXPECT_FALSE(log.events.contains("cmdOK.Click"));
}

TEST_F(KeyForm, AltAndTheAccessLetterClicksTheButton)
{
    QTest::keyClick(txt->widget(), Qt::Key_A, Qt::AltModifier);
    // Checked before DoEvents, so the click must have happened within the key event itself; only
    // the focus is given time to settle.
    EXPECT_TRUE(log.events.contains("cmdAnnuler.Click")) << "at once, not after an animation";
    DoEvents();
    EXPECT_EQ(form.activeControl(), cancel);
    EXPECT_EQ(ok->caption(), "&OK") << "the caption keeps its marker";
}

} // namespace

namespace {

// The controls that a letter's presses reach, in turn, from the control with the focus.
QList<Control*> tour(Form& form, Qt::Key lettre, int presses)
{
    QList<Control*> vus;
    for (int i = 0; i < presses; ++i) {
        // The key goes to whichever widget has the focus at that moment, because the previous
        // press may have moved it. The window must therefore be active. The first entry is where
        // the first press led, not the starting control.
        QTest::keyClick(QApplication::focusWidget(), lettre, Qt::AltModifier);
        DoEvents();
        vus << form.activeControl();
    }
    return vus;
}

} // namespace

// A letter that several captions share is a round of the focus among them: no button is
// clicked and no box ticked, however many times it comes; a letter of its own still clicks.
TEST_F(KeyForm, ASharedAccessLetterOnlyMovesTheFocusFromOneControlToTheNext)
{
    // With the fixture's "&OK", this button and the check box make three captions sharing the
    // letter O.
    auto* ouvrir = form.add<CommandButton>("cmdOuvrir");
    ouvrir->move(2800, 600, 1200, 375);
    ouvrir->setCaption("&Ouvrir");
    ouvrir->onClick = [this] { log("cmdOuvrir.Click"); };
    auto* ordre = form.add<CheckBox>("chkOrdre");
    ordre->move(120, 1200, 2000, 255);
    ordre->setCaption("&Ordre");
    ordre->onClick = [this] { log("chkOrdre.Click"); };
    // These two were added after the form was shown, so they are made visible here before they can
    // take the focus.
    for (Control* c : {static_cast<Control*>(ouvrir), static_cast<Control*>(ordre)})
        c->setVisible(true);
    DoEvents();
    log.clear();

    // Six presses for three controls make two full rounds.
    const QList<Control*> vus = tour(form, Qt::Key_O, 6);
    EXPECT_EQ(log.events.filter(".Click"), QStringList()) << "nothing clicked";
    EXPECT_EQ(ordre->value(), 0);
    // The set tells that each of the three was reached, in whatever order; comparing the last
    // three entries with the first three then tells that the order repeats.
    const QSet<Control*> reunis(vus.begin(), vus.end());
    EXPECT_EQ(reunis, (QSet<Control*>{ok, ouvrir, ordre})) << "each one in turn";
    EXPECT_EQ(vus.mid(3), vus.mid(0, 3)) << "and round again";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(log.events.filter(".Click"), QStringList{"cmdAnnuler.Click"}) << "a letter of its own clicks";
}

// A key typed in a control that lies in containers reaches the form's key handling once,
// and only that control's own handlers.
TEST_F(KeyForm, AKeyInAControlInsideContainersReachesTheFormOnce)
{
    // The text box lies in a picture box, itself in a frame. Qt passes an unaccepted key event on
    // to the parent widget, so one key could otherwise be reported again at each level.
    auto* cadre = form.add<Frame>("fraCadre");
    cadre->move(120, 1200, 4000, 2000);
    auto* image = form.add<PictureBox>("picDedans", -1, cadre);
    image->move(120, 300, 3000, 1500);
    auto* dedans = form.add<TextBox>("txtDedans", -1, image);
    dedans->move(120, 120, 2000, 300);
    for (Control* c : {static_cast<Control*>(cadre), static_cast<Control*>(image), static_cast<Control*>(dedans)}) {
        c->setVisible(true);
        // The containers get the handler too, so a repeated delivery would show in the log. `c` is
        // captured by value, since it changes at each turn of the loop.
        c->onKeyDown = [this, c](int16_t&, int16_t) { log(c->name() + ".KeyDown"); };
    }
    form.setKeyPreview(true);
    form.onKeyDown = [this](int16_t& code, int16_t) { log(QStringLiteral("Form.KeyDown(%1)").arg(code)); };
    DoEvents();
    ASSERT_TRUE(dedans->setFocus());
    DoEvents();
    log.clear();

    QTest::keyPress(dedans->widget(), Qt::Key_PageDown);
    EXPECT_EQ(log.joined(), "Form.KeyDown(34) txtDedans.KeyDown");
}

// The focus that a letter moves shows where it went, whether the letter is shared or not.
TEST_F(KeyForm, TheFocusThatAnAccessLetterMovesShows)
{
    auto* ouvrir = form.add<CommandButton>("cmdOuvrir");
    ouvrir->move(2800, 600, 1200, 375);
    ouvrir->setCaption("&Ouvrir");
    ouvrir->setVisible(true);
    DoEvents();
    // Taken while the focus is in the text box, as the picture of the button without focus.
    const QImage sans = ok->widget()->grab().toImage();
    // Two buttons share the letter, so at most two presses reach `ok`, whichever of them comes
    // first.
    for (int i = 0; i < 2 && form.activeControl() != ok; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        DoEvents();
    }
    ASSERT_EQ(form.activeControl(), ok);
    EXPECT_NE(ok->widget()->grab().toImage(), sans);
}
