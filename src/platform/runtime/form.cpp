// The form: its life cycle, its controls and its window.
#include "runtime/form.h"

#include "runtime/activation.h"
#include "runtime/captionfit.h"
#include "runtime/colors.h"
#include "runtime/formfont.h"
#include "runtime/formwindow.h"
#include "runtime/sysmenu.h"
#include "runtime/screen.h"
#include "runtime/twips.h"
#include "runtime/windowproc.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

namespace rt {
namespace {

// The loaded forms, and every form alive, loaded or not, for the window handles. A form kept
// in another static object may be destroyed after them at the program's exit (~Form).
Q_GLOBAL_STATIC(QList<Form*>, loadedForms)
Q_GLOBAL_STATIC(QList<Form*>, liveForms)

QList<Form*>& formList()
{
    return *loadedForms;
}

QList<Form*>& allForms()
{
    return *liveForms;
}

// Counts up from 1, so 0 is not handed out and a destroyed form's number is not given to the next
// one.
int32_t nextWindowHandle()
{
    static int32_t last = 0;
    return ++last;
}

FormShownHook& shownHook()
{
    static FormShownHook hook;
    return hook;
}

void raise(const Handler& handler)
{
    if (handler)
        handler();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sizable(int16_t borderStyle)
{
    return borderStyle == vbSizable || borderStyle == vbSizableToolWindow;
}

} // namespace

const QList<Form*>& Forms()
{
    return formList();
}

FormShownHook setFormShownHook(FormShownHook hook)
{
    FormShownHook previous = std::move(shownHook());
    shownHook() = std::move(hook);
    return previous;
}

// Searches every form alive, so a form that is not loaded is still found by its handle; nullptr
// when no form has it.
Form* formOfWindow(int32_t hWnd)
{
    for (Form* form : allForms())
        if (form->hWnd() == hWnd)
            return form;
    return nullptr;
}

Form* activeForm()
{
    return Activation::instance().active();
}

Form::Form(const QString& name)
    : name_(name), hWnd_(nextWindowHandle()), windowProc_(defaultWindowProc()),
      window_(std::make_unique<FormWindow>(*this)), client_(window_->client()),
      backColor_(vbButtonFace), foreColor_(vbButtonText)
{
    window_->setObjectName(name);
    systemMenu_ = std::make_unique<SystemMenu>(*this);
    // A new form is alive but not loaded: it enters Forms() only in load().
    allForms().append(this);
    applyWindowFlags();
    applySize();
}

Form::~Form()
{
    // Makes unload refuse a loaded form during the teardown, and windowHidden reports it to
    // Activation.
    unloading_ = true;
    // The loop is a local of show(), further up the stack: exit only asks it to return, and show()
    // then learns from its QPointer that the form is gone.
    if (modalLoop_)
        modalLoop_->exit();
    if (loadedForms.isDestroyed() || liveForms.isDestroyed()) {
        // The program's exit has destroyed the run time's tables, and perhaps Qt's that closing
        // a window goes through: the window and the controls (the form's children, which would
        // otherwise be deleted after the form's own members) are left to the end of the process.
        static_cast<void>(systemMenu_.release());
        static_cast<void>(window_.release());
        const QObjectList children = this->children();
        for (QObject* child : children)
            child->setParent(nullptr);
        return;
    }
    loadedForms->removeAll(this);
    liveForms->removeAll(this);
    if (Activation* activation = Activation::ifAlive())
        activation->forget(this);
    // Walks a copy, so that a control taking itself out of controls_ cannot upset the loop.
    const QList<Control*> all = controls_;
    for (Control* control : all)
        delete control;
    systemMenu_.reset();
    window_.reset();
}

// The previous procedure is returned so that the caller can put it back or pass messages on to it.
int32_t Form::setWindowProc(int32_t procedure)
{
    const int32_t previous = windowProc_;
    windowProc_ = procedure;
    return previous;
}

int32_t Form::sendMessage(int32_t message, int32_t wParam, int32_t lParam)
{
    return callWindowProc(windowProc_, hWnd_, message, wParam, lParam);
}

QWidget* Form::window() const
{
    return window_.get();
}

QWidget* Form::clientArea() const
{
    return client_;
}

// --- controls --------------------------------------------------------------------------------

bool Form::canAdd(const QString& name, int16_t index, const Control* container, bool menuKind) const
{
    // Index -1 stands for a control outside any array; lower values are refused.
    if (name.isEmpty() || index < -1)
        return false;
    if (container) {
        if (&container->form() != this)
            return false;
        const bool menuContainer = container->typeName() == QLatin1String("Menu");
        // Menus go only into menus and other controls only into other containers, so both kinds
        // must agree.
        if (menuKind != menuContainer || !container->isContainer())
            return false;
    }
    for (const Control* other : controls_) {
        if (!sameName(other->name(), name))
            continue;
        // A name is shared only by array members with different indexes: beside Cmd(0), Cmd(1) is
        // accepted, while a second Cmd(0) or a plain Cmd is refused.
        if (index < 0 || other->index() < 0 || other->index() == index)
            return false;
    }
    return true;
}

// A new array member needs an existing member of this form as its model, and an index not yet
// taken; a control outside an array (index below 0) cannot serve.
bool Form::canLoad(const Control& member, int16_t index) const
{
    if (&member.form() != this || member.index() < 0 || index < 0)
        return false;
    return control(member.name(), index) == nullptr;
}

void Form::attach(Control* control, const QString& name, int16_t index, bool runTime)
{
    control->name_ = name;
    control->index_ = index;
    control->runTime_ = runTime;
    // The widget's object name tells array members apart: "Cmd" outside an array, "Cmd(2)" for
    // index 2.
    if (control->widget_)
        control->widget_->setObjectName(index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index));
    controls_.append(control);
    if (control->hasTabIndex()) {
        tabOrder_.append(control);
        applyTabOrder();
    }
}

// Copies the model member's properties, then places the control after the member with the highest
// index, not after the model. With members 0, 1 and 5, a new member 2 copied from 0 is placed
// after 5. The new control is skipped in the search because it may already be in the array.
void Form::copyAndPlace(Control& control, const Control& member)
{
    control.copyFrom(member);
    const Control* last = &member;
    for (const Control* other : controlArray(member.name()))
        if (other != &control && other->index() > last->index())
            last = other;
    control.placeAfter(*last);
}

void Form::detach(Control* control)
{
    controls_.removeAll(control);
    if (tabOrder_.removeAll(control) > 0)
        applyTabOrder();
}

// Only a control added at run time and still listed can be unloaded, so a second call on the same
// control returns false while its deletion is pending.
bool Form::unloadControl(Control* control)
{
    if (!control || &control->form() != this || !control->runTime_ || !controls_.contains(control))
        return false;
    // Hidden and taken off the lists at once, because the object itself lives on until the event
    // loop deletes it; lookups by name no longer find it and its index is free again.
    control->setVisible(false);
    detach(control);
    control->detached_ = true;
    // Deferred: the control may be unloaded from one of its own event handlers.
    control->deleteLater();
    return true;
}

// The index must match exactly: -1 finds a control outside an array, not the first member of one.
// Names match without regard to case.
Control* Form::control(const QString& name, int16_t index) const
{
    for (Control* c : controls_)
        if (c->index() == index && sameName(c->name(), name))
            return c;
    return nullptr;
}

QList<Control*> Form::controlArray(const QString& name) const
{
    QList<Control*> members;
    for (Control* c : controls_)
        if (c->index() >= 0 && sameName(c->name(), name))
            members.append(c);
    // controls_ is in the order of adding, which need not be that of the indexes.
    std::sort(members.begin(), members.end(), [](const Control* a, const Control* b) { return a->index() < b->index(); });
    return members;
}

void Form::placeInTabOrder(Control* control, int position)
{
    if (!tabOrder_.removeOne(control))
        return;
    // Clamped to the list without the control: of three controls, two remain, so position 10
    // becomes 2, the end, and a negative one becomes 0. A control that has no place in the tab
    // order was ignored above.
    tabOrder_.insert(std::clamp(position, 0, int(tabOrder_.size())), control);
    applyTabOrder();
}

// Chains the widgets in pairs: for A, B, C it sets A before B, then B before C. A control that has
// no widget or takes no focus is passed over without breaking the chain.
void Form::applyTabOrder()
{
    QWidget* previous = nullptr;
    for (const Control* c : tabOrder_) {
        QWidget* w = c->widget();
        if (!w || !c->takesFocus())
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// --- life cycle ------------------------------------------------------------------------------

void Form::load()
{
    if (loaded_)
        return;
    // Set before the Load event, so that a handler which shows or hides the form, and so calls
    // load() again, does not raise Load twice.
    loaded_ = true;
    formList().append(this);
    raise(onLoad);
}

void Form::show(int16_t modal)
{
    load();
    // The Load handler may have unloaded the form again. A form already in its modal loop is left
    // alone, as a second loop would overwrite modalLoop_.
    if (!loaded_ || modalLoop_)
        return;
    if (modal == vbModal) {
        // Qt applies a change of modality only when a window is shown, so a visible one has to be
        // hidden first.
        if (window_->isVisible()) {
            // Shown modeless already: shown again, modally.
            window_->reshowing = true;
            window_->hide();
            window_->reshowing = false;
        }
        window_->setWindowModality(Qt::ApplicationModal);
    }
    if (!window_->isVisible())
        fitCaptions(*this);
    // Read before the window shows, because shownOnce_ changes below while the focus step still
    // needs the old answer.
    const bool first = !shownOnce_;
    if (first)
        centreUnplaced();
    if (!window_->isVisible()) {
        window_->show();
        if (first) {
            // Set before the event: move() raises Resize only once this is true, so a Resize
            // handler that changes the size gets its own Resize.
            shownOnce_ = true;
            raiseResize();
        }
    }
    // The Resize handler may have unloaded or hidden the form; activating it would then be wrong.
    if (!loaded_ || !window_->isVisible())
        return;
    // The first control takes the focus before Activate, so that an Activate handler that
    // moves the focus elsewhere has the last word; the window system's activation then
    // raises GotFocus for whichever control holds it.
    if (first)
        focusFirstControl();
    bringToFront();
    Activation::instance().activate(this);
    if (modal != vbModal) {
        if (shownHook())
            shownHook()(*this);
        return;
    }
    QEventLoop loop;
    // From here on, hiding or unloading the form can end the loop through this pointer, which must
    // be cleared before the loop goes out of scope.
    modalLoop_ = &loop;
    QPointer<Form> self(this);
    // exec does not return until the form closes, so the hook is queued to run inside the loop.
    // With the form as context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (modalLoop_ && shownHook())
            shownHook()(*this);
    });
    // An Activate handler may have hidden the window before modalLoop_ was set; nothing would then
    // end the loop, so it is not entered.
    if (window_->isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The form may have been destroyed while the loop ran; no member may be touched after that.
    if (!self)
        return;
    modalLoop_ = nullptr;
    // Otherwise a later modeless show would still block the other windows.
    if (!window_->isVisible())
        window_->setWindowModality(Qt::NonModal);
}

// VB lets the system place a form whose design gives no position; here such a form, still at
// 0,0 when it first shows, opens in the middle of the screen.
void Form::centreUnplaced()
{
    if (left_ != 0 || top_ != 0)
        return;
    const ScreenObject& screen = Screen();
    // The menu bar adds to the window's height but not to height_, so it counts for the centring
    // and is not passed on to move().
    const int32_t outerHeight = height_ + twipsFromPixels(menuBarPixels());
    // All in twips: a form 4800 wide on a screen of 28800 gets left 12000. A form larger than the
    // screen starts at 0 rather than at a negative position.
    move(std::max(0, (screen.width() - width_) / 2), std::max(0, (screen.height() - outerHeight) / 2), width_, height_);
}

void Form::bringToFront()
{
    // The offscreen platform has no stacking order (and says so on every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window_->raise();
    Activation::instance().requestWindow(this);
}

void Form::hide()
{
    // Hiding a form that is not loaded loads it, Load event included, without showing it.
    load();
    if (window_->isVisible())
        window_->hide();
}

// Hiding a modal form, by whatever route leads here, is what lets its show() return.
void Form::windowHidden()
{
    Activation::instance().leave(this, unloading_);
    if (modalLoop_)
        modalLoop_->exit();
}

bool Form::unload(int16_t unloadMode)
{
    // Nothing to do counts as success, and no event is raised.
    if (!loaded_)
        return true;
    // An Unload of the form from its own Unload event (a closing routine that unloads the
    // form it is handed) is ignored: the unload under way goes on.
    if (unloading_ || inUnloadEvent_)
        return false;
    // QueryUnload comes first and can stop the unload before Unload is raised; a non-zero value
    // from either leaves the form loaded and its window as it was.
    int16_t cancel = 0;
    if (onQueryUnload)
        onQueryUnload(cancel, unloadMode);
    if (cancel)
        return false;
    if (onUnload) {
        inUnloadEvent_ = true;
        onUnload(cancel);
        inUnloadEvent_ = false;
    }
    if (cancel)
        return false;
    unloading_ = true;
    window_->hide();
    Activation::instance().forget(this);
    loaded_ = false;
    // The next show counts as a first one again: centring if unplaced, Resize and focus on the
    // first control.
    shownOnce_ = false;
    formList().removeAll(this);
    // Controls added at run time go, while those of the design stay with the form object and their
    // properties for the next load. The copy is needed because unloadControl takes entries out of
    // controls_.
    const QList<Control*> all = controls_;
    for (Control* control : all)
        if (control->loadedAtRunTime())
            unloadControl(control);
    unloading_ = false;
    // Ends a modal show also when the window was hidden already, so that the hide above changed
    // nothing.
    if (modalLoop_)
        modalLoop_->exit();
    return true;
}

bool Form::visible() const
{
    return window_->isVisible();
}

void Form::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

// Takes the first control in tab order that is a tab stop and really accepts the focus; one that
// refuses it passes the turn to the next.
void Form::focusFirstControl()
{
    for (Control* c : tabOrder_)
        if (c->tabStop() && c->canTakeFocus() && c->setFocus())
            return;
}

// --- properties ------------------------------------------------------------------------------

QString Form::caption() const
{
    return window_->windowTitle();
}

void Form::setCaption(const QString& caption)
{
    window_->setWindowTitle(caption);
}

QIcon Form::icon() const
{
    return window_->windowIcon();
}

void Form::setIcon(const QIcon& icon)
{
    window_->setWindowIcon(icon);
}

void Form::setControlBox(bool on)
{
    controlBox_ = on;
    applyWindowFlags();
}

void Form::setMinButton(bool on)
{
    minButton_ = on;
    applyWindowFlags();
}

void Form::setMaxButton(bool on)
{
    maxButton_ = on;
    applyWindowFlags();
}

void Form::setBorderStyle(int16_t style)
{
    // An unknown style is ignored and the old one kept.
    if (style < vbBSNone || style > vbSizableToolWindow)
        return;
    borderStyle_ = style;
    applyWindowFlags();
    // The style also decides whether the size is fixed, so the size limits must be set again.
    applySize();
}

void Form::setShowInTaskbar(bool on)
{
    showInTaskbar_ = on;
    applyWindowFlags();
}

void Form::applyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    switch (borderStyle_) {
    case vbBSNone: flags |= Qt::FramelessWindowHint; break;
    // Assigned, not added: the window type is a single value within the flags, and the dialog and
    // tool types already contain the window bit.
    case vbFixedDialog: flags = Qt::Dialog; break;
    case vbFixedToolWindow:
    case vbSizableToolWindow: flags = Qt::Tool; break;
    default: break;
    }
    // A tool window stays out of the task bar, which is the one portable way to ask for it.
    if (!showInTaskbar_ && borderStyle_ != vbBSNone)
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    if (borderStyle_ != vbBSNone) {
        // CustomizeWindowHint turns off the default title bar buttons, so only those named here
        // are asked for. A fixed dialog with a control box gets the close button but no minimize
        // or maximize button, whatever minButton_ and maxButton_ say.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlBox_) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool buttons = borderStyle_ == vbFixedSingle || borderStyle_ == vbSizable;
            if (buttons && minButton_)
                flags |= Qt::WindowMinimizeButtonHint;
            if (buttons && maxButton_)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    // setWindowFlags hides the window even when nothing changes, so equal flags are left alone.
    if (window_->windowFlags() == flags)
        return;
    // Asked before the flags are set, since the window is hidden afterwards and has to be shown
    // again.
    const bool wasVisible = window_->isVisible();
    window_->reshowing = true;
    window_->setWindowFlags(flags);
    if (wasVisible)
        window_->show();
    window_->reshowing = false;
}

int16_t Form::windowState() const
{
    const Qt::WindowStates state = window_->windowState();
    // Qt can hold both states at once for a maximized window that was minimized; minimized wins.
    if (state & Qt::WindowMinimized)
        return vbMinimized;
    if (state & Qt::WindowMaximized)
        return vbMaximized;
    return vbNormal;
}

void Form::setWindowState(int16_t state)
{
    // A state out of range or already in force does nothing, so no Resize is raised for it.
    if (state < vbNormal || state > vbMaximized || state == windowState())
        return;
    const Qt::WindowState qt = state == vbMinimized ? Qt::WindowMinimized
                               : state == vbMaximized ? Qt::WindowMaximized
                                                      : Qt::WindowNoState;
    window_->settingState = true;
    window_->setWindowState(qt);
    window_->settingState = false;
    if (loaded_ && shownOnce_)
        raiseResize();
}

bool Form::enabled() const
{
    return window_->isEnabled();
}

void Form::setEnabled(bool enabled)
{
    window_->setEnabled(enabled);
}

bool Form::setBackColor(int32_t vbColor)
{
    // An invalid colour changes nothing. A valid one is kept as the VB number, and only the
    // palette gets the converted colour.
    if (!isValidColor(vbColor))
        return false;
    backColor_ = vbColor;
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, colorFromVb(vbColor));
    client_->setPalette(palette);
    // A child widget does not paint its own palette background unless this is on.
    client_->setAutoFillBackground(true);
    return true;
}

bool Form::setForeColor(int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    foreColor_ = vbColor;
    QPalette palette = client_->palette();
    palette.setColor(QPalette::WindowText, colorFromVb(vbColor));
    client_->setPalette(palette);
    return true;
}

void Form::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    window_->setClientPicture(picture);
}

QFont Form::font() const
{
    return window_->font();
}

void Form::setFont(const QFont& font)
{
    window_->setFont(formFont(font));
}

// --- geometry --------------------------------------------------------------------------------

bool Form::move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return false;
    // Compared before the fields are overwritten; a mere change of position raises no Resize.
    const bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    applySize();
    if (resized && loaded_ && shownOnce_)
        raiseResize();
    return true;
}

// Turns the twips into window pixels, with the menu bar added to the height: at 15 twips a pixel,
// 4800 by 3600 with a 20 pixel bar makes a window of 320 by 260. The applied values are stored
// before the window is touched, so that windowResized and windowMoved recognise the form's own
// change and do not convert it back, which could round the twips.
void Form::applySize()
{
    appliedMenuPixels_ = menuBarPixels();
    appliedSize_ = QSize(pixelsFromTwips(width_), pixelsFromTwips(height_) + appliedMenuPixels_);
    appliedPos_ = QPoint(pixelsFromTwips(left_), pixelsFromTwips(top_));
    if (sizable(borderStyle_)) {
        // setFixedSize pins both limits; they are lifted here in case an earlier border style was
        // a fixed one.
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(appliedSize_);
    } else {
        window_->setFixedSize(appliedSize_);
    }
    window_->move(appliedPos_);
}

void Form::windowResized(const QSize& pixels)
{
    // The size the form itself applied: width_ and height_ hold it already, and move() raises
    // Resize itself.
    if (pixels == appliedSize_)
        return;
    appliedSize_ = pixels;
    width_ = twipsFromPixels(pixels.width());
    // The reverse of applySize: 260 pixels less a 20 pixel bar are 240, or 3600 twips at 15 a
    // pixel. A window lower than its bar gives 0, not a negative height.
    height_ = twipsFromPixels(std::max(0, pixels.height() - appliedMenuPixels_));
    if (loaded_ && shownOnce_)
        raiseResize();
}

void Form::windowMoved(const QPoint& pixels)
{
    if (pixels == appliedPos_)
        return;
    appliedPos_ = pixels;
    left_ = twipsFromPixels(pixels.x());
    top_ = twipsFromPixels(pixels.y());
}

void Form::raiseResize()
{
    raise(onResize);
}

int32_t Form::scaleWidth() const
{
    return width_;
}

int32_t Form::scaleHeight() const
{
    return height_;
}

// The bar's height at the window's width; 0 while no top-level item shows.
int Form::menuBarPixels() const
{
    if (!menuBar_)
        return 0;
    const QList<QAction*> items = menuBar_->actions();
    // Also true for a bar without items, so an empty bar takes no room.
    if (std::none_of(items.begin(), items.end(), [](const QAction* a) { return a->isVisible(); }))
        return 0;
    const int h = menuBar_->heightForWidth(pixelsFromTwips(width_));
    // The height depends on the width because items may wrap onto more rows; without a positive
    // answer the bar's preferred height is used.
    return h > 0 ? h : menuBar_->sizeHint().height();
}

// When the bar appears, goes or changes height, the window is resized around an unchanged height_,
// so the client area keeps its size.
void Form::menuBarChanged()
{
    if (menuBarPixels() != appliedMenuPixels_)
        applySize();
}

Control* Form::activeControl() const
{
    // The window remembers its focus widget while another window is active, so this still answers
    // then. nullptr when the widget belongs to no control of this form.
    Control* c = Control::of(window_->focusWidget());
    return c && &c->form() == this ? c : nullptr;
}

bool Form::setFocus()
{
    // A hidden form is not shown for this; the caller gets false.
    if (!window_->isVisible())
        return false;
    bringToFront();
    Activation::instance().activate(this);
    return true;
}

void Form::refresh()
{
    // Paints at once rather than at the next turn of the event loop, so the change shows even
    // during a long handler.
    window_->repaint();
}

QMenuBar* Form::menuBar()
{
    // Made on first use, so a form that never asks has no bar and menuBarPixels returns 0. The
    // window is its parent and deletes it.
    if (!menuBar_) {
        menuBar_ = new QMenuBar(window_.get());
        // The window's own menu bar, also where a desktop would put it globally.
        menuBar_->setNativeMenuBar(false);
        window_->layout()->setMenuBar(menuBar_);
    }
    return menuBar_;
}

} // namespace rt
