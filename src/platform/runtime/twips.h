// Twips, the unit of every form and control coordinate: 1440 to the inch, 15 to a pixel at
// 96 dpi. Coordinates are stored in twips exactly as set and converted to pixels only for Qt.
#pragma once

#include <cstdint>

namespace rt {

inline constexpr int32_t TwipsPerPixel = 15;

// Nearest pixel; halves go away from zero so that -7 and 7 twips map symmetrically.
constexpr int pixelsFromTwips(int32_t twips)
{
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel
                      : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

constexpr int32_t twipsFromPixels(int pixels)
{
    return static_cast<int32_t>(pixels) * TwipsPerPixel;
}

} // namespace rt
