/*
 * Owns a 32-bit top-down DIB section selected into its own memory DC. The sized constructor checks
 * the size, creates the DC and the section, and only then moves them into the members. The fill
 * constructor builds on it and writes one BGRX value into every row. Moving transfers the handles
 * and leaves the source empty. `pixels` and `wipe` call GdiFlush first, so pending GDI drawing has
 * landed before the bits are read or cleared.
 */
#include "dib_image.h"

#include <algorithm>
#include <new>
#include <utility>

#include "decode_buffers.h"

namespace pixora::win {

DibImage::DibImage(int width, int height, COLORREF fill) : DibImage(width, height) {
    // A width or height of zero or less leaves `bits_` null, so there is nothing to fill.
    if (!bits_) return;
    // DIB pixels are BGRX; a COLORREF is 0x00BBGGRR.
    const std::uint32_t pixel = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    const ImageView all = pixels();
    // Each row has exactly `width_` pixels, because 32-bit rows need no padding.
    for (int y = 0; y < height_; ++y) std::fill_n(all.row(y), width_, pixel);
}

DibImage::DibImage(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // GDI keeps the section's size in a 32-bit field: a larger one would wrap.
    if (std::uint64_t(width) * std::uint64_t(height) * 4u > picture::kLargestPixelBuffer) throw std::bad_alloc();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    // The DC and bitmap stay in local owners until both succeed, so a throw releases whichever one
    // was made.
    MemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!dc) throw std::bad_alloc();
    void* bits = nullptr;
    Bitmap bitmap(::CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) throw std::bad_alloc();

    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    selection_ = SelectedObject(dc_.get(), bitmap_.get());
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
}

DibImage::DibImage(DibImage&& other) noexcept
    : dc_(std::move(other.dc_)),
      bitmap_(std::move(other.bitmap_)),
      selection_(std::move(other.selection_)),
      bits_(std::exchange(other.bits_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

DibImage& DibImage::operator=(DibImage&& other) noexcept {
    if (this == &other) return *this;
    // Take the old bitmap out of its DC before deleting either.
    selection_ = SelectedObject();
    bitmap_.reset();
    dc_.reset();
    dc_ = std::move(other.dc_);
    bitmap_ = std::move(other.bitmap_);
    selection_ = std::move(other.selection_);
    bits_ = std::exchange(other.bits_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    return *this;
}

ImageView DibImage::pixels() const {
    if (!bits_) return ImageView{};
    ::GdiFlush();
    return ImageView{bits_, width_, height_, width_};
}

void DibImage::wipe() noexcept {
    if (!bits_) return;
    ::GdiFlush();
    ::SecureZeroMemory(bits_, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * sizeof *bits_);
}

}  // namespace pixora::win
