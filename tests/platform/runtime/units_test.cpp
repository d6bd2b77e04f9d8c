// Twips against pixels, and VB colour numbers against Qt colours and the palette.
#include "runtime/colors.h"
#include "runtime/twips.h"

#include <QPalette>
#include <gtest/gtest.h>
#include <ostream>

using namespace rt;

namespace {

struct TwipsCase {
    int32_t twips;
    int pixels;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// the struct. It names the failing case by its twips.
void PrintTo(const TwipsCase& c, std::ostream* out)
{
    *out << c.twips << " twips";
}

class Twips : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(Twips, TwipsToNearestPixel)
{
    EXPECT_EQ(pixelsFromTwips(GetParam().twips), GetParam().pixels);
}

// With 15 twips to a pixel the turning point lies between 7 and 8: 7 / 15 is 0.47 and gives 0, 8 /
// 15 is 0.53 and gives 1. Negative values mirror this, -8 giving -1. The last case, 1073741823,
// checks that rounding does not overflow near half the int32_t range.
INSTANTIATE_TEST_SUITE_P(Table, Twips,
                         ::testing::Values(TwipsCase{0, 0}, TwipsCase{7, 0}, TwipsCase{8, 1}, TwipsCase{15, 1},
                                           TwipsCase{22, 1}, TwipsCase{23, 2}, TwipsCase{1440, 96},
                                           TwipsCase{315, 21}, TwipsCase{285, 19}, TwipsCase{-7, 0},
                                           TwipsCase{-8, -1}, TwipsCase{-1440, -96},
                                           TwipsCase{2147483647 / 2, 71582788}));

// Whole pixels are exact multiples of 15 twips, so nothing may be lost on the way back, on either
// side of zero. ASSERT stops at the first mismatch instead of reporting thousands.
TEST(TwipsRoundTrip, EveryPixelComesBackFromItsTwips)
{
    for (int px = -2000; px <= 2000; ++px)
        ASSERT_EQ(pixelsFromTwips(twipsFromPixels(px)), px);
    EXPECT_EQ(twipsFromPixels(96), 1440);
    EXPECT_EQ(TwipsPerPixel, 15);
}

// A colour number holds either blue, green and red bytes with red lowest, or the top bit plus a
// system colour index. The expected colour is compared only when the number is valid.
struct ColorCase {
    int32_t vb;
    bool valid;
    QColor expected; // with the test palette below
};

// Each role set here gets a colour of its own, so a lookup that picks the wrong role or the wrong
// group cannot pass by chance.
QPalette testPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 11, 12));
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(13, 14, 15));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(16, 17, 18));
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(19, 20, 21));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(22, 23, 24));
    return palette;
}

// Written in hexadecimal like the numbers in the table; the stream is set back to decimal so later
// output is not affected.
void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << "&H" << std::hex << uint32_t(c.vb) << std::dec;
}

class Colors : public ::testing::TestWithParam<ColorCase> {};

// isValidColor and colorFromVb must agree: a number that the first refuses gives an invalid QColor
// from the second.
TEST_P(Colors, VbColourNumbersMapOntoColoursAndThePalette)
{
    const ColorCase& c = GetParam();
    EXPECT_EQ(isValidColor(c.vb), c.valid);
    const QColor color = colorFromVb(c.vb, testPalette());
    EXPECT_EQ(color.isValid(), c.valid);
    if (c.valid) {
        EXPECT_EQ(color, c.expected);
    }
}

// 0x123456 reads as blue 0x12, green 0x34, red 0x56. The refused cases are index 0x19, one past
// the last, and numbers with other bits set in the top byte, such as 0x01000000 and -1.
INSTANTIATE_TEST_SUITE_P(
    Table, Colors,
    ::testing::Values(ColorCase{0x000000, true, QColor(0, 0, 0)}, ColorCase{0x0000FF, true, QColor(255, 0, 0)},
                      ColorCase{0xFF0000, true, QColor(0, 0, 255)}, ColorCase{0x800000, true, QColor(0, 0, 128)},
                      ColorCase{0x123456, true, QColor(0x56, 0x34, 0x12)},
                      ColorCase{int32_t(0x8000000F), true, QColor(1, 2, 3)},
                      ColorCase{int32_t(0x80000005), true, QColor(4, 5, 6)},
                      ColorCase{int32_t(0x80000008), true, QColor(7, 8, 9)},
                      ColorCase{int32_t(0x8000000D), true, QColor(10, 11, 12)},
                      ColorCase{int32_t(0x8000000E), true, QColor(22, 23, 24)},
                      ColorCase{int32_t(0x80000012), true, QColor(13, 14, 15)},
                      ColorCase{int32_t(0x80000011), true, QColor(16, 17, 18)},
                      ColorCase{int32_t(0x80000018), true, QColor(19, 20, 21)},
                      ColorCase{int32_t(0x80000019), false, QColor()}, ColorCase{int32_t(0x81000000), false, QColor()},
                      ColorCase{0x01000000, false, QColor()}, ColorCase{-1, false, QColor()}));

// Only fixed colours are sent both ways here. RGB puts its first argument in the lowest byte, so
// 0x12, 0x34, 0x56 becomes 0x563412.
TEST(ColorsBack, FixedColoursRoundTripThroughQColor)
{
    for (int32_t vb : {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0xC0C0C0})
        EXPECT_EQ(vbFromColor(colorFromVb(vb)), vb);
    EXPECT_EQ(RGB(255, 0, 0), vbRed);
    EXPECT_EQ(RGB(0, 0, 255), vbBlue);
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
    EXPECT_TRUE(isSystemColor(vbButtonFace));
    EXPECT_FALSE(isSystemColor(vbBlue));
}

// Index 24 is 0x80000018, the last valid one. The index is joined to the top bit as unsigned,
// because 0x80000000 does not fit a positive int32_t.
TEST(ColorsBack, EverySystemIndexUpTo24IsAColour)
{
    for (uint32_t index = 0; index <= 24; ++index)
        EXPECT_TRUE(colorFromVb(int32_t(0x80000000u | index)).isValid()) << index;
}

} // namespace
