/*
 * Tests how fillMosaic splits a rectangle into cells and paints them. mosaicSpans is checked
 * against a table of cell offsets, sizes and sample positions. fillMosaic is compared, over many
 * rectangles and block sizes, with referenceMosaic, a direct per-cell transcription of the
 * definition. Further tests check a traced 10 x 7 case, clipping at the picture edges and a row
 * stride wider than the image.
 */
#include "pixora/mosaic.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "rect_printer.h"
#include "test_image.h"

namespace pixora {
namespace {

using test::TestImage;

struct SpanCase {
    int length;
    int block;
    std::vector<CellSpan> expected;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << "length" << c.length << "_block" << c.block; }

class MosaicSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(MosaicSpans, GivesFullCellsThenTheRemainder) {
    const SpanCase& c = GetParam();
    EXPECT_EQ(mosaicSpans(c.length, c.block), c.expected);
}

// For length 10 and block 4 the offsets are 0, 4 and 8, and the last cell takes 10 % 4 = 2 pixels,
// sampled at 8 + 2 / 2 = 9. A length of 65 with block 64 leaves a one-pixel cell sampled at 64.
// Zero or negative length and block 0 give no cells.
INSTANTIATE_TEST_SUITE_P(Table, MosaicSpans,
                         ::testing::Values(
                                 // w = 10, b = 4: columns 4, 4, 2 sampled at 2, 6 and 9.
                                 SpanCase{10, 4, {{0, 4, 2}, {4, 4, 6}, {8, 2, 9}}},
                                 // h = 7, b = 4: rows 4 and 3.
                                 SpanCase{7, 4, {{0, 4, 2}, {4, 3, 5}}}, SpanCase{8, 4, {{0, 4, 2}, {4, 4, 6}}},
                                 SpanCase{3, 4, {{0, 3, 1}}}, SpanCase{1, 2, {{0, 1, 0}}},
                                 SpanCase{65, 64, {{0, 64, 32}, {64, 1, 64}}},
                                 SpanCase{5, 2, {{0, 2, 1}, {2, 2, 3}, {4, 1, 4}}}, SpanCase{0, 4, {}},
                                 SpanCase{-3, 4, {}}, SpanCase{5, 0, {}}));

// The mosaic as the editor defines it: per cell, column by column, a 1 x 1
// sample stretched over the cell, written out literally from that definition
// and reading the untouched picture (every cell only reads its own pixels).
std::vector<std::uint32_t> referenceMosaic(const TestImage& original, int imageWidth, Rect r, int b) {
    // Starts from the whole original so that pixels outside the rectangle compare equal too.
    std::vector<std::uint32_t> out = original.pixels();
    int cw = b;
    for (int i = 0; i <= r.w - 1; i += b) {
        // Once i passes r.w - b only the remainder is left; with r.w = 10 and b = 4 that is i = 8
        // and cw = 2. cw stays changed, which only affects the last column, while ch restarts for
        // each column.
        if (i > r.w - b) cw = r.w % b;
        int ch = b;
        for (int j = 0; j <= r.h - 1; j += b) {
            if (j > r.h - b) ch = r.h % b;
            // The sample is the pixel at the cell's offset plus half its size in each direction,
            // read from the untouched original.
            const std::uint32_t colour = original.at(r.x + i + cw / 2, r.y + j + ch / 2);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    out[static_cast<std::size_t>(r.y + j + y) * imageWidth + r.x + i + x] = colour;
        }
    }
    return out;
}

class FillMosaic : public ::testing::TestWithParam<std::tuple<Rect, int>> {};

TEST_P(FillMosaic, MatchesTheCellDefinitionAndTouchesNothingElse) {
    const auto [rect, block] = GetParam();
    const int width = 150, height = 140;
    const TestImage original(width, height, 7);
    TestImage image = original;
    fillMosaic(image.view(), rect, block);
    EXPECT_EQ(image.pixels(), referenceMosaic(original, width, rect, block));
}

// Odd and single-pixel rectangles give narrow last cells. Block 40 has no fixed-size painter in
// fillMosaic and goes through its general loop, while the other sizes use the fixed-size ones.
INSTANTIATE_TEST_SUITE_P(OddSizesAndEveryListedBlock, FillMosaic,
                         ::testing::Combine(::testing::Values(Rect{0, 0, 150, 140}, Rect{3, 5, 10, 7},
                                                              Rect{1, 2, 129, 131}, Rect{17, 9, 1, 1},
                                                              Rect{20, 30, 65, 3}, Rect{7, 11, 63, 97}),
                                            ::testing::Values(2, 4, 8, 16, 24, 32, 40, 64)));

TEST(FillMosaicCells, TenBySevenWithFourGivesNarrowerAndLowerEdgeCells) {
    TestImage image(12, 9, 3);
    const TestImage original = image;
    fillMosaic(image.view(), Rect{1, 1, 10, 7}, 4);
    // Columns start at 1, 5, 9 (widths 4, 4, 2), rows at 1, 5 (heights 4, 3).
    const int colStart[] = {1, 5, 9}, colWidth[] = {4, 4, 2};
    const int rowStart[] = {1, 5}, rowHeight[] = {4, 3};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 2; ++r) {
            // For example, cell 2,1 is 2 wide and 3 high at 9,5, so its sample is the pixel at
            // 10,6.
            const std::uint32_t sample = original.at(colStart[c] + colWidth[c] / 2, rowStart[r] + rowHeight[r] / 2);
            for (int y = rowStart[r]; y < rowStart[r] + rowHeight[r]; ++y)
                for (int x = colStart[c]; x < colStart[c] + colWidth[c]; ++x)
                    ASSERT_EQ(image.at(x, y), sample) << "cell " << c << "," << r << " pixel " << x << "," << y;
        }
    }
    // The frame around the rectangle is untouched.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(image.at(x, 0), original.at(x, 0));
    for (int x = 0; x < 12; ++x) EXPECT_EQ(image.at(x, 8), original.at(x, 8));
    for (int y = 0; y < 9; ++y) EXPECT_EQ(image.at(11, y), original.at(11, y));
}

TEST(FillMosaicClipping, ARectangleReachingPastThePictureIsCutAtItsEdges) {
    const TestImage original(40, 30, 5);
    TestImage image = original;
    fillMosaic(image.view(), Rect{25, 20, 100, 100}, 8);
    // 25 + 100 and 20 + 100 are cut to the 40 x 30 picture's edges, leaving 15 x 10.
    EXPECT_EQ(image.pixels(), referenceMosaic(original, 40, Rect{25, 20, 15, 10}, 8));

    TestImage outside = original;
    // Both rectangles lie wholly outside the picture, so clipping leaves nothing to paint.
    fillMosaic(outside.view(), Rect{-5, -5, 4, 4}, 2);
    fillMosaic(outside.view(), Rect{40, 0, 10, 10}, 2);
    EXPECT_EQ(outside.pixels(), original.pixels());
}

TEST(FillMosaicStride, RespectsARowStrideWiderThanTheImage) {
    // A 6 x 4 view into a 10-pixel-wide buffer: the 4 extra pixels per row
    // must not change.
    std::vector<std::uint32_t> buffer(40);
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint32_t>(i);
    // The view is 6 pixels wide and 4 high, with a row stride of 10.
    ImageView view{buffer.data(), 6, 4, 10};
    fillMosaic(view, Rect{0, 0, 6, 4}, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 6; x < 10; ++x) EXPECT_EQ(buffer[y * 10 + x], static_cast<std::uint32_t>(y * 10 + x));
        // With block 2 each cell samples its offset plus 1, and every buffer value is its own
        // index. So pixel x,y must hold (y / 2 * 2 + 1) * 10 + x / 2 * 2 + 1; for 3,2 that is 30 +
        // 3 = 33.
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(view.at(x, y), static_cast<std::uint32_t>((y / 2 * 2 + 1) * 10 + x / 2 * 2 + 1));
    }
}

}  // namespace
}  // namespace pixora
