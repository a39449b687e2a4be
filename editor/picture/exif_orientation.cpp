/*
 * Finds the EXIF orientation tag in JPEG APP1 segments, bare TIFF data, PNG eXIf chunks and WebP
 * EXIF chunks. Each container reader walks its chunks, comparing lengths against the bytes that
 * remain, and passes the EXIF block to TiffOrientation. TiffOrientation searches the first image
 * directory through TiffData's byte-order-aware readers. Any read that fails yields
 * Orientation::Upright.
 */
#include "exif_orientation.h"

#include <cstring>

namespace pixora::picture {

namespace {

constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;

// The TIFF data after the EXIF header, in the byte order it declares.
class TiffData {
public:
    TiffData(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool readByteOrder() {
        // Eight bytes hold the byte-order mark, the magic number and the 32-bit offset of the
        // first directory.
        if (size_ < 8) return false;
        if (data_[0] == 'I' && data_[1] == 'I')
            bigEndian_ = false;
        else if (data_[0] == 'M' && data_[1] == 'M')
            bigEndian_ = true;
        else
            return false;
        std::uint16_t magic = 0;
        return u16(2, magic) && magic == 42;
    }

    bool u16(std::size_t at, std::uint16_t& value) const {
        // The check is written as size_ - at, not at + 2, so an offset taken from the file cannot
        // wrap past it; the first test keeps the subtraction from wrapping.
        if (at > size_ || size_ - at < 2) return false;
        const std::uint8_t* p = data_ + at;
        value = bigEndian_ ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                           : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
        return true;
    }

    bool u32(std::size_t at, std::uint32_t& value) const {
        if (at > size_ || size_ - at < 4) return false;
        const std::uint8_t* p = data_ + at;
        value = bigEndian_ ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                           : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool bigEndian_ = false;
};

}  // namespace

Orientation ExifOrientation(const std::uint8_t* segment, std::size_t size) {
    // The header is matched before it is skipped, so size - 6 never wraps.
    if (!segment || size < sizeof kExifHeader || std::memcmp(segment, kExifHeader, sizeof kExifHeader) != 0)
        return Orientation::Upright;
    return TiffOrientation(segment + sizeof kExifHeader, size - sizeof kExifHeader);
}

Orientation TiffOrientation(const std::uint8_t* data, std::size_t size) {
    if (!data) return Orientation::Upright;
    TiffData tiff(data, size);
    std::uint32_t directory = 0;
    std::uint16_t entries = 0;
    // The directory offset comes from the file; u16 rejects one outside the data.
    if (!tiff.readByteOrder() || !tiff.u32(4, directory) || !tiff.u16(directory, entries)) return Orientation::Upright;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after the 2-byte count: with directory 8, entry 1 starts at
        // 22.
        const std::size_t entry = std::size_t{directory} + 2 + i * kEntrySize;
        std::uint16_t tag = 0, type = 0, value = 0;
        std::uint32_t count = 0;
        // A truncated directory ends the search, since no later entry can be read either.
        if (!tiff.u16(entry, tag) || !tiff.u16(entry + 2, type) || !tiff.u32(entry + 4, count)) break;
        if (tag != kOrientationTag) continue;
        // A single SHORT sits in the first two bytes of the value field.
        if (type != kShortType || count != 1 || !tiff.u16(entry + 8, value)) break;
        return OrientationFromExif(value);
    }
    return Orientation::Upright;
}

}  // namespace pixora::picture

namespace pixora::picture {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// An EXIF block as PNG and WebP files carry it: plain TIFF data, though some
// writers keep the "Exif" header of a JPEG segment in front.
Orientation BlockOrientation(const std::uint8_t* block, std::size_t size) {
    if (size >= sizeof kExifHeader && std::memcmp(block, kExifHeader, sizeof kExifHeader) == 0)
        return ExifOrientation(block, size);
    return TiffOrientation(block, size);
}

// PNG chunks: length (big-endian), type, data, CRC.
Orientation PngOrientation(const std::uint8_t* data, std::size_t size) {
    std::size_t at = sizeof kPngSignature;
    // at starts at 8 and never passes size, because size is at least 12 and each step keeps at +
    // length + 12 within size, so the subtraction cannot wrap.
    while (size - at >= 12) {
        const std::uint32_t length = bigEndian32(data + at);
        // Comparing against what remains, rather than adding to at, means a length near 2^32
        // cannot wrap the sum.
        if (length > size - at - 12) break;
        // The data starts 8 bytes in, after the length and the type; the CRC is not checked.
        if (std::memcmp(data + at + 4, "eXIf", 4) == 0) return BlockOrientation(data + at + 8, length);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += std::size_t{length} + 12;
    }
    return Orientation::Upright;
}

// RIFF chunks of a WebP: type, length (little-endian), data padded to an
// even length.
Orientation WebpOrientation(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 12;
    while (size - at >= 8) {
        const std::uint32_t length = littleEndian32(data + at + 4);
        if (length > size - at - 8) break;
        if (std::memcmp(data + at, "EXIF", 4) == 0) return BlockOrientation(data + at + 8, length);
        // An odd length takes one pad byte: a 5-byte chunk moves at on by 14.
        at += std::size_t{length} + 8 + (length & 1u);
        // The pad byte can put at one past size; stopping here keeps size - at from wrapping.
        if (at > size) break;
    }
    return Orientation::Upright;
}

}  // namespace

Orientation FileOrientation(const std::uint8_t* data, std::size_t size) {
    // Twelve bytes cover every signature checked below, including WebP's at offset 8.
    if (!data || size < 12) return Orientation::Upright;
    if (std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) return PngOrientation(data, size);
    if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) return WebpOrientation(data, size);
    if (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0) return TiffOrientation(data, size);
    return Orientation::Upright;
}

}  // namespace pixora::picture
