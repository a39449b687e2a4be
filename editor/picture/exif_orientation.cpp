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
        if (size_ < 8) return false;
        if (data_[0] == 'I' && data_[1] == 'I') bigEndian_ = false;
        else if (data_[0] == 'M' && data_[1] == 'M') bigEndian_ = true;
        else return false;
        std::uint16_t magic = 0;
        return u16(2, magic) && magic == 42;
    }

    bool u16(std::size_t at, std::uint16_t& value) const {
        if (at > size_ || size_ - at < 2) return false;
        const std::uint8_t* p = data_ + at;
        value = bigEndian_ ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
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
    if (!segment || size < sizeof kExifHeader || std::memcmp(segment, kExifHeader, sizeof kExifHeader) != 0)
        return Orientation::Upright;
    TiffData tiff(segment + sizeof kExifHeader, size - sizeof kExifHeader);
    std::uint32_t directory = 0;
    std::uint16_t entries = 0;
    if (!tiff.readByteOrder() || !tiff.u32(4, directory) || !tiff.u16(directory, entries)) return Orientation::Upright;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t{directory} + 2 + i * kEntrySize;
        std::uint16_t tag = 0, type = 0, value = 0;
        std::uint32_t count = 0;
        if (!tiff.u16(entry, tag) || !tiff.u16(entry + 2, type) || !tiff.u32(entry + 4, count)) break;
        if (tag != kOrientationTag) continue;
        // A single SHORT sits in the first two bytes of the value field.
        if (type != kShortType || count != 1 || !tiff.u16(entry + 8, value)) break;
        return OrientationFromExif(value);
    }
    return Orientation::Upright;
}

}  // namespace pixora::picture
