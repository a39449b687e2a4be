#include "decode_buffers.h"

#include <gtest/gtest.h>

namespace pixora::picture {
namespace {

constexpr int kBandRows = 64;

// Sizes a file can claim that wrapped in 32-bit arithmetic, beside ones
// that fit exactly at the limits.
TEST(DecodeBuffers, RefusesWhatDoesNotFitAndCountsWhatDoes) {
    const struct {
        int width, height;
        Orientation orientation;
        bool fits;
        std::uint64_t pictureBytes, bandBytes;
    } cases[] = {
            // The band of a turned picture is the wide side times 64 rows.
            {67'108'865, 1, Orientation::TurnedLeft, false, 0, 0},
            {67'108'864, 1, Orientation::TurnedRight, false, 0, 0},
            {33'554'432, 1, Orientation::Transposed, false, 0, 0},
            {8'388'608, 1, Orientation::UpsideDown, false, 0, 0},
            // One byte of band less than 2 GiB.
            {8'388'607, 1, Orientation::TurnedLeft, true, 33'554'428, 2'147'483'392},
            // Upright the same pictures need no band.
            {67'108'865, 1, Orientation::Upright, true, 268'435'460, 0},
            {4000, 3000, Orientation::TurnedLeft, true, 48'000'000, 1'024'000},
            {4000, 3000, Orientation::Upright, true, 48'000'000, 0},
            // The picture itself at and beyond the limit.
            {65'535, 8'191, Orientation::Upright, true, 2'147'188'740, 0},
            {65'536, 8'192, Orientation::Upright, false, 0, 0},
            {536'870'912, 1, Orientation::Upright, false, 0, 0},
            {2'147'483'647, 2'147'483'647, Orientation::Upright, false, 0, 0},
            {0, 10, Orientation::Upright, false, 0, 0},
            {10, -1, Orientation::Upright, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " orientation " << int(c.orientation));
        const auto buffers = DecodeBuffersFor(Size{c.width, c.height}, c.orientation, kBandRows);
        ASSERT_EQ(buffers.has_value(), c.fits);
        if (!buffers) continue;
        EXPECT_EQ(buffers->pictureBytes, c.pictureBytes);
        EXPECT_EQ(buffers->bandBytes, c.bandBytes);
        EXPECT_EQ(buffers->storedStride, std::uint64_t(c.width) * 4u);
        EXPECT_EQ(buffers->total(), c.pictureBytes + c.bandBytes);
    }
}

}  // namespace
}  // namespace pixora::picture
