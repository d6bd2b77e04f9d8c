// Line and Shape: drawn on their container, without events or focus, as in VB.
// A Line is given by its two ends (X1, Y1, X2, Y2 in twips); its widget covers the box
// between them. Left out: DrawMode.
#pragma once

#include "runtime/control.h"

#include <QPen>

namespace rt {

enum DrawStyle : int16_t {
    vbTransparentLine = 0, vbSolid = 1, vbDash = 2, vbDot = 3, vbDashDot = 4, vbDashDotDot = 5,
    vbInsideSolid = 6,
};
enum ShapeKind : int16_t {
    vbShapeRectangle = 0, vbShapeSquare = 1, vbShapeOval = 2, vbShapeCircle = 3,
    vbShapeRoundedRectangle = 4, vbShapeRoundedSquare = 5,
};
enum FillStyle : int16_t { vbFSSolid = 0, vbFSTransparent = 1 };

// What Line and Shape share: a border drawn in a colour, width and style.
class DrawnControl : public Control {
    Q_OBJECT

public:
    bool hasTabIndex() const override { return false; }
    int32_t borderColor() const { return borderColor_; }
    bool setBorderColor(int32_t vbColor);
    int16_t borderWidth() const { return borderWidth_; }
    void setBorderWidth(int16_t pixels);
    int16_t borderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);
    // The pen the border is drawn with; Qt::NoPen for a transparent border.
    QPen pen() const;

protected:
    DrawnControl(Form& form, Control* container) : Control(form, container) {}
    bool takesFocus() const override { return false; }
    void copyFrom(const Control& other) override;
    // The border's width changed.
    virtual void relayout() {}

private:
    int32_t borderColor_ = int32_t(0x80000008);
    int16_t borderWidth_ = 1;
    int16_t borderStyle_ = vbSolid;
};

class Line : public DrawnControl {
    Q_OBJECT

public:
    Line(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("Line"); }

    int32_t x1() const { return x1_; }
    int32_t y1() const { return y1_; }
    int32_t x2() const { return x2_; }
    int32_t y2() const { return y2_; }
    void setX1(int32_t twips) { setEnds(twips, y1_, x2_, y2_); }
    void setY1(int32_t twips) { setEnds(x1_, twips, x2_, y2_); }
    void setX2(int32_t twips) { setEnds(x1_, y1_, twips, y2_); }
    void setY2(int32_t twips) { setEnds(x1_, y1_, x2_, twips); }
    void setEnds(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

protected:
    void copyFrom(const Control& other) override;
    void relayout() override { setEnds(x1_, y1_, x2_, y2_); }

private:
    int32_t x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

class Shape : public DrawnControl {
    Q_OBJECT

public:
    Shape(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("Shape"); }

    int16_t shape() const { return shape_; }
    void setShape(int16_t shape);
    int16_t fillStyle() const { return fillStyle_; }
    void setFillStyle(int16_t style);
    int32_t fillColor() const { return fillColor_; }
    bool setFillColor(int32_t vbColor);
    int16_t backStyle() const { return backStyle_; }
    void setBackStyle(int16_t style);

protected:
    void copyFrom(const Control& other) override;

private:
    int16_t shape_ = vbShapeRectangle;
    int16_t fillStyle_ = vbFSTransparent;
    int32_t fillColor_ = 0;
    int16_t backStyle_ = 0;
};

} // namespace rt
