#pragma once
// Test pictures and JPEGs made from them with libjpeg in the test itself:
// colour, greyscale, CMYK and YCCK, baseline and progressive, with an EXIF
// orientation in either byte order.
#include <cstdint>
#include <vector>

#include "orientation.h"

namespace pixora::picture::testing {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> bgrx;  // 0x00RRGGBB per pixel, rows top-down
    std::uint32_t at(int x, int y) const { return bgrx[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return bgrx[static_cast<std::size_t>(y) * width + x]; }
};

// Smooth colour ramps in both directions plus a dark block in the top-left
// corner: survives JPEG closely, and any turn or mirror changes most pixels.
Pixels AsymmetricPicture(int width, int height);
// The stored picture that shows `upright` once turned by `orientation`.
Pixels StoredFor(const Pixels& upright, Orientation orientation);
// The largest difference of any channel between two pictures of one size
// (1000 when the sizes differ).
int LargestDifference(const Pixels& a, const Pixels& b);
// The same, over the first `rows` rows only.
int LargestDifferenceInRows(const Pixels& a, const Pixels& b, int rows);

enum class Colours { Rgb, Grey, Cmyk, Ycck };
enum class ExifOrder { LittleEndian, BigEndian };

struct JpegOptions {
    Colours colours = Colours::Rgb;
    bool progressive = false;
    // Over 500 scans (every AC band of every component on its own, in three
    // passes of successive approximation).
    bool manyScans = false;
    int quality = 100;
    int exifOrientation = 0;  // 0: no EXIF segment
    ExifOrder exifOrder = ExifOrder::LittleEndian;
    // An XMP segment (also APP1) before the EXIF one.
    bool xmpFirst = false;
    // Luma samples per chroma sample across and down: 1 x 1 is 4:4:4,
    // 2 x 2 the 4:2:0 of cameras and phones.
    int chromaAcross = 1;
    int chromaDown = 1;
};

// A JPEG of `pixels` (4:4:4 unless the options say otherwise). Greyscale stores the mean of the channels;
// CMYK/YCCK store the colour in Adobe's inverted inks with full black ink
// in the left half and black ink alone (the mean) in the right half. The
// colours a correct decoder shows are those of ExpectedColours.
std::vector<std::uint8_t> MakeJpeg(const Pixels& pixels, const JpegOptions& options);
Pixels ExpectedColours(const Pixels& pixels, Colours colours);

// The contents of an EXIF APP1 segment with one orientation entry after a
// Make entry.
std::vector<std::uint8_t> ExifSegment(int orientation, ExifOrder order);

// Decodes whole with JpegDecoder; empty pixels when it fails.
Pixels Decode(const std::vector<std::uint8_t>& jpeg, bool applyOrientation = true);

}  // namespace pixora::picture::testing
