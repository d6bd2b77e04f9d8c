// Picture surfaces: a painter opened for each drawing operation on an image or a pixmap.
#include "printer/surface.h"

#include <cmath>

namespace prn {

namespace {
constexpr int kDotsPerMeter96 = 3780; // 96 dots per inch
}

// A zero or negative width or height is raised to 1, because a null QImage cannot be painted on.
PictureSurface::PictureSurface(QSize pixels)
    : image_(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied)
{
    image_.setDotsPerMeterX(kDotsPerMeter96);
    image_.setDotsPerMeterY(kDotsPerMeter96);
    image_.fill(Qt::white);
}

PictureSurface::PictureSurface(QPixmap* pixmap) : pixmap_(pixmap) {}

// painter_ is declared after image_, so a painter still open here is destroyed before the image it
// draws on.
PictureSurface::~PictureSurface() = default;

QPaintDevice* PictureSurface::device() const
{
    if (pixmap_ != nullptr)
        return pixmap_;
    return const_cast<QImage*>(&image_);
}

QPainter& PictureSurface::beginPaint()
{
    // Nested operations (a box drawn inside a circle's call) share one painter.
    if (depth_++ == 0)
        painter_ = std::make_unique<QPainter>(device());
    // Every caller up to the outermost endPaint gets this same painter, so a pen or transform set
    // by a nested operation stays set for the outer one.
    return *painter_;
}

void PictureSurface::endPaint()
{
    // Only the outermost call destroys the painter, which ends the drawing; a call with nothing
    // open is ignored.
    if (depth_ > 0 && --depth_ == 0)
        painter_.reset();
}

QSizeF PictureSurface::paperPixels() const
{
    return QSizeF(device()->width(), device()->height());
}

QRectF PictureSurface::drawablePixels() const
{
    return QRectF(QPointF(0, 0), paperPixels());
}

double PictureSurface::dpiX() const { return device()->logicalDpiX(); }
double PictureSurface::dpiY() const { return device()->logicalDpiY(); }

QPaintDevice* PictureSurface::measuringDevice() { return device(); }

void PictureSurface::setDotsPerInch(double dpi)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (pixmap_ != nullptr || !(dpi > 0))
        return;
    // An inch is 0.0254 m: 96 dpi gives 3779.5, rounded to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
}

void PictureSurface::resize(QSize pixels, const QColor& fill)
{
    pixels = pixels.expandedTo(QSize(1, 1));
    if (pixmap_ != nullptr) {
        QPixmap next(pixels);
        next.fill(fill);
        // The temporary painter is gone at the end of this statement, so `next` is no longer being
        // painted on when it is copied.
        QPainter(&next).drawPixmap(0, 0, *pixmap_);
        *pixmap_ = next;
        return;
    }
    QImage next(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with a default resolution; carrying the old one over keeps dpiX and dpiY
    // unchanged by a resize.
    next.setDotsPerMeterX(image_.dotsPerMeterX());
    next.setDotsPerMeterY(image_.dotsPerMeterY());
    next.fill(fill);
    QPainter(&next).drawImage(0, 0, image_);
    image_ = next;
}

} // namespace prn
