// RichTextBox over QTextEdit, in plain text.
#include "runtime/richtextbox.h"

#include <QTextCursor>
#include <QTextEdit>

namespace rt {

// Keeps two forms of the same text apart: the widget holds single LF characters, while callers
// read and write CR LF. Text is converted on its way in and out, and positions shift by one for
// each line break before them. Typing reaches raiseChange through textChanged; setText mutes that
// path with updating_ and raises the change itself.
RichTextBox::RichTextBox(Form& form, Control* container) : Control(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    auto* e = new QTextEdit(parentWidget());
    e->setAcceptRichText(false);
    e->setTabChangesFocus(true);
    connect(e, &QTextEdit::textChanged, this, [this] {
        if (!updating_)
            raiseChange();
    });
    setWidget(e);
}

QTextEdit* RichTextBox::edit() const
{
    return static_cast<QTextEdit*>(widget());
}

QString RichTextBox::text() const
{
    QString t = edit()->toPlainText();
    t.replace(u'\n', QLatin1String("\r\n"));
    return t;
}

void RichTextBox::setText(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Compared in the widget's own form, so assigning equal text raises no change and leaves the
    // caret alone.
    if (plain == edit()->toPlainText())
        return;
    updating_ = true;
    edit()->setPlainText(plain);
    updating_ = false;
    raiseChange();
}

void RichTextBox::setLocked(bool on)
{
    locked_ = on;
    edit()->setReadOnly(on);
}

// Positions count CR LF as two characters, as Text does.
int32_t RichTextBox::selStart() const
{
    const int pos = edit()->textCursor().selectionStart();
    // With "ab", a line break and "cd", a caret before the c is at 3 in the widget and 4 here.
    return pos + int32_t(edit()->toPlainText().left(pos).count(u'\n'));
}

int32_t RichTextBox::selLength() const
{
    const QTextCursor c = edit()->textCursor();
    const QString plain = edit()->toPlainText();
    return c.selectionEnd() - c.selectionStart() +
           int32_t(plain.mid(c.selectionStart(), c.selectionEnd() - c.selectionStart()).count(u'\n'));
}

namespace {
int widgetPosition(const QString& plain, int32_t vb)
{
    int w = 0;
    // A position between CR and LF lands after the break: in that text both 3 and 4 give 3.
    for (int32_t v = 0; w < plain.size() && v < vb; ++w)
        v += plain[w] == u'\n' ? 2 : 1;
    return w;
}
} // namespace

void RichTextBox::setSelStart(int32_t start)
{
    QTextCursor c = edit()->textCursor();
    // Moving without KeepAnchor drops the selection, so set the start before the length.
    c.setPosition(widgetPosition(edit()->toPlainText(), std::max(0, start)));
    edit()->setTextCursor(c);
}

void RichTextBox::setSelLength(int32_t length)
{
    const QString plain = edit()->toPlainText();
    QTextCursor c = edit()->textCursor();
    const int from = c.selectionStart();
    const int32_t vbFrom = from + int32_t(plain.left(from).count(u'\n'));
    c.setPosition(from);
    c.setPosition(widgetPosition(plain, vbFrom + std::max(0, length)), QTextCursor::KeepAnchor);
    edit()->setTextCursor(c);
}

} // namespace rt
