// A picture box's drawing: Canvas over an owned picture sized in twips.
#include "printer/picturecanvas.h"

#include "printer/colour.h"

#include <cmath>

namespace prn {

namespace {
constexpr double kScreenDpi = 96.0;
}

PictureCanvas::PictureCanvas(QSize pixels) : Canvas(nullptr), surface_(pixels)
{
    // The base is built before surface_, so it starts with a null surface and gets the real one
    // here.
    setSurface(&surface_);
}

PictureCanvas::~PictureCanvas()
{
    // surface_ is destroyed before the base destructor runs, so the base must let go of it first.
    setSurface(nullptr);
}

bool PictureCanvas::resize(QSize pixels)
{
    if (pixels.width() < 1 || pixels.height() < 1)
        return false;
    // An unchanged size leaves the pixels alone, yet the owner is still told through Refresh.
    if (pixels != surface_.image().size())
        surface_.resize(pixels, toQColor(BackColor()));
    Refresh();
    return true;
}

bool PictureCanvas::setWidth(double twips)
{
    // At 96 dots an inch 1440 twips give 96 pixels; at magnification 2 they give 192.
    const int pixels = static_cast<int>(std::lround(twips * surface_.dpiX() / kTwipsPerInch));
    return resize(QSize(pixels, surface_.image().height()));
}

bool PictureCanvas::setHeight(double twips)
{
    const int pixels = static_cast<int>(std::lround(twips * surface_.dpiY() / kTwipsPerInch));
    return resize(QSize(surface_.image().width(), pixels));
}

bool PictureCanvas::setMagnification(double factor)
{
    // Written as a negation so that NaN is refused too. The factor already in force returns true
    // and keeps the drawing.
    if (!(factor > 0) || factor == magnification_)
        return factor > 0;
    // The size in twips is read before the density changes, since it is what must stay the same.
    const double largeur = Width();
    const double hauteur = Height();
    magnification_ = factor;
    surface_.setDotsPerInch(kScreenDpi * factor);
    const QSize pixels(static_cast<int>(std::lround(largeur * surface_.dpiX() / kTwipsPerInch)),
                       static_cast<int>(std::lround(hauteur * surface_.dpiY() / kTwipsPerInch)));
    // resize() keeps what fits, so going through a single pixel first is what drops strokes made
    // at the old scale.
    surface_.resize(QSize(1, 1), toQColor(BackColor()));
    // Held to one pixel each way, so that resize() cannot refuse once the density has changed.
    return resize(pixels.expandedTo(QSize(1, 1)));
}

void PictureCanvas::Refresh()
{
    if (onRefresh_)
        onRefresh_();
}

} // namespace prn
