// Units of the fixed scale modes, in twips.
#include "printer/units.h"

#include <QImage>

namespace prn {

double twipsPerUnit(int16_t mode, bool vertical, double dpi)
{
    switch (mode) {
    case vbTwips:       return 1.0;
    case vbPoints:      return 20.0;
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, which is also the answer when the resolution is
    // zero or negative.
    case vbPixels:      return dpi > 0 ? kTwipsPerInch / dpi : 15.0;
    case vbCharacters:  return vertical ? 240.0 : 120.0;
    case vbInches:      return kTwipsPerInch;
    case vbMillimeters: return kTwipsPerInch / 25.4;
    case vbCentimeters: return kTwipsPerInch / 2.54;
    case vbHimetric:    return kTwipsPerInch / 2540.0;
    default:            return 0.0;
    }
}

QSizeF himetricSize(const QImage& picture)
{
    const auto dpi = [](int dotsPerMeter) { return dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0; };
    // Each axis uses its own resolution: 96 pixels at 3780 dots per metre are 96.012 dpi, so about
    // 2539.7 HIMETRIC, just under an inch.
    return QSizeF(picture.width() * 2540.0 / dpi(picture.dotsPerMeterX()),
                  picture.height() * 2540.0 / dpi(picture.dotsPerMeterY()));
}

} // namespace prn
