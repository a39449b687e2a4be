#pragma once
// Test pictures: 24-bit bitmap files with a pattern in which neighbouring
// pixels differ, so that a pixel shown from the wrong place is noticed, and
// the mosaic as its definition gives it, cell by cell.
#include <cstdint>
#include <string>
#include <vector>

namespace pixora::gui {

struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

TestPicture patternPicture(int width, int height, std::uint32_t seed);
// A picture that survives JPEG compression recognisably: soft gradients with
// a 6-pixel checker of +-40 brightness on top (no colour, which JPEG keeps
// at half resolution). A 16-pixel mosaic wipes the checker out,
// so a covered area and an untouched one differ clearly even through JPEG.
TestPicture detailPicture(int width, int height);
// Writes `picture` as a binary PPM (P6), the format djpeg writes.
void writePpm(const std::wstring& path, const TestPicture& picture);
// Reads a binary PPM (P6, 8-bit) as djpeg writes it; an empty picture when
// the file is missing or of another kind.
TestPicture readPpm(const std::wstring& path);
// The largest mean per-channel difference over the 16 x 16 tiles of the
// region (x, y, w, h) of two pictures: small for JPEG loss, large for other
// content. A huge value when the sizes differ.
double worstTileDifference(const TestPicture& shown, const TestPicture& expected, int x, int y, int w, int h);
// The largest difference of any channel of any pixel (1000 when the sizes
// differ).
int largestDifference(const TestPicture& shown, const TestPicture& expected);
// Writes `picture` as a bottom-up 24-bit BMP file.
void writeBmp(const std::wstring& path, const TestPicture& picture);
// A temporary file path with the given name (Unicode allowed).
std::wstring temporaryPath(const std::wstring& name);

// The mosaic of (x0, y0, w, h) with block b, literally per cell: each cell
// (narrower or lower at the right and bottom edges) takes the colour of the
// pixel cw / 2 right and ch / 2 below its top-left corner.
TestPicture referenceMosaic(const TestPicture& original, int x0, int y0, int w, int h, int b);

}  // namespace pixora::gui
