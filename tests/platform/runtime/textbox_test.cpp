// TextBox: Text and Change, MaxLength, Locked, PasswordChar, multi-line text with CR LF,
// and the selection properties counted as VB counts them.
#include "formtest.h"

#include "runtime/textbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <ostream>

using namespace rt;

namespace {

// Checks the text box through its properties and through real key events, counting the Change
// events raised. The box starts single-line on a QLineEdit; setMultiLine(true) puts a
// QPlainTextEdit in its place, so widget() must be read again afterwards. Text and selection use
// CR LF at the property level, while the multi-line widget gives back bare line feeds. Tests that
// type call focus() first, which shows the form and gives the box the focus.
class TextBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        txt = form.add<TextBox>("txtNom");
        txt->move(120, 120, 3000, 900);
        txt->onChange = [this] { ++changes; };
    }
    // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test
    // runs on.
    void focus()
    {
        ASSERT_TRUE(rttest::showActive(form));
        ASSERT_TRUE(txt->setFocus());
        DoEvents();
    }

    int changes = 0;
    Form form{"frmTexte"};
    TextBox* txt = nullptr;
};

TEST_F(TextBoxTest, ChangeComesOncePerRealChangeFromCodeOrUser)
{
    txt->setText("abc");
    txt->setText("abc");
    // The second call sets the same text and raises nothing. The two typed letters then add one
    // Change each, which makes 3.
    EXPECT_EQ(changes, 1);
    focus();
    QTest::keyClicks(txt->widget(), "de");
    EXPECT_EQ(txt->text(), "abcde");
    EXPECT_EQ(changes, 3);
}

TEST_F(TextBoxTest, MaxLengthRefusesTypingAndCutsCode)
{
    txt->setMaxLength(4);
    txt->setText("abcdef");
    EXPECT_EQ(txt->text(), "abcd");
    focus();
    txt->setText("ab");
    // Puts the caret after "ab". Two places are left of the four, so x and y go in and z is
    // refused.
    txt->setSelStart(2);
    QTest::keyClicks(txt->widget(), "xyz");
    EXPECT_EQ(txt->text(), "abxy");
    txt->setMaxLength(0);
    QTest::keyClicks(txt->widget(), "123456");
    EXPECT_EQ(txt->text(), "abxy123456") << "0 is no limit";
}

TEST_F(TextBoxTest, MultiLineMaxLengthCountsLineBreaksAsTwo)
{
    txt->setMultiLine(true);
    txt->setMaxLength(5);
    focus();
    QTest::keyClicks(txt->widget(), "ab");
    QTest::keyClick(txt->widget(), Qt::Key_Return);
    QTest::keyClicks(txt->widget(), "cde");
    // a and b take 2, the line break 2 and c 1, which fills the limit of 5; d and e are refused.
    EXPECT_EQ(txt->text(), "ab\r\nc");
}

TEST_F(TextBoxTest, LockedRefusesTypingButKeepsSelection)
{
    txt->setText("fixe");
    txt->setLocked(true);
    focus();
    QTest::keyClicks(txt->widget(), "zz");
    EXPECT_EQ(txt->text(), "fixe");
    txt->setSelStart(1);
    txt->setSelLength(2);
    EXPECT_EQ(txt->selText(), "ix");
}

TEST_F(TextBoxTest, PasswordCharHidesTheText)
{
    txt->setPasswordChar("*");
    auto* edit = qobject_cast<QLineEdit*>(txt->widget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    txt->setText("secret");
    EXPECT_EQ(txt->text(), "secret");
    EXPECT_NE(edit->displayText(), "secret");
    txt->setPasswordChar("");
    // `edit` is still the box's widget: changing the password character switches the echo mode and
    // does not replace the widget, as setMultiLine() does.
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

TEST_F(TextBoxTest, MultiLineTextUsesCrLfAndKeepsProperties)
{
    txt->setText("un");
    txt->setTag("[ANCVALEUR=]");
    txt->setLocked(true);
    txt->setMultiLine(true);
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(txt->widget()), nullptr);
    EXPECT_EQ(txt->text(), "un");
    EXPECT_TRUE(txt->locked());
    // The new widget takes over the old place: at 15 twips to the pixel, 120 is 8, 3000 is 200 and
    // 900 is 60.
    EXPECT_EQ(txt->widget()->geometry(), QRect(8, 8, 200, 60));
    txt->setText("ligne 1\r\nligne 2");
    EXPECT_EQ(txt->text(), "ligne 1\r\nligne 2");
    EXPECT_EQ(static_cast<QPlainTextEdit*>(txt->widget())->toPlainText(), "ligne 1\nligne 2");
    // The lookup from widget to control must know the replacement too.
    EXPECT_EQ(Control::of(txt->widget()), txt);
}

struct SelectionCase {
    bool multiLine;
    int32_t start;
    int32_t length;
    const char* selected;
    int32_t readStart;
    int32_t readLength;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of SelectionCase;
// failures then name the case instead of printing raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << (c.multiLine ? "multi-line" : "single-line") << " from " << c.start << " for " << c.length;
}

class Selection : public TextBoxTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(Selection, SelStartAndSelLengthCountCrLfAsTwo)
{
    const SelectionCase& c = GetParam();
    txt->setMultiLine(c.multiLine);
    // In the multi-line text, c is at 4 and e at 8, because each break takes two positions; the
    // whole is 10 long.
    txt->setText(c.multiLine ? "ab\r\ncd\r\nef" : "abcdef");
    txt->setSelStart(c.start);
    txt->setSelLength(c.length);
    EXPECT_EQ(txt->selText(), c.selected);
    EXPECT_EQ(txt->selStart(), c.readStart);
    EXPECT_EQ(txt->selLength(), c.readLength);
}

// Out-of-range values are cut to the text: a start of 99 in "abcdef" reads back as 6 with length
// 0, and 10 characters from 4 as 2. In the multi-line text, 4 from position 1 take b, CR, LF and
// c.
INSTANTIATE_TEST_SUITE_P(Table, Selection,
                         ::testing::Values(SelectionCase{false, 1, 3, "bcd", 1, 3},
                                           SelectionCase{false, 4, 10, "ef", 4, 2},
                                           SelectionCase{false, 99, 1, "", 6, 0},
                                           SelectionCase{true, 1, 4, "b\r\nc", 1, 4},
                                           SelectionCase{true, 4, 2, "cd", 4, 2},
                                           SelectionCase{true, 8, 2, "ef", 8, 2},
                                           SelectionCase{true, 0, 10, "ab\r\ncd\r\nef", 0, 10}));

TEST_F(TextBoxTest, SelTextReplacesTheSelection)
{
    txt->setText("bonjour");
    txt->setSelStart(0);
    txt->setSelLength(3);
    txt->setSelText("ab");
    EXPECT_EQ(txt->text(), "abjour");
    txt->setMultiLine(true);
    txt->setText("a\r\nb");
    // Position 3 is the b: a is 0, CR 1 and LF 2.
    txt->setSelStart(3);
    txt->setSelLength(1);
    txt->setSelText("x\r\ny");
    EXPECT_EQ(txt->text(), "a\r\nx\r\ny");
}

} // namespace
