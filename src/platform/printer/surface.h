// Where a drawing object's strokes land: a page of a printer, or a picture held in memory
// (a QImage, or a QPixmap behind a picture box). The drawing object (Canvas) speaks the
// printer's vocabulary and asks its surface only for a painter and the page's geometry, so the
// printer and a picture box draw through the same code.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <memory>

namespace prn {

class Surface {
public:
    virtual ~Surface() = default;

    // A painter whose origin is the corner of the drawable area, in device pixels. A printer
    // starts its document on the first call; a picture opens a painter for one operation.
    virtual QPainter& beginPaint() = 0;
    // Ends what beginPaint opened for one operation (a printer keeps its page open).
    virtual void endPaint() = 0;

    // The whole sheet, in device pixels, and the part of it that can be drawn on.
    virtual QSizeF paperPixels() const = 0;
    virtual QRectF drawablePixels() const = 0;

    // Device pixels per inch, horizontally and vertically.
    virtual double dpiX() const = 0;
    virtual double dpiY() const = 0;

    // The device that text is measured on (fonts in points depend on its resolution).
    virtual QPaintDevice* measuringDevice() = 0;

    // Whether raster operations (XOR pens) are possible: not on a printer.
    virtual bool rasterOps() const = 0;
};

// A surface over a picture in memory: a QImage the surface owns, or a QPixmap it borrows.
// The whole picture is drawable.
class PictureSurface : public Surface {
public:
    // An owned white image of that many pixels (at least 1 by 1), 96 dots per inch.
    explicit PictureSurface(QSize pixels);
    // A borrowed pixmap (a picture box's drawing), which must outlive the surface.
    explicit PictureSurface(QPixmap* pixmap);
    ~PictureSurface() override;
    PictureSurface(const PictureSurface&) = delete;
    PictureSurface& operator=(const PictureSurface&) = delete;

    QPainter& beginPaint() override;
    void endPaint() override;
    QSizeF paperPixels() const override;
    QRectF drawablePixels() const override;
    double dpiX() const override;
    double dpiY() const override;
    QPaintDevice* measuringDevice() override;
    bool rasterOps() const override { return true; }

    // Resizes the picture, keeping what fits and filling the rest with the colour.
    void resize(QSize pixels, const QColor& fill);
    // The owned image's resolution (a borrowed pixmap keeps the screen's): at another
    // resolution the same twips cover more or fewer pixels.
    void setDotsPerInch(double dpi);

    // The owned image (null for a borrowed pixmap).
    const QImage& image() const { return image_; }

private:
    QPaintDevice* device() const;

    QImage image_;
    QPixmap* pixmap_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    int depth_ = 0;
};

} // namespace prn
