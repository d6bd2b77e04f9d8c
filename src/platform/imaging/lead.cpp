// The imaging control: a bitmap drawn into a destination rectangle, repainted on request.
#include "imaging/lead.h"

#include "imaging/picture.h"

#include <QFileInfo>
#include <QPainter>

namespace imaging {

Lead::Lead(QWidget* parent) : QWidget(parent) {}

int16_t Lead::Load(const QString& path, int16_t, int16_t)
{
    // Tested first because LoadPicture gives a null image for a missing file and an unreadable one
    // alike; a folder also ends here.
    if (!QFileInfo(path).isFile())
        return kErrorFileNotFound;
    const QImage loaded = LoadPicture(path);
    if (loaded.isNull())
        return kErrorFormat;
    bitmap_ = loaded;
    // A new bitmap is shown whole until a destination is given.
    destination_ = QRectF(QPointF(0, 0), QSizeF(bitmap_.size()));
    clip_ = destination_;
    changed();
    return 0;
}

void Lead::setAutoRepaint(bool on)
{
    autoRepaint_ = on;
    // Turning it on shows at once whatever changed while it was off; turning it off leaves the
    // window as it is.
    changed();
}

void Lead::SetDstRect(double left, double top, double width, double height)
{
    destination_ = QRectF(left, top, width, height);
    changed();
}

void Lead::SetDstClipRect(double left, double top, double width, double height)
{
    clip_ = QRectF(left, top, width, height);
    changed();
}

void Lead::changed()
{
    if (autoRepaint_)
        ForceRepaint();
}

void Lead::ForceRepaint()
{
    // paintEvent reads only this copy, so later changes to the bitmap or rectangles stay unseen
    // until the next call.
    shown_ = View{bitmap_, destination_, clip_};
    repaint();
}

void Lead::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (shown_.bitmap.isNull())
        return;
    // Set after the fill, so the background covers the whole window and only the picture is
    // clipped.
    painter.setClipRect(shown_.clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(shown_.destination, shown_.bitmap);
}

} // namespace imaging
