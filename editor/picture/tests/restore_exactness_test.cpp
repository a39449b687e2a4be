// Restore gives back exactly the pixels that were covered, whether the kept
// area is the opened JPEG's bytes (decoded again) or the pixels deflated:
// one table of pictures, rectangles and command sequences.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "jpeg_kept_pixels.h"
#include "pixora/editor_state.h"
#include "test_jpegs.h"

namespace pixora::picture {
namespace {

using namespace testing;

enum class Kept { JpegBytes, Deflated };

struct RestoreCase {
    const char* name;
    JpegOptions jpeg;
    Kept kept;
    std::vector<Rect> mosaics;  // covered one after the other, then Restore
};

JpegOptions Phone(int orientation, bool progressive = false, Colours colours = Colours::Rgb) {
    JpegOptions o;
    o.colours = colours;
    o.progressive = progressive;
    o.quality = 80;
    o.chromaAcross = 2;
    o.chromaDown = 2;
    o.exifOrientation = orientation;
    return o;
}

std::vector<std::uint32_t> Decoded(const std::vector<std::uint8_t>& jpeg, int& width, int& height) {
    JpegDecoder decoder(jpeg.data(), jpeg.size(), UseOrientation::FromExif);
    if (!decoder.readHeader()) return {};
    width = decoder.size().width;
    height = decoder.size().height;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (!decoder.decodeInto(pixels.data(), width)) return {};
    return pixels;
}

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class RestoreExactness : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreExactness, GivesBackTheCoveredPixels) {
    const RestoreCase& c = GetParam();
    Pixels source = AsymmetricPicture(61, 43);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) source.at(x, y) ^= static_cast<std::uint32_t>((x * 31 + y * 17) & 0x1F1F1F);
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(MakeJpeg(source, c.jpeg));
    int width = 0, height = 0;
    std::vector<std::uint32_t> view = Decoded(*bytes, width, height);
    ASSERT_FALSE(view.empty());
    if (c.kept == Kept::Deflated) {
        // Pixels no file holds: every byte, the fourth too, differs.
        for (std::size_t i = 0; i < view.size(); ++i) view[i] ^= static_cast<std::uint32_t>(i * 2654435761u);
    }
    const std::vector<std::uint32_t> untouched = view;
    const ImageView image{view.data(), width, height, width};

    EditorState state;
    KeptArea kept;
    if (c.kept == Kept::JpegBytes) kept.setUntouchedPicture(std::make_shared<JpegPicture>(bytes, UseOrientation::FromExif));
    for (const Rect& r : c.mosaics) {
        state.selection = Selection{r.x, r.y, r.w, r.h, false};
        ASSERT_EQ(applyMosaic(state, image, kept, 4), MosaicOutcome::Covered);
        ASSERT_NE(view, untouched) << "the mosaic covered nothing";
    }
    restoreArea(state, image, kept);
    EXPECT_EQ(view, untouched);
}

std::vector<RestoreCase> Cases() {
    std::vector<RestoreCase> cases;
    for (int o = 1; o <= 8; ++o) {
        const bool swaps = o >= 5;
        const int w = swaps ? 43 : 61, h = swaps ? 61 : 43;
        // A rectangle off the blocks, then one at each corner (a second
        // mosaic first puts the previous area back), and one edge to edge.
        cases.push_back({"Orientation", Phone(o), Kept::JpegBytes,
                         {{5, 3, 19, 13}, {0, 0, 9, 7}, {w - 11, 0, 11, 5}, {0, h - 6, 7, 6}, {w - 17, h - 16, 17, 16},
                          {0, 9, w, 10}}});
    }
    cases.push_back({"Whole", Phone(6), Kept::JpegBytes, {{0, 0, 43, 61}}});
    cases.push_back({"SameSelectionTwice", Phone(3), Kept::JpegBytes, {{7, 9, 33, 21}, {7, 9, 33, 21}}});
    cases.push_back({"Overlapping", Phone(1), Kept::JpegBytes, {{7, 9, 33, 21}, {20, 15, 30, 25}}});
    cases.push_back({"Progressive", Phone(6, true), Kept::JpegBytes, {{3, 17, 31, 29}}});
    cases.push_back({"Greyscale", Phone(8, false, Colours::Grey), Kept::JpegBytes, {{16, 16, 16, 16}}});
    cases.push_back({"ProgressiveGreyscale", Phone(1, true, Colours::Grey), Kept::JpegBytes, {{1, 1, 59, 41}}});
    cases.push_back({"DeflatedOnce", Phone(1), Kept::Deflated, {{5, 3, 19, 13}}});
    cases.push_back({"DeflatedWhole", Phone(1), Kept::Deflated, {{0, 0, 61, 43}}});
    cases.push_back({"DeflatedSameSelectionTwice", Phone(1), Kept::Deflated, {{7, 9, 33, 21}, {7, 9, 33, 21}}});
    // The second area reaches into the first, still covered one: its
    // pixels there come from those kept for the first.
    cases.push_back({"DeflatedOverlapping", Phone(1), Kept::Deflated, {{7, 9, 33, 21}, {20, 15, 30, 25}, {0, 0, 25, 20}}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreExactness, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RestoreCase>& p) {
                             return std::string(p.param.name) + std::to_string(p.index);
                         });

// Pixels read back in bands, top to bottom and again from an earlier row,
// are those kept.
TEST(DeflatedPixels, ReadBackInAnyBands) {
    std::vector<std::uint32_t> pixels(70 * 50);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2246822519u);
    const ImageView view{pixels.data(), 70, 50, 70};
    const std::unique_ptr<KeptPixels> kept = CompressPixels(view, Rect{3, 4, 60, 40});
    std::vector<std::uint32_t> band(60 * 7);
    for (int first : {0, 7, 14, 35, 7, 33}) {
        const int count = std::min(7, 40 - first);
        kept->readRows(first, count, ImageView{band.data(), 60, count, 60});
        for (int y = 0; y < count; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(band[static_cast<std::size_t>(y) * 60 + x], view.at(3 + x, 4 + first + y)) << first;
    }
}

// The same for an area kept as JPEG bytes, streamed where the rows run
// forward (orientations 1 and 2) and decoded afresh per band otherwise.
TEST(JpegKeptPixels, ReadBackInAnyBands) {
    for (int orientation : {1, 2, 3, 6}) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(MakeJpeg(AsymmetricPicture(61, 43), Phone(orientation)));
        int width = 0, height = 0;
        const std::vector<std::uint32_t> whole = Decoded(*bytes, width, height);
        const Rect area{3, 4, width - 9, height - 7};
        const std::unique_ptr<KeptPixels> kept = KeepJpegArea(bytes, UseOrientation::FromExif, area);
        EXPECT_EQ(kept->readsForward(), orientation <= 2);
        std::vector<std::uint32_t> band(static_cast<std::size_t>(area.w) * 7);
        for (int first : {0, 7, 14, 21, 7, 14, 28}) {
            const int count = std::min(7, area.h - first);
            kept->readRows(first, count, ImageView{band.data(), area.w, count, area.w});
            for (int y = 0; y < count; ++y)
                for (int x = 0; x < area.w; ++x)
                    ASSERT_EQ(band[static_cast<std::size_t>(y) * area.w + x],
                              whole[static_cast<std::size_t>(area.y + first + y) * width + area.x + x])
                            << "orientation " << orientation << ", band at " << first;
        }
    }
}

}  // namespace
}  // namespace pixora::picture
