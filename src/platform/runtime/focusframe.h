// The focus frame that a control drawn here paints while it holds the focus, so that a
// keyboard user sees where the focus is on kinds whose Qt widget shows none (picture boxes,
// scroll bars, the tab control's page tab).
#pragma once

class QPainter;
class QRect;
class QWidget;

namespace rt {

// Paints a focus frame, a line of the highlight colour, along the inside of `rect` of `widget`
// (in the widget's coordinates), once the keyboard has moved the focus in the window.
void drawFocusFrame(const QWidget& widget, QPainter& painter, const QRect& rect);

} // namespace rt
