// VB colour numbers against Qt colours and the palette.
#include "runtime/colors.h"

#include <QGuiApplication>

namespace rt {
namespace {

constexpr uint32_t systemBit = 0x80000000u;
constexpr uint32_t lastSystemIndex = 24;

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Each Windows system colour onto the palette role that plays its part on a Qt desktop.
SystemRole roleOf(uint32_t index)
{
    switch (index) {
    case 0: return {QPalette::Active, QPalette::Mid};              // scroll bars
    case 1: return {QPalette::Active, QPalette::Dark};             // desktop
    case 2: return {QPalette::Active, QPalette::Highlight};        // active title bar
    case 3: return {QPalette::Inactive, QPalette::Highlight};      // inactive title bar
    case 4: return {QPalette::Active, QPalette::Window};           // menu bar
    case 5: return {QPalette::Active, QPalette::Base};             // window background
    case 6: return {QPalette::Active, QPalette::Shadow};           // window frame
    case 7: return {QPalette::Active, QPalette::WindowText};       // menu text
    case 8: return {QPalette::Active, QPalette::Text};             // window text
    case 9: return {QPalette::Active, QPalette::HighlightedText};  // title bar text
    case 10: return {QPalette::Active, QPalette::Window};          // active border
    case 11: return {QPalette::Inactive, QPalette::Window};        // inactive border
    case 12: return {QPalette::Active, QPalette::Dark};            // application workspace
    case 13: return {QPalette::Active, QPalette::Highlight};
    case 14: return {QPalette::Active, QPalette::HighlightedText};
    case 15: return {QPalette::Active, QPalette::Button};           // button face
    case 16: return {QPalette::Active, QPalette::Dark};            // button shadow
    case 17: return {QPalette::Disabled, QPalette::Text};          // grey text
    case 18: return {QPalette::Active, QPalette::ButtonText};
    case 19: return {QPalette::Inactive, QPalette::HighlightedText};
    case 20: return {QPalette::Active, QPalette::Light};           // 3-D highlight
    case 21: return {QPalette::Active, QPalette::Shadow};          // 3-D dark shadow
    case 22: return {QPalette::Active, QPalette::Midlight};        // 3-D light
    case 23: return {QPalette::Active, QPalette::ToolTipText};
    default: return {QPalette::Active, QPalette::ToolTipBase};     // 24: tooltip background
    }
}

} // namespace

bool isSystemColor(int32_t vbColor)
{
    return (static_cast<uint32_t>(vbColor) & 0xFF000000u) == systemBit;
}

bool isValidColor(int32_t vbColor)
{
    const auto value = static_cast<uint32_t>(vbColor);
    if ((value & 0xFF000000u) == 0)
        return true;
    return isSystemColor(vbColor) && (value & 0x00FFFFFFu) <= lastSystemIndex;
}

QColor colorFromVb(int32_t vbColor, const QPalette& palette)
{
    if (!isValidColor(vbColor))
        return QColor();
    const auto value = static_cast<uint32_t>(vbColor);
    if (isSystemColor(vbColor)) {
        const SystemRole r = roleOf(value & 0xFFu);
        return palette.color(r.group, r.role);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor colorFromVb(int32_t vbColor)
{
    return colorFromVb(vbColor, QGuiApplication::palette());
}

int32_t vbFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace rt
