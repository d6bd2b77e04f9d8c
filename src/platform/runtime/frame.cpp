// Frame over QGroupBox.
#include "runtime/frame.h"

#include <QGroupBox>

namespace rt {

// Shows a VB frame's caption and border through a group box; the constructor installs that box
// first, because the later static_casts of widget() rely on its type unchecked.
Frame::Frame(Form& form, Control* container) : Control(form, container)
{
    setWidget(new QGroupBox(parentWidget()));
}

QString Frame::caption() const
{
    return static_cast<QGroupBox*>(widget())->title();
}

void Frame::setCaption(const QString& caption)
{
    static_cast<QGroupBox*>(widget())->setTitle(caption);
}

void Frame::setBorderStyle(int16_t style)
{
    // Other values are ignored and the old border stays.
    if (style != 0 && style != 1)
        return;
    borderStyle_ = style;
    static_cast<QGroupBox*>(widget())->setFlat(style == 0);
}

void Frame::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const Frame&>(other);
    setCaption(from.caption());
    setBorderStyle(from.borderStyle_);
}

} // namespace rt
