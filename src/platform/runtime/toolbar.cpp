// Toolbar: QToolButtons placed by hand in a plain widget, so that the controls laid on the
// toolbar keep their twips positions beside them.
#include "runtime/toolbar.h"

#include "runtime/imagelist.h"
#include "runtime/twips.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace rt {
namespace {
// Builds a row of buttons and their drop-down entries from Qt widgets, and turns the user's
// choices into the toolbar's callbacks. A button's fields hold the truth: setters store a value,
// apply() pushes the fields into the QToolButton, and layoutButtons() walks the row, placing and
// applying each button. A click runs the other way, changing the value first and calling
// onButtonClick last. Entries come and go through the lists, which keep the Qt objects in step
// with them.
constexpr int32_t SeparatorWidth = 120;
}

// --- ButtonMenu ------------------------------------------------------------------------------

ButtonMenu::ButtonMenu(ToolbarButton& parent, const QString& key, const QString& text)
    : parent_(parent), key_(key), action_(new QAction(text, parent.menu()))
{
    // The toolbar's widget is the context, so the connection ends with it. The lambda keeps this,
    // so the action must not outlive the entry; ButtonMenus::remove() drops the two together.
    QObject::connect(action_, &QAction::triggered, parent.toolbar().widget(), [this] {
        Toolbar& toolbar = parent_.toolbar();
        if (toolbar.onButtonMenuClick)
            toolbar.onButtonMenuClick(*this);
    });
}

QString ButtonMenu::text() const
{
    return action_->text();
}

void ButtonMenu::setText(const QString& text)
{
    action_->setText(text);
}

bool ButtonMenu::visible() const
{
    return action_->isVisible();
}

void ButtonMenu::setVisible(bool visible)
{
    action_->setVisible(visible);
}

bool ButtonMenu::enabled() const
{
    return action_->isEnabled();
}

void ButtonMenu::setEnabled(bool enabled)
{
    action_->setEnabled(enabled);
}

ButtonMenu* ButtonMenus::add(const QString& key, const QString& text, int index)
{
    auto entry = std::make_unique<ButtonMenu>(parent_, key, text);
    // Kept aside because the entry is moved away on the next line. A ButtonMenu does not delete
    // its action, so a refused entry needs the delete below.
    QAction* action = entry->action();
    ButtonMenu* added = insert(index, std::move(entry));
    if (!added) {
        delete action;
        return nullptr;
    }
    // An index of 0 means the end, so the real place is looked up. Adding at 2 to three entries
    // gives place 2 of 4, and the action goes before that of item 3; a last entry is appended.
    const int at = indexOf(added);
    QMenu* menu = parent_.menu();
    menu->removeAction(action);
    menu->insertAction(at < count() ? item(at + 1)->action() : nullptr, action);
    return added;
}

bool ButtonMenus::remove(int index)
{
    auto entry = take(index);
    if (!entry)
        return false;
    delete entry->action();
    return true;
}

void ButtonMenus::clear()
{
    while (count() > 0)
        remove(count());
}

// --- ToolbarButton ---------------------------------------------------------------------------

ToolbarButton::ToolbarButton(Toolbar& toolbar, const QString& key, const QString& caption, int16_t style,
                             const QVariant& image)
    : toolbar_(toolbar), key_(key), caption_(caption), style_(style), image_(image), menus_(*this),
      widget_(new QToolButton(toolbar.area())), menu_(new QMenu(toolbar.area()))
{
    widget_->setFocusPolicy(Qt::NoFocus);
    widget_->setObjectName(key);
    QObject::connect(widget_, &QToolButton::clicked, toolbar.area(), [this] { clicked(); });
}

ToolbarButton::~ToolbarButton()
{
    // The actions are children of menu_: deleting the menu first would destroy them, and remove()
    // would then delete them again.
    menus_.clear();
    delete widget_;
    delete menu_;
}

int ToolbarButton::index() const
{
    return toolbar_.buttons().indexOf(this);
}

void ToolbarButton::setCaption(const QString& caption)
{
    caption_ = caption;
    apply();
    toolbar_.layoutButtons();
}

void ToolbarButton::setToolTipText(const QString& text)
{
    toolTip_ = text;
    apply();
}

bool ToolbarButton::setStyle(int16_t style)
{
    if (style < tbrDefault || style > tbrDropdown)
        return false;
    style_ = style;
    apply();
    toolbar_.layoutButtons();
    return true;
}

void ToolbarButton::setValue(int16_t value)
{
    // Anything but tbrPressed counts as released. Pressing a group button here leaves its
    // neighbours alone; clicked() is what releases them.
    value_ = value == tbrPressed ? tbrPressed : tbrUnpressed;
    apply();
}

void ToolbarButton::setVisible(bool visible)
{
    visible_ = visible;
    toolbar_.layoutButtons();
}

void ToolbarButton::setEnabled(bool enabled)
{
    enabled_ = enabled;
    apply();
}

void ToolbarButton::setImage(const QVariant& image)
{
    image_ = image;
    apply();
}

int32_t ToolbarButton::width() const
{
    switch (style_) {
    case tbrSeparator: return SeparatorWidth;
    case tbrPlaceholder: return width_;
    default: return toolbar_.buttonWidth();
    }
}

int32_t ToolbarButton::height() const
{
    return toolbar_.buttonHeight();
}

bool ToolbarButton::setWidth(int32_t twips)
{
    if (style_ != tbrPlaceholder || twips < 0)
        return false;
    width_ = twips;
    toolbar_.layoutButtons();
    return true;
}

void ToolbarButton::apply()
{
    const bool pushable = style_ != tbrSeparator && style_ != tbrPlaceholder;
    // Looked up afresh each time; without a list, an image or a picture for it, the button falls
    // back to text alone.
    const QPixmap picture = toolbar_.imageList() && image_.isValid() ? toolbar_.imageList()->picture(image_) : QPixmap();
    widget_->setText(caption_);
    widget_->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    if (!picture.isNull())
        widget_->setIconSize(picture.size());
    widget_->setToolButtonStyle(picture.isNull() ? Qt::ToolButtonTextOnly
                                : caption_.isEmpty() ? Qt::ToolButtonIconOnly
                                                     : Qt::ToolButtonTextUnderIcon);
    widget_->setToolTip(toolbar_.showTips() ? toolTip_ : QString());
    widget_->setEnabled(enabled_ && pushable);
    // Has to come before setChecked(), which Qt ignores on a button that is not checkable; a
    // pressed value on another style is thus kept but not shown.
    widget_->setCheckable(style_ == tbrCheck || style_ == tbrButtonGroup);
    widget_->setChecked(value_ == tbrPressed);
    widget_->setMenu(style_ == tbrDropdown ? menu_ : nullptr);
    widget_->setPopupMode(style_ == tbrDropdown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    widget_->setVisible(visible_ && pushable);
}

// The user's click: check and group buttons change their Value before ButtonClick.
void ToolbarButton::clicked()
{
    if (style_ == tbrCheck) {
        value_ = value_ == tbrPressed ? tbrUnpressed : tbrPressed;
    } else if (style_ == tbrButtonGroup) {
        const ToolbarButtons& all = toolbar_.buttons();
        // The run ends at the first button of another style: with group, group, separator, group,
        // a click on 1 releases 2 but not 4.
        const int at = index();
        for (int i = at - 1; i >= 1 && all.item(i)->style() == tbrButtonGroup; --i)
            all.item(i)->setValue(tbrUnpressed);
        for (int i = at + 1; i <= all.count() && all.item(i)->style() == tbrButtonGroup; ++i)
            all.item(i)->setValue(tbrUnpressed);
        value_ = tbrPressed;
    }
    // Qt has already toggled a checkable button by itself, so a click on a pressed group button
    // would leave it up; this brings the widget back to value_.
    apply();
    if (toolbar_.onButtonClick)
        toolbar_.onButtonClick(*this);
}

ToolbarButton* ToolbarButtons::add(int index, const QString& key, const QString& caption, int16_t style,
                                   const QVariant& image)
{
    // The result of insert() is used without a null test, so these checks have to cover its
    // refusals. count() + 1 is the place after the last button.
    if (style < tbrDefault || style > tbrDropdown || (index != 0 && (index < 1 || index > count() + 1)) || item(key))
        return nullptr;
    ToolbarButton* added = insert(index, std::make_unique<ToolbarButton>(toolbar_, key, caption, style, image));
    added->apply();
    toolbar_.layoutButtons();
    return added;
}

bool ToolbarButtons::remove(int index)
{
    if (!take(index))
        return false;
    toolbar_.layoutButtons();
    return true;
}

void ToolbarButtons::clear()
{
    clearAll();
    toolbar_.layoutButtons();
}

// --- Toolbar ---------------------------------------------------------------------------------

Toolbar::Toolbar(Form& form, Control* container) : Control(form, container), buttons_(*this)
{
    setWidget(new QWidget(parentWidget()));
    widget()->setAutoFillBackground(true);
}

Toolbar::~Toolbar()
{
    buttons_.clear();
}

void Toolbar::setImageList(ImageList* list)
{
    imageList_ = list;
    for (const auto& button : buttons_)
        button->apply();
}

bool Toolbar::setButtonWidth(int32_t twips)
{
    if (twips < 0)
        return false;
    buttonWidth_ = twips;
    layoutButtons();
    return true;
}

bool Toolbar::setButtonHeight(int32_t twips)
{
    if (twips < 0)
        return false;
    buttonHeight_ = twips;
    layoutButtons();
    return true;
}

void Toolbar::setShowTips(bool on)
{
    showTips_ = on;
    for (const auto& button : buttons_)
        button->apply();
}

void Toolbar::layoutButtons()
{
    // Summed in twips and converted afresh for each button, so rounding does not add up along the
    // row. At width 345, two buttons and a separator start at 0, 345 and 690, and the next button
    // at 690 + 120 = 810.
    int32_t x = 0;
    for (const auto& button : buttons_) {
        button->left_ = x;
        button->widget_->setGeometry(pixelsFromTwips(x), 0, pixelsFromTwips(button->width()),
                                     pixelsFromTwips(buttonHeight_));
        button->apply();
        // A hidden button gets the same place as the one after it and does not push it along.
        if (button->visible())
            x += button->width();
    }
}

} // namespace rt
