// The focus frame, for the controls whose widget draws none.
#include "runtime/focusframe.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>

namespace rt {

void drawFocusFrame(const QWidget& widget, QPainter& painter, const QRect& rect)
{
    // Shown once the keyboard has moved the focus in the window, as the desktop's style does;
    // a line only: the style's own frame tints what it surrounds, a whole page here.
    if (!widget.window()->testAttribute(Qt::WA_KeyboardFocusChange) || rect.width() < 4 || rect.height() < 4)
        return;
    painter.save();
    QPen pen(widget.palette().color(QPalette::Active, QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace rt
