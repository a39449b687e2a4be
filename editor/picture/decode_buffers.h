#pragma once
// The memory a decode into a 32-bit picture needs, worked out in 64 bits
// before anything is allocated: on a 32-bit target a size computed in
// size_t or in a 32-bit field wraps for a picture a file merely claims (a
// 67,108,865 x 1 picture turned by its EXIF orientation asks for a band of
// 17 GB, which wraps to 256 bytes).
#include <cstdint>
#include <optional>

#include "orientation.h"

namespace pixora::picture {

// GDI keeps a DIB section's size in a 32-bit signed field, and the editor's
// pixel arithmetic is int-based: no buffer of pixels is larger than this.
inline constexpr std::uint64_t kLargestPixelBuffer = (std::uint64_t{1} << 31) - 1;

struct DecodeBuffers {
    std::uint64_t pictureBytes = 0;  // the upright picture, 4 bytes a pixel
    std::uint32_t storedStride = 0;  // bytes of one stored row
    std::uint64_t bandBytes = 0;     // rows a turned picture passes through; 0 upright
    std::uint64_t total() const { return pictureBytes + bandBytes; }
};

// The buffers for a picture stored as `stored` and shown turned by
// `orientation`, a turned one passing through `bandRows` stored rows at a
// time. Empty when a side is not positive, or when the picture or the band
// is larger than kLargestPixelBuffer (the band's size is also what a decoder
// is told in a 32-bit field, and one allocation of a 32-bit process never
// reaches it).
std::optional<DecodeBuffers> DecodeBuffersFor(Size stored, Orientation orientation, int bandRows);

}  // namespace pixora::picture
