// CommandButton over QPushButton, and what the button kinds share.
#include "runtime/buttons.h"

#include "runtime/form.h"

#include <QPushButton>

namespace rt {

QAbstractButton* ButtonControl::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QString ButtonControl::caption() const
{
    return button()->text();
}

void ButtonControl::setCaption(const QString& caption)
{
    button()->setText(caption);
}

bool ButtonControl::accessKey()
{
    if (!canTakeFocus())
        return true;
    setFocus();
    button()->click();
    return true;
}

void ButtonControl::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    setCaption(static_cast<const ButtonControl&>(other).caption());
}

// --- CommandButton ---------------------------------------------------------------------------

CommandButton::CommandButton(Form& form, Control* container) : ButtonControl(form, container)
{
    auto* push = new QPushButton(parentWidget());
    push->setAutoDefault(false);
    connect(push, &QPushButton::clicked, this, [this] { raiseClick(); });
    setWidget(push);
}

void CommandButton::press()
{
    if (widget()->isEnabled())
        raiseClick();
}

void CommandButton::setValue(bool on)
{
    if (on)
        press();
}

void CommandButton::setDefault(bool on)
{
    if (on)
        for (Control* c : form().controls())
            if (auto* other = qobject_cast<CommandButton*>(c); other && other != this)
                other->default_ = false;
    default_ = on;
}

void CommandButton::setCancel(bool on)
{
    if (on)
        for (Control* c : form().controls())
            if (auto* other = qobject_cast<CommandButton*>(c); other && other != this)
                other->cancel_ = false;
    cancel_ = on;
}

void CommandButton::setStyle(int16_t style)
{
    if (style != vbButtonStandard && style != vbButtonGraphical)
        return;
    style_ = style;
    applyPicture();
}

void CommandButton::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    applyPicture();
}

void CommandButton::applyPicture()
{
    auto* push = static_cast<QPushButton*>(widget());
    if (style_ == vbButtonGraphical && !picture_.isNull()) {
        push->setIcon(QIcon(picture_));
        push->setIconSize(picture_.size());
    } else {
        push->setIcon(QIcon());
    }
}

void CommandButton::copyFrom(const Control& other)
{
    ButtonControl::copyFrom(other);
    const auto& from = static_cast<const CommandButton&>(other);
    style_ = from.style_;
    picture_ = from.picture_;
    applyPicture();
}

} // namespace rt
