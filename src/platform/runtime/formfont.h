// The font forms are drawn in. Their twips sizes were laid out for MS Sans Serif 8 at 96 dots
// an inch; the desktop's own font, most often larger and wider, cut their captions. So a form
// starts in that font's metric stand-in, and a size given in points is drawn at the pixels it
// has at 96 dpi, as twips are (15 a pixel), whatever the screen's dpi: text keeps the
// proportions of the layout it was placed in.
#pragma once

#include <QFont>

namespace rt {

// MS Sans Serif 8.25 points (11 pixels) through its installed stand-in.
QFont defaultFormFont();

// The font as a form draws it: its family resolved to an installed stand-in ("Arial",
// "MS Sans Serif"), a size in points turned into pixels at 96 dpi; the rest kept.
QFont formFont(QFont font);

} // namespace rt
