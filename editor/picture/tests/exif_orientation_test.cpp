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

// Reads over exactly the vector's bytes, so nothing beyond the segment belongs to the buffer.
Orientation read(const std::vector<std::uint8_t>& s) { return ExifOrientation(s.data(), s.size()); }

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders) {
    // The cast to int makes a failure print the number, not an enumerator.
    for (ExifOrder order : {ExifOrder::LittleEndian, ExifOrder::BigEndian})
        for (int v = 1; v <= 8; ++v)
            EXPECT_EQ(static_cast<int>(read(ExifSegment(v, order))), v)
                    << v << (order == ExifOrder::BigEndian ? " MM" : " II");
}

TEST(ExifOrientation, OutOfRangeValuesReadAsUpright) {
    // 0x0100 and 0xFFFF fit a 16-bit value yet lie outside 1 to 8, so both bytes of the field must
    // be taken into account.
    for (int v : {0, 9, 0x0100, 0xFFFF})
        EXPECT_EQ(read(ExifSegment(v, ExifOrder::BigEndian)), Orientation::Upright) << v;
}

TEST(ExifOrientation, EveryCutOfTheSegmentReadsAsUprightOrTheValue) {
    const std::vector<std::uint8_t> whole = ExifSegment(6, ExifOrder::LittleEndian);
    // The orientation's value field ends 6 bytes before the segment does.
    const std::size_t complete = whole.size() - 6;
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // An exactly sized copy, so that a read past the end is caught.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        // The loop stops one short of the whole segment. Each cut shorter than the value field's
        // end must give Upright, and each longer one the stored 6.
        EXPECT_EQ(read(cut), n >= complete ? Orientation::TurnedLeft : Orientation::Upright) << n;
    }
}

TEST(ExifOrientation, ForeignAndDamagedSegmentsReadAsUpright) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Copies a valid segment holding 3 and overwrites one byte. at() throws for an offset outside
    // the segment rather than writing past it.
    auto damaged = [&](const char* what, std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> s = ExifSegment(3, ExifOrder::LittleEndian);
        s.at(at) = value;
        cases.push_back({what, s});
    };
    damaged("not Exif", 0, 'e');
    // Offset 0 is the Exif header's first byte, 6 the first byte-order byte after that 6-byte
    // header, and 8 the start of the TIFF magic. Offset 13 is the top byte of the little-endian
    // directory offset, so 0x7F sends the directory far past the end.
    damaged("unknown byte order", 6, 'X');
    damaged("bad TIFF magic", 8, 43);
    damaged("directory far outside", 13, 0x7F);
    // Six header bytes, the 8-byte TIFF header, the 2-byte entry count and one 12-byte entry reach
    // the orientation entry. Its type field follows the 2-byte tag, and its count field sits 4
    // bytes in.
    damaged("orientation of type LONG", 6 + 8 + 2 + 12 + 2, 4);
    damaged("orientation with two values", 6 + 8 + 2 + 12 + 4, 2);
    // A segment without the Exif header, as an XMP segment sharing the marker would be.
    cases.push_back({"XMP segment", std::vector<std::uint8_t>{'h', 't', 't', 'p', ':', '/', '/'}});
    cases.push_back({"empty", {}});
    for (const Case& c : cases) EXPECT_EQ(read(c.bytes), Orientation::Upright) << c.what;
    // A null pointer with a nonzero size must not be read at all.
    EXPECT_EQ(ExifOrientation(nullptr, 20), Orientation::Upright);
}

}  // namespace
}  // namespace pixora::picture

namespace pixora::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The TIFF data of an EXIF segment, without its "Exif" header.
Bytes tiffData(int value, testing::ExifOrder order) {
    // ExifSegment starts with a 6-byte Exif header. Without it the bytes are the bare TIFF data
    // that PNG eXIf and WebP EXIF chunks carry.
    const Bytes segment = testing::ExifSegment(value, order);
    return Bytes(segment.begin() + 6, segment.end());
}

void append(Bytes& to, const Bytes& what) { to.insert(to.end(), what.begin(), what.end()); }
// Always takes four characters, the length of every chunk type and RIFF tag passed in here.
void appendText(Bytes& to, const char* text) { to.insert(to.end(), text, text + 4); }
void appendBig32(Bytes& to, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) to.push_back(static_cast<std::uint8_t>(v >> shift));
}
void appendLittle32(Bytes& to, std::uint32_t v) {
    for (int shift : {0, 8, 16, 24}) to.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG's chunk layout (the decoder's CRCs do not matter to the orientation).
Bytes png(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    // The 8-byte PNG signature comes first. Each chunk is then a big-endian length, its type, its
    // data and a CRC written as zero.
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const auto& [type, data] : chunks) {
        appendBig32(file, static_cast<std::uint32_t>(data.size()));
        appendText(file, type);
        append(file, data);
        appendBig32(file, 0);
    }
    return file;
}

// The RIFF size counts everything after itself. Chunk sizes are little-endian and exclude the pad
// byte that evens out an odd-sized chunk.
Bytes webp(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body;
    appendText(body, "WEBP");
    for (const auto& [type, data] : chunks) {
        appendText(body, type);
        appendLittle32(body, static_cast<std::uint32_t>(data.size()));
        append(body, data);
        if (data.size() % 2) body.push_back(0);
    }
    Bytes file;
    appendText(file, "RIFF");
    appendLittle32(file, static_cast<std::uint32_t>(body.size()));
    append(file, body);
    return file;
}

Orientation fileOrientation(const Bytes& b) { return FileOrientation(b.data(), b.size()); }

TEST(FileOrientation, ReadsTiffFilesAndTheExifBlocksOfPngAndWebp) {
    const Bytes header(13, 7);  // an IHDR-sized chunk before the EXIF one
    const Bytes odd(3, 1);      // a WebP chunk that needs padding
    for (testing::ExifOrder order : {testing::ExifOrder::LittleEndian, testing::ExifOrder::BigEndian}) {
        for (int v = 1; v <= 8; ++v) {
            const Bytes tiff = tiffData(v, order);
            const Bytes withHeader = testing::ExifSegment(v, order);
            EXPECT_EQ(static_cast<int>(fileOrientation(tiff)), v) << "TIFF " << v;
            // The same TIFF data read three ways: as a plain TIFF file, in a PNG eXIf chunk
            // followed by IEND, and in a PNG eXIf chunk that keeps the Exif header, with no IEND.
            EXPECT_EQ(static_cast<int>(fileOrientation(png({{"IHDR", header}, {"eXIf", tiff}, {"IEND", {}}}))), v)
                    << "PNG " << v;
            EXPECT_EQ(static_cast<int>(fileOrientation(png({{"IHDR", header}, {"eXIf", withHeader}}))), v)
                    << "PNG with an Exif header " << v;
            // The 3-byte VP8X chunk gets a pad byte, so the EXIF chunk is found only if the reader
            // skips that byte.
            EXPECT_EQ(static_cast<int>(fileOrientation(webp({{"VP8X", odd}, {"EXIF", tiff}}))), v) << "WebP " << v;
        }
    }
}

TEST(FileOrientation, OtherFilesAndMisplacedOrDamagedBlocksReadAsUpright) {
    const Bytes tiff = tiffData(6, testing::ExifOrder::LittleEndian);
    Bytes lengthBeyondTheEnd = png({{"eXIf", tiff}});
    // File bytes 8 to 11 hold the first chunk's big-endian length. Setting its lowest byte lets
    // that length run past the file's end.
    lengthBeyondTheEnd[11] = 0xFF;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
            {"empty", {}},
            {"a bitmap", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
            {"a PNG without EXIF", png({{"IHDR", Bytes(13, 0)}, {"IEND", {}}})},
            {"EXIF after the end chunk", png({{"IEND", {}}, {"eXIf", tiff}})},
            {"a chunk longer than the file", lengthBeyondTheEnd},
            {"a WebP without EXIF", webp({{"VP8 ", Bytes(10, 0)}})},
            {"a TIFF header only", Bytes{'I', 'I', '*', 0, 8, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(fileOrientation(c.bytes), Orientation::Upright) << c.what;
}

TEST(FileOrientation, EveryCutOfAPngReadsAsUprightOrTheValue) {
    const Bytes whole = png({{"IHDR", Bytes(13, 0)}, {"eXIf", tiffData(8, testing::ExifOrder::BigEndian)}});
    // The bound is inclusive, so the whole file is the last case and the only one expected to give
    // 8.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const Orientation o = fileOrientation(cut);
        // Complete once the whole chunk (and its CRC) is there.
        EXPECT_EQ(o, n == whole.size() ? Orientation::TurnedRight : Orientation::Upright) << n;
    }
}

}  // namespace
}  // namespace pixora::picture
