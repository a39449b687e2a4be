/*
 * Builds GDI bitmaps in several pixel formats from a pixel function and decodes JPEG bytes back
 * with libjpeg, so tests can measure how far a saved picture lies from its source. MakeDibSection
 * writes pixels straight into a DIB section's memory, and MakeScreenCompatible copies such a
 * section into a device-dependent bitmap with BitBlt. Decode reads the header, the first
 * quantisation table and the RGB rows, with libjpeg's fatal errors turned into a jump back to a
 * false return. CompareWithPicture then measures the result against the same pixel function that
 * filled the bitmap.
 */
#include "gdi_test_support.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace pixora::testing {
namespace {

// bits is 16, 24 or 32 here, and bytesPerPixel is bits / 8; for 32 bits the fourth byte of each
// pixel is never written.
GdiBitmap MakeDibSection(int width, int height, int bits, bool bottomUp = false,
                         const PixelFunction& pixel = TestPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks GDI for a top-down section, whose first memory row is the picture's top
  // row; a positive one stores the bottom row first.
  info.bmiHeader.biHeight = bottomUp ? height : -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits_ = nullptr;
  GdiBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
  // A failed creation returns an empty owner, which callers check with get().
  if (!bitmap.get()) return bitmap;
  const int bytesPerPixel = bits / 8;
  // DIB rows are padded to a multiple of 4 bytes: a 24-bit row 85 pixels wide needs 255 bytes and
  // takes 256, while 32-bit rows never need padding.
  const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
  auto* base = static_cast<std::uint8_t*>(bits_);
  for (int y = 0; y < height; ++y) {
    // Picture row y lies at memory row height-1-y when bottom-up, so both layouts hold the same
    // picture.
    std::uint8_t* row = base + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const Rgb p = pixel(x, y);
      std::uint8_t* px = row + static_cast<std::size_t>(x) * bytesPerPixel;
      if (bits == 16) {  // 5-5-5
        // Keeps the top 5 bits of each channel, red highest, and stores the word low byte first; a
        // red of 200 becomes 25 in bits 10 to 14.
        const auto v = static_cast<std::uint16_t>(((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3));
        px[0] = static_cast<std::uint8_t>(v & 0xFF);
        px[1] = static_cast<std::uint8_t>(v >> 8);
        continue;
      }
      // DIB pixels are stored blue, green, red.
      px[0] = static_cast<std::uint8_t>(p.b);
      px[1] = static_cast<std::uint8_t>(p.g);
      px[2] = static_cast<std::uint8_t>(p.r);
    }
  }
  GdiFlush();
  return bitmap;
}

// A device-dependent bitmap like the ones a picture box keeps: made
// compatible with the screen and filled from a DIB section.
GdiBitmap MakeScreenCompatible(int width, int height) {
  GdiBitmap source = MakeDibSection(width, height, 32);
  // The screen DC only lends its format to the new bitmap, so it is released at once.
  HDC screen = GetDC(nullptr);
  GdiBitmap target(CreateCompatibleBitmap(screen, width, height));
  ReleaseDC(nullptr, screen);
  MemoryDc from, to;
  // Both selections are undone when the function returns, so the returned bitmap is no longer
  // selected into any DC.
  Selection a(from.get(), source.get()), b(to.get(), target.get());
  BitBlt(to.get(), 0, 0, width, height, from.get(), 0, 0, SRCCOPY);
  return target;
}

// base must stay the first member: Jump casts cinfo->err, which points at base, back to the whole
// struct to reach jump.
struct DecodeErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Replaces libjpeg's default exit on a fatal error with a jump back into Decode.
void Jump(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DecodeErrors*>(cinfo->err)->jump, 1); }
// Drops libjpeg's message text so failing decodes stay silent.
void Quiet(j_common_ptr) {}

bool Decode(const std::vector<std::uint8_t>& bytes, DecodedJpeg& out) {
  jpeg_decompress_struct cinfo;
  DecodeErrors errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = Jump;
  errors.base.output_message = Quiet;
  // setjmp returns nonzero only when Jump fires inside a later libjpeg call, for example on bytes
  // that are not a JPEG; the decoder is then destroyed and false returned.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Copies the first table as read from the header; out.lumaQuantTable must already hold 64
  // entries, as DecodeJpeg arranges.
  if (cinfo.quant_tbl_ptrs[0]) {
    for (int i = 0; i < DCTSIZE2; ++i) out.lumaQuantTable[i] = cinfo.quant_tbl_ptrs[0]->quantval[i];
  }
  // Asks for RGB output whatever colour space the file was stored in.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  // Reads one row at a time straight into its place in out.rgb, three bytes per pixel, top row
  // first.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

// Only DibSection32BottomUp stores rows bottom-up; every kind is filled with TestPixel.
GdiBitmap MakeTestBitmap(BitmapKind kind, int width, int height) {
  switch (kind) {
    case BitmapKind::DibSection32: return MakeDibSection(width, height, 32);
    case BitmapKind::DibSection32BottomUp: return MakeDibSection(width, height, 32, true);
    case BitmapKind::DibSection24: return MakeDibSection(width, height, 24);
    case BitmapKind::DibSection16: return MakeDibSection(width, height, 16);
    case BitmapKind::ScreenCompatible: return MakeScreenCompatible(width, height);
  }
  return GdiBitmap();
}

GdiBitmap MakeDibSection32(int width, int height, bool bottomUp, const PixelFunction& pixel) {
  return MakeDibSection(width, height, 32, bottomUp, pixel);
}

std::optional<DecodedJpeg> DecodeJpeg(const std::vector<std::uint8_t>& bytes) {
  DecodedJpeg out;
  // Decode writes the table by index, so 64 entries must exist first; a file without a first table
  // keeps zeros.
  out.lumaQuantTable.assign(DCTSIZE2, 0);
  if (!Decode(bytes, out)) return std::nullopt;
  return out;
}

// Sets up a compressor only to read its tables: jpeg_set_quality with forced baseline scales the
// standard tables for the quality, and the first is the luminance one.
std::vector<unsigned> LumaQuantTableFor(int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  std::vector<unsigned> table(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  jpeg_destroy_compress(&cinfo);
  return table;
}

Difference CompareWithTestPicture(const DecodedJpeg& picture) { return CompareWithPicture(picture, TestPixel); }

// The mean is over all 3*width*height samples: a 2x1 picture whose six differences sum to 12 has
// mean 2. An empty picture gives 0 instead of dividing by zero.
Difference CompareWithPicture(const DecodedJpeg& picture, const PixelFunction& pixel) {
  Difference d;
  long long total = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb got = picture.at(x, y), want = pixel(x, y);
      for (int diff : {std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}) {
        total += diff;
        if (diff > d.largest) d.largest = diff;
      }
    }
  }
  const long long samples = 3LL * picture.width * picture.height;
  d.mean = samples ? static_cast<double>(total) / static_cast<double>(samples) : 0;
  return d;
}

}  // namespace pixora::testing
