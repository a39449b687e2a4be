#pragma once
// The orientation a camera recorded in a JPEG's EXIF data (APP1 "Exif").
#include <cstddef>
#include <cstdint>

#include "orientation.h"

namespace pixora::picture {

// Reads tag 0x0112 of the first image directory from the contents of an
// APP1 segment (the bytes after its length field). Upright when the segment
// is no EXIF segment, has no such tag, or is damaged in any way; never reads
// outside the given bytes.
Orientation ExifOrientation(const std::uint8_t* segment, std::size_t size);

}  // namespace pixora::picture
