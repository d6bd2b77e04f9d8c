// CommandButton, and the base that it shares with CheckBox and OptionButton (checks.h).
// Click comes from the user's action and also from code that sets Value, as in VB. "&" in a
// caption marks the access letter (Alt+letter clicks at once; a letter that other controls of
// the window share only takes the focus), "&&" is a plain "&".
// Left out: DownPicture, DisabledPicture, MaskColor, DragIcon.
#pragma once

#include "runtime/control.h"

#include <QIcon>
#include <QPixmap>

class QAbstractButton;

namespace rt {

enum ButtonStyle : int16_t { vbButtonStandard = 0, vbButtonGraphical = 1 };

// What the three kinds share: a caption on a Qt button.
class ButtonControl : public Control {
    Q_OBJECT

public:
    QString caption() const;
    void setCaption(const QString& caption);

protected:
    ButtonControl(Form& form, Control* container) : Control(form, container) {}
    QAbstractButton* button() const;
    void copyFrom(const Control& other) override;
    // The access letter takes the focus and, when no other control shares it, clicks at once
    // (Qt would animate the click).
    bool accessKey(bool shared) override;
    // Shows `icon`, drawn from a picture of `size`, at that size, or scaled down (keeping its
    // proportions) to the room inside the button's frame when the picture is larger, so that a
    // 32-pixel icon shows whole on a 22-pixel button; fitted again whenever the button is
    // resized. A null icon shows none.
    void showPicture(const QIcon& icon, QSize size);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPicture();
    QSize pictureSize_;
};

class CommandButton : public ButtonControl {
    Q_OBJECT

public:
    CommandButton(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("CommandButton"); }

    // One Default and one Cancel button per form: setting one clears the others.
    bool isDefault() const { return default_; }
    void setDefault(bool on);
    bool cancel() const { return cancel_; }
    void setCancel(bool on);
    int16_t style() const { return style_; }
    void setStyle(int16_t style);
    // Shown with the graphical style only.
    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    // Setting True clicks the button (when it is enabled).
    void setValue(bool on);

    bool isDefaultButton() const override { return default_; }
    bool isCancelButton() const override { return cancel_; }
    void press() override;

protected:
    bool pressedByEnter() const override { return true; }
    void copyFrom(const Control& other) override;

private:
    void applyPicture();
    bool default_ = false;
    bool cancel_ = false;
    int16_t style_ = vbButtonStandard;
    QPixmap picture_;
};

} // namespace rt
