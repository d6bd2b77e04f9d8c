// The three button kinds over QPushButton, QCheckBox and QRadioButton.
#include "runtime/buttons.h"

#include "runtime/form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace rt {
namespace {

// VB's check box never greys itself under the user's click: 0 -> 1, 1 or 2 -> 0.
// A click anywhere on a VB check or option button counts, not only on its box and text.
class VbCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class VbRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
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

// --- CheckBox --------------------------------------------------------------------------------

CheckBox::CheckBox(Form& form, Control* container) : ButtonControl(form, container)
{
    auto* box = new VbCheckBox(parentWidget());
    box->setTristate(false);
    connect(box, &QCheckBox::stateChanged, this, [this] { raiseClick(); });
    setWidget(box);
}

int16_t CheckBox::value() const
{
    switch (static_cast<QCheckBox*>(widget())->checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

bool CheckBox::setValue(int16_t value)
{
    if (value < vbUnchecked || value > vbGrayed)
        return false;
    auto* box = static_cast<QCheckBox*>(widget());
    box->setCheckState(value == vbChecked ? Qt::Checked : value == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    return true;
}

void CheckBox::copyFrom(const Control& other)
{
    ButtonControl::copyFrom(other);
    const QSignalBlocker quiet(widget());
    setValue(static_cast<const CheckBox&>(other).value());
}

// --- OptionButton ----------------------------------------------------------------------------

OptionButton::OptionButton(Form& form, Control* container) : ButtonControl(form, container)
{
    auto* radio = new VbRadioButton(parentWidget());
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            raiseClick();
    });
    setWidget(radio);
}

bool OptionButton::value() const
{
    return button()->isChecked();
}

void OptionButton::setValue(bool on)
{
    if (on) {
        button()->setChecked(true);
        return;
    }
    // Qt will not clear the checked button of an exclusive group; VB will.
    button()->setAutoExclusive(false);
    button()->setChecked(false);
    button()->setAutoExclusive(true);
}

void OptionButton::copyFrom(const Control& other)
{
    ButtonControl::copyFrom(other);
}

} // namespace rt
