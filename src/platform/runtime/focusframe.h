// The focus frame that a control drawn here paints while it holds the focus, so that a
// keyboard user sees where the focus is on kinds whose Qt widget shows none (picture boxes,
// scroll bars, the tab control's page tab).
#pragma once

class QPainter;
class QRect;
class QWidget;

namespace rt {

// Paints the style's focus frame on `rect` of `widget` (in the widget's coordinates). The
// style decides when it shows: most show it only after the keyboard moved the focus.
void drawFocusFrame(const QWidget& widget, QPainter& painter, const QRect& rect);

} // namespace rt
