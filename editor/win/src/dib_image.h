#pragma once
// A persistent image: a 32-bit top-down DIB section selected into its own
// memory DC. GDI draws through the DC; the mosaic writes the pixels directly.
#include <windows.h>

#include "pixora/geometry.h"
#include "win_handles.h"

namespace pixora::win {

class DibImage {
public:
    DibImage() = default;
    // A width x height image filled with `fill` (a COLORREF). A size of 0 in
    // either direction gives an empty image. Throws std::bad_alloc when the
    // system cannot provide the bitmap.
    DibImage(int width, int height, COLORREF fill);
    // The same without the fill, for a caller that writes every pixel itself:
    // the pixels start as the system hands out fresh memory (black).
    DibImage(int width, int height);

    DibImage(DibImage&& other) noexcept;
    DibImage& operator=(DibImage&& other) noexcept;
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    bool isEmpty() const { return !bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The DC the image is selected into (null for an empty image).
    HDC dc() const { return dc_.get(); }
    // The pixels, after any pending GDI drawing into the DC has finished.
    ImageView pixels() const;
    // Clears every pixel in a way the compiler may not leave out, for an
    // image of pixels the user hides that is about to be let go.
    void wipe() noexcept;

private:
    // Destruction runs bottom-up: the bitmap is selected out of the DC before
    // either is deleted.
    MemoryDc dc_;
    Bitmap bitmap_;
    SelectedObject selection_;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace pixora::win
