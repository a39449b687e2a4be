// Where each orientation puts the stored pixels, and the banded placement the
// decoder uses against that pixel-by-pixel definition.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "orientation.h"

namespace pixora::picture {
namespace {

// Every orientation, for the loops that check all of them.
const Orientation kAll[] = {Orientation::Upright,     Orientation::Mirrored,   Orientation::UpsideDown,
                            Orientation::Flipped,     Orientation::Transposed, Orientation::TurnedLeft,
                            Orientation::Transversed, Orientation::TurnedRight};

// One row of the table below: an orientation and where the two ends of the stored first row must
// land.
struct Corners {
    Orientation orientation;
    // Where stored (0, 0) and stored (4, 0) of a 5 x 3 picture end up.
    Point topLeft, topRight;
};

class OrientationCorners : public ::testing::TestWithParam<Corners> {};

// The two ends of the stored top row are enough to tell all eight apart, because no two rows of
// the table share both positions. A mirror confused with a turn fails here.
TEST_P(OrientationCorners, PutTheStoredFirstRowWhereExifSays) {
    const Corners c = GetParam();
    const Size stored{5, 3};
    const Point a = UprightPosition(Point{0, 0}, stored, c.orientation);
    const Point b = UprightPosition(Point{4, 0}, stored, c.orientation);
    EXPECT_EQ(a.x, c.topLeft.x);
    EXPECT_EQ(a.y, c.topLeft.y);
    EXPECT_EQ(b.x, c.topRight.x);
    EXPECT_EQ(b.y, c.topRight.y);
}

// Upright sizes are 5 x 3 for 1-4 and 3 x 5 for 5-8.
INSTANTIATE_TEST_SUITE_P(AllEight, OrientationCorners,
                         ::testing::Values(Corners{Orientation::Upright, {0, 0}, {4, 0}},
                                           Corners{Orientation::Mirrored, {4, 0}, {0, 0}},
                                           Corners{Orientation::UpsideDown, {4, 2}, {0, 2}},
                                           Corners{Orientation::Flipped, {0, 2}, {4, 2}},
                                           Corners{Orientation::Transposed, {0, 0}, {0, 4}},
                                           Corners{Orientation::TurnedLeft, {2, 0}, {2, 4}},
                                           Corners{Orientation::Transversed, {2, 4}, {2, 0}},
                                           Corners{Orientation::TurnedRight, {0, 4}, {0, 0}}));

// A 7 x 4 picture is not square, so swapped width and height push points out of bounds. 28
// distinct points inside the upright size mean each stored pixel gets its own upright pixel and
// none is left empty.
TEST(Orientation, EveryStoredPixelLandsOnItsOwnUprightPixel) {
    const Size stored{7, 4};
    for (Orientation o : kAll) {
        const Size upright = UprightSize(stored, o);
        std::set<std::pair<int, int>> seen;
        for (int y = 0; y < stored.height; ++y) {
            for (int x = 0; x < stored.width; ++x) {
                const Point p = UprightPosition(Point{x, y}, stored, o);
                ASSERT_TRUE(p.x >= 0 && p.x < upright.width && p.y >= 0 && p.y < upright.height);
                seen.insert({p.x, p.y});
            }
        }
        EXPECT_EQ(seen.size(), 28u) << static_cast<int>(o);
    }
}

// Values outside 1 to 8 fall back to Upright. For 1 to 8, the enum's integer value equals the EXIF
// number.
TEST(Orientation, ValuesOutsideOneToEightMeanUpright) {
    for (int v : {-1, 0, 9, 255, 65535}) EXPECT_EQ(OrientationFromExif(v), Orientation::Upright) << v;
    for (int v = 1; v <= 8; ++v) EXPECT_EQ(static_cast<int>(OrientationFromExif(v)), v);
}

// PlaceRows in bands of several heights, from a separate band buffer and
// (for 1 to 4) with rows already in their upright place, against the
// per-pixel definition; the target has a stride wider than its rows.
TEST(Orientation, BandedPlacementMatchesThePixelDefinition) {
    const Size stored{13, 9};
    for (Orientation o : kAll) {
        for (int band : {1, 2, 4, 16}) {
            for (bool inPlace : {false, true}) {
                // Rows already in their upright place work only when a stored row stays a row.
                // Orientations that swap sides are therefore tested from the band buffer alone.
                if (inPlace && SwapsSides(o)) continue;
                const Size up = UprightSize(stored, o);
                // Three spare pixels per row, filled with 0xDEAD in both vectors, must come
                // through unchanged, so any write past a row's width shows up as a mismatch.
                const int stride = up.width + 3;
                std::vector<std::uint32_t> target(static_cast<std::size_t>(stride) * up.height, 0xDEAD);
                std::vector<std::uint32_t> expected = target;
                for (int y = 0; y < stored.height; ++y)
                    for (int x = 0; x < stored.width; ++x) {
                        const Point p = UprightPosition(Point{x, y}, stored, o);
                        // y * 100 + x names its stored pixel uniquely because x stays below 13.
                        // For example, stored (12, 8) holds 812.
                        expected[static_cast<std::size_t>(p.y) * stride + p.x] =
                                static_cast<std::uint32_t>(y * 100 + x);
                    }
                std::vector<std::uint32_t> buffer(static_cast<std::size_t>(stored.width) * band);
                for (int first = 0; first < stored.height; first += band) {
                    // The last band may be short: with band 4 and 9 rows, the bands start at 0, 4
                    // and 8 and hold 4, 4 and 1 rows.
                    const int count = std::min(band, stored.height - first);
                    std::vector<const std::uint32_t*> rows;
                    for (int i = 0; i < count; ++i) {
                        // In place, each stored row is written straight into the target row
                        // UprightRow names, so PlaceRows must give the same result when its
                        // sources lie inside the target.
                        std::uint32_t* row = inPlace ? target.data() + static_cast<std::ptrdiff_t>(stride) *
                                                                               UprightRow(first + i, stored.height, o)
                                                     : buffer.data() + static_cast<std::size_t>(stored.width) * i;
                        for (int x = 0; x < stored.width; ++x)
                            row[x] = static_cast<std::uint32_t>((first + i) * 100 + x);
                        rows.push_back(row);
                    }
                    PlaceRows(rows.data(), first, count, stored, o, target.data(), stride);
                }
                EXPECT_EQ(target, expected)
                        << "orientation " << static_cast<int>(o) << " band " << band << (inPlace ? " in place" : "");
            }
        }
    }
}

}  // namespace
}  // namespace pixora::picture
