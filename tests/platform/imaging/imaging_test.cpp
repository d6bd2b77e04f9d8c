// The picture controls, painted for real and read back pixel by pixel.
#include "imaging/image.h"
#include "imaging/lead.h"
#include "imaging/picture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imaging;

namespace {

// Writes small pictures of known colours to a temporary folder, gives them to the two picture
// controls and measures what these paint. The Pictures fixture makes the files before each test;
// shot() turns a control into an image and countColour() turns that into a number. Image either
// takes the size of its picture or stretches it, while Lead keeps a bitmap and draws it through a
// destination and a clipping rectangle. Plain colours make the expected areas easy to compute.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Picture files written for each test: halves.png (20 by 10, left red, right blue),
// green.bmp (4 by 4), broken.png (not a picture).
class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage halves(20, 10, QImage::Format_RGB32);
        halves.fill(kRed);
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                halves.setPixelColor(x, y, kBlue);
        ASSERT_TRUE(halves.save(path("halves.png")));
        QImage green(4, 4, QImage::Format_RGB32);
        green.fill(Qt::green);
        ASSERT_TRUE(green.save(path("green.bmp")));
        // The name promises a PNG but the content is plain text, so a loader cannot succeed on the
        // extension alone.
        QFile broken(path("broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture at all");
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Each test has its own fixture object, so the folder and its files are deleted when that test
    // ends.
    QTemporaryDir dir;
};

int countColour(const QImage& image, const QColor& colour, QRect area = QRect())
{
    // A default QRect is null and stands for the whole image.
    if (area.isNull())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
    return n;
}

// grab() renders the widget even if it was not shown, so these tests need no visible window.
QImage shot(QWidget& widget) { return widget.grab().toImage(); }

} // namespace

TEST_F(Pictures, LoadPictureReadsByContentAndFailsToNull)
{
    EXPECT_EQ(LoadPicture(path("halves.png")).size(), QSize(20, 10));
    EXPECT_EQ(LoadPicture(path("green.bmp")).size(), QSize(4, 4));
    EXPECT_TRUE(LoadPicture(path("broken.png")).isNull());
    EXPECT_TRUE(LoadPicture(path("missing.png")).isNull());
    EXPECT_TRUE(LoadPicture(QString()).isNull());
}

TEST_F(Pictures, ImageWithoutStretchTakesThePictureSize)
{
    Image image;
    image.resize(200, 100);
    image.setPicture(LoadPicture(path("halves.png")));
    EXPECT_EQ(image.size(), QSize(20, 10));
    // Width() counts 15 units to a pixel: 20 pixels give 300.
    EXPECT_EQ(image.Width(), 300);
    const QImage painted = shot(image);
    // The picture is painted without scaling, so each half covers exactly 10 by 10 pixels.
    EXPECT_EQ(countColour(painted, kRed), 100);
    EXPECT_EQ(countColour(painted, kBlue), 100);
}

TEST_F(Pictures, StretchedImageFillsTheControl)
{
    Image image;
    image.setStretch(true);
    image.setWidth(1500);  // 100 pixels
    image.setHeight(750);  // 50 pixels
    image.setPicture(LoadPicture(path("halves.png")));
    EXPECT_EQ(image.size(), QSize(100, 50));
    const QImage painted = shot(image);
    // The points at x = 20 and x = 80 lie well away from the seam at x = 50, where scaling may
    // blend the two colours.
    EXPECT_EQ(painted.pixelColor(20, 25), kRed);
    EXPECT_EQ(painted.pixelColor(80, 25), kBlue);
    // The control has 100 * 50 = 5000 pixels; the 500 spared allow for blended ones along the
    // seam.
    EXPECT_GT(countColour(painted, kRed) + countColour(painted, kBlue), 4500);
    // Clearing the picture leaves the control empty.
    image.setPicture(QImage());
    const QImage cleared = shot(image);
    EXPECT_EQ(countColour(cleared, kRed) + countColour(cleared, kBlue), 0);
    EXPECT_EQ(Image::typeName().toUpper(), "IMAGE");
}

TEST_F(Pictures, LeadLoadsOrKeepsItsBitmap)
{
    Lead lead;
    EXPECT_EQ(lead.Load(path("halves.png"), 0, 0), 0);
    EXPECT_EQ(lead.BitmapWidth(), 20);
    // A missing file and an unreadable one give different numbers, and neither failure replaces
    // the bitmap loaded before.
    EXPECT_EQ(lead.Load(path("missing.png"), 0, 0), Lead::kErrorFileNotFound);
    EXPECT_EQ(lead.Load(path("broken.png"), 0, 0), Lead::kErrorFormat);
    EXPECT_EQ(lead.BitmapWidth(), 20); // the picture stays
    EXPECT_EQ(Lead::typeName(), "LEAD");
}

TEST_F(Pictures, LeadDrawsIntoItsDestinationClipped)
{
    Lead lead;
    lead.resize(100, 50);
    ASSERT_EQ(lead.Load(path("halves.png"), 0, 0), 0);
    // Both rectangles are set after the load, because a bitmap just loaded is shown at its own
    // size.
    lead.SetDstRect(0, 0, lead.ScaleWidth(), lead.ScaleHeight());
    lead.SetDstClipRect(0, 0, lead.ScaleWidth(), lead.ScaleHeight());
    QImage painted = shot(lead);
    EXPECT_EQ(painted.pixelColor(20, 25), kRed);
    EXPECT_EQ(painted.pixelColor(80, 25), kBlue);
    // Clipped to the left half: the blue half is not drawn.
    lead.SetDstClipRect(0, 0, 50, 50);
    painted = shot(lead);
    EXPECT_EQ(countColour(painted, kBlue), 0);
    // The clip leaves 50 * 50 = 2500 pixels, all from the red half of the stretched picture.
    EXPECT_GT(countColour(painted, kRed), 2000);
}

TEST_F(Pictures, WithoutAutoRepaintChangesShowAtForceRepaint)
{
    const QColor green(0, 255, 0);
    Lead lead;
    lead.resize(100, 50);
    lead.setAutoRepaint(false);
    ASSERT_EQ(lead.Load(path("halves.png"), 0, 0), 0);
    lead.SetDstRect(0, 0, 100, 50);
    lead.SetDstClipRect(0, 0, 100, 50);
    // A grab paints the control, yet nothing appears: with AutoRepaint off, painting shows the
    // view fixed by the last ForceRepaint(), and there has been none.
    EXPECT_EQ(countColour(shot(lead), kRed), 0);
    lead.ForceRepaint();
    EXPECT_GT(countColour(shot(lead), kRed), 2000);
    // Another picture and place wait for the next ForceRepaint; the window keeps the old view.
    ASSERT_EQ(lead.Load(path("green.bmp"), 0, 0), 0);
    lead.SetDstRect(0, 0, 100, 50);
    lead.SetDstClipRect(0, 0, 100, 50);
    EXPECT_GT(countColour(shot(lead), kRed), 2000);
    lead.ForceRepaint();
    EXPECT_EQ(countColour(shot(lead), kRed), 0);
    EXPECT_GT(countColour(shot(lead), green), 4000);
}

TEST_F(Pictures, LoadingShowsTheBitmapAtItsOwnSizeUntilPlaced)
{
    Lead lead;
    lead.resize(100, 50);
    ASSERT_EQ(lead.Load(path("green.bmp"), 0, 0), 0);
    // The bitmap is 4 by 4 pixels and unscaled, hence 16.
    EXPECT_EQ(countColour(shot(lead), QColor(0, 255, 0)), 16);
    lead.SetDstRect(0, 0, 100, 50);
    // Still clipped to the bitmap's own rectangle until the clipping rectangle follows.
    EXPECT_EQ(countColour(shot(lead), QColor(0, 255, 0)), 16);
    lead.SetDstClipRect(0, 0, 100, 50);
    // A picture of one colour has nothing to blend when stretched, so the full 100 * 50 pixels
    // match exactly.
    EXPECT_EQ(countColour(shot(lead), QColor(0, 255, 0)), 5000);
}
