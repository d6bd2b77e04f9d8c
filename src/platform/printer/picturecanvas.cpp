// A picture box's drawing: Canvas over an owned picture sized in twips.
#include "printer/picturecanvas.h"

#include "printer/colour.h"

#include <cmath>

namespace prn {

PictureCanvas::PictureCanvas(QSize pixels) : Canvas(nullptr), surface_(pixels)
{
    setSurface(&surface_);
}

PictureCanvas::~PictureCanvas()
{
    setSurface(nullptr);
}

bool PictureCanvas::resize(QSize pixels)
{
    if (pixels.width() < 1 || pixels.height() < 1)
        return false;
    if (pixels != surface_.image().size())
        surface_.resize(pixels, toQColor(BackColor()));
    Refresh();
    return true;
}

bool PictureCanvas::setWidth(double twips)
{
    const int pixels = static_cast<int>(std::lround(twips * surface_.dpiX() / kTwipsPerInch));
    return resize(QSize(pixels, surface_.image().height()));
}

bool PictureCanvas::setHeight(double twips)
{
    const int pixels = static_cast<int>(std::lround(twips * surface_.dpiY() / kTwipsPerInch));
    return resize(QSize(surface_.image().width(), pixels));
}

void PictureCanvas::Refresh()
{
    if (onRefresh_)
        onRefresh_();
}

} // namespace prn
