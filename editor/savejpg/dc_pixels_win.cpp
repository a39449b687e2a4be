#include "dc_pixels_win.h"

#include <cstring>
#include <utility>

#include "win_handles.h"

namespace pixora::savejpg {
namespace {

constexpr int kBandRows = 64;
constexpr int kBytesPerPixel = 4;

// Puts the caller's DC in plain device coordinates while we read from it and
// restores every setting afterwards. BitBlt takes its source rectangle in
// logical units, so a viewport or window origin, a scaling mapping mode or a
// world transform left on the DC would otherwise make us save some other
// (shifted, stretched) part of the bitmap instead of its top-left corner.
class DeviceUnits {
 public:
  explicit DeviceUnits(HDC dc) : saved_(dc) {
    if (!saved_.saved()) return;
    if (GetGraphicsMode(dc) == GM_ADVANCED) {
      ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
      SetGraphicsMode(dc, GM_COMPATIBLE);
    }
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
  }
  bool active() const { return saved_.saved(); }
 private:
  win::SavedDcState saved_;
};

// A top-down 32-bit DIB section of our own, selected into a memory DC, that
// BitBlt converts any source bitmap into. Members are declared in the order
// they must be released: selection undone before DC and bitmap go.
class BgrxBuffer {
 public:
  BgrxBuffer(HDC like, int width, int rows) : bitmapDc_(CreateCompatibleDC(like)), bitmap_(Make(width, rows, bits_)) {
    if (bitmapDc_ && bitmap_) selection_ = win::SelectedObject(bitmapDc_.get(), bitmap_.get());
    ready_ = selection_ && bits_ != nullptr;
  }
  BgrxBuffer(const BgrxBuffer&) = delete;
  BgrxBuffer& operator=(const BgrxBuffer&) = delete;

  bool ready() const { return ready_; }
  HDC dc() const { return bitmapDc_.get(); }
  const std::uint8_t* bits() const { return bits_; }

 private:
  static HBITMAP Make(int width, int rows, std::uint8_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -rows;  // top-down: row i at i * stride
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint8_t*>(memory);
    return bitmap;
  }

  std::uint8_t* bits_ = nullptr;
  win::MemoryDc bitmapDc_;
  win::Bitmap bitmap_;
  win::SelectedObject selection_;
  bool ready_ = false;
};

// Copies the picture out one band of rows at a time with BitBlt into a
// small top-down 32-bit DIB section of our own. Whatever the caller's bitmap
// is (device-dependent, or a DIB section of any depth and row order), GDI
// converts it into the one layout the encoder is given, and the copy stays
// small and in cache however large the picture is.
class BandCopy : public RowSource {
 public:
  BandCopy(HDC source, int width)
      : source_(source),
        width_(width),
        stride_(static_cast<std::size_t>(width) * kBytesPerPixel),
        band_(source, width, kBandRows) {}

  bool ready() const { return band_.ready(); }
  PixelLayout layout() const override { return PixelLayout::Bgrx32; }

  int Rows(int first, const std::uint8_t** rows, int maxRows) override {
    const int count = maxRows < kBandRows ? maxRows : kBandRows;
    if (!BitBlt(band_.dc(), 0, 0, width_, count, source_, 0, first, SRCCOPY)) return 0;
    GdiFlush();  // the bits must be complete before they are read
    for (int i = 0; i < count; ++i) rows[i] = band_.bits() + stride_ * static_cast<std::size_t>(i);
    return count;
  }

 private:
  HDC source_;
  int width_;
  std::size_t stride_;
  BgrxBuffer band_;
};

// Hands the encoder rows straight from the memory of the caller's 32-bit DIB
// section: no copy at all, which on large pictures saves a sizeable part of
// the whole save time. Only used once the row order is known for certain.
class SectionRows : public RowSource {
 public:
  SectionRows(const std::uint8_t* bits, std::size_t stride, int sectionHeight, bool topDown)
      : bits_(bits), stride_(stride), sectionHeight_(sectionHeight), topDown_(topDown) {}

  PixelLayout layout() const override { return PixelLayout::Bgrx32; }

  int Rows(int first, const std::uint8_t** rows, int maxRows) override {
    for (int i = 0; i < maxRows; ++i) {
      const int y = first + i;
      const int memoryRow = topDown_ ? y : sectionHeight_ - 1 - y;
      rows[i] = bits_ + stride_ * static_cast<std::size_t>(memoryRow);
    }
    return maxRows;
  }

 private:
  const std::uint8_t* bits_;
  std::size_t stride_;
  int sectionHeight_;
  bool topDown_;
};

enum class RowOrder { Unknown, TopDown, BottomUp };

// Blue, green and red of `width` BGRX pixels; the fourth byte is unused and
// GDI does not promise to carry it over in a copy.
bool SameColours(const std::uint8_t* a, const std::uint8_t* b, int width) {
  for (int x = 0; x < width; ++x, a += kBytesPerPixel, b += kBytesPerPixel) {
    if (std::memcmp(a, b, 3) != 0) return false;
  }
  return true;
}

// Which way the rows of a 32-bit DIB section lie in its memory. GetObject
// cannot say: it reports a positive biHeight even for a section created
// top-down. So we ask GDI itself: copy a few single rows out of the DC and
// see which memory row each one is. The answer counts only when every
// sample agrees with one order and at least one rules out the other; a
// picture whose sampled rows read the same either way stays Unknown.
RowOrder ProbeRowOrder(HDC dc, const DIBSECTION& section) {
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  BgrxBuffer probe(dc, width, 1);
  if (!probe.ready()) return RowOrder::Unknown;
  const auto* memory = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  const auto stride = static_cast<std::size_t>(section.dsBm.bmWidthBytes);

  bool topDownFits = true, bottomUpFits = true;
  for (const int y : {0, height - 1, height / 2, height / 4, height - 1 - height / 3}) {
    if (!BitBlt(probe.dc(), 0, 0, width, 1, dc, 0, y, SRCCOPY)) return RowOrder::Unknown;
    GdiFlush();
    topDownFits = topDownFits && SameColours(probe.bits(), memory + stride * static_cast<std::size_t>(y), width);
    bottomUpFits =
        bottomUpFits && SameColours(probe.bits(), memory + stride * static_cast<std::size_t>(height - 1 - y), width);
  }
  if (topDownFits == bottomUpFits) return RowOrder::Unknown;
  return topDownFits ? RowOrder::TopDown : RowOrder::BottomUp;
}

// The zero-copy source when the DC holds a plain 32-bit DIB section whose
// row order could be proven, otherwise null.
std::unique_ptr<RowSource> OpenSectionRows(HDC dc, HGDIOBJ bitmap) {
  DIBSECTION section{};
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section) return nullptr;  // not a DIB section
  if (section.dsBm.bmBitsPixel != 32 || section.dsBmih.biCompression != BI_RGB || !section.dsBm.bmBits ||
      section.dsBm.bmWidthBytes < section.dsBm.bmWidth * kBytesPerPixel) {
    return nullptr;
  }
  GdiFlush();  // drawing still queued by GDI must reach the memory first
  const RowOrder order = ProbeRowOrder(dc, section);
  if (order == RowOrder::Unknown) return nullptr;
  return std::make_unique<SectionRows>(static_cast<const std::uint8_t*>(section.dsBm.bmBits),
                                       static_cast<std::size_t>(section.dsBm.bmWidthBytes), section.dsBm.bmHeight,
                                       order == RowOrder::TopDown);
}

// Keeps the DC in device units for as long as the rows are read from it.
class InDeviceUnits : public RowSource {
 public:
  InDeviceUnits(std::unique_ptr<DeviceUnits> units, std::unique_ptr<RowSource> rows)
      : units_(std::move(units)), rows_(std::move(rows)) {}
  PixelLayout layout() const override { return rows_->layout(); }
  int Rows(int first, const std::uint8_t** rows, int maxRows) override { return rows_->Rows(first, rows, maxRows); }
 private:
  std::unique_ptr<DeviceUnits> units_;  // restored after the rows are gone
  std::unique_ptr<RowSource> rows_;
};

}  // namespace

SaveJpgResult OpenDcRows(HDC dc, int width, int height, std::unique_ptr<RowSource>& source) {
  // A fresh memory DC holds a 1x1 placeholder bitmap; a deleted or foreign
  // handle holds none.
  const HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  BITMAP info{};
  if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info) return kSaveJpgNoBitmap;
  if (info.bmWidth < width || info.bmHeight < height) return kSaveJpgNoBitmap;

  auto units = std::make_unique<DeviceUnits>(dc);
  std::unique_ptr<RowSource> rows;
  // The probe relies on BitBlt reading the bitmap one-to-one.
  if (units->active()) rows = OpenSectionRows(dc, bitmap);
  if (!rows) {
    auto copy = std::make_unique<BandCopy>(dc, width);
    if (!copy->ready()) return kSaveJpgOutOfMemory;
    rows = std::move(copy);
  }
  source = std::make_unique<InDeviceUnits>(std::move(units), std::move(rows));
  return kSaveJpgOk;
}

}  // namespace pixora::savejpg
