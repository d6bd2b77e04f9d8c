// MaskEdBox: the mask's positions are kept as slots; the QLineEdit only shows them.
#include "runtime/maskedbox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace rt {

// The line edit hands typing to the control when a mask is set.
class MaskLineEdit : public QLineEdit {
public:
    MaskLineEdit(MaskEdBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (box_.mask_.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        switch (e->key()) {
        case Qt::Key_Backspace:
            box_.backspace();
            return;
        case Qt::Key_Delete:
            box_.deleteForward();
            return;
        default:
            break;
        }
        const QString t = e->text();
        // Keys such as the arrows carry no text and Return carries a control character, so they
        // fall through to the line edit, which moves the cursor itself.
        if (t.size() == 1 && t[0].isPrint())
            box_.typeCharacter(t[0]);
        else
            QLineEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        box_.focusChanged(true);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        // The base class finishes its own focus handling first, because focusChanged may replace
        // the text and the cursor position.
        QLineEdit::focusOutEvent(e);
        box_.focusChanged(false);
    }

private:
    MaskEdBox& box_;
};

// Without a mask plain_ holds the text and the line edit does the editing; with one, slots_ holds
// it and the line edit is rewritten from there by refresh. Methods that edit the text take text()
// first, change the state, refresh, and then let changed compare.
MaskEdBox::MaskEdBox(Form& form, Control* container) : Control(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    auto* e = new MaskLineEdit(*this, parentWidget());
    e->setMaxLength(maxLength_);
    connect(e, &QLineEdit::textEdited, this, [this](const QString& now) {
        // Only without a mask does the line edit itself change the text.
        if (updating_ || !mask_.isEmpty())
            return;
        const QString before = plain_;
        // plain_ must be stored before changed runs, since changed reads it back through text().
        plain_ = now;
        changed(before);
    });
    setWidget(e);
}

QLineEdit* MaskEdBox::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

void MaskEdBox::setMask(const QString& mask)
{
    // Taken while the old mask and slots still stand, or the comparison at the end would have
    // nothing to compare with.
    const QString before = text();
    mask_ = mask;
    slots_.clear();
    plain_.clear();
    // ">" and "<" take no slot; they set the casing of the placeholders after them until the other
    // one appears. Mask ">A-##" gives four slots, the first with casing 1, and MaxLength 4.
    int casing = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'>') {
            casing = 1;
        } else if (c == u'<') {
            casing = -1;
        } else if (c == u'\\' && i + 1 < mask.size()) {
            // The character after the backslash is consumed here, so "\#" is a literal "#" and not
            // a digit place. A backslash at the very end is itself a literal.
            slots_.append({QChar(), mask[++i], 0, QChar()});
        } else if (QStringLiteral("#9?Aa&C").contains(c)) {
            slots_.append({c, QChar(), casing, QChar()});
        } else {
            slots_.append({QChar(), c, 0, QChar()});
        }
    }
    maxLength_ = mask.isEmpty() ? maxLength_ : int32_t(slots_.size());
    refresh(nextPlaceholder(0));
    changed(before);
}

void MaskEdBox::setFormat(const QString& format)
{
    format_ = format;
    refresh(edit()->cursorPosition());
}

void MaskEdBox::setSeparators(const winapi::NumberSeparators& separators)
{
    separators_ = separators;
    refresh(edit()->cursorPosition());
}

bool MaskEdBox::setPromptChar(const QString& prompt)
{
    if (prompt.size() != 1)
        return false;
    prompt_ = prompt[0];
    refresh(edit()->cursorPosition());
    return true;
}

void MaskEdBox::setPromptInclude(bool on)
{
    promptInclude_ = on;
}

void MaskEdBox::setBlankPrompt()
{
    setPromptInclude(false);
    setPromptChar(QStringLiteral(" "));
}

void MaskEdBox::setMaxLength(int32_t length)
{
    if (length < 0)
        return;
    maxLength_ = length;
    // With a mask the slots fix the length, so the number is merely stored. Without one the text
    // is cut to fit; 0 keeps it whole.
    if (mask_.isEmpty())
        plain_ = plain_.left(length > 0 ? length : plain_.size());
    refresh(edit()->cursorPosition());
}

// The casing is written back through c before the test, so a caller that stores c after a true
// result stores the converted letter.
bool MaskEdBox::accepts(const Slot& slot, QChar& c) const
{
    if (slot.casing > 0)
        c = c.toUpper();
    else if (slot.casing < 0)
        c = c.toLower();
    switch (slot.placeholder.unicode()) {
    case '#':
    case '9':
        return c.isDigit();
    case '?':
        return c.isLetter();
    case 'A':
    case 'a':
        return c.isLetterOrNumber();
    default:
        return c.isPrint();
    }
}

// Each slot gives exactly one character, so with a mask a cursor position in the line edit is also
// an index into slots_. The editing methods rely on this. Mask "(##)" with a 5 typed shows "(5_)".
QString MaskEdBox::display() const
{
    if (mask_.isEmpty())
        return plain_;
    QString out;
    for (const Slot& s : slots_)
        out += s.placeholder.isNull() ? s.literal : (s.value.isNull() ? prompt_ : s.value);
    return out;
}

QString MaskEdBox::text() const
{
    if (mask_.isEmpty() || promptInclude_)
        return display();
    QString out;
    for (const Slot& s : slots_)
        if (!s.placeholder.isNull())
            out += s.value.isNull() ? QChar(u' ') : s.value;
    // Gaps inside stay as blanks to keep later characters in place: "##-##" holding 1 and 3 in its
    // first and third digit places gives "1 3".
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

bool MaskEdBox::setText(const QString& text)
{
    const QString before = this->text();
    if (mask_.isEmpty()) {
        plain_ = maxLength_ > 0 ? text.left(maxLength_) : text;
        refresh(int(plain_.size()));
        changed(before);
        return true;
    }
    // Work goes on in a copy, so a refused text leaves the slots, the display and Change
    // untouched.
    QList<Slot> filled = slots_;
    qsizetype k = 0;
    for (Slot& s : filled) {
        if (s.placeholder.isNull()) {
            // k moves on only if the text contains the literal. With mask "##-##" both "12-34" and
            // "1234" fill the same four places: in the second, "3" is not "-", so it waits for the
            // next placeholder.
            if (k < text.size() && text[k] == s.literal)
                ++k;
            continue;
        }
        s.value = QChar();
        if (k >= text.size())
            continue;
        QChar c = text[k++];
        // A blank or the prompt leaves its place empty without asking accepts, so text read with
        // PromptInclude can be set again.
        if (c == u' ' || c == prompt_)
            continue;
        if (!accepts(s, c))
            return false;
        s.value = c;
    }
    // Characters left over after the last slot refuse the whole text, as "12345" does for "##-##".
    if (k < text.size())
        return false;
    slots_ = filled;
    refresh(nextPlaceholder(0));
    changed(before);
    return true;
}

QString MaskEdBox::formattedText() const
{
    if (mask_.isEmpty() && !format_.isEmpty() && !focused_ && !plain_.isEmpty())
        return winapi::format(plain_, format_, separators_);
    // Tested on clipText because display would still return the literals and prompts of an empty
    // box.
    if (!mask_.isEmpty() && clipText().isEmpty())
        return QString();
    return display();
}

// Gaps close up here, unlike in text(): digits 1 and 3 with an empty place between them give "13".
QString MaskEdBox::clipText() const
{
    if (mask_.isEmpty())
        return plain_;
    QString out;
    for (const Slot& s : slots_)
        if (!s.placeholder.isNull() && !s.value.isNull())
            out += s.value;
    return out;
}

int32_t MaskEdBox::selStart() const
{
    return edit()->hasSelectedText() ? edit()->selectionStart() : edit()->cursorPosition();
}

void MaskEdBox::setSelStart(int32_t start)
{
    // Moving the cursor drops the selection, so SelStart has to be set before SelLength.
    edit()->setCursorPosition(std::clamp<int>(start, 0, int(edit()->text().size())));
}

int32_t MaskEdBox::selLength() const
{
    return int32_t(edit()->selectedText().size());
}

void MaskEdBox::setSelLength(int32_t length)
{
    const int start = selStart();
    edit()->setSelection(start, std::clamp<int>(length, 0, int(edit()->text().size()) - start));
}

QString MaskEdBox::selText() const
{
    return edit()->selectedText();
}

// Gives slots_.size() when no placeholder follows. That is a valid cursor position, after the last
// character, but not a valid index, so check it before using it as one.
int MaskEdBox::nextPlaceholder(int from) const
{
    int i = std::max(0, from);
    while (i < slots_.size() && slots_[i].placeholder.isNull())
        ++i;
    return i;
}

void MaskEdBox::typeCharacter(QChar c)
{
    if (mask_.isEmpty()) {
        if (maxLength_ > 0 && plain_.size() >= maxLength_ && !edit()->hasSelectedText())
            return;
        edit()->insert(QString(c));
        // Read after the insertion on purpose: if textEdited has already stored the new text,
        // before and plain_ agree and Change is not raised twice.
        const QString before = plain_;
        plain_ = edit()->text();
        changed(before);
        return;
    }
    const QString before = text();
    int at = selStart();
    // A typed selection empties its placeholders first.
    if (edit()->hasSelectedText()) {
        for (int i = at; i < at + selLength() && i < slots_.size(); ++i)
            slots_[i].value = QChar();
    }
    // A literal typed where it stands moves past it.
    if (at < slots_.size() && slots_[at].placeholder.isNull() && slots_[at].literal == c) {
        refresh(at + 1);
        changed(before);
        return;
    }
    // Skips literals in front of the cursor: in "##/##" a "3" typed at position 2 lands in slot 3
    // and the cursor goes to 4.
    at = nextPlaceholder(at);
    if (at >= slots_.size() || !accepts(slots_[at], c)) {
        // A refused character still needs the refresh and the comparison, because a selection may
        // have been emptied above.
        refresh(edit()->hasSelectedText() ? selStart() : edit()->cursorPosition());
        changed(before);
        return;
    }
    slots_[at].value = c;
    refresh(nextPlaceholder(at + 1));
    changed(before);
}

void MaskEdBox::backspace()
{
    const QString before = text();
    int at = selStart();
    if (edit()->hasSelectedText()) {
        for (int i = at; i < at + selLength() && i < slots_.size(); ++i)
            slots_[i].value = QChar();
    } else {
        // Steps left over literals to the nearest placeholder: in "##/##" from position 3 it
        // passes the "/" and empties slot 1. Characters further right keep their places.
        do
            --at;
        while (at >= 0 && slots_[at].placeholder.isNull());
        if (at < 0)
            return;
        slots_[at].value = QChar();
    }
    refresh(at);
    changed(before);
}

void MaskEdBox::deleteForward()
{
    const QString before = text();
    const int at = selStart();
    // Without a selection the single slot at the cursor is emptied; on a literal this changes
    // nothing visible. The cursor stays where it is.
    const int length = std::max(1, selLength());
    for (int i = at; i < at + length && i < slots_.size(); ++i)
        slots_[i].value = QChar();
    refresh(at);
    changed(before);
}

void MaskEdBox::refresh(int cursor)
{
    updating_ = true;
    const bool formatted = mask_.isEmpty() && !format_.isEmpty() && !focused_;
    // MaxLength limits what is typed, not the formatted display.
    edit()->setMaxLength(!formatted && mask_.isEmpty() && maxLength_ > 0 ? maxLength_ : 32767);
    edit()->setText(formatted ? formattedText() : display());
    // setText puts the cursor at the end, so the wanted position is restored afterwards, held
    // within the new text.
    edit()->setCursorPosition(std::clamp<int>(cursor, 0, int(edit()->text().size())));
    updating_ = false;
}

// Expects the text from before the edit and the new state already stored. An edit that ends in the
// same text raises nothing.
void MaskEdBox::changed(const QString& before)
{
    if (text() != before)
        raiseChange();
}

void MaskEdBox::focusChanged(bool focused)
{
    focused_ = focused;
    // Without a mask the box shows Text while it is edited and its Format otherwise.
    if (mask_.isEmpty() && !format_.isEmpty())
        refresh(int(plain_.size()));
}

} // namespace rt
