// Colours as the drawing objects take them: a 32-bit number 0x00BBGGRR (red in the low byte),
// or a system colour 0x800000nn that names an entry of the desktop's colour scheme.
#pragma once

#include <QColor>
#include <cstdint>

namespace prn {

// The colour a VB colour number stands for; system colours come from the application palette.
QColor toQColor(int32_t vbColour);

// The VB colour number of a Qt colour (alpha dropped).
int32_t toVbColour(const QColor& colour);

// RGB(r, g, b) as VB builds it.
constexpr int32_t rgb(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

} // namespace prn
