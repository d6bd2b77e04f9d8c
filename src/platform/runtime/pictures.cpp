// PictureBox and Image over a small painting widget.
#include "runtime/pictures.h"

#include "runtime/focusframe.h"
#include "runtime/twips.h"

#include "printer/picturecanvas.h"

#include <QFrame>
#include <QPainter>

namespace rt {
namespace {

// Paints a picture at the top-left corner, or fitted when stretched.
class PictureWidget : public QFrame {
public:
    using QFrame::QFrame;
    // The widget's own copy for painting. The owning control's setPicture sets it together with
    // its picture_, so the two stay equal.
    QPixmap picture;
    // Not owned: it points into the PictureBox's drawing_, is null until drawing() is first
    // called, and is cleared again by ~PictureBox.
    const prn::PictureCanvas* drawing = nullptr;
    bool stretch = false;

protected:
    // The order is the stacking order: frame, picture, strokes, then the focus frame, so the
    // strokes cover the picture and the focus mark stays on top.
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        if (!picture.isNull()) {
            if (stretch)
                painter.drawPixmap(contentsRect(), picture);
            else
                painter.drawPixmap(contentsRect().topLeft(), picture);
        }
        if (drawing != nullptr)
            painter.drawImage(contentsRect().topLeft(), drawing->image());
        // On the part that shows: a box larger than its container (a page in its frame)
        // would otherwise keep its frame out of sight.
        if (hasFocus())
            drawFocusFrame(*this, painter, visibleRegion().boundingRect().intersected(rect()).adjusted(2, 2, -2, -2));
    }
};

// The cast is unchecked. It holds because both constructors below install a PictureWidget with
// setWidget.
PictureWidget* pictureWidget(QWidget* widget)
{
    return static_cast<PictureWidget*>(widget);
}

QFrame::Shape frameShape(int16_t borderStyle)
{
    return borderStyle == 1 ? QFrame::Box : QFrame::NoFrame;
}

} // namespace

// --- PictureBox ------------------------------------------------------------------------------

PictureBox::PictureBox(Form& form, Control* container) : Control(form, container)
{
    auto* w = new PictureWidget(parentWidget());
    // borderStyle_ starts at 1, so the box is framed from the start and frameWidth() is right for
    // the size sums below.
    w->setFrameShape(frameShape(borderStyle_));
    setWidget(w);
}

PictureBox::~PictureBox()
{
    // Inside another picture box the widget may already be gone with its container's.
    if (drawing_ && widget() != nullptr)
        pictureWidget(widget())->drawing = nullptr;
}

prn::PictureCanvas& PictureBox::drawing()
{
    if (!drawing_) {
        // The frame takes its width on both sides: with a 1-pixel frame, a box of 100 x 50 pixels
        // gets a drawing of 98 x 48.
        const int border = 2 * pictureWidget(widget())->frameWidth();
        drawing_ = std::make_unique<prn::PictureCanvas>(
            QSize(widget()->width() - border, widget()->height() - border));
        // The handler may hold this, since the box owns the canvas.
        drawing_->setRefreshHandler([this] { showDrawing(); });
        pictureWidget(widget())->drawing = drawing_.get();
    }
    return *drawing_;
}

// The box takes the drawing's size (its Width and Height), then paints it.
void PictureBox::showDrawing()
{
    // This is the reverse of the sum in drawing(): a 98 x 48 image with a 1-pixel frame needs a
    // box of 100 x 50. A box that already has this size is not moved, only repainted.
    const QSize pixels = drawing_->image().size();
    const int border = 2 * pictureWidget(widget())->frameWidth();
    if (pixels + QSize(border, border) != widget()->size())
        move(left(), top(), twipsFromPixels(pixels.width() + border),
             twipsFromPixels(pixels.height() + border));
    widget()->update();
}

void PictureBox::setPicture(const QPixmap& picture)
{
    // An empty picture clears what is shown but leaves the box's size alone, because fit() returns
    // early on it.
    picture_ = picture;
    pictureWidget(widget())->picture = picture;
    if (autoSize_)
        fit();
    widget()->update();
}

void PictureBox::setAutoSize(bool on)
{
    // Turning it off keeps the present size; nothing restores an earlier one.
    autoSize_ = on;
    if (on)
        fit();
}

void PictureBox::fit()
{
    // Without this test an empty picture would shrink the box to its bare border.
    if (picture_.isNull())
        return;
    const int border = 2 * pictureWidget(widget())->frameWidth();
    move(left(), top(), twipsFromPixels(picture_.width() + border), twipsFromPixels(picture_.height() + border));
}

void PictureBox::setBorderStyle(int16_t style)
{
    // Other values are ignored without notice and the old style stays.
    if (style != 0 && style != 1)
        return;
    borderStyle_ = style;
    pictureWidget(widget())->setFrameShape(frameShape(style));
    // The border counts in the outer size, so a box fitted to its picture has to be fitted again
    // when the frame comes or goes.
    if (autoSize_)
        fit();
}

int32_t PictureBox::scaleWidth() const
{
    // In twips. The floor of 0 covers a box narrower than its two borders.
    return std::max(0, width() - twipsFromPixels(2 * pictureWidget(widget())->frameWidth()));
}

int32_t PictureBox::scaleHeight() const
{
    return std::max(0, height() - twipsFromPixels(2 * pictureWidget(widget())->frameWidth()));
}

void PictureBox::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const PictureBox&>(other);
    setBorderStyle(from.borderStyle_);
    // Set directly, not through setAutoSize, which would fit the box to the old picture.
    // setPicture comes last because its fit() needs the new border and AutoSize. The drawing is
    // not copied: each box makes its own.
    autoSize_ = from.autoSize_;
    setPicture(from.picture_);
}

// --- Image -----------------------------------------------------------------------------------

Image::Image(Form& form, Control* container) : Control(form, container)
{
    // No frame shape is set: a new QFrame has none, which matches borderStyle_ 0.
    setWidget(new PictureWidget(parentWidget()));
}

void Image::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    pictureWidget(widget())->picture = picture;
    fit();
    widget()->update();
}

void Image::setStretch(bool on)
{
    stretch_ = on;
    pictureWidget(widget())->stretch = on;
    // Turning Stretch off brings the control back to the picture's size; turning it on keeps the
    // size and scales the painted picture.
    fit();
    widget()->update();
}

// Without Stretch an Image takes the picture's size, as in VB.
void Image::fit()
{
    if (stretch_ || picture_.isNull())
        return;
    const int border = 2 * pictureWidget(widget())->frameWidth();
    move(left(), top(), twipsFromPixels(picture_.width() + border), twipsFromPixels(picture_.height() + border));
}

void Image::setBorderStyle(int16_t style)
{
    if (style != 0 && style != 1)
        return;
    borderStyle_ = style;
    pictureWidget(widget())->setFrameShape(frameShape(style));
    fit();
}

void Image::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const Image&>(other);
    setBorderStyle(from.borderStyle_);
    // Stretch goes before the picture: with stretch_ still false, the fit() in setPicture would
    // replace a stretched control's size with the picture's own.
    setStretch(from.stretch_);
    setPicture(from.picture_);
}

} // namespace rt
