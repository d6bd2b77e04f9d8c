// The borderless window and the form's background picture: what a start-up screen needs.
#include "formtest.h"
#include "runtime/colors.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// A 20 x 10 picture: red on its left half, blue on its right half.
QPixmap twoColourPicture()
{
    QPixmap p(20, 10);
    p.fill(Qt::blue);
    QPainter(&p).fillRect(0, 0, 10, 10, Qt::red);
    return p;
}

QImage clientImage(const Form& form)
{
    return form.clientArea()->grab().toImage();
}

TEST(FormBorderStyle, NoneGivesAFramelessWindowAndOthersAFrame)
{
    Form form(QStringLiteral("frmBords"));
    form.setBorderStyle(vbBSNone);
    EXPECT_TRUE(form.window()->windowFlags() & Qt::FramelessWindowHint);
    form.setBorderStyle(vbFixedSingle);
    EXPECT_FALSE(form.window()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.borderStyle(), vbFixedSingle);
}

TEST(FormPicture, DrawsAtTheTopLeftOverTheBackColourUnscaled)
{
    Form form(QStringLiteral("frmImage"));
    form.setBorderStyle(vbBSNone);
    form.setBackColor(0x00FF00); // VB's BGR: green
    form.move(0, 0, 600, 300);   // 40 x 20 pixels
    form.setPicture(twoColourPicture());
    ASSERT_TRUE(rttest::showActive(form));

    const QImage image = clientImage(form);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::blue));
    // Past the picture, right and below: the back colour, so the picture is neither
    // stretched nor tiled.
    EXPECT_EQ(image.pixelColor(30, 5), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(5, 15), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(25, 15), QColor(Qt::green));
}

TEST(FormPicture, ANullPictureLeavesTheBackColour)
{
    Form form(QStringLiteral("frmSansImage"));
    form.setBackColor(0x00FF00);
    form.move(0, 0, 600, 300);
    form.setPicture(twoColourPicture());
    form.setPicture(QPixmap());
    EXPECT_TRUE(form.picture().isNull());
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_EQ(clientImage(form).pixelColor(2, 2), QColor(Qt::green));
}

} // namespace
