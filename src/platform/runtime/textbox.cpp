// TextBox over QLineEdit or QPlainTextEdit.
#include "runtime/textbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace rt {
namespace {

// Runs one text box over either of two Qt editors, with multiLine_ telling which is in place. The
// setters store each value as well as applying it, so that build can make a fresh editor from the
// fields; the text is carried over in lastText_. Changes by the user or by code arrive in edited,
// which compares them with lastText_ and raises Change, while updating_ silences it during the
// class's own refills. Multi-line text and positions are converted between the widget's LF and the
// program's CR LF on their way in and out.
constexpr int unlimited = 1 << 24;

QString toWidget(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return plain;
}

QString fromWidget(const QString& text)
{
    QString vb = text;
    // Expects LF only: text that already held CR LF would come out with a doubled CR.
    vb.replace(u'\n', QLatin1String("\r\n"));
    return vb;
}

} // namespace

TextBox::TextBox(Form& form, Control* container) : Control(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    build();
}

QLineEdit* TextBox::line() const
{
    // The cast relies on multiLine_ matching the widget in place, so the flag may change only
    // together with a rebuild.
    return multiLine_ ? nullptr : static_cast<QLineEdit*>(widget());
}

QPlainTextEdit* TextBox::area() const
{
    return multiLine_ ? static_cast<QPlainTextEdit*>(widget()) : nullptr;
}

void TextBox::build()
{
    // Taken from lastText_, not text(): after setMultiLine the flag already names the new kind
    // while the old widget is still there.
    const QString text = lastText_;
    updating_ = true;
    if (multiLine_) {
        auto* edit = new QPlainTextEdit(parentWidget());
        edit->setTabChangesFocus(true);
        edit->setPlainText(toWidget(text));
        edit->setReadOnly(locked_);
        // Without a horizontal bar, long lines wrap at the widget's width.
        edit->setLineWrapMode(scrollBars_ & vbHorizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(scrollBars_ & vbHorizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(scrollBars_ & vbVertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        connect(edit, &QPlainTextEdit::textChanged, this, &TextBox::edited);
        setWidget(edit);
    } else {
        auto* edit = new QLineEdit(parentWidget());
        edit->setMaxLength(maxLength_ > 0 ? maxLength_ : unlimited);
        edit->setText(text);
        edit->setReadOnly(locked_);
        connect(edit, &QLineEdit::textChanged, this, &TextBox::edited);
        setWidget(edit);
        setPasswordChar(passwordChar_);
    }
    updating_ = false;
    setAlignment(alignment_);
}

void TextBox::edited()
{
    if (updating_)
        return;
    QString now = text();
    // The length counts a line break as two: with MaxLength 5, "ab", a break and "cd" make 6. The
    // whole edit is then undone, not cut to fit.
    if (maxLength_ > 0 && now.size() > maxLength_ && area()) {
        // A multi-line box refuses what goes past MaxLength, as the single-line one does.
        updating_ = true;
        const int at = area()->textCursor().position();
        area()->setPlainText(toWidget(lastText_));
        QTextCursor cursor = area()->textCursor();
        // setPlainText sends the cursor to the start, so it is put back, at most at the text's
        // end. characterCount includes the closing paragraph mark: "abc" gives 4, so 3 is the last
        // position.
        cursor.setPosition(std::min(at, int(area()->document()->characterCount() - 1)));
        area()->setTextCursor(cursor);
        updating_ = false;
        return;
    }
    if (now == lastText_)
        return;
    // Stored before Change is raised, so that a handler which sets the text again is compared with
    // the new value.
    lastText_ = std::move(now);
    raiseChange();
}

QString TextBox::text() const
{
    return multiLine_ ? fromWidget(area()->toPlainText()) : line()->text();
}

void TextBox::setText(const QString& text)
{
    QString value = text;
    if (maxLength_ > 0 && value.size() > maxLength_)
        value.truncate(maxLength_);
    if (multiLine_)
        area()->setPlainText(toWidget(value));
    else
        line()->setText(value);
}

void TextBox::setMultiLine(bool on)
{
    if (on == multiLine_)
        return;
    // The text must be read while multiLine_ still fits the old widget.
    lastText_ = text();
    multiLine_ = on;
    build();
}

void TextBox::setScrollBars(int16_t bars)
{
    if (bars < vbSBNone || bars > vbBoth)
        return;
    // A single-line box only remembers the value; build applies it once the box turns multi-line.
    scrollBars_ = bars;
    if (multiLine_) {
        lastText_ = text();
        build();
    }
}

void TextBox::setLocked(bool on)
{
    locked_ = on;
    if (multiLine_)
        area()->setReadOnly(on);
    else
        line()->setReadOnly(on);
}

void TextBox::setPasswordChar(const QString& c)
{
    // Only the first character counts. A multi-line box stores it without effect until it becomes
    // single-line.
    passwordChar_ = c.left(1);
    if (multiLine_)
        return;
    if (passwordChar_.isEmpty()) {
        line()->setEchoMode(QLineEdit::Normal);
        line()->setStyleSheet(QString());
    } else {
        line()->setEchoMode(QLineEdit::Password);
        // The style sheet wants the character's code as a number: "*" becomes 42.
        line()->setStyleSheet(
            QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(int(passwordChar_.at(0).unicode())));
    }
}

void TextBox::setMaxLength(int32_t length)
{
    if (length < 0)
        return;
    maxLength_ = length;
    // QLineEdit takes 0 as a real limit that lets nothing in, hence the large number for "no
    // limit".
    if (!multiLine_)
        line()->setMaxLength(length > 0 ? length : unlimited);
    else if (length > 0 && text().size() > length)
        setText(text().left(length));
}

void TextBox::setAlignment(int16_t alignment)
{
    if (alignment < 0 || alignment > 2)
        return;
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (!multiLine_)
        line()->setAlignment(horizontal | Qt::AlignVCenter);
}

int TextBox::vbPosition(int position) const
{
    if (!multiLine_)
        return position;
    const QString plain = area()->toPlainText();
    // Adds one for each break before the position: in "ab", break, "cd", the widget's 3 (before
    // "c") becomes 4.
    return position + int(QStringView(plain).left(position).count(u'\n'));
}

int TextBox::widgetPosition(int vbPos) const
{
    if (!multiLine_)
        return vbPos;
    const QString plain = area()->toPlainText();
    int counted = 0;
    int i = 0;
    // The reverse walk: 4 in that text gives 3 again. A position between CR and LF, here 3, also
    // lands after the break.
    for (; i < plain.size() && counted < vbPos; ++i)
        counted += plain.at(i) == u'\n' ? 2 : 1;
    return i;
}

int32_t TextBox::selStart() const
{
    if (multiLine_)
        return vbPosition(area()->textCursor().selectionStart());
    // With a selection the cursor may stand at its end, so the selection's own start is asked for.
    return line()->hasSelectedText() ? line()->selectionStart() : line()->cursorPosition();
}

int32_t TextBox::selLength() const
{
    if (multiLine_) {
        const QTextCursor cursor = area()->textCursor();
        // Converting both ends separately makes the breaks between them count as two.
        return vbPosition(cursor.selectionEnd()) - vbPosition(cursor.selectionStart());
    }
    return int32_t(line()->selectedText().size());
}

QString TextBox::selText() const
{
    // QTextCursor gives line breaks in a selection as paragraph separators, not as LF.
    if (multiLine_)
        return fromWidget(area()->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    return line()->selectedText();
}

void TextBox::select(int vbStart, int vbLength)
{
    const int size = int(text().size());
    const int start = std::clamp(vbStart, 0, size);
    // A selection past the end is shortened: in 10 characters, start 8 and length 5 end at 10. A
    // negative length counts as 0.
    const int end = std::clamp(start + std::max(0, vbLength), start, size);
    if (multiLine_) {
        QTextCursor cursor = area()->textCursor();
        // The first call sets the anchor and the second moves only the cursor, which selects what
        // lies between.
        cursor.setPosition(widgetPosition(start));
        cursor.setPosition(widgetPosition(end), QTextCursor::KeepAnchor);
        area()->setTextCursor(cursor);
    } else if (end > start) {
        line()->setSelection(start, end - start);
    } else {
        line()->deselect();
        line()->setCursorPosition(start);
    }
}

void TextBox::setSelStart(int32_t start)
{
    select(start, 0);
}

void TextBox::setSelLength(int32_t length)
{
    select(selStart(), length);
}

void TextBox::setSelText(const QString& text)
{
    if (multiLine_) {
        // The cursor is a copy but edits the shared document. In both editors the insertion
        // replaces the selection and reaches edited like typing.
        area()->textCursor().insertText(toWidget(text));
    } else {
        line()->insert(text);
    }
}

void TextBox::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const TextBox&>(other);
    // Goes first because it decides which editor receives the rest; the text goes last, when
    // MaxLength is already set.
    setMultiLine(from.multiLine_);
    setScrollBars(from.scrollBars_);
    setLocked(from.locked_);
    setMaxLength(from.maxLength_);
    setPasswordChar(from.passwordChar_);
    setAlignment(from.alignment_);
    setText(from.text());
}

} // namespace rt
