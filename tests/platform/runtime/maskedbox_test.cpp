// MaskEdBox: masks spread and read, typing through the keyboard offscreen, prompts,
// Format out of focus, MaxLength, selection, and the KeyPress/Change/LostFocus events.
#include "formtest.h"

#include "runtime/maskedbox.h"
#include "runtime/richtextbox.h"
#include "runtime/textbox.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// Drives a masked box both through its properties and through real keystrokes, and compares its
// several readings of one content: the plain text, the formatted text, the characters without the
// mask's literals, and what the line edit displays. A second text box is there to take the focus
// away, which is when the format applies. Tests that type call focus() first; those that only set
// properties work on a form not yet shown. Change and LostFocus go to a shared log. The rich text
// box test stands apart, with its own form.
class MaskEdBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box = form.add<MaskEdBox>("mskChamp");
        box->move(120, 120, 3000, 300);
        other = form.add<TextBox>("txtAutre");
        other->move(120, 600, 3000, 300);
        box->onChange = [this] { log("Change"); };
        box->onLostFocus = [this] { log("LostFocus"); };
    }
    // A failed ASSERT here ends only this helper, not the test that called it.
    void focus()
    {
        ASSERT_TRUE(rttest::showActive(form));
        ASSERT_TRUE(box->setFocus());
        DoEvents();
    }
    // The cast is unchecked: it relies on the box's widget being a QLineEdit.
    QString shown() const { return static_cast<QLineEdit*>(box->widget())->text(); }

    // Declared before the form so that it outlives the form's controls, whose handlers write to
    // it.
    rttest::EventLog log;
    Form form{"frmMasque"};
    MaskEdBox* box = nullptr;
    TextBox* other = nullptr;
};

TEST_F(MaskEdBoxTest, TextSpreadsOverPlaceholdersAndReadsBack)
{
    struct Case {
        const char* mask; bool promptInclude; const char* set; bool ok;
        const char* text; const char* formatted; const char* clip;
    };
    // With eight digit places, "1312" fills the first four: the formatted text keeps blanks for
    // the rest, the plain text does not. Including the prompt also brings the literals into the
    // plain text. A backslash makes the next mask character a literal, so "12" shows as "#12".
    // Text with a wrong character, or too long for the mask, is refused whole.
    const Case cases[] = {
        {"##-##-####", false, "13122026", true, "13122026", "13-12-2026", "13122026"},
        {"##-##-####", false, "13-12-2026", true, "13122026", "13-12-2026", "13122026"},
        {"##-##-####", false, "", true, "", "", ""},
        {"##-##-####", false, "1312", true, "1312", "13-12-    ", "1312"},
        {"##-##-####", true, "13122026", true, "13-12-2026", "13-12-2026", "13122026"},
        {"##-##-####", false, "13a22026", false, "", "", ""},
        {"99:99", false, "14:05", true, "1405", "14:05", "1405"},
        {">?#? #?#", false, "h2x3y4", true, "H2X3Y4", "H2X 3Y4", "H2X3Y4"},
        {"<??", false, "AB", true, "ab", "ab", "ab"},
        {"###-###-####", false, "5145551234", true, "5145551234", "514-555-1234", "5145551234"},
        {"(AAA)", false, "a1Z", true, "a1Z", "(a1Z)", "a1Z"},
        {"\\###", false, "12", true, "12", "#12", "12"},
        {"&&&", false, "a-b", true, "a-b", "a-b", "a-b"},
        {"###", false, "1234", false, "", "", ""},
    };
    for (const Case& c : cases) {
        box->setPromptChar(" ");
        box->setPromptInclude(c.promptInclude);
        // One box serves all the rows; setting the mask empties it, so a refused text reads back
        // as empty and not as the row before.
        box->setMask(QString::fromUtf8(c.mask));
        EXPECT_EQ(box->setText(QString::fromUtf8(c.set)), c.ok) << c.mask << " " << c.set;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text)) << c.mask << " " << c.set;
        EXPECT_EQ(box->formattedText(), QString::fromUtf8(c.formatted)) << c.mask << " " << c.set;
        EXPECT_EQ(box->clipText(), QString::fromUtf8(c.clip)) << c.mask << " " << c.set;
        // An empty box still displays its literals while the formatted text is empty, so the two
        // agree only once something is filled in.
        if (!box->clipText().isEmpty()) {
            EXPECT_EQ(shown(), box->formattedText());
        }
    }
}

// A new prompt character also replaces the prompts already displayed, while one of two characters
// is refused and changes nothing. The maximum length counts the literal: four digits and a slash
// make 5.
TEST_F(MaskEdBoxTest, PromptCharFillsEmptyPositions)
{
    box->setMask("##/##");
    EXPECT_EQ(shown(), "__/__");
    EXPECT_EQ(box->text(), "__/__");
    EXPECT_EQ(box->formattedText(), "");
    box->setText("1");
    EXPECT_EQ(box->formattedText(), "1_/__");
    EXPECT_FALSE(box->setPromptChar("ab"));
    EXPECT_TRUE(box->setPromptChar("*"));
    EXPECT_EQ(box->formattedText(), "1*/**");
    EXPECT_EQ(box->maxLength(), 5);
}

TEST_F(MaskEdBoxTest, TypingFillsPlaceholdersSkipsLiteralsAndRefusesWrongCharacters)
{
    box->setPromptChar(" ");
    box->setPromptInclude(false);
    box->setMask("##-##-####");
    focus();
    log.clear();
    // The x and the typed dash are refused without a Change, leaving four for the four digits.
    // After the last one the caret steps over the literal, to 6.
    QTest::keyClicks(box->widget(), "13x1-2");
    EXPECT_EQ(box->formattedText(), "13-12-    ");
    EXPECT_EQ(box->selStart(), 6);
    EXPECT_EQ(log.events.count("Change"), 4);
    // From 6, Backspace passes back over the dash and blanks the digit at 4.
    QTest::keyClick(box->widget(), Qt::Key_Backspace);
    EXPECT_EQ(box->formattedText(), "13-1 -    ");
    QTest::keyClicks(box->widget(), "22026");
    EXPECT_EQ(box->text(), "13122026");
    box->setSelStart(0);
    box->setSelLength(5);
    EXPECT_EQ(box->selText(), "13-12");
    // Deleting blanks the digits selected but keeps the dashes, and the year does not slide left.
    QTest::keyClick(box->widget(), Qt::Key_Delete);
    EXPECT_EQ(box->formattedText(), "  -  -2026");
}

// The handler runs before the mask's upper case is applied: it sees a small x, turns it into y,
// and the box stores Y.
TEST_F(MaskEdBoxTest, KeyPressCanChangeOrEatTheKey)
{
    box->setMask(">???");
    box->onKeyPress = [](int16_t& key) {
        if (key == '1')
            key = 0;
        else if (key == 'x')
            key = 'y';
    };
    focus();
    QTest::keyClicks(box->widget(), "a1x");
    EXPECT_EQ(box->clipText(), "AY");
}

// The limit holds for what is typed: the fifth character of "12,55" is dropped. The format may go
// past it, giving "12,50". The exact log shows that reformatting raises no Change.
TEST_F(MaskEdBoxTest, WithoutMaskMaxLengthLimitsAndFormatShowsOutOfFocus)
{
    box->setMaxLength(4);
    box->setFormat("##0.00");
    box->setSeparators({QLatin1Char(','), QStringLiteral(" ")});
    focus();
    QTest::keyClicks(box->widget(), "12,55");
    EXPECT_EQ(box->text(), "12,5");
    EXPECT_EQ(shown(), "12,5");
    log.clear();
    ASSERT_TRUE(other->setFocus());
    DoEvents();
    EXPECT_EQ(log.joined(), "LostFocus");
    EXPECT_EQ(box->text(), "12,5");
    EXPECT_EQ(box->formattedText(), "12,50");
    EXPECT_EQ(shown(), "12,50");
    box->setText("7");
    EXPECT_EQ(box->formattedText(), "7,00");
}

// The mask sets the maximum length from its own, 5 here; a later value replaces that and leaves
// the mask as it was.
TEST_F(MaskEdBoxTest, SettingTheMaskEmptiesTheBoxAndMaxLengthStaysSettable)
{
    box->setText("abc");
    box->setMask("#####");
    EXPECT_EQ(box->clipText(), "");
    EXPECT_EQ(box->maxLength(), 5);
    box->setMaxLength(6);
    EXPECT_EQ(box->maxLength(), 6);
    EXPECT_EQ(box->mask(), "#####");
}

TEST(RichTextBox, TextCountsLineBreaksAsCrLf)
{
    Form form("frmRiche");
    auto* rtf = form.add<RichTextBox>("rtfNote");
    int changes = 0;
    rtf->onChange = [&] { ++changes; };
    rtf->setText("ab\r\ncd");
    // Setting the same text again must not raise a second Change.
    rtf->setText("ab\r\ncd");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rtf->text(), "ab\r\ncd");
    // CR and LF count as two positions, so 4 is the c; counted as one, it would be the d.
    rtf->setSelStart(4);
    rtf->setSelLength(2);
    EXPECT_EQ(rtf->selStart(), 4);
    EXPECT_EQ(rtf->selLength(), 2);
    EXPECT_EQ(rtf->typeName().toUpper(), "RICHTEXTBOX");
}

} // namespace
