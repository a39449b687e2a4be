/*
 * Tests clipToImage and copyBlock. A table clips rectangles against a 100 x 50 image, including
 * negative origins and sizes and values near INT_MAX. Two further tests check that copyBlock
 * copies exactly the requested block and drops whatever lies outside either image.
 */
#include "pixora/geometry.h"

#include <gtest/gtest.h>

#include <climits>

#include "rect_printer.h"
#include "test_image.h"

namespace pixora {
namespace {

using test::TestImage;

struct ClipCase {
    Rect in;
    Rect expected;
};

void PrintTo(const ClipCase& c, std::ostream* os) { PrintTo(c.in, os); }

class ClipToImage : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipToImage, KeepsOnlyThePartInsideA100By50Image) {
    EXPECT_EQ(clipToImage(GetParam().in, 100, 50), GetParam().expected);
}

// Edges past the image are pulled in: {90, 40, 20, 20} keeps 10 x 10, and an origin of -5 keeps 5
// x 5 from 0,0. An x of 120 moves to 100 with width 0, and negative sizes become 0. The INT_MAX
// and 60000 + 65535 cases are expected clipped to the edges as well.
INSTANTIATE_TEST_SUITE_P(Table, ClipToImage,
                         ::testing::Values(ClipCase{{10, 10, 20, 20}, {10, 10, 20, 20}},
                                           ClipCase{{90, 40, 20, 20}, {90, 40, 10, 10}},
                                           ClipCase{{-5, -5, 10, 10}, {0, 0, 5, 5}},
                                           ClipCase{{120, 10, 5, 5}, {100, 10, 0, 5}},
                                           ClipCase{{5, 7, 0, 0}, {5, 7, 0, 0}}, ClipCase{{5, 7, -3, 4}, {5, 7, 0, 4}},
                                           ClipCase{{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {100, 50, 0, 0}},
                                           ClipCase{{60000, 1, 65535, 65535}, {100, 1, 0, 49}}));

TEST(CopyBlock, CopiesExactlyTheBlock) {
    TestImage src(8, 6, 1), dst(10, 10, 2);
    const TestImage before = dst;
    // Source 2,1 goes to target 5,4 as a 3 x 4 block, so target pixel x,y takes source pixel x -
    // 3, y - 3.
    copyBlock(src.view(), 2, 1, dst.view(), 5, 4, 3, 4);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 5 && x < 8 && y >= 4 && y < 8;
            EXPECT_EQ(dst.at(x, y), inside ? src.at(x - 3, y - 3) : before.at(x, y)) << x << "," << y;
        }
    }
}

TEST(CopyBlock, LeavesOutWhatFallsOutsideEitherImage) {
    TestImage src(4, 4, 1), dst(4, 4, 2);
    const TestImage before = dst;
    // Source block starts at -1,-1: only its part from 0,0 exists and lands
    // one pixel further in the target; the target's right column is cut.
    copyBlock(src.view(), -1, -1, dst.view(), 2, 2, 5, 5);
    EXPECT_EQ(dst.at(3, 3), src.at(0, 0));
    EXPECT_EQ(dst.at(2, 2), before.at(2, 2));
    EXPECT_EQ(dst.at(3, 2), before.at(3, 2));
    // Completely outside, empty or missing images: nothing happens.
    copyBlock(src.view(), 10, 10, dst.view(), 0, 0, 3, 3);
    copyBlock(src.view(), 0, 0, dst.view(), 0, 0, 0, 3);
    copyBlock(ImageView{}, 0, 0, dst.view(), 0, 0, 3, 3);
    // A target origin of INT_MAX - 1 lies far outside the 4 x 4 target, so nothing is written
    // despite the width of INT_MAX.
    copyBlock(src.view(), 0, 0, dst.view(), INT_MAX - 1, 0, INT_MAX, 3);
    EXPECT_EQ(dst.at(0, 0), before.at(0, 0));
}

}  // namespace
}  // namespace pixora
