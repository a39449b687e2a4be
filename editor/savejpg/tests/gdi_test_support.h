#pragma once
// Bitmaps and device contexts for the JPEG writer tests, each owned by the
// right kind of owner, and a libjpeg decoder to read the results back.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "win_handles.h"

namespace pixora::testing {

// The shared owners; a test's memory DC is made new for it.
class MemoryDc : public win::MemoryDc {
 public:
  MemoryDc() : win::MemoryDc(CreateCompatibleDC(nullptr)) {}
};
using GdiBitmap = win::Bitmap;
using Selection = win::SelectedObject;

struct Rgb {
  int r, g, b;
};

// The test picture: smooth gradients (JPEG keeps them well) that differ in
// every direction, so a flipped, mirrored or shifted result shows at once.
// Pictures up to 85 x 170 pixels have no wrap-around edge.
inline Rgb TestPixel(int x, int y) { return {(x * 3) % 256, (y * 3 / 2) % 256, (x + y) / 2 % 256}; }

using PixelFunction = std::function<Rgb(int x, int y)>;

// TestPixel mirrored about the middle row: row y equals row height-1-y, so
// a bitmap of it reads the same top-down and bottom-up.
inline Rgb MirroredTestPixel(int x, int y, int height) { return TestPixel(x, y < height - 1 - y ? y : height - 1 - y); }

enum class BitmapKind { DibSection32, DibSection32BottomUp, DibSection24, DibSection16, ScreenCompatible };

// A bitmap of the given kind filled with TestPixel.
GdiBitmap MakeTestBitmap(BitmapKind kind, int width, int height);

// A 32-bit DIB section, rows stored top-down or bottom-up, filled from `pixel`.
GdiBitmap MakeDibSection32(int width, int height, bool bottomUp, const PixelFunction& pixel);

struct DecodedJpeg {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;         // top row first
  std::vector<unsigned> lumaQuantTable;  // 64 values in natural order
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::optional<DecodedJpeg> DecodeJpeg(const std::vector<std::uint8_t>& bytes);

// The luminance table that libjpeg uses at a quality.
std::vector<unsigned> LumaQuantTableFor(int quality);

// Mean and largest per-channel difference of the decoded picture against
// TestPixel over its whole size.
struct Difference {
  double mean = 0;
  int largest = 0;
};
Difference CompareWithTestPicture(const DecodedJpeg& picture);
Difference CompareWithPicture(const DecodedJpeg& picture, const PixelFunction& pixel);

}  // namespace pixora::testing
