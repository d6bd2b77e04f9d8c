// The Image control: paints its picture at its own size or stretched over the control.
#include "imaging/image.h"

#include <QPainter>

namespace imaging {

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QImage& picture)
{
    picture_ = picture;
    fitToPicture();
    update();
}

void Image::setStretch(bool on)
{
    stretch_ = on;
    fitToPicture();
    update();
}

void Image::fitToPicture()
{
    // Without Stretch the control takes the size of its picture, as the original did.
    if (!stretch_ && !picture_.isNull())
        resize(picture_.size());
}

void Image::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (stretch_)
        painter.drawImage(rect(), picture_);
    else
        painter.drawImage(QPoint(0, 0), picture_);
}

} // namespace imaging
