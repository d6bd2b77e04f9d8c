// rt::Form: a VB form over a top-level Qt window, built in code.
//
// Events come in VB's order: Load (once per load, before the first display), Resize (at the
// first display, whenever the size changes, also when code sets it), Activate/Deactivate
// (kept by the run time itself so that they are the same on every platform, the offscreen
// one included), QueryUnload (with Cancel and UnloadMode) and Unload (with Cancel).
// Show(vbModal) runs its own event loop and returns when the form is hidden or unloaded.
// The Controls collection keeps creation order; controls of an array share a Name and
// differ by Index; members loaded at run time go to the end and leave with the form's Unload.
// Width and Height are the window's client size below its menu bar (the designer's client
// size): the window grows by the menu bar's height, so a layout made for the client area
// keeps its bottom controls. The window manager's frame is not counted (Linux gives no
// reliable frame size before the window is shown).
// Each form has a window handle (hWnd), a window procedure that the program may replace
// (windowproc.h) and a system menu of its own (sysmenu.h).
// A form that nothing placed (still at 0,0 when it first shows) opens centred on the screen,
// where Windows would have chosen its place.
// Left out: MDI, Paint and AutoRedraw drawing on the form, StartUpPosition, Initialize and
// Terminate (the C++ constructor and destructor play their part).
#pragma once

#include "runtime/control.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <memory>

class QKeyEvent;
class QMenuBar;
class QEventLoop;

namespace rt {

enum FormShowMode : int16_t { vbModeless = 0, vbModal = 1 };
enum UnloadMode : int16_t {
    vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3,
    vbFormMDIForm = 4, vbFormOwner = 5,
};
enum FormBorderStyle : int16_t {
    vbBSNone = 0, vbFixedSingle = 1, vbSizable = 2, vbFixedDialog = 3, vbFixedToolWindow = 4,
    vbSizableToolWindow = 5,
};
enum FormWindowState : int16_t { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

class FormWindow;
class SystemMenu;

class Form : public QObject {
    Q_OBJECT

public:
    explicit Form(const QString& name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& name() const { return name_; }
    QWidget* window() const;
    QWidget* clientArea() const;

    // --- controls -------------------------------------------------------------------------
    // Creates a control; nullptr when the name and index clash with a control already there
    // (a second control of that name outside an array, or an index in use) or when the
    // container cannot hold it.
    template <class T>
    T* add(const QString& name, int16_t index = -1, Control* container = nullptr)
    {
        static_assert(std::is_base_of_v<Control, T>);
        if (!canAdd(name, index, container, T::isMenuKind))
            return nullptr;
        T* control = new T(*this, container);
        attach(control, name, index, false);
        return control;
    }

    // VB's Load of a control array member: a new member like `member`, hidden (menus keep
    // their Visible), at the end of the collection. nullptr when `member` is not in an array
    // or the index is in use.
    template <class T>
    T* load(const T& member, int16_t index)
    {
        if (!canLoad(member, index))
            return nullptr;
        T* control = new T(*this, member.container());
        attach(control, member.name(), index, true);
        copyAndPlace(*control, member);
        return control;
    }

    // VB's Unload of a member loaded at run time; false for a control created with add().
    bool unloadControl(Control* control);

    const QList<Control*>& controls() const { return controls_; }
    int indexOf(const Control* control) const { return int(controls_.indexOf(control)); }
    Control* control(const QString& name, int16_t index = -1) const;
    // The members of a control array, by ascending Index.
    QList<Control*> controlArray(const QString& name) const;
    // The controls in TabIndex order.
    const QList<Control*>& tabOrder() const { return tabOrder_; }

    // --- life cycle -----------------------------------------------------------------------
    bool isLoaded() const { return loaded_; }
    // True while the form's events may be raised: loaded, and not past its Unload event (the
    // focus leaving its window as it goes raises nothing).
    bool raisesEvents() const { return loaded_ && !unloading_; }
    // Raises Load when the form is not loaded yet; the form joins Forms.
    void load();
    void show(int16_t modal = vbModeless);
    void hide();
    // Raises QueryUnload then Unload; false when either cancels. Hides the form, ends a
    // modal display, leaves Forms and drops the controls loaded at run time.
    bool unload(int16_t unloadMode = vbFormCode);
    bool isModal() const { return modalLoop_ != nullptr; }

    bool visible() const;
    void setVisible(bool visible);

    // --- properties -----------------------------------------------------------------------
    QString caption() const;
    void setCaption(const QString& caption);
    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    QIcon icon() const;
    void setIcon(const QIcon& icon);
    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }
    bool controlBox() const { return controlBox_; }
    void setControlBox(bool on);
    bool minButton() const { return minButton_; }
    void setMinButton(bool on);
    bool maxButton() const { return maxButton_; }
    void setMaxButton(bool on);
    int16_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);
    int16_t windowState() const;
    void setWindowState(int16_t state);
    bool showInTaskbar() const { return showInTaskbar_; }
    void setShowInTaskbar(bool on);
    int32_t helpContextID() const { return helpContextID_; }
    void setHelpContextID(int32_t id) { helpContextID_ = id; }
    bool enabled() const;
    void setEnabled(bool enabled);
    int32_t backColor() const { return backColor_; }
    bool setBackColor(int32_t vbColor);
    int32_t foreColor() const { return foreColor_; }
    bool setForeColor(int32_t vbColor);
    QFont font() const;
    void setFont(const QFont& font);
    // The background picture, drawn at the top-left of the inner area over BackColor, at its
    // own size (a borderless start-up window shows its artwork this way). Null for none.
    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    void setLeft(int32_t twips) { move(twips, top_, width_, height_); }
    void setTop(int32_t twips) { move(left_, twips, width_, height_); }
    void setWidth(int32_t twips) { move(left_, top_, twips, height_); }
    void setHeight(int32_t twips) { move(left_, top_, width_, twips); }
    bool move(int32_t left, int32_t top, int32_t width, int32_t height);
    // The inner drawing area, below the menu bar: Width and Height.
    int32_t scaleWidth() const;
    int32_t scaleHeight() const;

    // The control that has (or last had) the focus in this form.
    Control* activeControl() const;
    // Brings the form to the front and makes it the active form; false when hidden.
    bool setFocus();
    void refresh();

    // The menu bar, made on first use (top-level menus go there).
    QMenuBar* menuBar();

    // --- window handle, procedure and system menu --------------------------------------------
    // A number unique among the forms of the process, never 0.
    int32_t hWnd() const { return hWnd_; }
    // The number of the form's window procedure (defaultWindowProc() at first).
    int32_t windowProc() const { return windowProc_; }
    // Replaces the window procedure; gives the previous one's number.
    int32_t setWindowProc(int32_t procedure);
    // Hands a message to the form's current procedure and gives its answer.
    int32_t sendMessage(int32_t message, int32_t wParam, int32_t lParam);
    SystemMenu& systemMenu() { return *systemMenu_; }

    Handler onLoad, onActivate, onDeactivate, onResize, onClick, onDblClick;
    std::function<void(int16_t& cancel, int16_t unloadMode)> onQueryUnload;
    std::function<void(int16_t& cancel)> onUnload;
    // With KeyPreview, the form sees its controls' keys first.
    KeyHandler onKeyDown, onKeyUp;
    KeyPressHandler onKeyPress;
    MouseHandler onMouseDown, onMouseUp;

    // Used by controls -----------------------------------------------------------------------
    void placeInTabOrder(Control* control, int position);
    void applyTabOrder();
    // A top-level menu item came or was shown or hidden: the window follows the bar's height.
    void menuBarChanged();

private:
    friend class FormWindow;
    friend class Control;

    // The key pipeline of a form: Default and Cancel buttons, then KeyDown/KeyPress/KeyUp of
    // the form (with KeyPreview, or when no control has the focus) and of the control.
    // True when the key is used up; a KeyAscii changed by a handler is sent on to `target`.
    bool routeKey(QKeyEvent* event, Control* source, QObject* target);
    bool formKey(QKeyEvent* event) { return routeKey(event, nullptr, nullptr); }
    bool routeButtonKey(QKeyEvent* event, Control* source);
    bool routeEventKey(QKeyEvent* event, Control* source, QObject* target);
    Control* formButton(bool cancel) const;
    int swallowedKey_ = 0;

    bool canAdd(const QString& name, int16_t index, const Control* container, bool menuKind) const;
    bool canLoad(const Control& member, int16_t index) const;
    void attach(Control* control, const QString& name, int16_t index, bool runTime);
    void copyAndPlace(Control& control, const Control& member);
    void detach(Control* control);
    void applyWindowFlags();
    void applySize();
    int menuBarPixels() const;
    void raiseResize();
    void focusFirstControl();
    void bringToFront();
    void centreUnplaced();
    void windowResized(const QSize& pixels);
    void windowMoved(const QPoint& pixels);
    void windowHidden();

    QString name_;
    int32_t hWnd_;
    int32_t windowProc_;
    std::unique_ptr<FormWindow> window_;
    std::unique_ptr<SystemMenu> systemMenu_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QList<Control*> controls_;
    QList<Control*> tabOrder_;
    QEventLoop* modalLoop_ = nullptr;
    bool loaded_ = false;
    bool shownOnce_ = false;
    bool unloading_ = false;
    bool inUnloadEvent_ = false;
    QString tag_;
    bool keyPreview_ = false;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    int16_t borderStyle_ = vbSizable;
    bool showInTaskbar_ = true;
    int32_t helpContextID_ = 0;
    int32_t backColor_;
    int32_t foreColor_;
    QPixmap picture_;
    int32_t left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    QSize appliedSize_;
    QPoint appliedPos_;
    int appliedMenuPixels_ = 0;
};

// VB's Forms collection: the loaded forms, in load order.
const QList<Form*>& Forms();

// Called whenever a form is shown: at once for a modeless display, from inside the form's
// own loop for a modal one (so that a test can drive a modal form). Returns the previous hook.
using FormShownHook = std::function<void(Form&)>;
FormShownHook setFormShownHook(FormShownHook hook);

// The active form of the application (Screen.ActiveForm), or nullptr.
Form* activeForm();

} // namespace rt
