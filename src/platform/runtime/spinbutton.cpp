// SpinButton: a frame holding two auto-repeating QToolButtons.
#include "runtime/spinbutton.h"

#include <QToolButton>
#include <QWidget>

namespace rt {

// Turns clicks on two child buttons into the spin handlers. Construction, a change of orientation
// and a change of geometry all end in layoutArrows, which divides the frame between the buttons.
// The delay is stored here and pushed to both buttons together, and copying goes through the same
// setters so that the buttons follow the copied values.
SpinButton::SpinButton(Form& form, Control* container) : Control(form, container)
{
    auto* frame = new QWidget(parentWidget());
    up_ = new QToolButton(frame);
    down_ = new QToolButton(frame);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { raise(onSpinUp); });
    connect(down_, &QToolButton::clicked, this, [this] { raise(onSpinDown); });
    setDelay(delay_);
    setWidget(frame);
    layoutArrows();
}

bool SpinButton::setOrientation(int16_t orientation)
{
    if (orientation != spinVertical && orientation != spinHorizontal)
        return false;
    orientation_ = orientation;
    layoutArrows();
    return true;
}

bool SpinButton::setDelay(int16_t milliseconds)
{
    if (milliseconds < 0)
        return false;
    delay_ = milliseconds;
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeatDelay(milliseconds);
        // The interval is held at 1 or more: a delay of 0 gives a repeat delay of 0 and an
        // interval of 1 millisecond.
        arrow->setAutoRepeatInterval(std::max<int>(milliseconds, 1));
    }
    return true;
}

void SpinButton::applyGeometry()
{
    Control::applyGeometry();
    layoutArrows();
}

// Vertical: up over down; horizontal: down (left) beside up (right).
void SpinButton::layoutArrows()
{
    // There is nothing to place until the buttons and the frame exist.
    if (!up_ || !widget())
        return;
    const QSize size = widget()->size();
    if (orientation_ == spinVertical) {
        const int half = size.height() / 2;
        up_->setArrowType(Qt::UpArrow);
        down_->setArrowType(Qt::DownArrow);
        up_->setGeometry(0, 0, size.width(), half);
        // The second arrow takes the odd pixel, so no gap is left: a height of 25 splits into 12
        // for up and 13 for down.
        down_->setGeometry(0, half, size.width(), size.height() - half);
    } else {
        const int half = size.width() / 2;
        down_->setArrowType(Qt::LeftArrow);
        up_->setArrowType(Qt::RightArrow);
        down_->setGeometry(0, 0, half, size.height());
        // Here up is the second arrow and gets the remainder.
        up_->setGeometry(half, 0, size.width() - half, size.height());
    }
}

void SpinButton::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const SpinButton&>(other);
    setOrientation(from.orientation_);
    setDelay(from.delay_);
    tdThickness_ = from.tdThickness_;
    borderThickness_ = from.borderThickness_;
    shadowThickness_ = from.shadowThickness_;
}

} // namespace rt
