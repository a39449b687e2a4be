// The JPEG decoder on JPEGs written by libjpeg in the test: every colour
// kind and both codings, every EXIF orientation, and damaged, truncated,
// oversized and endless files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "jpeg_decoder.h"
#include "test_jpegs.h"

namespace pixora::picture {
namespace {

using namespace testing;

// Quality 100 without chroma subsampling: what comes back differs from what
// went in by rounding only.
constexpr int kJpegRounding = 6;

// One colour kind and coding per instance. The name becomes the test's suffix through the lambda
// in the instantiation.
struct KindCase {
    const char* name;
    Colours colours;
    bool progressive;
};

class DecodesEveryKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(DecodesEveryKind, ToItsTrueColours) {
    // 45 and 31 are no multiples of 8, so the last block row and column are partial.
    const Pixels source = AsymmetricPicture(45, 31);
    const std::vector<std::uint8_t> jpeg = MakeJpeg(source, JpegOptions{GetParam().colours, GetParam().progressive});
    JpegDecoder decoder(jpeg.data(), jpeg.size(), UseOrientation::FromExif);
    ASSERT_TRUE(decoder.readHeader()) << decoder.error();
    EXPECT_EQ(decoder.size().width, 45);
    EXPECT_EQ(decoder.size().height, 31);
    EXPECT_EQ(decoder.pictureBytes(), 45u * 31u * 4u);
    // Decode reads the file apart from this decoder. The comparison is against ExpectedColours,
    // because a CMYK or YCCK file holds other colours than the source.
    const Pixels decoded = Decode(jpeg);
    EXPECT_LE(LargestDifference(decoded, ExpectedColours(source, GetParam().colours)), kJpegRounding);
    // A clean file decodes without warnings.
    std::vector<std::uint32_t> target(45 * 31);
    // A stride equal to the width packs the rows with nothing between them.
    ASSERT_TRUE(decoder.decodeInto(target.data(), 45));
    EXPECT_EQ(decoder.report().warnings, 0);
    EXPECT_EQ(decoder.report().rowsDecoded, 31);
    // The fourth byte is set, as a DIB's unused byte may be read as alpha.
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; }));
}

// Greyscale and CMYK are also tried progressive. YCCK is tried baseline only.
INSTANTIATE_TEST_SUITE_P(
        Kinds, DecodesEveryKind,
        ::testing::Values(KindCase{"Baseline", Colours::Rgb, false}, KindCase{"Progressive", Colours::Rgb, true},
                          KindCase{"Greyscale", Colours::Grey, false},
                          KindCase{"ProgressiveGreyscale", Colours::Grey, true}, KindCase{"Cmyk", Colours::Cmyk, false},
                          KindCase{"Ycck", Colours::Ycck, false}, KindCase{"ProgressiveCmyk", Colours::Cmyk, true}),
        [](const ::testing::TestParamInfo<KindCase>& p) { return std::string(p.param.name); });

// The value written into the EXIF segment, and the byte order it is written in.
struct OrientationCase {
    int value;
    ExifOrder order;
};

class TurnsUpright : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(TurnsUpright, EveryExifOrientation) {
    const Pixels upright = AsymmetricPicture(40, 24);
    const Orientation o = OrientationFromExif(GetParam().value);
    // StoredFor lays the upright picture out as it must be stored for this orientation to bring it
    // back. For values 5 to 8 the stored picture is 24 x 40, yet the decode must come out 40 x 24.
    const Pixels stored = StoredFor(upright, o);
    JpegOptions options;
    options.exifOrientation = GetParam().value;
    options.exifOrder = GetParam().order;
    const std::vector<std::uint8_t> jpeg = MakeJpeg(stored, options);
    const Pixels shown = Decode(jpeg);
    EXPECT_EQ(shown.width, 40);
    EXPECT_EQ(shown.height, 24);
    EXPECT_LE(LargestDifference(shown, upright), kJpegRounding);
    // Without the orientation the stored picture comes out as stored.
    EXPECT_LE(LargestDifference(Decode(jpeg, false), stored), kJpegRounding);
}

// The values alternate between byte orders, and 6 is tried in both.
INSTANTIATE_TEST_SUITE_P(
        AllEight, TurnsUpright,
        ::testing::Values(OrientationCase{1, ExifOrder::LittleEndian}, OrientationCase{2, ExifOrder::BigEndian},
                          OrientationCase{3, ExifOrder::LittleEndian}, OrientationCase{4, ExifOrder::BigEndian},
                          OrientationCase{5, ExifOrder::LittleEndian}, OrientationCase{6, ExifOrder::BigEndian},
                          OrientationCase{7, ExifOrder::LittleEndian}, OrientationCase{8, ExifOrder::BigEndian},
                          OrientationCase{6, ExifOrder::LittleEndian}),
        [](const ::testing::TestParamInfo<OrientationCase>& p) {
            // Names such as Value6Motorola. Motorola is the big-endian MM order, Intel the
            // little-endian II order.
            return "Value" + std::to_string(p.param.value) +
                   (p.param.order == ExifOrder::BigEndian ? "Motorola" : "Intel");
        });

// Joins a progressive coding, CMYK conversion and a side-swapping turn in one decode.
TEST(JpegDecoder, ATurnedCmykProgressivePictureIsUprightInTrueColours) {
    const Pixels upright = AsymmetricPicture(33, 20);
    JpegOptions options{Colours::Cmyk, true};
    options.exifOrientation = 8;
    const Pixels shown = Decode(MakeJpeg(StoredFor(upright, Orientation::TurnedRight), options));
    // The halves of the CMYK picture lie along the stored width, which is
    // upright height now: compare against the expected colours turned too.
    const Pixels expectedStored = ExpectedColours(StoredFor(upright, Orientation::TurnedRight), Colours::Cmyk);
    // Builds the 33 x 20 upright expectation from the 20 x 33 stored one. Each pixel is moved with
    // UprightPosition, the mapping the decoder must follow.
    Pixels expected{33, 20, std::vector<std::uint32_t>(33 * 20)};
    for (int y = 0; y < expectedStored.height; ++y)
        for (int x = 0; x < expectedStored.width; ++x) {
            const Point p = UprightPosition(Point{x, y}, Size{expectedStored.width, expectedStored.height},
                                            Orientation::TurnedRight);
            expected.at(p.x, p.y) = expectedStored.at(x, y);
        }
    EXPECT_LE(LargestDifference(shown, expected), kJpegRounding);
}

// The orientation must still be found when another APP segment comes before the EXIF one.
TEST(JpegDecoder, AnXmpSegmentBeforeTheExifOneDoesNotHideTheOrientation) {
    const Pixels upright = AsymmetricPicture(20, 12);
    JpegOptions options;
    options.exifOrientation = 6;
    options.xmpFirst = true;
    EXPECT_LE(LargestDifference(Decode(MakeJpeg(StoredFor(upright, Orientation::TurnedLeft), options)), upright),
              kJpegRounding);
}

TEST(JpegDecoder, AFileCutInsideItsScanIsFilledInWithWarnings) {
    const Pixels source = AsymmetricPicture(64, 64);
    for (bool progressive : {false, true}) {
        const std::vector<std::uint8_t> whole = MakeJpeg(source, JpegOptions{Colours::Rgb, progressive});
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
        JpegDecoder decoder(cut.data(), cut.size(), UseOrientation::FromExif);
        ASSERT_TRUE(decoder.readHeader());
        Pixels decoded{64, 64, std::vector<std::uint32_t>(64 * 64)};
        // The decode still succeeds because libjpeg fills in what is missing and warns.
        // rowsDecoded is therefore the full 64.
        ASSERT_TRUE(decoder.decodeInto(decoded.bgrx.data(), 64)) << decoder.error();
        EXPECT_GT(decoder.report().warnings, 0);
        EXPECT_EQ(decoder.report().rowsDecoded, 64);
        if (!progressive) {
            // The rows before the cut are the picture's own.
            for (auto& p : decoded.bgrx) p &= 0x00FFFFFF;
            // Only the first 16 rows are compared, and only for baseline. A progressive file's
            // later scans refine every row, so a cut there can change them all.
            EXPECT_LE(LargestDifferenceInRows(decoded, source, 16), kJpegRounding);
        }
    }
}

TEST(JpegDecoder, EveryCutInsideTheHeadersIsRefusedWithoutReadingPastTheEnd) {
    const std::vector<std::uint8_t> whole = MakeJpeg(AsymmetricPicture(16, 16), JpegOptions{});
    // The first scan starts after the SOS marker.
    std::size_t scan = 0;
    // Finds the first FF DA pair, where the first scan starts.
    for (std::size_t i = 0; i + 1 < whole.size(); ++i)
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA) {
            scan = i;
            break;
        }
    ASSERT_GT(scan, 0u);
    // Every prefix from empty up to the SOS marker. Each is an exactly sized copy, so a read past
    // its end is caught.
    for (std::size_t n = 0; n <= scan; ++n) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        JpegDecoder decoder(cut.data(), cut.size(), UseOrientation::FromExif);
        EXPECT_FALSE(decoder.readHeader()) << n;
        EXPECT_FALSE(decoder.error().empty()) << n;
    }
}

TEST(JpegDecoder, BytesThatAreNoJpegAreRefused) {
    const std::string text = "this is no picture at all";
    JpegDecoder decoder(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), UseOrientation::FromExif);
    EXPECT_FALSE(decoder.readHeader());
    std::uint32_t pixel = 0;
    // A decode after a failed readHeader must fail too.
    EXPECT_FALSE(decoder.decodeInto(&pixel, 1));
    // A null pointer with a zero size is refused as well.
    JpegDecoder empty(nullptr, 0, UseOrientation::FromExif);
    EXPECT_FALSE(empty.readHeader());
}

// The declared size is known, and reported, before any pixel memory exists.
TEST(JpegDecoder, AnOversizedDeclarationIsReportedFromTheHeaderAlone) {
    for (bool progressive : {false, true}) {
        std::vector<std::uint8_t> jpeg = MakeJpeg(AsymmetricPicture(16, 16), JpegOptions{Colours::Rgb, progressive});
        // SOF0 or SOF2: FF C0/C2, length, precision, then height and width.
        std::size_t sof = 0;
        // The search starts past the 2-byte SOI marker.
        for (std::size_t i = 2; i + 1 < jpeg.size() && !sof; ++i)
            if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) sof = i;
        ASSERT_GT(sof, 0u);
        // After the 2-byte marker, the 2-byte length and the precision byte, the height takes 2
        // bytes and the width the next 2. Writing FD E8 FD E8 sets both to 65000.
        const std::size_t at = sof + 5;
        for (int i = 0; i < 4; ++i) jpeg[at + i] = (i % 2 == 0) ? 0xFD : 0xE8;  // 65000 = 0xFDE8
        JpegDecoder decoder(jpeg.data(), jpeg.size(), UseOrientation::FromExif);
        // The header is accepted although the data could not fill such a picture, because nothing
        // large is allocated yet.
        ASSERT_TRUE(decoder.readHeader()) << decoder.error();
        EXPECT_EQ(decoder.size().width, 65000);
        EXPECT_EQ(decoder.size().height, 65000);
        // 65000 x 65000 x 4 is 16,900,000,000 bytes, well beyond 32 bits.
        EXPECT_EQ(decoder.pictureBytes(), 65000ull * 65000ull * 4ull);
        // A progressive JPEG's coefficients are a second picture's worth.
        if (progressive)
            EXPECT_GT(decoder.decoderMemory(), 65000ull * 65000ull * 3ull * 128ull / 64ull);
        else
            EXPECT_LT(decoder.decoderMemory(), 64ull << 20);
    }
}

TEST(JpegDecoder, AJpegOfEndlesslyManyScansIsRefused) {
    // The option makes the encoder write a file with a great many scans, which the decoder must
    // stop on.
    const std::vector<std::uint8_t> jpeg = MakeJpeg(AsymmetricPicture(16, 16), [] {
        JpegOptions o;
        o.manyScans = true;
        return o;
    }());
    JpegDecoder decoder(jpeg.data(), jpeg.size(), UseOrientation::FromExif);
    ASSERT_TRUE(decoder.readHeader());
    std::vector<std::uint32_t> target(16 * 16);
    EXPECT_FALSE(decoder.decodeInto(target.data(), 16));
    // Only the word "scans" in the message is relied on.
    EXPECT_NE(decoder.error().find("scans"), std::string::npos) << decoder.error();
}

TEST(JpegDecoder, DecodesIntoATargetWithAWiderStride) {
    const Pixels source = AsymmetricPicture(21, 9);
    const std::vector<std::uint8_t> jpeg = MakeJpeg(source, JpegOptions{});
    // Orientation 1 keeps the rows, 3 reverses them and 6 swaps the sides.
    for (int orientation : {1, 3, 6}) {
        JpegOptions options;
        options.exifOrientation = orientation;
        const std::vector<std::uint8_t> turned = MakeJpeg(StoredFor(source, OrientationFromExif(orientation)), options);
        JpegDecoder decoder(turned.data(), turned.size(), UseOrientation::FromExif);
        ASSERT_TRUE(decoder.readHeader());
        const int stride = 30;
        // Every pixel starts as 0x12345678 so that a write into the 9 gap pixels after each row
        // would show.
        std::vector<std::uint32_t> target(static_cast<std::size_t>(stride) * 9, 0x12345678);
        ASSERT_TRUE(decoder.decodeInto(target.data(), stride));
        Pixels shown{21, 9, {}};
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 21; ++x)
                shown.bgrx.push_back(target[static_cast<std::size_t>(y) * stride + x] & 0xFFFFFF);
            // Nothing is written between the rows.
            for (int x = 21; x < stride; ++x) EXPECT_EQ(target[static_cast<std::size_t>(y) * stride + x], 0x12345678u);
        }
        EXPECT_LE(LargestDifference(shown, source), kJpegRounding) << orientation;
    }
}

}  // namespace
}  // namespace pixora::picture
