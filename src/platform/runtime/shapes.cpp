// Line and Shape over a widget that paints them and lets the mouse through.
#include "runtime/shapes.h"

#include "runtime/colors.h"
#include "runtime/twips.h"

#include <QPainter>

namespace rt {
namespace {

// Paints controls through a callback: the constructors of Line and Shape each hand a lambda to a
// DrawWidget, and it reads the control's fields at paint time. A setter therefore stores its value
// and asks for a repaint. Line needs more, because its widget's place and size follow from its two
// ends and the border width; setEnds recomputes them, and a new width gets there through relayout.
class DrawWidget : public QWidget {
public:
    DrawWidget(QWidget* parent, std::function<void(QPainter&, const QRect&)> draw)
        : QWidget(parent), draw_(std::move(draw))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt then fills no background before painting, so the container stays visible wherever the
        // callback draws nothing.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        draw_(painter, rect());
    }

private:
    // The callbacks capture their control by pointer, so the control must still exist whenever
    // this widget paints.
    std::function<void(QPainter&, const QRect&)> draw_;
};

Qt::PenStyle penStyle(int16_t style)
{
    switch (style) {
    case vbTransparentLine: return Qt::NoPen;
    case vbDash: return Qt::DashLine;
    case vbDot: return Qt::DotLine;
    case vbDashDot: return Qt::DashDotLine;
    case vbDashDotDot: return Qt::DashDotDotLine;
    // vbInsideSolid ends up here too and is drawn as an ordinary solid line.
    default: return Qt::SolidLine;
    }
}

} // namespace

// --- DrawnControl ----------------------------------------------------------------------------

bool DrawnControl::setBorderColor(int32_t vbColor)
{
    // A refused colour leaves the old one in place, and the caller learns of it from the result.
    if (!isValidColor(vbColor))
        return false;
    borderColor_ = vbColor;
    if (widget())
        widget()->update();
    return true;
}

void DrawnControl::setBorderWidth(int16_t pixels)
{
    if (pixels < 1)
        return;
    borderWidth_ = pixels;
    // The new width must be stored before this call: Line takes its padding from it, and with the
    // old padding a thicker pen would be cut off at the widget's edge.
    relayout();
    if (widget())
        widget()->update();
}

void DrawnControl::setBorderStyle(int16_t style)
{
    if (style < vbTransparentLine || style > vbInsideSolid)
        return;
    borderStyle_ = style;
    if (widget())
        widget()->update();
}

QPen DrawnControl::pen() const
{
    QPen pen(colorFromVb(borderColor_), borderWidth_, penStyle(borderStyle_));
    return pen;
}

void DrawnControl::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    // The cast is unchecked, so other must be a control of the same kind; the derived versions
    // rely on this as well.
    const auto& from = static_cast<const DrawnControl&>(other);
    borderColor_ = from.borderColor_;
    borderWidth_ = from.borderWidth_;
    borderStyle_ = from.borderStyle_;
}

// --- Line ------------------------------------------------------------------------------------

Line::Line(Form& form, Control* container) : DrawnControl(form, container)
{
    setWidget(new DrawWidget(parentWidget(), [this](QPainter& painter, const QRect&) {
        painter.setPen(pen());
        const auto at = [this](int32_t x, int32_t y) {
            // The ends are kept in the container's twips, so the widget's own corner is subtracted
            // before scaling to pixels. The division is in floating point and keeps fractions of a
            // pixel.
            return QPointF((x - left()) / double(TwipsPerPixel), (y - top()) / double(TwipsPerPixel));
        };
        painter.drawLine(at(x1_, y1_), at(x2_, y2_));
    }));
}

void Line::setEnds(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    // The widget covers the ends with room for the pen on every side.
    const int32_t pad = twipsFromPixels(borderWidth());
    // The ends may come in either order. For x from 300 to 600 and a 1 pixel pen, the pad is 15
    // twips, so the widget starts at 285 and is 330 wide.
    move(std::min(x1, x2) - pad, std::min(y1, y2) - pad, std::abs(x2 - x1) + 2 * pad, std::abs(y2 - y1) + 2 * pad);
    widget()->update();
}

void Line::copyFrom(const Control& other)
{
    // The base goes first, so that setEnds pads with the copied border width.
    DrawnControl::copyFrom(other);
    const auto& from = static_cast<const Line&>(other);
    setEnds(from.x1_, from.y1_, from.x2_, from.y2_);
}

// --- Shape -----------------------------------------------------------------------------------

Shape::Shape(Form& form, Control* container) : DrawnControl(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    setWidget(new DrawWidget(parentWidget(), [this](QPainter& painter, const QRect& area) {
        // Half the pen width, rounded up, keeps the stroke inside the widget: widths 1 and 2 give
        // 1, width 3 gives 2.
        const int inset = (borderWidth() + 1) / 2;
        QRectF box = QRectF(area).adjusted(inset, inset, -inset, -inset);
        if (shape_ == vbShapeSquare || shape_ == vbShapeCircle || shape_ == vbShapeRoundedSquare) {
            // The equal-sided kinds use the shorter side and stay centred: a 100 by 60 widget with
            // inset 1 leaves 98 by 58, so the side is 58.
            const qreal side = std::min(box.width(), box.height());
            box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        }
        // The back colour covers the whole widget, including the corners outside an oval, and goes
        // first so that fill and border lie on top.
        if (backStyle_ == 1)
            painter.fillRect(area, colorFromVb(backColor()));
        painter.setPen(pen());
        painter.setBrush(fillStyle_ == vbFSSolid ? QBrush(colorFromVb(fillColor_)) : QBrush(Qt::NoBrush));
        const qreal radius = std::min(box.width(), box.height()) / 6;
        switch (shape_) {
        case vbShapeOval:
        case vbShapeCircle: painter.drawEllipse(box); break;
        case vbShapeRoundedRectangle:
        case vbShapeRoundedSquare: painter.drawRoundedRect(box, radius, radius); break;
        default: painter.drawRect(box); break;
        }
    }));
}

void Shape::setShape(int16_t shape)
{
    // A number outside the enum is ignored and the current shape stays.
    if (shape < vbShapeRectangle || shape > vbShapeRoundedSquare)
        return;
    shape_ = shape;
    widget()->update();
}

void Shape::setFillStyle(int16_t style)
{
    if (style != vbFSSolid && style != vbFSTransparent)
        return;
    fillStyle_ = style;
    widget()->update();
}

bool Shape::setFillColor(int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    fillColor_ = vbColor;
    widget()->update();
    return true;
}

void Shape::setBackStyle(int16_t style)
{
    if (style != 0 && style != 1)
        return;
    backStyle_ = style;
    widget()->update();
}

void Shape::copyFrom(const Control& other)
{
    DrawnControl::copyFrom(other);
    const auto& from = static_cast<const Shape&>(other);
    shape_ = from.shape_;
    fillStyle_ = from.fillStyle_;
    fillColor_ = from.fillColor_;
    backStyle_ = from.backStyle_;
}

} // namespace rt
