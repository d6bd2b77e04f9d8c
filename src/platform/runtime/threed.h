// The 3-D panel (SSPanel) and the 3-D command button (SSCommand).
//
// Panel3D is a container with a caption placed by Alignment inside a raised or inset bevel,
// that can also show a progress flood: with a FloodType other than none, FloodPercent
// (0 to 100) fills that share of the inner area with FloodColor from the side FloodType
// names, and the percentage ("42%") is shown in place of the caption while FloodShowPct is
// True. Values out of range are refused (false).
// Button3D is a command button whose Picture is always shown (there is no Style), with
// Outline, BevelWidth and Font3D kept for the code that sets them.
// Left out: AutoSize, Font3D drawing (shadowed text), RoundedCorners, ShadowColor, the
// widening-circle flood, Default/Cancel of the 3-D button.
#pragma once

#include "runtime/buttons.h"
#include "runtime/control.h"

#include <QPixmap>

namespace rt {

enum PanelAlignment : int16_t {
    ssLeftTop = 0, ssLeftMiddle = 1, ssLeftBottom = 2, ssRightTop = 3, ssRightMiddle = 4,
    ssRightBottom = 5, ssCenterTop = 6, ssCenterMiddle = 7, ssCenterBottom = 8,
};
enum PanelBevel : int16_t { ssNoBevel = 0, ssInset = 1, ssRaised = 2 };
enum FloodType : int16_t {
    ssFloodNone = 0, ssFloodLeftToRight = 1, ssFloodRightToLeft = 2, ssFloodTopToBottom = 3,
    ssFloodBottomToTop = 4,
};

// Where a caption goes for a panel alignment; Qt's centre for an unknown value.
Qt::Alignment panelAlignment(int16_t alignment);

class Panel3D : public Control {
    Q_OBJECT

public:
    Panel3D(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("SSPanel"); }
    bool isContainer() const override { return true; }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    int16_t alignment() const { return alignment_; }
    bool setAlignment(int16_t alignment);
    int16_t bevelOuter() const { return bevelOuter_; }
    bool setBevelOuter(int16_t bevel);
    int16_t bevelInner() const { return bevelInner_; }
    bool setBevelInner(int16_t bevel);
    int16_t bevelWidth() const { return bevelWidth_; }
    bool setBevelWidth(int16_t pixels);
    int16_t borderWidth() const { return borderWidth_; }
    bool setBorderWidth(int16_t pixels);
    int16_t font3D() const { return font3D_; }
    void setFont3D(int16_t value) { font3D_ = value; }

    int16_t floodType() const { return floodType_; }
    bool setFloodType(int16_t type);
    int32_t floodColor() const { return floodColor_; }
    bool setFloodColor(int32_t vbColor);
    int16_t floodPercent() const { return floodPercent_; }
    bool setFloodPercent(int16_t percent);
    bool floodShowPct() const { return floodShowPct_; }
    void setFloodShowPct(bool on);

    // The text the panel shows: the percentage while flooding with FloodShowPct, else the
    // caption without its access markers.
    QString shownText() const;
    // The flooded part of the widget, in pixels (empty without a flood).
    QRect floodRect() const;
    // The area inside the bevels, in pixels.
    QRect innerRect() const;

protected:
    bool takesFocus() const override { return false; }
    bool clicksFromMouse() const override { return true; }
    void copyFrom(const Control& other) override;

private:
    void changed();
    QString caption_;
    int16_t alignment_ = ssCenterMiddle;
    int16_t bevelOuter_ = ssRaised;
    int16_t bevelInner_ = ssNoBevel;
    int16_t bevelWidth_ = 1;
    int16_t borderWidth_ = 3;
    int16_t font3D_ = 0;
    int16_t floodType_ = ssFloodNone;
    int32_t floodColor_ = 0xFF0000;
    int16_t floodPercent_ = 0;
    bool floodShowPct_ = true;
};

class Button3D : public ButtonControl {
    Q_OBJECT

public:
    Button3D(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("SSCommand"); }

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    bool outline() const { return outline_; }
    void setOutline(bool on) { outline_ = on; }
    int16_t bevelWidth() const { return bevelWidth_; }
    bool setBevelWidth(int16_t pixels);
    int16_t font3D() const { return font3D_; }
    void setFont3D(int16_t value) { font3D_ = value; }
    // Setting True clicks the button (when it is enabled).
    void setValue(bool on);
    void press() override;

protected:
    bool pressedByEnter() const override { return true; }
    void copyFrom(const Control& other) override;

private:
    QPixmap picture_;
    bool outline_ = true;
    int16_t bevelWidth_ = 2;
    int16_t font3D_ = 0;
};

} // namespace rt
