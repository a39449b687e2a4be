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

// The same tag read from TIFF data that starts with its byte-order mark
// ("II" or "MM"): a TIFF file, or a PNG's or WebP's EXIF block, which carry
// no "Exif" header.
Orientation TiffOrientation(const std::uint8_t* data, std::size_t size);

// The orientation recorded in a picture file that is not a JPEG: a TIFF
// file's first directory, or the EXIF chunk of a PNG ("eXIf") or of a WebP
// ("EXIF"). Upright for any other file, and for one without the tag or
// damaged in any way; never reads outside the given bytes.
Orientation FileOrientation(const std::uint8_t* data, std::size_t size);

}  // namespace pixora::picture
