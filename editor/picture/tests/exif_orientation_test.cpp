// Reading the orientation from EXIF data: both byte orders, every value,
// and damaged or foreign segments that must read as upright without
// reading outside the segment (the sanitizers watch).
#include <gtest/gtest.h>

#include <vector>

#include "exif_orientation.h"
#include "test_jpegs.h"

namespace pixora::picture {
namespace {

using testing::ExifOrder;
using testing::ExifSegment;

Orientation read(const std::vector<std::uint8_t>& s) { return ExifOrientation(s.data(), s.size()); }

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders) {
    for (ExifOrder order : {ExifOrder::LittleEndian, ExifOrder::BigEndian})
        for (int v = 1; v <= 8; ++v)
            EXPECT_EQ(static_cast<int>(read(ExifSegment(v, order))), v)
                << v << (order == ExifOrder::BigEndian ? " MM" : " II");
}

TEST(ExifOrientation, OutOfRangeValuesReadAsUpright) {
    for (int v : {0, 9, 0x0100, 0xFFFF}) EXPECT_EQ(read(ExifSegment(v, ExifOrder::BigEndian)), Orientation::Upright) << v;
}

TEST(ExifOrientation, EveryCutOfTheSegmentReadsAsUprightOrTheValue) {
    const std::vector<std::uint8_t> whole = ExifSegment(6, ExifOrder::LittleEndian);
    // The orientation's value field ends 6 bytes before the segment does.
    const std::size_t complete = whole.size() - 6;
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // An exactly sized copy, so that a read past the end is caught.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(read(cut), n >= complete ? Orientation::TurnedLeft : Orientation::Upright) << n;
    }
}

TEST(ExifOrientation, ForeignAndDamagedSegmentsReadAsUpright) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    auto damaged = [&](const char* what, std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> s = ExifSegment(3, ExifOrder::LittleEndian);
        s.at(at) = value;
        cases.push_back({what, s});
    };
    damaged("not Exif", 0, 'e');
    damaged("unknown byte order", 6, 'X');
    damaged("bad TIFF magic", 8, 43);
    damaged("directory far outside", 13, 0x7F);
    damaged("orientation of type LONG", 6 + 8 + 2 + 12 + 2, 4);
    damaged("orientation with two values", 6 + 8 + 2 + 12 + 4, 2);
    cases.push_back({"XMP segment", std::vector<std::uint8_t>{'h', 't', 't', 'p', ':', '/', '/'}});
    cases.push_back({"empty", {}});
    for (const Case& c : cases) EXPECT_EQ(read(c.bytes), Orientation::Upright) << c.what;
    EXPECT_EQ(ExifOrientation(nullptr, 20), Orientation::Upright);
}

}  // namespace
}  // namespace pixora::picture
