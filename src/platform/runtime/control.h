// The base of every run-time control: the properties VB gives all controls (Name, Index,
// Tag, Enabled, Visible, geometry in twips, TabIndex, TabStop, ToolTipText, colours as VB
// colour numbers, Font, Container, Appearance) and their events, over a Qt widget the
// control owns. Events are std::function members that a form hooks like VB event
// procedures: `btn->onClick = [&] { ... };`.
//
// Focus events come as LostFocus of the old control, then GotFocus of the new one. A
// SetFocus made inside either handler takes effect once that change is over: a LostFocus
// that takes the focus back gives LostFocus (old), GotFocus (new), LostFocus (new),
// GotFocus (old), and ActiveControl is the old control again after DoEvents.
// Keys go through the form first (see Form: Default/Cancel buttons, KeyPreview); a KeyDown
// handler that sets KeyCode to 0, or a KeyPress handler that sets KeyAscii to 0, eats the key;
// a KeyAscii changed to another character types that character instead. KeyAscii is the
// character's Unicode value (the same as the Windows code page below 128 and from 160 on).
//
// Properties are kept here as set (twips exactly, colour numbers unmapped) and pushed to the
// widget; a control without a widget (Timer, Menu) keeps them all the same.
// Left out: drag and drop, OLE, data binding (only the DataField name is kept), HelpContextID and WhatsThis of controls,
// MousePointer and MouseIcon per control, the Validate event.
#pragma once

#include "runtime/keys.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace rt {

class Form;

using Handler = std::function<void()>;
using KeyHandler = std::function<void(int16_t& keyCode, int16_t shift)>;
using KeyPressHandler = std::function<void(int16_t& keyAscii)>;
using MouseHandler = std::function<void(int16_t button, int16_t shift, float x, float y)>;

enum Appearance : int16_t { vbFlat = 0, vb3D = 1 };

class Control : public QObject {
    Q_OBJECT

public:
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Menus are added with a parent menu as their container; every other kind with a Frame
    // or PictureBox (or nothing: the form).
    static constexpr bool isMenuKind = false;

    // VB's TypeName of the control ("TextBox", "CommandButton", "Menu"...).
    virtual QString typeName() const = 0;

    Form& form() const { return form_; }
    const QString& name() const { return name_; }
    // The index in the control array, -1 for a control outside any array.
    int16_t index() const { return index_; }
    bool loadedAtRunTime() const { return runTime_; }

    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

    // The control's own setting; a disabled or hidden container hides it from the user
    // without changing it, as in VB.
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool visible() const { return visible_; }
    virtual void setVisible(bool visible);
    // Hidden by its container (on a tab control's page not shown) without changing Visible:
    // neither it nor anything inside it shows or takes the focus, by Tab, access key or code.
    bool parked() const { return parked_; }
    void setParked(bool parked);

    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    void setLeft(int32_t twips) { move(twips, top_, width_, height_); }
    void setTop(int32_t twips) { move(left_, twips, width_, height_); }
    void setWidth(int32_t twips) { move(left_, top_, twips, height_); }
    void setHeight(int32_t twips) { move(left_, top_, width_, twips); }
    // Negative sizes are refused (VB's invalid property value); false then.
    virtual bool move(int32_t left, int32_t top, int32_t width, int32_t height);

    // TabIndex is kept unique and contiguous per form, as VB renumbers on every change.
    virtual bool hasTabIndex() const { return true; }
    int16_t tabIndex() const;
    void setTabIndex(int16_t tabIndex);
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool tabStop);

    const QString& toolTipText() const { return toolTip_; }
    void setToolTipText(const QString& text);

    // VB colour numbers (see colors.h); an invalid number is refused (false).
    int32_t foreColor() const { return foreColor_; }
    int32_t backColor() const { return backColor_; }
    bool setForeColor(int32_t vbColor);
    bool setBackColor(int32_t vbColor);

    QFont font() const;
    void setFont(const QFont& font);

    // The Frame or PictureBox holding the control; nullptr for the form itself.
    Control* container() const { return container_; }
    bool setContainer(Control* container);
    virtual bool isContainer() const { return false; }

    // Kept for the code that reads it; the desktop's style draws every control alike.
    int16_t appearance() const { return appearance_; }
    void setAppearance(int16_t appearance);

    // DataField: the field a data-aware kind (TextBox, RichTextBox, MaskEdBox, Label,
    // CheckBox, ComboBox, ListBox, PictureBox, Image) is bound to, kept for the library code
    // that copies records into forms; the run time binds nothing itself. The other kinds have
    // no such property: hasDataField() is false and setDataField does nothing.
    bool hasDataField() const;
    const QString& dataField() const { return dataField_; }
    void setDataField(const QString& field);

    void refresh();
    // Moves the focus here; false when the control cannot take it (a kind without focus,
    // disabled, hidden, in a hidden container or on a form not shown).
    bool setFocus();
    // True when the control, its containers and its form let it take the focus now.
    bool canTakeFocus() const;

    QWidget* widget() const { return widget_; }
    // Where the widgets of contained controls go.
    virtual QWidget* clientArea() const { return widget_; }

    // Default and Cancel command buttons answer Enter and Escape for the whole form.
    virtual bool isDefaultButton() const { return false; }
    virtual bool isCancelButton() const { return false; }
    virtual void press() {}

    Handler onClick, onDblClick, onChange, onGotFocus, onLostFocus;
    KeyHandler onKeyDown, onKeyUp;
    KeyPressHandler onKeyPress;
    MouseHandler onMouseDown, onMouseUp;

    // Raise an event as the user's action would (also what the widgets' signals call).
    void raiseClick() { raise(onClick); }
    void raiseDblClick() { raise(onDblClick); }
    void raiseChange() { raise(onChange); }
    void raiseGotFocus() { raise(onGotFocus); }
    void raiseLostFocus() { raise(onLostFocus); }

    // The control that a widget belongs to (the widget or one of its parents), or nullptr.
    static Control* of(const QWidget* widget);

protected:
    Control(Form& form, Control* container);

    // Takes ownership of the control's widget (replacing any earlier one) and pushes every
    // stored property onto it.
    void setWidget(QWidget* widget);
    // The widget a new control's widget is created in.
    QWidget* parentWidget() const;

    // Kinds that can hold the focus (not Label, Frame, Image, Line, Shape, Timer, Menu).
    virtual bool takesFocus() const { return true; }
    // Passive kinds take the mouse themselves and raise Click on a release over them.
    virtual bool clicksFromMouse() const { return false; }
    // Kinds whose Enter key belongs to them (a multi-line text box), and kinds that Enter
    // presses when they hold the focus (a command button).
    virtual bool keepsEnter() const { return false; }
    virtual bool pressedByEnter() const { return false; }
    virtual void applyGeometry();
    virtual void applyColors();
    virtual void applyEnabled();
    virtual void applyVisible();

    // Load of a control array member: copies every property but Visible, Index and TabIndex.
    virtual void copyFrom(const Control& other);
    // A member loaded at run time is placed after the array's last member (menus).
    virtual void placeAfter(const Control& lastMember) { Q_UNUSED(lastMember); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The control's access letter ("&") was typed; true when the control used it. `shared`
    // when other controls of the window have the same letter: the letter then only moves the
    // focus, from one of them to the next at each press.
    virtual bool accessKey(bool shared)
    {
        Q_UNUSED(shared);
        return false;
    }
    void watch(QWidget* widget);

    static void raise(const Handler& handler)
    {
        if (handler)
            handler();
    }

private:
    friend class Form;
    bool handleKey(QObject* watched, QEvent* event);
    bool handleMouse(QObject* watched, QEvent* event);
    void applyFocusPolicy();

    Form& form_;
    Control* container_;
    QPointer<QWidget> widget_;
    QString name_;
    int16_t index_ = -1;
    bool runTime_ = false;
    QString tag_;
    bool enabled_ = true;
    bool visible_ = true;
    bool parked_ = false;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool tabStop_ = true;
    QString toolTip_;
    int32_t foreColor_;
    int32_t backColor_;
    bool colorsSet_ = false;
    bool fontSet_ = false;
    QFont font_;
    int16_t appearance_ = vb3D;
    bool pressed_ = false;
    bool resending_ = false;
    bool detached_ = false;
    QString dataField_;

protected:
    // Kinds set their VB defaults in their constructor.
    void setDefaultColors(int32_t fore, int32_t back)
    {
        foreColor_ = fore;
        backColor_ = back;
    }
};

} // namespace rt
