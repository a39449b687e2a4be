// The direct fill of the mosaic into the view's DIB section against the
// mosaic's GDI definition, one 1 x 1 to cw x ch StretchBlt per cell, on odd
// sizes and every listed block size; and mosaic and restore through the
// document, whose kept area is a DIB section as well.
#include <gtest/gtest.h>

#include <windows.h>

#include <tuple>

#include "document.h"
#include "pixora/mosaic.h"
#include "test_pictures.h"

namespace pixora::win {
namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 140;

DibImage patternImage(std::uint32_t seed) {
    DibImage image(kWidth, kHeight, RGB(0, 0, 0));
    const gui::TestPicture pattern = gui::patternPicture(kWidth, kHeight, seed);
    const ImageView view = image.pixels();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) view.at(x, y) = pattern.at(x, y);
    return image;
}

// The mosaic exactly as defined for GDI: column by column, per cell a
// StretchBlt of its sample pixel over the cell, in the view's own DC.
void stretchBltMosaic(HDC dc, int x0, int y0, int w, int h, int b) {
    int cw = b;
    for (int i = 0; i <= w - 1; i += b) {
        if (i > w - b) cw = w % b;
        int ch = b;
        for (int j = 0; j <= h - 1; j += b) {
            if (j > h - b) ch = h % b;
            ::StretchBlt(dc, x0 + i, y0 + j, cw, ch, dc, x0 + i + cw / 2, y0 + j + ch / 2, 1, 1, SRCCOPY);
        }
    }
    ::GdiFlush();
}

class DirectFillAgainstStretchBlt : public ::testing::TestWithParam<std::tuple<Rect, int>> {};

TEST_P(DirectFillAgainstStretchBlt, GivesIdenticalPixels) {
    const auto [r, block] = GetParam();
    const DibImage byGdi = patternImage(3);
    const DibImage direct = patternImage(3);
    stretchBltMosaic(byGdi.dc(), r.x, r.y, r.w, r.h, block);
    fillMosaic(direct.pixels(), r, block);

    const ImageView a = byGdi.pixels(), b = direct.pixels();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF) && differing++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y;
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(OddSizesAndEveryListedBlock, DirectFillAgainstStretchBlt,
                         ::testing::Combine(::testing::Values(Rect{0, 0, kWidth, kHeight}, Rect{3, 5, 10, 7},
                                                              Rect{1, 2, 129, 131}, Rect{17, 9, 1, 1},
                                                              Rect{20, 30, 65, 3}, Rect{7, 11, 63, 97},
                                                              Rect{40, 41, 109, 99}),
                                            ::testing::Values(2, 4, 8, 16, 24, 32, 64)));

TEST(DocumentMosaic, RestoreGivesBackTheExactPixelsFromTheKeptArea) {
    Document document(kWidth, kHeight);
    document.takePlainPicture(patternImage(8), L"pattern.bmp");
    const DibImage original = patternImage(8);
    EditorState& state = document.state();
    state.selection = Selection{12, 13, 77, 55, false};

    EXPECT_EQ(document.runMosaicCommand(L"8"), MosaicOutcome::Covered);
    ASSERT_NE(document.keptArea().held(), nullptr);
    ASSERT_EQ(document.keptArea().held()->width(), 77);
    ASSERT_EQ(document.keptArea().held()->height(), 55);
    EXPECT_NE(document.view().pixels().at(13, 14), original.pixels().at(13, 14));

    document.restoreArea();
    const ImageView now = document.view().pixels(), before = original.pixels();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(now.at(x, y), before.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace pixora::win
