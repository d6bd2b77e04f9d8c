// The scale modes of the drawing objects and the conversion between their units.
#pragma once

#include <QSizeF>
#include <cstdint>

class QImage;

namespace prn {

enum ScaleModeValue : int16_t {
    vbUser = 0, vbTwips = 1, vbPoints = 2, vbPixels = 3, vbCharacters = 4, vbInches = 5,
    vbMillimeters = 6, vbCentimeters = 7, vbHimetric = 8,
};

constexpr double kTwipsPerInch = 1440.0;

// Twips in one unit of a fixed scale mode along one axis; pixels need the device's
// resolution. Answers 0 for the user mode and for unknown modes, which the caller resolves.
double twipsPerUnit(int16_t mode, bool vertical, double dpi);

// A picture's size as the original's picture objects gave it: in HIMETRIC (0.01 mm), from its
// pixels and its own resolution (96 dots an inch when it has none).
QSizeF himetricSize(const QImage& picture);

} // namespace prn
