// The imaging control that pictures were shown in: it loads a picture file into a bitmap and
// draws it into a destination rectangle of its window, clipped to a clipping rectangle.
// With AutoRepaint off, changes show only at ForceRepaint (the window still redraws what it
// showed last when uncovered). Rectangles are in the control's scale, which is pixels:
// ScaleWidth and ScaleHeight are the window's size in pixels.
// Left out: the image processing, the other scale modes, scrolling (AutoScroll is kept only).
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace imaging {

class Lead : public QWidget {
    Q_OBJECT
public:
    explicit Lead(QWidget* parent = nullptr);

    static QString typeName() { return QStringLiteral("LEAD"); }

    // Loads a file into the bitmap (bits per pixel and page: 0 for the file's own); answers 0,
    // or kErrorFileNotFound / kErrorFormat with the previous bitmap kept.
    static constexpr int16_t kErrorFileNotFound = -10;
    static constexpr int16_t kErrorFormat = -9;
    int16_t Load(const QString& path, int16_t bitsPerPixel = 0, int16_t page = 0);
    const QImage& bitmap() const { return bitmap_; }
    int32_t BitmapWidth() const { return bitmap_.width(); }
    int32_t BitmapHeight() const { return bitmap_.height(); }

    bool AutoRepaint() const { return autoRepaint_; }
    void setAutoRepaint(bool on);
    bool AutoScroll() const { return autoScroll_; }
    void setAutoScroll(bool on) { autoScroll_ = on; }

    double ScaleWidth() const { return width(); }
    double ScaleHeight() const { return height(); }
    void SetDstRect(double left, double top, double width, double height);
    void SetDstClipRect(double left, double top, double width, double height);
    // Shows the bitmap as it now stands.
    void ForceRepaint();

    int32_t Width() const { return width() * 15; }
    int32_t Height() const { return height() * 15; }
    void setWidth(int32_t twips) { resize(twips / 15, height()); }
    void setHeight(int32_t twips) { resize(width(), twips / 15); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct View {
        QImage bitmap;
        QRectF destination;
        QRectF clip;
    };
    void changed();

    QImage bitmap_;
    QRectF destination_;
    QRectF clip_;
    bool autoRepaint_ = true;
    bool autoScroll_ = false;
    View shown_; // what the window shows
};

} // namespace imaging
