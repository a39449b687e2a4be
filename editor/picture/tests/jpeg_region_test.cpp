// Decoding a rectangle of a JPEG gives bit for bit the pixels a whole decode
// shows there: the editor keeps a JPEG's bytes instead of the untouched
// pixels of a covered area and decodes the area again for Restore and Save.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "jpeg_decoder.h"
#include "test_jpegs.h"

namespace pixora::picture {
namespace {

using namespace testing;

struct RegionCase {
    const char* name;
    JpegOptions options;
    // The rectangle, in upright pixels of the 53 x 37 picture (37 x 53 when
    // the orientation swaps the sides).
    int x, y, width, height;
};

JpegOptions Options(Colours colours, bool progressive, int across, int down, int orientation = 0) {
    JpegOptions o;
    o.colours = colours;
    o.progressive = progressive;
    o.quality = 75;
    o.chromaAcross = across;
    o.chromaDown = down;
    o.exifOrientation = orientation;
    return o;
}

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

class RegionDecode : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionDecode, IsTheWholeDecodeThere) {
    const RegionCase& c = GetParam();
    // Sizes that are no multiple of any block, and a rough picture whose
    // colour smoothing differs from pixel to pixel.
    Pixels source = AsymmetricPicture(53, 37);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) source.at(x, y) ^= static_cast<std::uint32_t>((x * 7919 + y * 104729) & 0x3F3F3F);
    const std::vector<std::uint8_t> jpeg = MakeJpeg(source, c.options);
    const Pixels whole = Decode(jpeg);
    ASSERT_FALSE(whole.bgrx.empty());

    JpegDecoder decoder(jpeg.data(), jpeg.size(), UseOrientation::FromExif);
    ASSERT_TRUE(decoder.readHeader()) << decoder.error();
    // Framed by a border that must stay untouched.
    const int stride = c.width + 2;
    std::vector<std::uint32_t> target(static_cast<std::size_t>(stride) * (c.height + 2), 0xA5A5A5A5u);
    ASSERT_TRUE(decoder.decodeRegionInto(c.x, c.y, c.width, c.height, target.data() + stride + 1, stride))
            << decoder.error();
    int wrong = 0;
    for (int y = -1; y <= c.height; ++y) {
        for (int x = -1; x <= c.width; ++x) {
            const std::uint32_t got = target[static_cast<std::size_t>(y + 1) * stride + x + 1];
            const bool inside = x >= 0 && y >= 0 && x < c.width && y < c.height;
            const std::uint32_t want = inside ? whole.at(c.x + x, c.y + y) : 0xA5A5A5A5u;
            if ((inside ? got & 0x00FFFFFFu : got) != want) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ from the whole decode or outside the rectangle";
}

std::vector<RegionCase> Cases() {
    std::vector<RegionCase> cases;
    // Every orientation, 4:2:0, a rectangle away from every block edge.
    for (int o = 1; o <= 8; ++o) {
        const bool swaps = o >= 5;
        cases.push_back({"Orientation", Options(Colours::Rgb, false, 2, 2, o), 13, 9, swaps ? 11 : 21, swaps ? 25 : 15});
    }
    const JpegOptions phone = Options(Colours::Rgb, false, 2, 2, 6);
    cases.push_back({"TopLeftCorner", phone, 0, 0, 17, 19});
    cases.push_back({"BottomRightCorner", phone, 20, 40, 17, 13});
    cases.push_back({"TopRightCorner", phone, 30, 0, 7, 5});
    cases.push_back({"BottomLeftCorner", phone, 0, 51, 9, 2});
    cases.push_back({"LeftEdge", phone, 0, 17, 1, 20});
    cases.push_back({"RightEdge", phone, 36, 3, 1, 47});
    cases.push_back({"Whole", phone, 0, 0, 37, 53});
    cases.push_back({"OnePixel", phone, 18, 26, 1, 1});
    // Starting and ending on block edges, where cropping alone would smooth
    // the colour against the crop's edge instead of the neighbouring block.
    cases.push_back({"OnBlockEdges", Options(Colours::Rgb, false, 2, 2), 16, 16, 16, 16});
    cases.push_back({"OnBlockEdgesTurned", Options(Colours::Rgb, false, 2, 2, 6), 5, 16, 16, 32});
    cases.push_back({"Upright420Edges", Options(Colours::Rgb, false, 2, 2), 1, 0, 52, 37});
    cases.push_back({"Upright420Bottom", Options(Colours::Rgb, false, 2, 2, 3), 0, 31, 53, 6});
    cases.push_back({"Chroma422", Options(Colours::Rgb, false, 2, 1, 8), 5, 33, 30, 19});
    cases.push_back({"Chroma444", Options(Colours::Rgb, false, 1, 1, 2), 3, 3, 40, 30});
    cases.push_back({"Progressive", Options(Colours::Rgb, true, 2, 2, 6), 7, 19, 23, 29});
    cases.push_back({"ProgressiveUpright", Options(Colours::Rgb, true, 2, 2), 17, 16, 35, 21});
    cases.push_back({"Greyscale", Options(Colours::Grey, false, 1, 1, 5), 2, 21, 30, 31});
    cases.push_back({"ProgressiveGreyscale", Options(Colours::Grey, true, 1, 1, 7), 11, 1, 20, 50});
    cases.push_back({"Cmyk", Options(Colours::Cmyk, false, 1, 1, 4), 10, 20, 40, 17});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionDecode, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RegionCase>& p) {
                             return std::string(p.param.name) + std::to_string(p.index);
                         });

TEST(RegionDecodeRefuses, ARectangleOutsideThePicture) {
    const std::vector<std::uint8_t> jpeg = MakeJpeg(AsymmetricPicture(20, 10), JpegOptions{});
    std::vector<std::uint32_t> target(400);
    JpegDecoder decoder(jpeg.data(), jpeg.size(), UseOrientation::FromExif);
    ASSERT_TRUE(decoder.readHeader());
    EXPECT_FALSE(decoder.decodeRegionInto(15, 0, 6, 2, target.data(), 6));
    EXPECT_FALSE(decoder.decodeRegionInto(0, -1, 2, 2, target.data(), 2));
}

}  // namespace
}  // namespace pixora::picture
