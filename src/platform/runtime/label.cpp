// Label over QLabel.
#include "runtime/label.h"

#include "runtime/form.h"
#include "runtime/twips.h"

#include <QLabel>
#include <QShortcut>

namespace rt {

// Shows a caption in a QLabel and lets its access letter send the focus on to another control.
// setCaption keeps the raw text, hands the stripped form to the QLabel and derives the shortcut
// from the raw one, so "E&xit" shows as "Exit" and answers Alt+X. The shortcut ends in focusNext,
// which walks the form's tab order. AutoSize is applied through fitToText, when it is switched on
// and on a caption change.
QString withoutAccessMarkers(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&X" shows X, "&&" shows "&"; a "&" at the very end shows itself.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption.at(i);
    }
    return shown;
}

Label::Label(Form& form, Control* container) : Control(form, container)
{
    auto* label = new QLabel(parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(label);
}

QLabel* Label::label() const
{
    return static_cast<QLabel*>(widget());
}

void Label::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    label()->setText(withoutAccessMarkers(caption));
    const QKeySequence key = QKeySequence::mnemonic(caption);
    // The shortcut is made once, for the first caption with a letter, and belongs to the QLabel. A
    // later caption without a letter gives it an empty key, which turns it off.
    if (!accessKey_ && !key.isEmpty()) {
        accessKey_ = new QShortcut(label());
        connect(accessKey_, &QShortcut::activated, this, &Label::focusNext);
        // When two shortcuts in the window share a letter, Qt emits this signal instead of
        // activated.
        connect(accessKey_, &QShortcut::activatedAmbiguously, this, &Label::focusNext);
    }
    if (accessKey_)
        accessKey_->setKey(key);
    if (autoSize_)
        fitToText();
    raiseChange();
}

void Label::focusNext()
{
    widget()->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    const QList<Control*>& order = form().tabOrder();
    // indexOf gives -1 for a label missing from the order, so the search then starts at 0. It does
    // not wrap: with nothing focusable after the label the focus stays put.
    for (qsizetype i = order.indexOf(this) + 1; i < order.size(); ++i)
        if (order.at(i)->canTakeFocus() && order.at(i)->setFocus())
            return;
}

void Label::setAlignment(int16_t alignment)
{
    if (alignment < vbLeftJustify || alignment > vbCenter)
        return;
    alignment_ = alignment;
    const Qt::Alignment horizontal = alignment == vbRightJustify ? Qt::AlignRight
                                     : alignment == vbCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    label()->setAlignment(horizontal | Qt::AlignTop);
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    if (on)
        fitToText();
}

void Label::fitToText()
{
    const QSize hint = label()->sizeHint();
    move(left(), top(), twipsFromPixels(hint.width()), twipsFromPixels(hint.height()));
}

bool Label::wordWrap() const
{
    return label()->wordWrap();
}

void Label::setWordWrap(bool on)
{
    label()->setWordWrap(on);
}

void Label::setBackStyle(int16_t style)
{
    if (style != vbTransparent && style != vbOpaque)
        return;
    backStyle_ = style;
    applyColors();
}

void Label::setBorderStyle(int16_t style)
{
    if (style != 0 && style != 1)
        return;
    borderStyle_ = style;
    label()->setFrameStyle(style ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void Label::applyColors()
{
    Control::applyColors();
    widget()->setAutoFillBackground(backStyle_ == vbOpaque);
}

void Label::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const Label&>(other);
    setAlignment(from.alignment_);
    setBackStyle(from.backStyle_);
    setBorderStyle(from.borderStyle_);
    setWordWrap(from.wordWrap());
    // Set directly, without fitting yet: setCaption fits once the new text is in place and word
    // wrap, which changes the size hint, is already copied.
    autoSize_ = from.autoSize_;
    setCaption(from.caption_);
}

} // namespace rt
