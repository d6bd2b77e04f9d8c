// PictureBox and Image. A PictureBox is a container (see frame.h) that shows its Picture
// at the top-left corner, unscaled; an Image shows it at the top-left or, with Stretch,
// fitted to its size, and takes no focus.
// The PictureBox's drawing methods (Cls, Print, Line, Circle ...) are those of the printer's
// painter code, on drawing(): its Width and Height size the box, its Refresh shows the strokes,
// which lie over the Picture.
// Left out: AutoRedraw (the drawing is always kept), ScaleMode other than twips.
#pragma once

#include "runtime/control.h"

#include <QPixmap>
#include <memory>

namespace prn {
class PictureCanvas;
}

namespace rt {

class PictureBox : public Control {
    Q_OBJECT

public:
    PictureBox(Form& form, Control* container);
    ~PictureBox() override;
    QString typeName() const override { return QStringLiteral("PictureBox"); }
    bool isContainer() const override { return true; }

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    int16_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);
    // The inner area, inside the border.
    int32_t scaleWidth() const;
    int32_t scaleHeight() const;

    // The box's drawing surface, made at the first call with the box's inner size.
    prn::PictureCanvas& drawing();

protected:
    bool clicksFromMouse() const override { return true; }
    void copyFrom(const Control& other) override;

private:
    void fit();
    void showDrawing();
    QPixmap picture_;
    bool autoSize_ = false;
    int16_t borderStyle_ = 1;
    std::unique_ptr<prn::PictureCanvas> drawing_;
};

class Image : public Control {
    Q_OBJECT

public:
    Image(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("Image"); }
    bool hasTabIndex() const override { return false; }

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    int16_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);

protected:
    bool takesFocus() const override { return false; }
    bool clicksFromMouse() const override { return true; }
    void copyFrom(const Control& other) override;

private:
    void fit();
    QPixmap picture_;
    bool stretch_ = false;
    int16_t borderStyle_ = 0;
};

} // namespace rt
