// Toolbar: a row of buttons, numbered from 1 with optional unique Keys, drawn from an
// ImageList, and a container for the controls laid on it. ButtonClick comes with the button
// the user clicked; a check button (tbrCheck) flips its Value first, a group button
// (tbrButtonGroup) presses itself and releases the other members of its run of group
// buttons. A drop-down button (tbrDropdown) opens its ButtonMenus; choosing an entry raises
// ButtonMenuClick with it. Separators and placeholders take no clicks; a placeholder is
// as wide as its Width says (the space where controls go), every other button is
// ButtonWidth wide. Hidden buttons take no room.
// Left out: Align, Wrappable, AllowCustomize and the customise dialog, HotImageList,
// DisabledImageList, TextAlignment, MixedState, the Change event.
#pragma once

#include "runtime/control.h"
#include "runtime/keyedlist.h"

#include <QPointer>
#include <QVariant>

class QMenu;
class QToolButton;
class QAction;

namespace rt {

class ImageList;
class Toolbar;
class ToolbarButton;

enum ToolbarButtonStyle : int16_t {
    tbrDefault = 0, tbrCheck = 1, tbrButtonGroup = 2, tbrSeparator = 3, tbrPlaceholder = 4, tbrDropdown = 5,
};
enum ToolbarButtonValue : int16_t { tbrUnpressed = 0, tbrPressed = 1 };

class ButtonMenu {
public:
    ButtonMenu(ToolbarButton& parent, const QString& key, const QString& text);
    ToolbarButton& parent() const { return parent_; }
    const QString& key() const { return key_; }
    QString text() const;
    void setText(const QString& text);
    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    // The menu entry the user chooses.
    QAction* action() const { return action_; }

private:
    ToolbarButton& parent_;
    QString key_;
    QString tag_;
    QAction* action_;
};

class ButtonMenus : public KeyedList<ButtonMenu> {
public:
    explicit ButtonMenus(ToolbarButton& parent) : parent_(parent) {}
    // index 0 adds at the end; nullptr for a key in use or an index out of range.
    ButtonMenu* add(const QString& key = {}, const QString& text = {}, int index = 0);
    bool remove(int index);
    void clear();

private:
    ToolbarButton& parent_;
};

class ToolbarButton {
public:
    ToolbarButton(Toolbar& toolbar, const QString& key, const QString& caption, int16_t style, const QVariant& image);
    ~ToolbarButton();
    ToolbarButton(const ToolbarButton&) = delete;
    ToolbarButton& operator=(const ToolbarButton&) = delete;

    Toolbar& toolbar() const { return toolbar_; }
    int index() const;
    const QString& key() const { return key_; }
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    const QString& toolTipText() const { return toolTip_; }
    void setToolTipText(const QString& text);
    const QString& description() const { return description_; }
    void setDescription(const QString& text) { description_ = text; }
    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    int16_t style() const { return style_; }
    bool setStyle(int16_t style);
    int16_t value() const { return value_; }
    void setValue(int16_t value);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // An index (number) or a key (text) in the toolbar's ImageList; empty for none.
    const QVariant& image() const { return image_; }
    void setImage(const QVariant& image);

    // Twips. Only a placeholder's Width can be set (false otherwise or when negative).
    int32_t left() const { return left_; }
    int32_t top() const { return 0; }
    int32_t width() const;
    int32_t height() const;
    bool setWidth(int32_t twips);

    ButtonMenus& buttonMenus() { return menus_; }
    const ButtonMenus& buttonMenus() const { return menus_; }
    // What the user presses (nullptr for a separator or placeholder's empty space is never
    // returned: every button has one, hidden when it shows nothing).
    QToolButton* widget() const { return widget_; }
    QMenu* menu() const { return menu_; }

private:
    friend class Toolbar;
    friend class ButtonMenus;
    friend class ToolbarButtons;
    void apply();
    void clicked();

    Toolbar& toolbar_;
    QString key_, caption_, toolTip_, description_, tag_;
    int16_t style_;
    int16_t value_ = tbrUnpressed;
    bool visible_ = true;
    bool enabled_ = true;
    QVariant image_;
    int32_t left_ = 0;
    int32_t width_ = 0;
    ButtonMenus menus_;
    QToolButton* widget_;
    QMenu* menu_;
};

class ToolbarButtons : public KeyedList<ToolbarButton> {
public:
    explicit ToolbarButtons(Toolbar& toolbar) : toolbar_(toolbar) {}
    // index 0 adds at the end; nullptr for a key in use, an index out of range or an
    // unknown style.
    ToolbarButton* add(int index = 0, const QString& key = {}, const QString& caption = {}, int16_t style = tbrDefault,
                       const QVariant& image = {});
    bool remove(int index);
    void clear();

private:
    Toolbar& toolbar_;
};

class Toolbar : public Control {
    Q_OBJECT

public:
    Toolbar(Form& form, Control* container);
    ~Toolbar() override;
    QString typeName() const override { return QStringLiteral("Toolbar"); }
    bool isContainer() const override { return true; }

    ToolbarButtons& buttons() { return buttons_; }
    const ToolbarButtons& buttons() const { return buttons_; }
    ImageList* imageList() const { return imageList_; }
    void setImageList(ImageList* list);
    // Twips; the size of every button but separators and placeholders.
    int32_t buttonWidth() const { return buttonWidth_; }
    int32_t buttonHeight() const { return buttonHeight_; }
    bool setButtonWidth(int32_t twips);
    bool setButtonHeight(int32_t twips);
    bool showTips() const { return showTips_; }
    void setShowTips(bool on);

    std::function<void(ToolbarButton&)> onButtonClick;
    std::function<void(ButtonMenu&)> onButtonMenuClick;

    // Places the buttons again after a change (done by every setter).
    void layoutButtons();

protected:
    bool takesFocus() const override { return false; }

private:
    friend class ToolbarButton;
    friend class ButtonMenu;
    QWidget* area() const { return widget(); }

    ToolbarButtons buttons_;
    QPointer<ImageList> imageList_;
    int32_t buttonWidth_ = 345;
    int32_t buttonHeight_ = 330;
    bool showTips_ = true;
};

} // namespace rt
