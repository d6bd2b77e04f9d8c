// The shared drawing vocabulary over a surface's painter.
#include "printer/canvas.h"

#include "printer/colour.h"
#include "printer/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <cmath>

namespace prn {

// One drawing operation on the surface's painter, in device pixels.
// A plain operation (a text, a line) sets what it uses on the painter and leaves it there, so
// that the next one changes only what differs: on a printer every change of pen, font or
// origin is written into the page. It draws on the sheet's own axes and adds the drawable
// corner itself (at()), so that no origin is built and compared at every stroke.
// An operation that turns, clips or hands the painter to other code works on a saved state
// that starts from the painter's first pen, fill and font, its origin at the drawable corner.
class Canvas::Scope {
public:
    enum Kind { Plain, Saved };

    Scope(Canvas& canvas, Kind kind) : surface_(*canvas.surface_), saved_(kind == Saved)
    {
        canvas.aboutToDraw();
        painter_ = &surface_.beginPaint();
        if (saved_) {
            painter_->save();
            painter_->setPen(QPen());
            painter_->setBrush(QBrush());
            painter_->setFont(QFont());
        }
        if (painter_->testRenderHint(QPainter::Antialiasing))
            painter_->setRenderHint(QPainter::Antialiasing, false);
        const QPointF corner = surface_.drawablePixels().topLeft();
        if (saved_) {
            const QTransform origin = QTransform::fromTranslate(corner.x(), corner.y());
            if (painter_->worldTransform() != origin)
                painter_->setWorldTransform(origin);
        } else {
            corner_ = corner;
            if (painter_->worldTransform().type() != QTransform::TxNone)
                painter_->setWorldTransform(QTransform());
        }
        canvas.applyDrawMode(*painter_);
    }
    ~Scope()
    {
        if (saved_)
            painter_->restore();
        surface_.endPaint();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    QPainter& painter() { return *painter_; }
    // Where a point from the drawable corner lies on the painter.
    QPointF at(const QPointF& fromCorner) const { return fromCorner + corner_; }

private:
    Surface& surface_;
    QPainter* painter_ = nullptr;
    const bool saved_;
    QPointF corner_; // none for a saved state, whose origin is the corner
};

namespace {

// Most texts are one line: they are measured and printed without a list of lines.
bool oneLine(const QString& text)
{
    // One pass over a short text costs less than two searches.
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
}

QStringList splitLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

// How far from the drawable corner a point may reach the painter. The PDF writer turns each
// coordinate into text through a 32-bit integer, so a far point (1E+30 twips, an infinity)
// would make a broken file; a point further off than this lies far outside any sheet and is
// drawn at that distance instead, which leaves what shows on the page as it was.
constexpr double kFarInches = 1000.0;

double withinReach(double pixels, double dpi)
{
    if (std::isnan(pixels))
        return 0.0;
    const double far = kFarInches * dpi;
    return std::clamp(pixels, -far, far);
}

} // namespace

Canvas::Canvas(Surface* surface) : surface_(surface)
{
    setFontName(QStringLiteral("Arial"));
    font_.setPointSizeF(10.0);
}

Canvas::~Canvas() = default;

// --- Scale ---------------------------------------------------------------------------------

double Canvas::twipsPerUnitOf(int16_t mode, bool vertical) const
{
    if (mode == vbUser) {
        const QRectF area = surface_->drawablePixels();
        const double pixels = vertical ? area.height() : area.width();
        const double dpi = vertical ? surface_->dpiY() : surface_->dpiX();
        const double units = vertical ? userHeight_ : userWidth_;
        return pixels * kTwipsPerInch / dpi / units;
    }
    return twipsPerUnit(mode, vertical, vertical ? surface_->dpiY() : surface_->dpiX());
}

// Twips, the usual scale, skip the look-up of their unit (a stroke asks twice).
double Canvas::pixelsPerUnitX() const
{
    if (scaleMode_ == vbTwips)
        return surface_->dpiX() / kTwipsPerInch;
    return twipsPerUnitOf(scaleMode_, false) * surface_->dpiX() / kTwipsPerInch;
}

double Canvas::pixelsPerUnitY() const
{
    if (scaleMode_ == vbTwips)
        return surface_->dpiY() / kTwipsPerInch;
    return twipsPerUnitOf(scaleMode_, true) * surface_->dpiY() / kTwipsPerInch;
}

bool Canvas::setScaleMode(int16_t mode)
{
    if (mode < vbUser || mode > vbCentimeters)
        return false;
    scaleMode_ = mode;
    return true;
}

double Canvas::ScaleLeft() const { return scaleMode_ == vbUser ? userLeft_ : 0.0; }
double Canvas::ScaleTop() const { return scaleMode_ == vbUser ? userTop_ : 0.0; }

double Canvas::ScaleWidth() const
{
    return scaleMode_ == vbUser ? userWidth_
                                : surface_->drawablePixels().width() / pixelsPerUnitX();
}

double Canvas::ScaleHeight() const
{
    return scaleMode_ == vbUser ? userHeight_
                                : surface_->drawablePixels().height() / pixelsPerUnitY();
}

// Entering the user scale starts from the scale in force, so one property changes at a time.
void Canvas::enterUserScale()
{
    if (scaleMode_ == vbUser)
        return;
    userLeft_ = ScaleLeft();
    userTop_ = ScaleTop();
    userWidth_ = ScaleWidth();
    userHeight_ = ScaleHeight();
    scaleMode_ = vbUser;
}

void Canvas::setScaleLeft(double value) { enterUserScale(); userLeft_ = value; }
void Canvas::setScaleTop(double value) { enterUserScale(); userTop_ = value; }

bool Canvas::setScaleWidth(double value)
{
    if (value == 0.0)
        return false;
    enterUserScale();
    userWidth_ = value;
    return true;
}

bool Canvas::setScaleHeight(double value)
{
    if (value == 0.0)
        return false;
    enterUserScale();
    userHeight_ = value;
    return true;
}

double Canvas::ScaleX(double value, int16_t from, std::optional<int16_t> to) const
{
    const double a = twipsPerUnitOf(from, false);
    const double b = twipsPerUnitOf(to.value_or(scaleMode_), false);
    return (a == 0.0 || b == 0.0) ? 0.0 : value * a / b;
}

double Canvas::ScaleY(double value, int16_t from, std::optional<int16_t> to) const
{
    const double a = twipsPerUnitOf(from, true);
    const double b = twipsPerUnitOf(to.value_or(scaleMode_), true);
    return (a == 0.0 || b == 0.0) ? 0.0 : value * a / b;
}

double Canvas::Width() const
{
    return surface_->paperPixels().width() * kTwipsPerInch / surface_->dpiX();
}

double Canvas::Height() const
{
    return surface_->paperPixels().height() * kTwipsPerInch / surface_->dpiY();
}

QPointF Canvas::toPixels(double x, double y) const
{
    return QPointF(withinReach((x - ScaleLeft()) * pixelsPerUnitX(), surface_->dpiX()),
                   withinReach((y - ScaleTop()) * pixelsPerUnitY(), surface_->dpiY()));
}

// --- Pens and fills ------------------------------------------------------------------------

bool Canvas::setFillStyle(int16_t style)
{
    if (style < vbFSSolid || style > vbDiagonalCross)
        return false;
    fillStyle_ = style;
    return true;
}

bool Canvas::setDrawWidth(int16_t width)
{
    if (width < 1)
        return false;
    drawWidth_ = width;
    return true;
}

bool Canvas::setDrawStyle(int16_t style)
{
    if (style < vbSolid || style > vbInsideSolid)
        return false;
    drawStyle_ = style;
    return true;
}

bool Canvas::setDrawMode(int16_t mode)
{
    if (mode < 1 || mode > 16)
        return false;
    drawMode_ = mode;
    return true;
}

const QPen& Canvas::pen(int32_t colour) const
{
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                              Qt::SolidLine};
    const int32_t ink = colour == -1 ? foreColor_ : colour;
    if (plume_.style == drawStyle_ && plume_.width == drawWidth_ && plume_.colour == ink)
        return plume_.pen;
    QPen& p = plume_.pen;
    p = QPen(toQColor(ink));
    p.setWidthF(drawWidth_);
    // Dashes and dots exist only for the thinnest pen; a wider one draws them solid.
    const bool patterned = drawStyle_ >= vbDash && drawStyle_ <= vbDashDotDot;
    p.setStyle(patterned && drawWidth_ > 1 ? Qt::SolidLine : styles[drawStyle_]);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    plume_.colour = ink;
    plume_.width = drawWidth_;
    plume_.style = drawStyle_;
    return p;
}

QBrush Canvas::fillBrush() const
{
    static constexpr Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern,
                                                Qt::VerPattern, Qt::BDiagPattern,
                                                Qt::FDiagPattern, Qt::CrossPattern,
                                                Qt::DiagCrossPattern};
    return QBrush(toQColor(fillColor_), styles[fillStyle_]);
}

void Canvas::applyDrawMode(QPainter& painter) const
{
    if (!surface_->rasterOps() || painter.paintEngine() == nullptr
        || !painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        return;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (drawMode_) {
    case vbXorPen: mode = QPainter::RasterOp_SourceXorDestination; break;
    case vbInvert: mode = QPainter::RasterOp_NotDestination; break;
    case vbNotCopyPen: mode = QPainter::RasterOp_NotSource; break;
    default: break;
    }
    // A plain operation may find the mode of the one before it.
    if (painter.compositionMode() != mode)
        painter.setCompositionMode(mode);
}

// --- Fonts ---------------------------------------------------------------------------------

bool Canvas::setFontName(const QString& name)
{
    const auto family = resolveFontFamily(name);
    if (!family)
        return false;
    font_.setFamily(*family);
    fontName_ = name.trimmed();
    return true;
}

bool Canvas::setFontSize(double points)
{
    if (!(points > 0.0))
        return false;
    font_.setPointSizeF(points);
    return true;
}

// --- Text ----------------------------------------------------------------------------------

const QFontMetricsF& Canvas::metrics() const
{
    const QPaintDevice* device = surface_->measuringDevice();
    const double dpi = surface_->dpiY();
    Measures& m = measures_;
    if (!m.metrics || m.device != device || m.dpi != dpi || m.font != font_) {
        m.font = font_;
        m.device = device;
        m.dpi = dpi;
        m.metrics.emplace(font_, surface_->measuringDevice());
        m.lineSpacing = m.metrics->lineSpacing();
        m.ascent = m.metrics->ascent();
        m.text.clear();
        m.advance = 0;
    }
    return *m.metrics;
}

double Canvas::lineSpacing() const
{
    metrics();
    return measures_.lineSpacing;
}

double Canvas::advance(const QString& line) const
{
    const QFontMetricsF& m = metrics();
    if (line != measures_.text) {
        measures_.advance = m.horizontalAdvance(line);
        measures_.text = line;
    }
    return measures_.advance;
}

void Canvas::settleX() const
{
    if (!unmeasured_)
        return;
    const Unmeasured& u = *unmeasured_;
    currentX_ += u.metrics.horizontalAdvance(u.text) / u.pixelsPerUnit;
    unmeasured_.reset();
}

std::optional<Canvas::UnmeasuredText> Canvas::unmeasuredText() const
{
    if (!unmeasured_)
        return std::nullopt;
    const double step = 1.0 / 64.0 / std::abs(unmeasured_->pixelsPerUnit);
    if (!std::isfinite(step) || step == 0.0)
        return std::nullopt;
    return UnmeasuredText{currentX_, step};
}

double Canvas::TextWidth(const QString& text) const
{
    if (oneLine(text))
        return advance(text) / pixelsPerUnitX();
    double widest = 0.0;
    for (const QString& line : splitLines(text))
        widest = std::max(widest, advance(line));
    return widest / pixelsPerUnitX();
}

double Canvas::TextHeight(const QString& text) const
{
    const qsizetype lines = oneLine(text) ? 1 : splitLines(text).size();
    return lines * lineSpacing() / pixelsPerUnitY();
}

void Canvas::printLine(Scope* scope, const QString& line)
{
    if (line.isEmpty())
        return;
    settleX();
    // A background needs the line's measure now; else the move past it waits for a reader.
    const double width = fontTransparent_ ? 0.0 : advance(line);
    if (scope != nullptr) {
        QPainter* painter = &scope->painter();
        metrics();
        const Measures& m = measures_;
        const QPointF at = scope->at(toPixels(currentX_, currentY_));
        if (painter->font() != font_)
            painter->setFont(font_);
        if (!fontTransparent_)
            painter->fillRect(QRectF(at, QSizeF(width, m.lineSpacing)), toQColor(backColor_));
        // Text takes only the pen's colour: a solid pen of that colour (a line's) is kept.
        const QColor ink = toQColor(foreColor_);
        const QPen& pen = painter->pen();
        if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color() != ink)
            painter->setPen(ink);
        painter->drawText(QPointF(at.x(), at.y() + m.ascent), line);
    }
    const QFontMetricsF& m = metrics();
    if (!fontTransparent_)
        currentX_ += width / pixelsPerUnitX();
    else if (line == measures_.text)
        currentX_ += measures_.advance / pixelsPerUnitX(); // measured just before, to cut or align it
    else
        unmeasured_ = Unmeasured{line, m, pixelsPerUnitX()};
}

void Canvas::printLines(const QString* lines, qsizetype count, double lineHeight)
{
    const bool anyInk = std::any_of(lines, lines + count, [](const QString& l) { return !l.isEmpty(); });
    std::optional<Scope> scope;
    if (anyInk)
        scope.emplace(*this, Scope::Plain);
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) {
            setCurrentX(ScaleLeft());
            currentY_ += lineHeight;
        }
        printLine(scope ? &*scope : nullptr, lines[i]);
    }
}

void Canvas::Print(const QString& text, bool endLine)
{
    const double lineHeight = lineSpacing() / pixelsPerUnitY();
    if (oneLine(text)) {
        printLines(&text, 1, lineHeight);
    } else {
        const QStringList lines = splitLines(text);
        printLines(lines.constData(), lines.size(), lineHeight);
    }
    if (endLine) {
        setCurrentX(ScaleLeft());
        currentY_ += lineHeight;
    }
}

// --- Figures -------------------------------------------------------------------------------

void Canvas::drawBox(QPainter& painter, QRectF box, const QPen& linePen,
                     const QBrush& brush) const
{
    // Inside-solid keeps a thick outline within the box instead of straddling its edge.
    if (drawStyle_ == vbInsideSolid && drawWidth_ > 1) {
        const double half = drawWidth_ / 2.0;
        box.adjust(half, half, -half, -half);
    }
    painter.setPen(linePen);
    painter.setBrush(brush);
    painter.drawRect(box);
}

void Canvas::Line(double x1, double y1, double x2, double y2, int32_t colour, LineKind kind)
{
    {
        Scope scope(*this, Scope::Plain);
        QPainter& painter = scope.painter();
        const QPointF a = scope.at(toPixels(x1, y1));
        const QPointF b = scope.at(toPixels(x2, y2));
        const QPen& linePen = pen(colour);
        switch (kind) {
        case LineKind::Line:
            painter.setPen(linePen);
            painter.drawLine(a, b);
            break;
        case LineKind::Box:
            drawBox(painter, QRectF(a, b).normalized(), linePen, fillBrush());
            break;
        case LineKind::FilledBox: {
            const QColor ink = toQColor(colour == -1 ? foreColor_ : colour);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            // A filled box covers its far edge too, as a box outline would.
            painter.drawRect(QRectF(a, b).normalized().adjusted(0, 0, 1, 1));
            break;
        }
        }
    }
    setCurrentX(x2);
    currentY_ = y2;
}

void Canvas::Circle(double x, double y, double radius, int32_t colour, double aspect)
{
    {
        Scope scope(*this, Scope::Saved);
        QPainter& painter = scope.painter();
        const QPointF centre = toPixels(x, y);
        // The radius runs along the longer axis; aspect is height over width.
        double rx = std::abs(radius * pixelsPerUnitX());
        double ry = rx;
        if (aspect > 1.0)
            rx = (ry = std::abs(radius * pixelsPerUnitY())) / aspect;
        else if (aspect > 0.0)
            ry = rx * aspect;
        rx = withinReach(rx, surface_->dpiX());
        ry = withinReach(ry, surface_->dpiY());
        if (drawStyle_ == vbInsideSolid && drawWidth_ > 1) {
            rx = std::max(0.0, rx - drawWidth_ / 2.0);
            ry = std::max(0.0, ry - drawWidth_ / 2.0);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(pen(colour));
        painter.setBrush(fillBrush());
        painter.drawEllipse(centre, rx, ry);
    }
    setCurrentX(x);
    currentY_ = y;
}

void Canvas::PaintPicture(const QImage& picture, double x1, double y1, std::optional<double> w1,
                          std::optional<double> h1, std::optional<double> x2,
                          std::optional<double> y2, std::optional<double> w2,
                          std::optional<double> h2)
{
    if (picture.isNull())
        return;
    // The picture's own size and its source box in this object's scale go through twips,
    // at the picture's own resolution.
    const QSizeF himetric = himetricSize(picture);
    const double picDpiX = picture.width() * 2540.0 / himetric.width();
    const double picDpiY = picture.height() * 2540.0 / himetric.height();
    const double unitTwipsX = twipsPerUnitOf(scaleMode_, false);
    const double unitTwipsY = twipsPerUnitOf(scaleMode_, true);
    const auto toPicX = [&](double units) { return units * unitTwipsX * picDpiX / kTwipsPerInch; };
    const auto toPicY = [&](double units) { return units * unitTwipsY * picDpiY / kTwipsPerInch; };
    const double naturalW = picture.width() * kTwipsPerInch / picDpiX / unitTwipsX;
    const double naturalH = picture.height() * kTwipsPerInch / picDpiY / unitTwipsY;

    const double sx = withinReach(toPicX(x2.value_or(0.0)), picDpiX);
    const double sy = withinReach(toPicY(y2.value_or(0.0)), picDpiY);
    const QRectF source(sx, sy, w2 ? withinReach(toPicX(*w2), picDpiX) : picture.width() - sx,
                        h2 ? withinReach(toPicY(*h2), picDpiY) : picture.height() - sy);
    const QPointF a = toPixels(x1, y1);
    const QPointF b = toPixels(x1 + w1.value_or(naturalW), y1 + h1.value_or(naturalH));
    Scope scope(*this, Scope::Saved);
    scope.painter().setRenderHint(QPainter::SmoothPixmapTransform, true);
    scope.painter().drawImage(QRectF(a, b).normalized(), picture, source);
}

void Canvas::Cls()
{
    {
        Scope scope(*this, Scope::Saved);
        QPainter& painter = scope.painter();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(QPointF(0, 0), surface_->drawablePixels().size()),
                         toQColor(backColor_));
    }
    setCurrentX(ScaleLeft());
    currentY_ = ScaleTop();
}

void Canvas::RoundRectPixels(double left, double top, double right, double bottom,
                             double ellipseWidth, double ellipseHeight)
{
    const double dx = surface_->dpiX();
    const double dy = surface_->dpiY();
    const QRectF box(QPointF(withinReach(left, dx), withinReach(top, dy)),
                     QPointF(withinReach(right, dx), withinReach(bottom, dy)));
    Scope scope(*this, Scope::Saved);
    QPainter& painter = scope.painter();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen(-1));
    painter.setBrush(fillBrush());
    painter.drawRoundedRect(box.normalized(), withinReach(ellipseWidth, dx) / 2.0,
                            withinReach(ellipseHeight, dy) / 2.0);
}

void Canvas::TextOutRotated(const QString& text, double xPixels, double yPixels, double degrees,
                            const QString& fontName, double points, bool bold, bool italic,
                            bool underline)
{
    QFont font = font_;
    if (const auto family = resolveFontFamily(fontName))
        font.setFamily(*family);
    if (points > 0.0)
        font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(false);
    const QFontMetricsF measures(font, surface_->measuringDevice());
    Scope scope(*this, Scope::Saved);
    QPainter& painter = scope.painter();
    painter.translate(withinReach(xPixels, surface_->dpiX()),
                      withinReach(yPixels, surface_->dpiY()));
    painter.rotate(-degrees); // anticlockwise on the page
    painter.setFont(font);
    painter.setPen(toQColor(foreColor_));
    painter.drawText(QPointF(0, measures.ascent()), text);
}

void Canvas::DrawDocument(const QTextDocument& document, double left, double top, double right,
                          double bottom, int32_t background)
{
    const QRectF box = QRectF(toPixels(left, top), toPixels(right, bottom)).normalized();
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(surface_->measuringDevice());
    copy->setTextWidth(box.width());
    Scope scope(*this, Scope::Saved);
    QPainter& painter = scope.painter();
    if (background != -1)
        painter.fillRect(box, toQColor(background));
    painter.translate(box.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), box.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), box.size());
    copy->documentLayout()->draw(&painter, context);
}

void Canvas::DrawInBox(double left, double top, double width, double height,
                       const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const QRectF box = QRectF(toPixels(left, top), toPixels(left + width, top + height)).normalized();
    Scope scope(*this, Scope::Saved);
    draw(scope.painter(), box);
}

} // namespace prn
