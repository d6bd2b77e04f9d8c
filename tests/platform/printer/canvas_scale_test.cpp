// Scale modes of a drawing object: unit conversions, the fixed modes' sizes, the user scale.
#include "printer/canvas.h"
#include "printer/picturecanvas.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace prn;

namespace {

struct Conversion {
    double value;
    int16_t from;
    int16_t to;
    double expected;
};

class CanvasScale : public ::testing::Test {
protected:
    PictureSurface surface{QSize(192, 96)}; // 2 by 1 inches at 96 dpi
    Canvas canvas{&surface};
};

} // namespace

TEST_F(CanvasScale, ConvertsBetweenFixedModes)
{
    const Conversion cases[] = {
        {1, vbInches, vbTwips, 1440},          {1440, vbTwips, vbInches, 1},
        {72, vbPoints, vbInches, 1},           {2.54, vbCentimeters, vbInches, 1},
        {25.4, vbMillimeters, vbTwips, 1440},  {2540, vbHimetric, vbInches, 1},
        {96, vbPixels, vbTwips, 1440},         {15, vbTwips, vbPixels, 1},
        {1, vbCharacters, vbTwips, 120},       {8.5, vbInches, vbHimetric, 21590},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to);
        EXPECT_NEAR(canvas.ScaleX(c.value, c.from, c.to), c.expected, 1e-6);
    }
    // A character cell is twice as high as it is wide.
    EXPECT_DOUBLE_EQ(canvas.ScaleY(1, vbCharacters, vbTwips), 240);
    // The target left out is the current mode (twips by default).
    EXPECT_DOUBLE_EQ(canvas.ScaleX(1, vbInches), 1440);
}

TEST_F(CanvasScale, FixedModesMeasureTheDrawableArea)
{
    EXPECT_EQ(canvas.ScaleMode(), vbTwips);
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 2880);
    EXPECT_DOUBLE_EQ(canvas.ScaleHeight(), 1440);
    EXPECT_DOUBLE_EQ(canvas.Width(), 2880);
    ASSERT_TRUE(canvas.setScaleMode(vbInches));
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 2);
    EXPECT_DOUBLE_EQ(canvas.ScaleHeight(), 1);
    ASSERT_TRUE(canvas.setScaleMode(vbPixels));
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 192);
    EXPECT_FALSE(canvas.setScaleMode(8));
    EXPECT_EQ(canvas.ScaleMode(), vbPixels);
}

TEST_F(CanvasScale, UserScaleStartsFromTheScaleInForce)
{
    ASSERT_TRUE(canvas.setScaleMode(vbInches));
    ASSERT_TRUE(canvas.setScaleWidth(100));
    EXPECT_EQ(canvas.ScaleMode(), vbUser);
    EXPECT_DOUBLE_EQ(canvas.ScaleHeight(), 1);   // kept from inches
    EXPECT_DOUBLE_EQ(canvas.ScaleLeft(), 0);
    canvas.setScaleTop(1);
    ASSERT_TRUE(canvas.setScaleHeight(-1));      // y grows upwards from the bottom
    EXPECT_EQ(canvas.toPixels(50, 1), QPointF(96, 0));
    EXPECT_EQ(canvas.toPixels(100, 0), QPointF(192, 96));
    EXPECT_FALSE(canvas.setScaleWidth(0));
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 100);
    // A user unit converts through the drawable area: 100 units are 2 inches.
    EXPECT_DOUBLE_EQ(canvas.ScaleX(50, vbUser, vbInches), 1);
    // Going back to a fixed mode puts the origin back at the corner.
    ASSERT_TRUE(canvas.setScaleMode(vbTwips));
    EXPECT_DOUBLE_EQ(canvas.ScaleLeft(), 0);
    EXPECT_EQ(canvas.toPixels(1440, 720), QPointF(96, 48));
}

TEST(PictureSize, HimetricFollowsThePicturesOwnResolution)
{
    QImage at96(96, 48, QImage::Format_RGB32);
    at96.setDotsPerMeterX(3780);
    at96.setDotsPerMeterY(3780);
    EXPECT_NEAR(himetricSize(at96).width(), 2540, 1);
    EXPECT_NEAR(himetricSize(at96).height(), 1270, 1);
    QImage at300(300, 300, QImage::Format_RGB32);
    at300.setDotsPerMeterX(11811); // 300 dots an inch
    at300.setDotsPerMeterY(11811);
    EXPECT_NEAR(himetricSize(at300).width(), 2540, 1);
    // The round trip a program makes: HIMETRIC to inches through ScaleX.
    PictureSurface surface(QSize(10, 10));
    Canvas canvas(&surface);
    EXPECT_NEAR(canvas.ScaleX(himetricSize(at300).width(), vbHimetric, vbInches), 1.0, 1e-3);
}

namespace {

// A picture shown at half, or twice, its size keeps its size in twips and its scale: a
// rectangle drawn at the same twips covers the pixels of the new scale, texts shrink with it.
TEST(PictureMagnification, PixelsFollowTheFactorTwipsStay)
{
    PictureCanvas picture(QSize(192, 96)); // 2 by 1 inches
    picture.setFontName(QStringLiteral("DejaVu Sans"));
    picture.setFontSize(12);
    const double texte = picture.TextWidth(QStringLiteral("Largeur"));
    int refreshes = 0;
    picture.setRefreshHandler([&] { ++refreshes; });
    for (const double factor : {0.5, 2.0, 1.0}) {
        ASSERT_TRUE(picture.setMagnification(factor));
        EXPECT_EQ(picture.magnification(), factor);
        EXPECT_EQ(picture.image().size(), QSize(int(192 * factor), int(96 * factor))) << factor;
        EXPECT_NEAR(picture.Width(), 2880, 1) << factor;
        EXPECT_NEAR(picture.Height(), 1440, 1) << factor;
        EXPECT_NEAR(picture.TextWidth(QStringLiteral("Largeur")), texte, texte * 0.1) << "in twips";
        picture.setFillStyle(vbFSSolid);
        picture.Line(720, 360, 1440, 720, 0, LineKind::FilledBox);
        const QImage& im = picture.image();
        EXPECT_EQ(qGray(im.pixel(int(72 * factor), int(36 * factor))), 0) << factor;
        EXPECT_EQ(qGray(im.pixel(int(48 * factor) - 2, int(24 * factor) - 2)), 255) << factor;
        picture.Cls();
    }
    EXPECT_GE(refreshes, 3) << "the owner is told its picture changed size";
    EXPECT_FALSE(picture.setMagnification(0));
    EXPECT_EQ(picture.image().size(), QSize(192, 96));
}

} // namespace
