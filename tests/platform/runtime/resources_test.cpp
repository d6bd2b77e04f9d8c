// The numbered pictures: which numbers exist as which kind, their sizes, and the
// navigation arrows pointing the ways their buttons go.
#include "runtime/resources.h"

#include <QImage>
#include <QTransform>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace rt;

namespace {

struct ResourceCase {
    int32_t id;
    int16_t kind;
    QSize size;
};

void PrintTo(const ResourceCase& c, std::ostream* out)
{
    *out << c.id;
}

class Resources : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(Resources, LoadAsTheirKindOnlyAtTheirSize)
{
    const ResourceCase& c = GetParam();
    const QPixmap picture = LoadResPicture(c.id, c.kind);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), c.size);
    const int16_t other = c.kind == vbResIcon ? vbResBitmap : vbResIcon;
    EXPECT_TRUE(LoadResPicture(c.id, other).isNull());
    EXPECT_TRUE(LoadResPicture(c.id, vbResCursor).isNull());
}

std::vector<ResourceCase> allResources()
{
    std::vector<ResourceCase> cases;
    for (int32_t id : {101, 102, 104, 105, 106, 107, 108, 109, 110, 111, 301, 302, 303, 304, 305, 306, 307, 308})
        cases.push_back({id, vbResIcon, {32, 32}});
    cases.push_back({201, vbResBitmap, {397, 265}});
    cases.push_back({202, vbResBitmap, {193, 20}});
    cases.push_back({203, vbResBitmap, {296, 11}});
    cases.push_back({204, vbResBitmap, {131, 31}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, Resources, ::testing::ValuesIn(allResources()));

TEST(ResourceNumbers, NumbersOutsideTheSetAreNotFound)
{
    for (int32_t id : {0, 100, 103, 112, 200, 205, 300, 309, -101})
        for (int16_t kind : {vbResBitmap, vbResIcon})
            EXPECT_TRUE(LoadResPicture(id, kind).isNull()) << id;
}

TEST(ResourceNumbers, EveryPictureIsItsOwn)
{
    std::set<QByteArray> seen;
    for (const ResourceCase& c : allResources()) {
        const QImage image = LoadResPicture(c.id, c.kind).toImage();
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        EXPECT_TRUE(seen.insert(bytes).second) << c.id << " looks like another picture";
    }
}

QImage icon(int32_t id)
{
    return LoadResPicture(id, vbResIcon).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Drawn pixels in one column (or row) of an icon.
int inked(const QImage& image, int line, bool column)
{
    int count = 0;
    for (int i = 0; i < 32; ++i)
        if (qAlpha(column ? image.pixel(line, i) : image.pixel(i, line)) > 0)
            ++count;
    return count;
}

// The first and last columns (rows) that hold anything.
std::pair<int, int> extent(const QImage& image, bool columns)
{
    int first = -1, last = -1;
    for (int line = 0; line < 32; ++line)
        if (inked(image, line, columns) > 0) {
            if (first < 0)
                first = line;
            last = line;
        }
    return {first, last};
}

struct PointCase {
    int32_t id;
    bool horizontal;
    bool towardsEnd; // right or down
};

class ArrowPoints : public ::testing::TestWithParam<PointCase> {};

// An arrow ends in a point on the side it shows, and in a broad edge on the other.
TEST_P(ArrowPoints, ThePointedEndIsTheWayItShows)
{
    const QImage image = icon(GetParam().id);
    const auto [first, last] = extent(image, GetParam().horizontal);
    const int atFirst = inked(image, first, GetParam().horizontal);
    const int atLast = inked(image, last, GetParam().horizontal);
    if (GetParam().towardsEnd)
        EXPECT_LT(atLast, atFirst);
    else
        EXPECT_LT(atFirst, atLast);
}

INSTANTIATE_TEST_SUITE_P(Table, ArrowPoints,
                         ::testing::Values(PointCase{301, true, false}, PointCase{302, true, true},
                                           PointCase{303, false, false}, PointCase{304, false, true},
                                           PointCase{305, true, true}, PointCase{306, true, false}));

TEST(ResourceArrows, TheLastAndFirstPageArrowsEndInABar)
{
    // A bar is a full-height edge: the outermost column is inked over most of its height.
    const QImage last = icon(308), first = icon(307);
    EXPECT_GE(inked(last, extent(last, true).second, true), 18);
    EXPECT_GE(inked(first, extent(first, true).first, true), 18);
    EXPECT_LE(inked(last, extent(last, true).first, true), inked(last, extent(last, true).second, true));
}

} // namespace
