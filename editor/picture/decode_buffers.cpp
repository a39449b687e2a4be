/*
 * Sizes a decode's buffers in 64-bit arithmetic and refuses any picture or band above
 * kLargestPixelBuffer before a byte is allocated.
 */
#include "decode_buffers.h"

namespace pixora::picture {

std::optional<DecodeBuffers> DecodeBuffersFor(Size stored, Orientation orientation, int bandRows) {
    if (stored.width <= 0 || stored.height <= 0 || bandRows <= 0) return std::nullopt;
    // Two positive ints: every product below fits in 64 bits.
    const std::uint64_t stride = std::uint64_t(stored.width) * 4u;
    DecodeBuffers buffers;
    buffers.pictureBytes = stride * std::uint64_t(stored.height);
    if (buffers.pictureBytes > kLargestPixelBuffer) return std::nullopt;
    // The cast keeps the value: height is at least 1, so stride never exceeds pictureBytes, which
    // is already checked.
    buffers.storedStride = static_cast<std::uint32_t>(stride);
    if (orientation != Orientation::Upright) {
        buffers.bandBytes = stride * std::uint64_t(bandRows);
        if (buffers.bandBytes > kLargestPixelBuffer) return std::nullopt;
    }
    return buffers;
}

}  // namespace pixora::picture
