// The common control: properties, widget ownership, and the mouse, key and focus events.
#include "runtime/control.h"

#include "busy/busy.h"
#include "runtime/colors.h"
#include "runtime/form.h"
#include "runtime/formfont.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QStringList>

namespace rt {
namespace {

const char* const controlProperty = "rtControl";

// Turns the application's focus changes into LostFocus then GotFocus. A SetFocus called
// from either handler is carried out once the change is over, so that a LostFocus that
// takes the focus back gives: LostFocus (old), GotFocus (new), LostFocus (new), GotFocus (old).
class FocusEvents : public QObject {
public:
    static FocusEvents& instance()
    {
        static FocusEvents* events = [] {
            auto* e = new FocusEvents;
            QObject::connect(qApp, &QApplication::focusChanged, e, &FocusEvents::changed);
            return e;
        }();
        return *events;
    }
    bool inChange() const { return depth_ > 0; }

private:
    FocusEvents() : QObject(qApp) {}
    void changed(QWidget* old, QWidget* now)
    {
        QPointer<Control> lost = Control::of(old);
        QPointer<Control> got = Control::of(now);
        if (lost == got)
            return;
        // A change in the middle of one of the library's waits (a window activated by the
        // window manager) is raised once the wait is over, for the windows that were there
        // when it began: their handlers may need what waits. A window opened meanwhile (a
        // form a timer showed) has its events at once.
        const bool lostLater = busy::putsOff(old);
        const bool gotLater = busy::putsOff(now);
        const QPointer<Control> none;
        if (lostLater || gotLater)
            busy::afterWait(this, [this, lost = lostLater ? lost : none, got = gotLater ? got : none] {
                raise(lost, got);
            });
        raise(lostLater ? none : lost, gotLater ? none : got);
    }
    // Nothing is raised on a form once it is unloaded (a change put off, or the window
    // system's focus leaving a window that is gone).
    static bool raisesOn(const QPointer<Control>& control) { return control && control->form().raisesEvents(); }
    void raise(const QPointer<Control>& lost, const QPointer<Control>& got)
    {
        ++depth_;
        if (raisesOn(lost))
            lost->raiseLostFocus();
        if (raisesOn(got))
            got->raiseGotFocus();
        --depth_;
    }
    int depth_ = 0;
};

} // namespace

Control::Control(Form& form, Control* container)
    : QObject(&form), form_(form), container_(container), foreColor_(vbButtonText), backColor_(vbButtonFace)
{
    FocusEvents::instance();
}

Control::~Control()
{
    if (!detached_)
        form_.detach(this);
    // No event of a control that is going: its widget no longer leads back to it.
    if (widget_) {
        widget_->removeEventFilter(this);
        widget_->setProperty(controlProperty, QVariant());
    }
    delete widget_.data();
}

Control* Control::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(controlProperty);
        if (v.isValid())
            return qobject_cast<Control*>(v.value<QObject*>());
    }
    return nullptr;
}

QWidget* Control::parentWidget() const
{
    return container_ ? container_->clientArea() : form_.clientArea();
}

void Control::setWidget(QWidget* widget)
{
    QWidget* old = widget_.data();
    widget_ = widget;
    if (old && old != widget) {
        old->hide();
        old->removeEventFilter(this);
        old->setProperty(controlProperty, QVariant());
        old->deleteLater();
    }
    if (!widget)
        return;
    widget->setProperty(controlProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    if (!name_.isEmpty())
        widget->setObjectName(index_ < 0 ? name_ : QStringLiteral("%1(%2)").arg(name_).arg(index_));
    watch(widget);
    applyGeometry();
    applyEnabled();
    applyVisible();
    applyFocusPolicy();
    widget->setToolTip(toolTip_);
    if (fontSet_)
        widget->setFont(formFont(font_));
    if (colorsSet_)
        applyColors();
    if (old)
        form_.applyTabOrder();
}

void Control::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// --- properties ------------------------------------------------------------------------------

void Control::setEnabled(bool enabled)
{
    enabled_ = enabled;
    applyEnabled();
}

void Control::applyEnabled()
{
    if (widget_)
        widget_->setEnabled(enabled_);
}

void Control::setVisible(bool visible)
{
    visible_ = visible;
    applyVisible();
}

void Control::setParked(bool parked)
{
    parked_ = parked;
    applyVisible();
}

void Control::applyVisible()
{
    if (widget_)
        widget_->setHidden(!visible_ || parked_);
}

bool Control::move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return false;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    applyGeometry();
    return true;
}

void Control::applyGeometry()
{
    if (widget_)
        widget_->setGeometry(pixelsFromTwips(left_), pixelsFromTwips(top_), pixelsFromTwips(width_),
                             pixelsFromTwips(height_));
}

int16_t Control::tabIndex() const
{
    return int16_t(form_.tabOrder().indexOf(const_cast<Control*>(this)));
}

void Control::setTabIndex(int16_t tabIndex)
{
    if (hasTabIndex() && tabIndex >= 0)
        form_.placeInTabOrder(this, tabIndex);
}

void Control::setTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    applyFocusPolicy();
}

void Control::applyFocusPolicy()
{
    if (!widget_)
        return;
    if (!takesFocus())
        widget_->setFocusPolicy(Qt::NoFocus);
    else
        // Without TabStop a click still gives the focus; only the Tab key passes it by.
        widget_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::setToolTipText(const QString& text)
{
    toolTip_ = text;
    if (widget_)
        widget_->setToolTip(text);
}

bool Control::setForeColor(int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    foreColor_ = vbColor;
    colorsSet_ = true;
    applyColors();
    return true;
}

bool Control::setBackColor(int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    backColor_ = vbColor;
    colorsSet_ = true;
    applyColors();
    return true;
}

void Control::applyColors()
{
    if (!widget_)
        return;
    QPalette palette = widget_->palette();
    const QColor fore = colorFromVb(foreColor_);
    const QColor back = colorFromVb(backColor_);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, fore);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, back);
    widget_->setPalette(palette);
}

QFont Control::font() const
{
    if (fontSet_ || !widget_)
        return font_;
    return widget_->font();
}

void Control::setFont(const QFont& font)
{
    font_ = font;
    fontSet_ = true;
    if (widget_)
        widget_->setFont(formFont(font));
}

bool Control::setContainer(Control* container)
{
    if (container == container_)
        return true;
    if (container && (&container->form() != &form_ || !container->isContainer()
                      || container->typeName() == QLatin1String("Menu")))
        return false;
    for (const Control* c = container; c; c = c->container())
        if (c == this)
            return false;
    container_ = container;
    if (widget_) {
        widget_->setParent(parentWidget());
        applyGeometry();
        applyVisible();
        form_.applyTabOrder();
    }
    return true;
}

void Control::setAppearance(int16_t appearance)
{
    if (appearance == vbFlat || appearance == vb3D)
        appearance_ = appearance;
}

void Control::refresh()
{
    if (widget_)
        widget_->repaint();
}

bool Control::canTakeFocus() const
{
    return takesFocus() && widget_ && widget_->isEnabled() && widget_->isVisible() && form_.window()->isEnabled();
}

bool Control::setFocus()
{
    if (!canTakeFocus())
        return false;
    if (FocusEvents::instance().inChange()) {
        QPointer<QWidget> target = widget_;
        QMetaObject::invokeMethod(
            target, [target] { if (target && target->isVisible() && target->isEnabled()) target->setFocus(Qt::OtherFocusReason); },
            Qt::QueuedConnection);
        return true;
    }
    widget_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool Control::hasDataField() const
{
    static const QStringList kinds = {QStringLiteral("TextBox"), QStringLiteral("RichTextBox"), QStringLiteral("MaskEdBox"),
                                      QStringLiteral("Label"),   QStringLiteral("CheckBox"),    QStringLiteral("ComboBox"),
                                      QStringLiteral("ListBox"), QStringLiteral("PictureBox"),  QStringLiteral("Image")};
    return kinds.contains(typeName());
}

void Control::setDataField(const QString& field)
{
    if (hasDataField())
        dataField_ = field;
}

void Control::copyFrom(const Control& other)
{
    tag_ = other.tag_;
    enabled_ = other.enabled_;
    visible_ = false;
    parked_ = other.parked_;
    tabStop_ = other.tabStop_;
    toolTip_ = other.toolTip_;
    foreColor_ = other.foreColor_;
    backColor_ = other.backColor_;
    colorsSet_ = other.colorsSet_;
    fontSet_ = other.fontSet_;
    font_ = other.font_;
    appearance_ = other.appearance_;
    dataField_ = other.dataField_;
    move(other.left_, other.top_, other.width_, other.height_);
    if (widget_) {
        widget_->setToolTip(toolTip_);
        if (fontSet_)
            widget_->setFont(formFont(font_));
    }
    applyEnabled();
    applyVisible();
    applyFocusPolicy();
    if (colorsSet_)
        applyColors();
}

// --- events ----------------------------------------------------------------------------------

bool Control::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watch(child);
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return handleKey(watched, event);
    case QEvent::Shortcut:
        if (watched != widget_)
            return false;
        // The keyboard moves the focus: the style then shows where it went.
        widget_->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return accessKey(static_cast<QShortcutEvent*>(event)->isAmbiguous());
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return handleMouse(watched, event);
    default:
        return false;
    }
}

bool Control::handleKey(QObject* watched, QEvent* event)
{
    // A key travels up from the focus widget; only its first stop counts.
    if (resending_ || watched != QApplication::focusWidget())
        return false;
    // A container watches its children's widgets too: their keys are theirs, else the form
    // would see a key once for the control and once more for each container around it.
    if (Control::of(static_cast<QWidget*>(watched)) != this)
        return false;
    return form_.routeKey(static_cast<QKeyEvent*>(event), this, watched);
}

bool Control::handleMouse(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget_ || (widget != widget_ && !widget_->isAncestorOf(widget)))
        return false;
    // A container sees its children's widgets too: their clicks are theirs.
    if (Control::of(widget) != this)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = widget == widget_ ? mouse->position() : widget->mapTo(widget_, mouse->position());
    const int16_t button = vbButton(mouse->button());
    const int16_t shift = vbShift(mouse->modifiers());
    const float x = float(at.x() * TwipsPerPixel);
    const float y = float(at.y() * TwipsPerPixel);
    QPointer<Control> self(this);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        raiseDblClick();
        if (self && onMouseDown)
            onMouseDown(button, shift, x, y);
        pressed_ = true;
        break;
    case QEvent::MouseButtonPress:
        pressed_ = true;
        if (onMouseDown)
            onMouseDown(button, shift, x, y);
        break;
    default: {
        const bool wasPressed = pressed_;
        pressed_ = false;
        if (onMouseUp)
            onMouseUp(button, shift, x, y);
        if (self && wasPressed && clicksFromMouse() && widget_ && widget_->rect().contains(at.toPoint()))
            raiseClick();
        break;
    }
    }
    // Passive kinds keep the mouse, so that the container under them sees nothing.
    return self && clicksFromMouse();
}

} // namespace rt
