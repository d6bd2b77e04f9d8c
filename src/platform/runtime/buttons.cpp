// CommandButton over QPushButton, and what the button kinds share.
#include "runtime/buttons.h"

#include "runtime/form.h"

#include <QEvent>
#include <QPushButton>

namespace rt {

namespace {

// Only the button's own Enabled greys its picture: a disabled container (a frame) blocks the
// button without changing how it looks.
QIcon iconeDe(const CommandButton& bouton)
{
    QIcon icone(bouton.picture());
    if (bouton.enabled())
        icone.addPixmap(bouton.picture(), QIcon::Disabled);
    return icone;
}

// Sets the picture again when the button's state changes, its own or its container's.
class SuiviEtat : public QObject {
public:
    explicit SuiviEtat(CommandButton& bouton) : QObject(&bouton), bouton_(bouton) {}

protected:
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange && bouton_.style() == vbButtonGraphical && !bouton_.picture().isNull())
            static_cast<QPushButton*>(objet)->setIcon(iconeDe(bouton_));
        return false;
    }

private:
    CommandButton& bouton_;
};

} // namespace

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
    push->installEventFilter(new SuiviEtat(*this));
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
        push->setIcon(iconeDe(*this));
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
