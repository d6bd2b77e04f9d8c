// VB colour numbers: &H00BBGGRR for a fixed colour (blue in the high byte, as Windows stores
// it), &H800000xx for the system colour xx, which follows the application's palette.
// Anything else (another high byte, a system index past 24) is no colour.
#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace rt {

enum SystemColor : int32_t {
    vbScrollBars = int32_t(0x80000000), vbDesktop = int32_t(0x80000001),
    vbActiveTitleBar = int32_t(0x80000002), vbInactiveTitleBar = int32_t(0x80000003),
    vbMenuBar = int32_t(0x80000004), vbWindowBackground = int32_t(0x80000005),
    vbWindowFrame = int32_t(0x80000006), vbMenuText = int32_t(0x80000007),
    vbWindowText = int32_t(0x80000008), vbTitleBarText = int32_t(0x80000009),
    vbActiveBorder = int32_t(0x8000000A), vbInactiveBorder = int32_t(0x8000000B),
    vbApplicationWorkspace = int32_t(0x8000000C), vbHighlight = int32_t(0x8000000D),
    vbHighlightText = int32_t(0x8000000E), vbButtonFace = int32_t(0x8000000F),
    vbButtonShadow = int32_t(0x80000010), vbGrayText = int32_t(0x80000011),
    vbButtonText = int32_t(0x80000012), vbInactiveCaptionText = int32_t(0x80000013),
    vb3DHighlight = int32_t(0x80000014), vb3DDKShadow = int32_t(0x80000015),
    vb3DLight = int32_t(0x80000016), vbInfoText = int32_t(0x80000017),
    vbInfoBackground = int32_t(0x80000018),
};

enum FixedColor : int32_t {
    vbBlack = 0x000000, vbRed = 0x0000FF, vbGreen = 0x00FF00, vbYellow = 0x00FFFF,
    vbBlue = 0xFF0000, vbMagenta = 0xFF00FF, vbCyan = 0xFFFF00, vbWhite = 0xFFFFFF,
};

// VB's RGB function.
constexpr int32_t RGB(int red, int green, int blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

bool isSystemColor(int32_t vbColor);

// True for a fixed colour or a known system colour.
bool isValidColor(int32_t vbColor);

// The palette colour (active group) a system colour follows; an invalid QColor for no colour.
QColor colorFromVb(int32_t vbColor, const QPalette& palette);
QColor colorFromVb(int32_t vbColor); // against the application's palette

// The fixed colour number of a QColor (alpha ignored).
int32_t vbFromColor(const QColor& color);

} // namespace rt
