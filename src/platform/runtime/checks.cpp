// CheckBox over QCheckBox and OptionButton over QRadioButton.
#include "runtime/checks.h"

#include <QCheckBox>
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
