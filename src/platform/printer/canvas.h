// The drawing vocabulary that the printer object and the picture box share: scale modes, the
// current position, pens, fills, fonts, Print, Line, Circle, PaintPicture, Cls and the text
// measures, plus the few device-level calls the print engine made through the window system
// (rounded rectangles and rotated text in device pixels, rich text in a box).
//
// Positions and sizes are in the object's scale (ScaleMode, or the user scale set through
// ScaleLeft/ScaleTop/ScaleWidth/ScaleHeight); the origin is the corner of the drawable area
// (the printable area of a printer's sheet). Colours are VB colour numbers (colour.h).
// A point further than 1000 inches from that corner (1E+30, an infinity) is drawn at that
// distance, and one that is not a number at the corner: a PDF file cannot hold such values.
// Left out: arcs and pies of Circle, Point/PSet, AutoRedraw (the picture box's business),
// and the raster drawing modes other than copy (13), XOR (7), invert (6) and not-copy (4),
// which draw as copy; no raster mode acts on a printer.
#pragma once

#include "printer/surface.h"
#include "printer/units.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPen>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QTextDocument;

namespace prn {

enum FillStyleValue : int16_t {
    vbFSSolid = 0, vbFSTransparent = 1, vbHorizontalLine = 2, vbVerticalLine = 3,
    vbUpwardDiagonal = 4, vbDownwardDiagonal = 5, vbCross = 6, vbDiagonalCross = 7,
};

enum DrawStyleValue : int16_t {
    vbSolid = 0, vbDash = 1, vbDot = 2, vbDashDot = 3, vbDashDotDot = 4, vbInvisible = 5,
    vbInsideSolid = 6,
};

enum DrawModeValue : int16_t {
    vbNotCopyPen = 4, vbInvert = 6, vbXorPen = 7, vbCopyPen = 13,
};

// What Line draws between its two corners: a line, a box (outline, inside as FillStyle and
// FillColor say: "B"), or a box filled with the line's colour ("BF").
enum class LineKind { Line, Box, FilledBox };

class Canvas {
public:
    explicit Canvas(Surface* surface);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // --- Scale ---------------------------------------------------------------------------
    int16_t ScaleMode() const { return scaleMode_; }
    // A fixed mode puts the origin back at the drawable corner; 0 keeps the user scale.
    // Unknown modes are refused (false).
    bool setScaleMode(int16_t mode);
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Each of these switches to the user scale (mode 0); a width or height of 0 is refused.
    void setScaleLeft(double value);
    void setScaleTop(double value);
    bool setScaleWidth(double value);
    bool setScaleHeight(double value);
    // Converts a width or height between two modes (0 = this object's user scale);
    // `to` left out means the current ScaleMode.
    double ScaleX(double value, int16_t from = vbHimetric, std::optional<int16_t> to = {}) const;
    double ScaleY(double value, int16_t from = vbHimetric, std::optional<int16_t> to = {}) const;

    // The whole sheet (or picture) in twips.
    double Width() const;
    double Height() const;

    // --- Position and pens ---------------------------------------------------------------
    double CurrentX() const
    {
        settleX();
        return currentX_;
    }
    double CurrentY() const { return currentY_; }
    void setCurrentX(double x)
    {
        unmeasured_.reset();
        currentX_ = x;
    }
    // A printed text moves the position past itself, but is measured only when the position
    // is read: a caller that moves it anyway (the next line, a column's start) spares the
    // measure. While the text printed last is unmeasured: where it began, and the least
    // distance that a text of any advance but zero moves the position (advances are
    // 1/64 pixel steps).
    struct UnmeasuredText {
        double start = 0;
        double leastMove = 0;
    };
    std::optional<UnmeasuredText> unmeasuredText() const;
    void setCurrentY(double y) { currentY_ = y; }

    int32_t ForeColor() const { return foreColor_; }
    void setForeColor(int32_t colour) { foreColor_ = colour; }
    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t colour) { backColor_ = colour; }
    int32_t FillColor() const { return fillColor_; }
    void setFillColor(int32_t colour) { fillColor_ = colour; }
    int16_t FillStyle() const { return fillStyle_; }
    bool setFillStyle(int16_t style);
    int16_t DrawWidth() const { return drawWidth_; }
    bool setDrawWidth(int16_t width); // at least 1
    int16_t DrawStyle() const { return drawStyle_; }
    bool setDrawStyle(int16_t style);
    int16_t DrawMode() const { return drawMode_; }
    bool setDrawMode(int16_t mode); // 1 to 16

    // --- Fonts ---------------------------------------------------------------------------
    // The name as last accepted ("Arial"), though a stand-in family may draw it.
    QString FontName() const { return fontName_; }
    // False, and the font unchanged, when no installed family draws that name.
    bool setFontName(const QString& name);
    double FontSize() const { return font_.pointSizeF(); }
    bool setFontSize(double points); // above 0
    bool FontBold() const { return font_.bold(); }
    void setFontBold(bool on) { font_.setBold(on); }
    bool FontItalic() const { return font_.italic(); }
    void setFontItalic(bool on) { font_.setItalic(on); }
    bool FontUnderline() const { return font_.underline(); }
    void setFontUnderline(bool on) { font_.setUnderline(on); }
    bool FontStrikethru() const { return font_.strikeOut(); }
    void setFontStrikethru(bool on) { font_.setStrikeOut(on); }
    bool FontTransparent() const { return fontTransparent_; }
    void setFontTransparent(bool on) { fontTransparent_ = on; }
    const QFont& font() const { return font_; }

    // --- Text ----------------------------------------------------------------------------
    // Prints at the current position, the text's top at CurrentY. With endLine the position
    // moves to the start of the next line (ScaleLeft, one line lower), else just after the
    // text. Line breaks inside the text (CR LF, CR or LF) start new lines at ScaleLeft.
    void Print(const QString& text, bool endLine = true);
    // The widest line and the height of all lines, in the current scale.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // --- Figures -------------------------------------------------------------------------
    // colour -1 takes ForeColor. The current position ends at (x2, y2).
    void Line(double x1, double y1, double x2, double y2, int32_t colour = -1,
              LineKind kind = LineKind::Line);
    // A circle, or an ellipse when aspect (height / width) is not 1: the radius is the larger
    // axis. Filled as FillStyle and FillColor say. The current position moves to the centre.
    void Circle(double x, double y, double radius, int32_t colour = -1, double aspect = 1.0);
    // Draws a picture into the box (x1, y1, w1, h1); w1/h1 left out take the picture's own size;
    // the source box (x2, y2, w2, h2), in this object's scale, picks part of the picture.
    // A null picture draws nothing.
    void PaintPicture(const QImage& picture, double x1, double y1,
                      std::optional<double> w1 = {}, std::optional<double> h1 = {},
                      std::optional<double> x2 = {}, std::optional<double> y2 = {},
                      std::optional<double> w2 = {}, std::optional<double> h2 = {});
    // Clears the drawable area to BackColor; the position returns to the origin.
    void Cls();

    // --- Device-level calls (device pixels from the drawable corner) ----------------------
    // A rectangle with rounded corners (ellipse width and height), current pen and fill.
    void RoundRectPixels(double left, double top, double right, double bottom,
                         double ellipseWidth, double ellipseHeight);
    // Text turned anticlockwise by the angle, its cell's top-left corner at the point, in its
    // own font (size in points); the current font is not changed.
    void TextOutRotated(const QString& text, double xPixels, double yPixels, double degrees,
                        const QString& fontName, double points, bool bold, bool italic,
                        bool underline);
    // Rich text laid into a box given in the current scale, on the background colour
    // (-1: transparent).
    void DrawDocument(const QTextDocument& document, double left, double top, double right,
                      double bottom, int32_t background = -1);

    // Lets other drawing code (a chart, a control's own painting) draw into a box given in the
    // current scale: the function gets the painter and the box in device pixels.
    void DrawInBox(double left, double top, double width, double height,
                   const std::function<void(QPainter&, const QRectF&)>& draw);

    // The device pixel (from the drawable corner) of a position in the current scale.
    QPointF toPixels(double x, double y) const;
    double pixelsPerUnitX() const;
    double pixelsPerUnitY() const;

protected:
    Surface* surface() const { return surface_; }
    void setSurface(Surface* surface) { surface_ = surface; }
    // Called before every drawing operation: a printer starts its document here.
    virtual void aboutToDraw() {}

private:
    class Scope;
    void enterUserScale();
    double twipsPerUnitOf(int16_t mode, bool vertical) const;
    // The pen of the figures (kept while its colour, width and style stay).
    const QPen& pen(int32_t colour) const;
    QBrush fillBrush() const;
    void applyDrawMode(QPainter& painter) const;
    void printLine(Scope* scope, const QString& line);
    // Lines printed one under the other from the current position.
    void printLines(const QString* lines, qsizetype count, double lineHeight);
    // The measures of the current font on the measuring device, kept while neither changes.
    const QFontMetricsF& metrics() const;
    double lineSpacing() const; // of the current font, kept with its measures
    // The advance of one line of text; the last one measured is kept, since a text is
    // usually measured (to cut or align it) just before it is printed.
    double advance(const QString& line) const;
    // Adds the advance of the text printed last, when it is not measured yet.
    void settleX() const;
    void drawBox(QPainter& painter, QRectF box, const QPen& pen, const QBrush& brush) const;

    Surface* surface_;
    int16_t scaleMode_ = vbTwips;
    double userLeft_ = 0, userTop_ = 0, userWidth_ = 1, userHeight_ = 1;
    mutable double currentX_ = 0; // settled by readers (settleX)
    double currentY_ = 0;
    int32_t foreColor_ = 0;
    int32_t backColor_ = 0xFFFFFF;
    int32_t fillColor_ = 0;
    int16_t fillStyle_ = vbFSTransparent;
    int16_t drawWidth_ = 1;
    int16_t drawStyle_ = vbSolid;
    int16_t drawMode_ = vbCopyPen;
    QString fontName_;
    QFont font_;
    bool fontTransparent_ = true;
    struct Measures {
        QFont font;
        const QPaintDevice* device = nullptr;
        double dpi = 0;
        std::optional<QFontMetricsF> metrics;
        double lineSpacing = 0;
        double ascent = 0;
        QString text;
        double advance = 0;
    };
    mutable Measures measures_;
    struct Plume {
        int32_t colour = -1;
        int16_t width = 0;
        int16_t style = -1;
        QPen pen;
    };
    mutable Plume plume_;
    // The text printed last while its advance is not added to currentX_: the measures and
    // scale it was printed with.
    struct Unmeasured {
        QString text;
        QFontMetricsF metrics;
        double pixelsPerUnit;
    };
    mutable std::optional<Unmeasured> unmeasured_;
};

} // namespace prn
