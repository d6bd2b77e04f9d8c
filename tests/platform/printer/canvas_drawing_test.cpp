// Drawing on a picture: what the printer draws is drawn by the same code, so each figure is
// checked here pixel by pixel.
#include "printer/canvas.h"
#include "printer/colour.h"
#include "pixels.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace prn;
using testpix::count;
using testpix::ink;
using testpix::inkBox;

namespace {

// Pixels are compared with these exactly, so a blended edge pixel equals none of them.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// A 200 by 100 pixel white picture in pixel scale.
class CanvasDrawing : public ::testing::Test {
protected:
    // In pixel scale, the coordinates given to the canvas are the same numbers as those used to
    // look up image pixels. If this fails, the test body is not run.
    void SetUp() override { ASSERT_TRUE(canvas.setScaleMode(vbPixels)); }
    const QImage& image() const { return surface.image(); }

    // Must stay declared before the canvas, which is given its address: members are built in this
    // order and destroyed in reverse, so the surface outlives the canvas.
    PictureSurface surface{QSize(200, 100)};
    Canvas canvas{&surface};
};

} // namespace

TEST(Colour, VbNumbersAreBlueGreenRed)
{
    // Red is the low byte and blue the high one, the reverse of the usual RRGGBB notation.
    EXPECT_EQ(toQColor(0x0000FF), kRed);
    EXPECT_EQ(toQColor(0xFF0000), kBlue);
    // 12632256 is 0xC0C0C0, so each channel is 192.
    EXPECT_EQ(toQColor(12632256), QColor(192, 192, 192));
    EXPECT_EQ(toVbColour(QColor(1, 2, 3)), rgb(1, 2, 3));
    // 1 + 2 × 256 + 3 × 65536 = 197121, which is 0x030201.
    EXPECT_EQ(rgb(1, 2, 3), 0x030201);
}

TEST_F(CanvasDrawing, LineEndsAtItsSecondPointInTheForeColour)
{
    canvas.setForeColor(rgb(255, 0, 0));
    canvas.Line(10, 20, 110, 20);
    EXPECT_EQ(image().pixelColor(60, 20), kRed);
    // Two rows below the line, out of reach of the default pen.
    EXPECT_EQ(image().pixelColor(60, 22), kWhite);
    // Line leaves the current position at its second point, where a following call without a start
    // of its own would carry on.
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), 110);
    EXPECT_DOUBLE_EQ(canvas.CurrentY(), 20);
    // A colour given to Line wins over ForeColor; a wider pen covers more rows.
    ASSERT_TRUE(canvas.setDrawWidth(5));
    canvas.Line(10, 60, 110, 60, rgb(0, 0, 255));
    // Looks at a single column, x = 50, over rows 55 to 64. A pen of width 5 centred on row 60
    // covers rows 58 to 62, hence at least five blue pixels.
    EXPECT_GE(count(image(), kBlue, QRect(50, 55, 1, 10)), 5);
    // A width of zero is refused and the former width of 5 stays in force.
    EXPECT_FALSE(canvas.setDrawWidth(0));
    EXPECT_EQ(canvas.DrawWidth(), 5);
}

TEST_F(CanvasDrawing, BoxOutlineAndFillFollowFillStyle)
{
    struct Case {
        int16_t fillStyle;
        bool insideFilled;
    };
    for (const Case c : {Case{vbFSTransparent, false}, Case{vbFSSolid, true}}) {
        SCOPED_TRACE(c.fillStyle);
        // Clears the picture between cases; otherwise the outline of the first box would still be
        // there for the second.
        canvas.Cls();
        canvas.setForeColor(rgb(255, 0, 0));
        canvas.setFillColor(rgb(0, 0, 255));
        ASSERT_TRUE(canvas.setFillStyle(c.fillStyle));
        // A colour of -1 means none was given, so the outline falls back to ForeColor, red here.
        canvas.Line(20, 20, 80, 60, -1, LineKind::Box);
        EXPECT_EQ(image().pixelColor(20, 40), kRed);  // left side
        EXPECT_EQ(image().pixelColor(50, 60), kRed);  // bottom side
        EXPECT_EQ(image().pixelColor(50, 40), c.insideFilled ? kBlue : kWhite);
        EXPECT_EQ(image().pixelColor(90, 40), kWhite);
    }
}

TEST_F(CanvasDrawing, FilledBoxTakesTheLineColourAndIgnoresTheFill)
{
    canvas.setFillColor(rgb(0, 0, 255));
    ASSERT_TRUE(canvas.setFillStyle(vbFSSolid));
    canvas.Line(10, 10, 19, 19, rgb(255, 0, 0), LineKind::FilledBox);
    // Columns 10 to 19 by rows 10 to 19, both ends counted: 10 × 10 = 100. A box that left out its
    // second corner would give 81.
    EXPECT_EQ(count(image(), kRed), 100); // both corners included
    EXPECT_EQ(count(image(), kBlue), 0);
}

// Outline and fill are independent: hiding the outline must not hide the fill.
TEST_F(CanvasDrawing, InvisibleStyleDrawsNoOutline)
{
    ASSERT_TRUE(canvas.setDrawStyle(vbInvisible));
    ASSERT_TRUE(canvas.setFillStyle(vbFSSolid));
    canvas.setFillColor(rgb(0, 0, 255));
    canvas.Line(20, 20, 80, 60, rgb(255, 0, 0), LineKind::Box);
    EXPECT_EQ(count(image(), kRed), 0);
    // The box spans about 60 × 40 = 2400 pixels, so the bound leaves room for how its edges are
    // treated.
    EXPECT_GT(count(image(), kBlue), 1000);
    // A style number out of range is refused.
    EXPECT_FALSE(canvas.setDrawStyle(7));
}

TEST_F(CanvasDrawing, InsideSolidKeepsAThickOutlineWithinTheBox)
{
    ASSERT_TRUE(canvas.setDrawWidth(6));
    canvas.Line(20, 20, 80, 60, rgb(255, 0, 0), LineKind::Box);
    // A pen of width 6 centred on x = 20 reaches about three pixels to either side, so x = 18 is
    // covered although it lies outside the box.
    EXPECT_EQ(image().pixelColor(18, 40), kRed); // solid straddles the edge
    canvas.Cls();
    ASSERT_TRUE(canvas.setDrawStyle(vbInsideSolid));
    canvas.Line(20, 20, 80, 60, rgb(255, 0, 0), LineKind::Box);
    // With the inside style the whole pen width lies within the box: x = 18 stays clear, while x =
    // 21 falls in the left side.
    EXPECT_EQ(image().pixelColor(18, 40), kWhite);
    EXPECT_EQ(image().pixelColor(21, 40), kRed);
}

TEST_F(CanvasDrawing, CircleIsFilledAsAskedAndMovesToItsCentre)
{
    canvas.setFillColor(rgb(0, 0, 255));
    ASSERT_TRUE(canvas.setFillStyle(vbFSSolid));
    canvas.Circle(100, 50, 30, rgb(255, 0, 0));
    EXPECT_EQ(image().pixelColor(100, 50), kBlue);
    // Forty pixels above the centre, beyond the radius of 30.
    EXPECT_EQ(image().pixelColor(100, 10), kWhite);
    const QRect box = inkBox(image());
    // A radius of 30 spans 2 × 30 + 1 = 61 pixels. The tolerance allows for pen and edge rounding.
    EXPECT_NEAR(box.width(), 61, 3);
    EXPECT_NEAR(box.height(), 61, 3);
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), 100);
    // Aspect 0.5: as wide, half as high.
    canvas.Cls();
    // The radius of 30 now holds for the width only; the vertical one is 30 × 0.5 = 15, giving a
    // height of 2 × 15 + 1 = 31.
    canvas.Circle(100, 50, 30, rgb(255, 0, 0), 0.5);
    const QRect flat = inkBox(image());
    EXPECT_NEAR(flat.width(), 61, 3);
    EXPECT_NEAR(flat.height(), 31, 3);
}

TEST_F(CanvasDrawing, PrintPlacesTextAndMovesThePosition)
{
    canvas.setCurrentX(10);
    canvas.setCurrentY(10);
    const double width = canvas.TextWidth("Hello");
    const double height = canvas.TextHeight("Hello");
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 5);
    // Passing false keeps the line open: x moves on by the width of the text and y stays. Without
    // it, Print ends the line.
    canvas.Print("Hello", false);
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), 10 + width);
    EXPECT_DOUBLE_EQ(canvas.CurrentY(), 10);
    const QRect box = inkBox(image());
    EXPECT_GE(box.left(), 10);
    // One extra pixel for the soft edge of the last letter.
    EXPECT_LE(box.right(), 10 + width + 1);
    EXPECT_GE(box.top(), 10);
    EXPECT_LE(box.bottom(), 10 + height);
    // Ending the line goes back to the left edge, one line lower; an empty text only moves.
    canvas.Print("");
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), 0);
    // The empty text adds no width, yet ending its line still moves down by the full line height.
    EXPECT_DOUBLE_EQ(canvas.CurrentY(), 10 + height);
}

TEST_F(CanvasDrawing, ThePositionPastATextTakesTheFontAndScaleItWasPrintedIn)
{
    // The move past a text is measured when the position is read, with what printed it.
    canvas.setCurrentX(10);
    ASSERT_TRUE(canvas.setFontSize(20));
    // Taken at size 20 in pixel scale. Font and scale both change before the position is read, so
    // a move worked out with the later settings would give another number.
    const double large = canvas.TextWidth("Wide");
    canvas.Print("Wide", false);
    ASSERT_TRUE(canvas.setFontSize(8));
    ASSERT_TRUE(canvas.setScaleMode(vbTwips));
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), 10 + large); // a change of scale converts no position
    // A text printed after another starts where the first ended.
    ASSERT_TRUE(canvas.setScaleMode(vbPixels));
    canvas.setCurrentX(10);
    canvas.Print("ab", false);
    canvas.Print("cd", false);
    // Both widths are measured in the font still in force since printing. The sum comes out only
    // if the second text took the end of the first as its start.
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), 10 + canvas.TextWidth("ab") + canvas.TextWidth("cd"));
}

// Print may put off measuring its text. Until then the canvas holds the starting x and a lower
// bound for the move; reading or setting the position, or already knowing the width, leaves
// nothing pending.
TEST_F(CanvasDrawing, AnUnmeasuredTextTellsWhereItBeganUntilThePositionIsReadOrSet)
{
    EXPECT_FALSE(canvas.unmeasuredText());
    canvas.setCurrentX(10);
    canvas.Print("Hello", false);
    ASSERT_TRUE(canvas.unmeasuredText());
    EXPECT_DOUBLE_EQ(canvas.unmeasuredText()->start, 10);
    EXPECT_DOUBLE_EQ(canvas.unmeasuredText()->leastMove, 1.0 / 64); // one pixel a unit
    // Called for its side effect: reading the position forces the pending text to be measured.
    canvas.CurrentX();
    EXPECT_FALSE(canvas.unmeasuredText());
    canvas.Print("Hello", false);
    // Setting the position makes the pending move irrelevant, so it is dropped.
    canvas.setCurrentX(10);
    EXPECT_FALSE(canvas.unmeasuredText());
    // A text measured just before it is printed (to align it) moves the position at once;
    // so does an opaque one, whose cell needs its width.
    canvas.TextWidth("Right");
    canvas.Print("Right", false);
    EXPECT_FALSE(canvas.unmeasuredText());
    canvas.setFontTransparent(false);
    canvas.Print("Opaque", false);
    EXPECT_FALSE(canvas.unmeasuredText());
}

TEST_F(CanvasDrawing, LineBreaksInsideTextStartNewLines)
{
    // The widest line decides the width of a text with breaks, not the sum of its lines.
    EXPECT_DOUBLE_EQ(canvas.TextWidth("ab\r\nabcdef"), canvas.TextWidth("abcdef"));
    EXPECT_DOUBLE_EQ(canvas.TextHeight("a\r\nb"), 2 * canvas.TextHeight("a"));
    const double line = canvas.TextHeight("W");
    canvas.setCurrentX(50);
    canvas.Print("one\r\ntwo", false);
    // Printing began at y = 0, so one break leaves the position exactly one line height down.
    EXPECT_DOUBLE_EQ(canvas.CurrentY(), line);
    // The second line starts at the left edge, not at the x of 50 where the first began, so only
    // the width of "two" counts.
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), canvas.TextWidth("two"));
}

TEST_F(CanvasDrawing, OpaqueTextPaintsItsCellInTheBackColour)
{
    canvas.setBackColor(rgb(0, 0, 255));
    canvas.Print("x");
    // Setting BackColor alone paints nothing, and transparent text leaves the background as it
    // was.
    EXPECT_EQ(count(image(), kBlue), 0);
    canvas.setFontTransparent(false);
    canvas.Print("x");
    EXPECT_GT(count(image(), kBlue), 10);
}

TEST_F(CanvasDrawing, FontNamesResolveToInstalledFamilies)
{
    EXPECT_TRUE(canvas.setFontName("Courier New"));
    EXPECT_EQ(canvas.FontName(), "Courier New");
    // A fixed-pitch font gives every character the same width.
    EXPECT_DOUBLE_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
    // An unknown name is refused and the font in use stays; no substitute is taken silently.
    EXPECT_FALSE(canvas.setFontName("No Such Font 42"));
    EXPECT_EQ(canvas.FontName(), "Courier New");
    // Letter case does not matter in a font name. The comparison below then shows that the
    // proportional font is really in use.
    EXPECT_TRUE(canvas.setFontName("arial"));
    EXPECT_LT(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
    // Size in points: twice the size, twice the height.
    ASSERT_TRUE(canvas.setFontSize(10));
    const double small = canvas.TextHeight("W");
    ASSERT_TRUE(canvas.setFontSize(20));
    // Font metrics are rounded at each size, so doubling the size need not double the height
    // exactly.
    EXPECT_NEAR(canvas.TextHeight("W"), 2 * small, 2);
    EXPECT_FALSE(canvas.setFontSize(0));
    canvas.setFontBold(true);
    EXPECT_TRUE(canvas.FontBold());
}

TEST_F(CanvasDrawing, PaintPictureStretchesOrCropsThePicture)
{
    // Left half red, right half blue, 20 by 10 pixels at 96 dpi.
    QImage picture(20, 10, QImage::Format_RGB32);
    // 3780 dots per metre × 0.0254 = 96 dpi. The natural size depends on this: at 96 dpi one
    // picture pixel covers one canvas pixel, hence 20 × 10 = 200 coloured pixels below.
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    picture.fill(kRed);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            picture.setPixelColor(x, y, kBlue);

    canvas.PaintPicture(picture, 0, 0); // natural size
    EXPECT_EQ(count(image(), kRed) + count(image(), kBlue), 200);

    canvas.Cls();
    canvas.PaintPicture(picture, 100, 0, 100, 100); // stretched
    // Stretching 20 columns to 100 makes each five wide, so the colours meet at x = 150. Both
    // samples lie 30 pixels from that seam, clear of any blending.
    EXPECT_EQ(image().pixelColor(120, 50), kRed);
    EXPECT_EQ(image().pixelColor(180, 50), kBlue);

    canvas.Cls();
    // The last four numbers pick the source part: from x = 10, y = 0, ten by ten. Enlarged to 40 ×
    // 40 it must give 1600 pure blue pixels; a red tint at the left edge would mean that columns
    // outside the part were blended in.
    canvas.PaintPicture(picture, 0, 0, 40, 40, 10, 0, 10, 10); // only the blue half
    EXPECT_EQ(count(image(), kRed), 0);
    EXPECT_EQ(count(image(), kBlue, QRect(0, 0, 40, 40)), 1600);

    canvas.Cls();
    // A null picture has no size to scale from; it must draw nothing even though a target size is
    // given.
    canvas.PaintPicture(QImage(), 0, 0, 10, 10);
    EXPECT_EQ(count(image(), kWhite), 200 * 100);
}

TEST_F(CanvasDrawing, XorPenTwiceLeavesThePictureAsItWas)
{
    ASSERT_TRUE(canvas.setDrawMode(vbXorPen));
    // Xor with the same value twice gives back the first one: FFFFFF xor FF0000 is 00FFFF, and
    // 00FFFF xor FF0000 is FFFFFF again.
    canvas.Line(10, 10, 50, 50, rgb(255, 0, 0), LineKind::FilledBox);
    EXPECT_NE(image().pixelColor(30, 30), kWhite);
    canvas.Line(10, 10, 50, 50, rgb(255, 0, 0), LineKind::FilledBox);
    EXPECT_EQ(count(image(), kWhite), 200 * 100);
}

TEST_F(CanvasDrawing, DeviceLevelCallsDrawInPixels)
{
    canvas.setFillColor(rgb(0, 0, 255));
    ASSERT_TRUE(canvas.setFillStyle(vbFSSolid));
    canvas.RoundRectPixels(10, 10, 90, 60, 20, 20);
    EXPECT_EQ(image().pixelColor(50, 35), kBlue);
    EXPECT_EQ(image().pixelColor(11, 11), kWhite); // the corner is rounded off
    // The device-level call uses the fill settings of the canvas and leaves them as they were.
    EXPECT_EQ(canvas.FillStyle(), vbFSSolid);

    canvas.Cls();
    // The text starts at (100, 90) and is turned by 90 degrees, in a font given by the call
    // itself.
    canvas.TextOutRotated("Vertical", 100, 90, 90, "Arial", 12, true, false, false);
    const QRect box = inkBox(image());
    ASSERT_FALSE(box.isNull());
    EXPECT_GT(box.height(), 2 * box.width()); // runs upwards from the point
    EXPECT_LE(box.bottom(), 91);
    EXPECT_EQ(canvas.FontSize(), 10); // the object's own font is untouched
}

TEST_F(CanvasDrawing, RichTextFillsItsBox)
{
    QTextDocument document;
    document.setHtml("<p>Some <b>bold</b> words</p>");
    // The numbers are the left, top, right and bottom edges, so the box is 90 wide and 80 high.
    canvas.DrawDocument(document, 100, 10, 190, 90, rgb(0, 0, 255));
    EXPECT_EQ(image().pixelColor(50, 50), kWhite);
    // The box has 90 × 80 = 7200 pixels. Text hides some of the background, so well under half is
    // asked for: enough to show that the whole box is painted, not just the cells behind the
    // words.
    EXPECT_GT(count(image(), kBlue, QRect(100, 10, 90, 80)), 3000);
    EXPECT_GT(ink(image(), QRect(100, 10, 90, 80)), 20);
}

TEST_F(CanvasDrawing, ClsClearsToTheBackColour)
{
    canvas.Line(0, 0, 199, 99, 0, LineKind::FilledBox);
    // Set after the black box is drawn: Cls has to use the back colour in force when it is called,
    // and cover everything drawn before.
    canvas.setBackColor(rgb(255, 0, 0));
    canvas.setCurrentX(5);
    canvas.Cls();
    EXPECT_EQ(count(image(), kRed), 200 * 100);
    EXPECT_DOUBLE_EQ(canvas.CurrentX(), 0);
}

TEST(PictureSurfaces, APixmapBehindAPictureBoxTakesTheSameDrawing)
{
    QPixmap pixmap(120, 60);
    pixmap.fill(Qt::white);
    // The surface works on the caller's pixmap, so the pixmap has to outlive it. Drawing and
    // resizing show up in the pixmap itself.
    PictureSurface surface(&pixmap);
    Canvas canvas(&surface);
    // Read before the scale is changed: the canvas starts in twips, 15 to a pixel at 96 dpi.
    EXPECT_DOUBLE_EQ(canvas.Width(), 120 * 15);
    ASSERT_TRUE(canvas.setScaleMode(vbPixels));
    canvas.Line(10, 10, 29, 29, rgb(255, 0, 0), LineKind::FilledBox);
    EXPECT_EQ(count(pixmap.toImage(), kRed), 400);
    // Growing keeps the drawing and fills the new part.
    surface.resize(QSize(200, 100), kBlue);
    EXPECT_EQ(pixmap.size(), QSize(200, 100));
    EXPECT_EQ(count(pixmap.toImage(), kRed), 400);
    EXPECT_EQ(pixmap.toImage().pixelColor(150, 80), kBlue);
    // The canvas was made when the surface was 120 wide; it must follow the new size without being
    // told.
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 200);
}

TEST(PictureSurfaces, AnOwnedImageGrowsAndShrinks)
{
    PictureSurface surface(QSize(40, 40));
    Canvas canvas(&surface);
    ASSERT_TRUE(canvas.setScaleMode(vbPixels));
    canvas.Line(0, 0, 9, 9, rgb(255, 0, 0), LineKind::FilledBox);
    surface.resize(QSize(5, 5), kWhite);
    // Shrinking crops and does not scale: the 5 × 5 pixels left all come from the red 10 × 10
    // square.
    EXPECT_EQ(count(surface.image(), kRed), 25);
    surface.resize(QSize(0, 0), kWhite); // never smaller than one pixel
    EXPECT_EQ(surface.image().size(), QSize(1, 1));
}

TEST_F(CanvasDrawing, DashesNeedTheThinnestPen)
{
    struct Case {
        int16_t style;
        int16_t width;
        bool gaps;
    };
    // Broken styles show gaps only at width 1. The wider pens at the end of the table must draw an
    // unbroken line although a broken style is set.
    const Case cases[] = {{vbSolid, 1, false}, {vbDash, 1, true}, {vbDot, 1, true},
                          {vbDashDot, 1, true}, {vbDashDotDot, 1, true}, {vbDash, 3, false},
                          {vbDot, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.width);
        canvas.Cls();
        ASSERT_TRUE(canvas.setDrawStyle(c.style));
        ASSERT_TRUE(canvas.setDrawWidth(c.width));
        canvas.Line(10, 50, 190, 50, rgb(255, 0, 0));
        // One row, x from 10 to 189, so an unbroken line covers all 180 pixels. The limit of 170
        // forgives a few at the ends, while dashes or dots lose far more.
        const int covered = count(image(), kRed, QRect(10, 50, 180, 1));
        EXPECT_EQ(covered < 170, c.gaps) << covered;
    }
}
