// CommandButton over QPushButton, and what the button kinds share.
#include "runtime/buttons.h"

#include "runtime/form.h"

#include <QEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace rt {

namespace {

// Only the button's own Enabled greys its picture: a disabled container (a frame) blocks the
// button without changing how it looks.
QIcon iconeDe(const CommandButton& bouton)
{
    QIcon icone(bouton.picture());
    // Without a pixmap for the Disabled mode, Qt would derive a greyed one whenever the widget is
    // disabled, even through its container.
    if (bouton.enabled())
        icone.addPixmap(bouton.picture(), QIcon::Disabled);
    return icone;
}

// Sets the picture again when the button's state changes, its own or its container's.
class SuiviEtat : public QObject {
public:
    // The control is the QObject parent, so the filter is deleted with it.
    explicit SuiviEtat(CommandButton& bouton) : QObject(&bouton), bouton_(bouton) {}

protected:
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        // Qt sends EnabledChange to the button for a container's change too. Only the icon is
        // replaced; the size set by fitPicture stays.
        if (e->type() == QEvent::EnabledChange && bouton_.style() == vbButtonGraphical && !bouton_.picture().isNull())
            static_cast<QPushButton*>(objet)->setIcon(iconeDe(bouton_));
        // The event goes on to the button, which still has to repaint itself.
        return false;
    }

private:
    CommandButton& bouton_;
};

} // namespace

QAbstractButton* ButtonControl::button() const
{
    // The cast is unchecked: a derived class must have given setWidget a QAbstractButton before
    // anything here uses it.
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

bool ButtonControl::accessKey(bool shared)
{
    // A button that cannot take the focus is not clicked either.
    if (!canTakeFocus())
        return true;
    setFocus();
    if (!shared)
        button()->click();
    return true;
}

void ButtonControl::showPicture(const QIcon& icon, QSize size)
{
    // An empty size makes fitPicture return at once, so later resizes do nothing while no picture
    // is shown.
    pictureSize_ = icon.isNull() ? QSize() : size;
    button()->setIcon(icon);
    fitPicture();
}

// Starts from the full picture size each time, not from the last fitted one, so a button that
// shrinks and grows again gets its larger picture back. A 32 by 32 picture in a room of 22 by 18
// is shown at 18 by 18.
void ButtonControl::fitPicture()
{
    if (pictureSize_.isEmpty())
        return;
    QAbstractButton* b = button();
    QStyleOptionButton option;
    option.initFrom(b);
    const QSize room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b).size();
    QSize shown = pictureSize_;
    // Only a picture too large in some direction is scaled; a smaller one is never enlarged.
    if (room.isValid() && (shown.width() > room.width() || shown.height() > room.height()))
        shown = shown.scaled(room, Qt::KeepAspectRatio);
    b->setIconSize(shown);
}

bool ButtonControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == widget())
        fitPicture();
    return Control::eventFilter(watched, event);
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
    // Keeps Qt from treating the button as an automatic default in a dialog; the default button is
    // tracked in default_ instead.
    push->setAutoDefault(false);
    // Qt's clicked signal covers the mouse, the keyboard and the click() of accessKey; press()
    // calls raiseClick directly, without it.
    connect(push, &QPushButton::clicked, this, [this] { raiseClick(); });
    push->installEventFilter(new SuiviEtat(*this));
    setWidget(push);
}

void CommandButton::press()
{
    // The widget's state is tested, not the control's own Enabled, so a disabled container blocks
    // this click too.
    if (widget()->isEnabled())
        raiseClick();
}

void CommandButton::setValue(bool on)
{
    // Setting False does nothing: the button holds no value.
    if (on)
        press();
}

void CommandButton::setDefault(bool on)
{
    // The other buttons' flags are cleared directly, without calling their setDefault. Clearing
    // this button's own flag leaves the form with no default button.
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
    // An unknown style is ignored and the current one kept.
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
    // With the standard style the icon is removed but picture_ is kept, so going back to graphical
    // shows it again.
    if (style_ == vbButtonGraphical && !picture_.isNull())
        showPicture(iconeDe(*this), picture_.size());
    else
        showPicture(QIcon(), QSize());
}

void CommandButton::copyFrom(const Control& other)
{
    // default_ and cancel_ are not copied, since the form may have only one button of each; a copy
    // of the default button is an ordinary one.
    ButtonControl::copyFrom(other);
    const auto& from = static_cast<const CommandButton&>(other);
    // The fields are set directly so that the picture is applied once, after both are in place.
    style_ = from.style_;
    picture_ = from.picture_;
    applyPicture();
}

} // namespace rt
