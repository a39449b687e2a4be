#include "dc_pixels_win.h"

#include <utility>

namespace pixora::savejpg {
namespace {

constexpr int kBandRows = 64;

class OwnedDc {
 public:
  explicit OwnedDc(HDC dc) : dc_(dc) {}
  OwnedDc(const OwnedDc&) = delete;
  OwnedDc& operator=(const OwnedDc&) = delete;
  ~OwnedDc() { if (dc_) DeleteDC(dc_); }
  HDC get() const { return dc_; }
 private:
  HDC dc_;
};

class OwnedBitmap {
 public:
  explicit OwnedBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  ~OwnedBitmap() { if (bitmap_) DeleteObject(bitmap_); }
  HBITMAP get() const { return bitmap_; }
 private:
  HBITMAP bitmap_;
};

// Copies the picture out one band of rows at a time with BitBlt into a
// small top-down 32-bit DIB section of our own. Whatever the caller's bitmap
// is (device-dependent, or a DIB section of any depth and row order), GDI
// converts it into the one layout the encoder is given, and the copy stays
// small and in cache however large the picture is. Members are declared in
// the order they must be released: selection undone before DC and bitmap go.
class BandCopy : public RowSource {
 public:
  BandCopy(HDC source, int width) : source_(source), width_(width), bandDc_(CreateCompatibleDC(source)),
                                    band_(MakeBand(width, bits_)) {
    if (bandDc_.get() && band_.get()) previous_ = SelectObject(bandDc_.get(), band_.get());
    stride_ = static_cast<std::size_t>(width) * 4;
  }
  ~BandCopy() override {
    if (previous_) SelectObject(bandDc_.get(), previous_);
  }

  bool ready() const { return previous_ != nullptr && bits_ != nullptr; }
  PixelLayout layout() const override { return PixelLayout::Bgrx32; }

  int Rows(int first, const std::uint8_t** rows, int maxRows) override {
    const int count = maxRows < kBandRows ? maxRows : kBandRows;
    if (!BitBlt(bandDc_.get(), 0, 0, width_, count, source_, 0, first, SRCCOPY)) return 0;
    GdiFlush();  // the bits must be complete before they are read
    for (int i = 0; i < count; ++i) rows[i] = bits_ + stride_ * static_cast<std::size_t>(i);
    return count;
  }

 private:
  static HBITMAP MakeBand(int width, std::uint8_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -kBandRows;  // top-down: row i at i * stride
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint8_t*>(memory);
    return bitmap;
  }

  HDC source_;
  int width_;
  std::uint8_t* bits_ = nullptr;
  OwnedDc bandDc_;
  OwnedBitmap band_;
  HGDIOBJ previous_ = nullptr;
  std::size_t stride_ = 0;
};

}  // namespace

SaveJpgResult OpenDcRows(HDC dc, int width, int height, std::unique_ptr<RowSource>& source) {
  // A fresh memory DC holds a 1x1 placeholder bitmap; a deleted or foreign
  // handle holds none.
  const HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP info{};
  if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info) return kSaveJpgNoBitmap;
  if (info.bmWidth < width || info.bmHeight < height) return kSaveJpgNoBitmap;

  auto copy = std::make_unique<BandCopy>(dc, width);
  if (!copy->ready()) return kSaveJpgOutOfMemory;
  source = std::move(copy);
  return kSaveJpgOk;
}

}  // namespace pixora::savejpg
