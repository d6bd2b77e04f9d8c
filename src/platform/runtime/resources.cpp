// The numbered pictures, drawn with QPainter in the 16 colours of the original icons.
#include "runtime/resources.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <functional>
#include <map>

namespace rt {
namespace {

// Side of an icon in pixels. The icon drawings below use fixed coordinates on this grid, so
// changing it alone would not scale them.
constexpr int IconSize = 32;

// The 16-colour palette the icons keep to.
const QColor navy(0, 0, 128), blue(0, 0, 255), red(255, 0, 0), maroon(128, 0, 0), green(0, 128, 0),
    darkGray(128, 128, 128), lightGray(192, 192, 192), white(255, 255, 255), black(0, 0, 0),
    yellow(255, 255, 0), teal(0, 128, 128), olive(128, 128, 0);

using Drawing = std::function<void(QPainter&)>;

QImage draw(int width, int height, const Drawing& drawing, bool transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled first: icons start transparent, bitmaps
    // white.
    image.fill(transparent ? Qt::transparent : white);
    QPainter painter(&image);
    // Smoothed edges would blend neighbouring colours and leave the palette.
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawing(painter);
    return image;
}

QPen pen(const QColor& color, qreal width = 1)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// One arrowhead pointing right whose tip is at x.
QPolygonF arrowhead(qreal tip, qreal halfHeight = 10)
{
    // Centred on row 16, the middle of the icon. A tip of 28 with the default half height gives
    // (18, 6), (28, 16) and (18, 26).
    return QPolygonF({QPointF(tip - halfHeight, 16 - halfHeight), QPointF(tip, 16), QPointF(tip - halfHeight, 16 + halfHeight)});
}

// The navigation pictures are drawn pointing right and turned for the other directions.
enum class Turn { None, Mirror, Up, Down };

// Turned as a finished image, so that a mirror is exact to the pixel.
Drawing turned(Turn turn, const Drawing& right)
{
    // Captures copies, because the table keeps the result long after the call to turned has ended.
    // The picture is drawn and turned each time the Drawing runs.
    return [turn, right](QPainter& p) {
        QImage image = draw(IconSize, IconSize, right, true);
        switch (turn) {
        case Turn::None: break;
        case Turn::Mirror: image = image.mirrored(true, false); break;
        // With y pointing down a positive angle turns clockwise, so -90 makes a right-pointing
        // arrow point up. A quarter turn of a square image keeps its size, so it still fits at (0,
        // 0).
        case Turn::Up: image = image.transformed(QTransform().rotate(-90)); break;
        case Turn::Down: image = image.transformed(QTransform().rotate(90)); break;
        }
        // Source mode copies the pixels with their alpha instead of blending them over the target.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image);
    };
}

void arrow(QPainter& p)
{
    p.setPen(pen(black));
    p.setBrush(navy);
    // A shaft from x 4 to 17 between rows 12 and 20, then a head up to the tip at (28, 16). It is
    // symmetric about row 16, so the mirrored arrow matches it.
    p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(17, 12), QPointF(17, 5), QPointF(28, 16), QPointF(17, 27),
                             QPointF(17, 20), QPointF(4, 20)}));
}

void twoHeads(QPainter& p)
{
    p.setPen(pen(black));
    p.setBrush(navy);
    // The heads span x 7 to 17 and 18 to 28, side by side without overlapping.
    p.drawPolygon(arrowhead(17));
    p.drawPolygon(arrowhead(28));
}

void twoHeadsAndBar(QPainter& p)
{
    p.setPen(pen(black));
    p.setBrush(navy);
    // The right head goes first: its base is at x 12 and the left head's tip at 13, so the left
    // one is drawn over it.
    p.drawPolygon(arrowhead(22));
    p.drawPolygon(arrowhead(13));
    p.fillRect(QRectF(24, 6, 4, 21), navy);
}

void drawer(QPainter& p)
{
    p.setPen(pen(black));
    p.setBrush(white);
    // Three sheets, each 2 pixels right of and 3 below the one before. The white brush makes each
    // hide part of the last, and the olive front drawn next hides their lower ends.
    for (int i = 0; i < 3; ++i)
        p.drawRect(8 + 2 * i, 4 + 3 * i, 16, 10);
    p.setBrush(olive);
    p.drawRect(3, 13, 26, 15);
    p.setBrush(lightGray);
    p.drawRect(12, 18, 8, 4);
}

void chart(QPainter& p)
{
    // The icon starts transparent, so the plot area needs its own white ground. The blue curve is
    // drawn last and lies over the red one where they cross.
    p.fillRect(QRectF(3, 3, 26, 26), white);
    p.setPen(pen(black));
    p.drawLine(4, 3, 4, 28);
    p.drawLine(4, 28, 29, 28);
    p.setPen(pen(red, 2));
    p.drawPolyline(QPolygonF({QPointF(6, 24), QPointF(12, 15), QPointF(18, 19), QPointF(27, 6)}));
    p.setPen(pen(blue, 2));
    p.drawPolyline(QPolygonF({QPointF(6, 20), QPointF(13, 22), QPointF(20, 12), QPointF(27, 14)}));
}

void printer(QPainter& p)
{
    p.setPen(pen(black));
    p.setBrush(white);
    p.drawRect(9, 3, 14, 11);
    p.setBrush(lightGray);
    // The body starts at row 13 and covers the bottom edge of the sheet above, which ends at 14;
    // the dark tray then covers the body's lower edge in the same way.
    p.drawRect(3, 13, 26, 11);
    p.setBrush(darkGray);
    p.drawRect(7, 22, 18, 6);
    p.fillRect(QRectF(23, 16, 3, 2), green);
}

void globe(QPainter& p)
{
    p.setPen(pen(navy));
    p.setBrush(teal);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(16, 3, 16, 29);
    p.drawLine(3, 16, 29, 16);
    // The circle has centre (16, 16) and radius 13. Seven rows from the centre its half width is
    // about 10.9, so a line from x 6 to 26 stays just inside; the one at row 23 mirrors it.
    p.drawLine(6, 9, 26, 9);
    p.drawLine(6, 23, 26, 23);
    p.fillRect(QRectF(8, 11, 5, 4), green);
    p.fillRect(QRectF(19, 18, 6, 4), green);
}

void envelope(QPainter& p)
{
    p.setPen(pen(black));
    p.setBrush(yellow);
    p.drawRect(3, 8, 26, 17);
    // The flap starts at the top corners and meets at (16, 18). A polyline is not filled, so the
    // yellow below stays as it is.
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
}

void checkMark(QPainter& p, qreal dx, const QColor& color)
{
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // dx shifts the whole mark. The double marks use -2 and 6, which puts them at x 2 to 20 and 10
    // to 28, leaving room for the 3-pixel pen inside the icon.
    p.drawPolyline(QPolygonF({QPointF(4 + dx, 16), QPointF(10 + dx, 24), QPointF(22 + dx, 6)}));
}

void logo(QPainter& p, const QColor& back, const QColor& fore)
{
    p.setPen(pen(black));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    // The letter is filled without an outline. Icons 101 and 102 differ only in having back and
    // fore exchanged.
    p.setPen(Qt::NoPen);
    p.setBrush(fore);
    p.drawPolygon(QPolygonF({QPointF(5, 6), QPointF(11, 6), QPointF(16, 20), QPointF(21, 6), QPointF(27, 6),
                             QPointF(18, 27), QPointF(14, 27)}));
}

void signature(QPainter& p, const QSize& size)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Integer arithmetic: a height of 31 gives letters of 20 pixels.
    font.setPixelSize(size.height() * 2 / 3);
    p.setFont(font);
    p.setPen(navy);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("VORA"));
    // For a height of 31 the rule takes rows 27 to 29 and leaves one row free beneath it.
    p.fillRect(QRectF(0, size.height() - 4, size.width(), 3), maroon);
}

// One table entry. LoadResPicture compares kind with the caller's and makes an image of this size
// for the drawing to paint on.
struct Resource {
    int16_t kind;
    QSize size;
    Drawing drawing;
};

// The start-up screen's background: dark above, under the white lines (the step, the developer's
// database, the software and its revision, down to 128 pixels), light below, under the
// dark-blue long title (from 140 pixels) and the "English version" strip.
void splashBackground(QPainter& p)
{
    // Width and height must match the size given for 201 in the table, or the background is cut
    // off or leaves a white edge. light is the row where the dark part ends.
    constexpr int width = 397, height = 265, light = 134;
    QLinearGradient dark(0, 0, 0, light);
    dark.setColorAt(0, navy);
    dark.setColorAt(1, blue);
    p.fillRect(QRect(0, 0, width, light), dark);
    QLinearGradient pale(0, light, 0, height);
    pale.setColorAt(0, QColor(218, 228, 250));
    pale.setColorAt(1, white);
    p.fillRect(QRect(0, light, width, height - light), pale);
    // Drawn last, over the top two rows of the pale part, to make a sharp edge between the two
    // gradients.
    p.fillRect(QRect(0, light, width, 2), navy);
}

// Bitmap sizes are those of the controls that show them (15 twips a pixel).
const std::map<int32_t, Resource>& resources()
{
    // Built at the first call and only read afterwards. It holds the recipes, not finished images;
    // the pictures are painted on request.
    static const std::map<int32_t, Resource> table = {
        {101, {vbResIcon, {IconSize, IconSize}, [](QPainter& p) { logo(p, navy, white); }}},
        {102, {vbResIcon, {IconSize, IconSize}, [](QPainter& p) { logo(p, white, navy); }}},
        {104, {vbResIcon, {IconSize, IconSize}, drawer}},
        {105, {vbResIcon, {IconSize, IconSize}, chart}},
        {106, {vbResIcon, {IconSize, IconSize}, printer}},
        {107, {vbResIcon, {IconSize, IconSize}, globe}},
        {108, {vbResIcon, {IconSize, IconSize}, envelope}},
        {109, {vbResIcon, {IconSize, IconSize}, [](QPainter& p) { checkMark(p, 2, black); }}},
        {110, {vbResIcon, {IconSize, IconSize}, [](QPainter& p) { checkMark(p, -2, blue); checkMark(p, 6, blue); }}},
        {111, {vbResIcon, {IconSize, IconSize}, [](QPainter& p) { checkMark(p, -2, red); checkMark(p, 6, red); }}},
        {301, {vbResIcon, {IconSize, IconSize}, turned(Turn::Mirror, arrow)}},
        {302, {vbResIcon, {IconSize, IconSize}, turned(Turn::None, arrow)}},
        {303, {vbResIcon, {IconSize, IconSize}, turned(Turn::Up, arrow)}},
        {304, {vbResIcon, {IconSize, IconSize}, turned(Turn::Down, arrow)}},
        {305, {vbResIcon, {IconSize, IconSize}, turned(Turn::None, twoHeads)}},
        {306, {vbResIcon, {IconSize, IconSize}, turned(Turn::Mirror, twoHeads)}},
        {307, {vbResIcon, {IconSize, IconSize}, turned(Turn::Mirror, twoHeadsAndBar)}},
        {308, {vbResIcon, {IconSize, IconSize}, turned(Turn::None, twoHeadsAndBar)}},
        {201, {vbResBitmap, {397, 265}, splashBackground}},
        {202, {vbResBitmap, {193, 20}, [](QPainter& p) {
                   QFont font(QStringLiteral("Arial"));
                   font.setItalic(true);
                   font.setPixelSize(14);
                   p.setFont(font);
                   p.setPen(navy);
                   // The rectangle is the whole bitmap, so the text ends at its right edge and is
                   // centred in its height.
                   p.drawText(QRect(0, 0, 193, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("English version"));
               }}},
        {203, {vbResBitmap, {296, 11}, [](QPainter& p) {
                   // The gradient runs the bitmap's full width, so its end points must change with
                   // the size above.
                   QLinearGradient g(0, 0, 296, 0);
                   g.setColorAt(0, navy);
                   g.setColorAt(1, teal);
                   p.fillRect(QRect(0, 0, 296, 11), g);
               }}},
        {204, {vbResBitmap, {131, 31}, [](QPainter& p) { signature(p, {131, 31}); }}},
    };
    return table;
}

} // namespace

QPixmap LoadResPicture(int32_t id, int16_t kind)
{
    const auto found = resources().find(id);
    // An unknown number and a wrong kind both give a null pixmap: 101 is an icon, so asking for it
    // as a bitmap returns nothing.
    if (found == resources().end() || found->second.kind != kind)
        return {};
    const Resource& r = found->second;
    // Painted anew at each call. Only icons get a transparent ground.
    return QPixmap::fromImage(draw(r.size.width(), r.size.height(), r.drawing, kind == vbResIcon));
}

} // namespace rt
