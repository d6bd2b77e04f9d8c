// VB colour numbers to Qt colours and back.
#include "printer/colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace prn {

namespace {

// The entries of the system colour scheme that forms use, by their index.
QColor systemColour(int index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0:  return pal.color(QPalette::Base);            // scroll bars
    case 1:  return pal.color(QPalette::Window);          // desktop
    case 5:  return pal.color(QPalette::Base);            // window background
    case 6:  return pal.color(QPalette::WindowText);      // window frame
    case 7:  return pal.color(QPalette::WindowText);      // menu text
    case 8:  return pal.color(QPalette::Text);            // window text
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);          // button face
    case 16: return pal.color(QPalette::Dark);            // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);           // button highlight
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

QColor toQColor(int32_t vbColour)
{
    const auto bits = static_cast<uint32_t>(vbColour);
    if ((bits & 0x80000000u) != 0)
        return systemColour(static_cast<int>(bits & 0xFFu));
    return QColor(bits & 0xFFu, (bits >> 8) & 0xFFu, (bits >> 16) & 0xFFu);
}

int32_t toVbColour(const QColor& colour)
{
    return rgb(colour.red(), colour.green(), colour.blue());
}

} // namespace prn
