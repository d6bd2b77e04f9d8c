// The drawing of a picture box: the Canvas vocabulary on a picture held in memory at the
// screen's 96 dots an inch, whose size the owner sets in twips (the picture box's Width and
// Height), plus Refresh, which tells the owner to show what was drawn.
// Left out: AutoRedraw (the drawing is always kept), Point/PSet.
#pragma once

#include "printer/canvas.h"

#include <functional>

namespace prn {

class PictureCanvas : public Canvas {
public:
    // A white picture of that many pixels (at least 1 by 1).
    explicit PictureCanvas(QSize pixels = QSize(1, 1));
    ~PictureCanvas() override;
    PictureCanvas(const PictureCanvas&) = delete;
    PictureCanvas& operator=(const PictureCanvas&) = delete;

    // The whole picture in twips, rounded to whole pixels; what fits is kept, the rest is
    // BackColor. A width or height below one pixel is refused (false).
    bool setWidth(double twips);
    bool setHeight(double twips);

    // Shows the picture at that many times its natural size (the screen's 96 dots an inch
    // times the factor, above 0): its size in twips stays and its pixels follow; what was
    // drawn is dropped, for the owner to draw again at the new scale. False when refused.
    bool setMagnification(double factor);
    double magnification() const { return magnification_; }

    // Tells the owner (a picture box) that the drawing changed: size or strokes.
    void Refresh();
    void setRefreshHandler(std::function<void()> handler) { onRefresh_ = std::move(handler); }

    const QImage& image() const { return surface_.image(); }

private:
    bool resize(QSize pixels);

    PictureSurface surface_;
    double magnification_ = 1.0;
    std::function<void()> onRefresh_;
};

} // namespace prn
