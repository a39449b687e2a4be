#pragma once
// Rectangles and 32-bit pixel buffers of the editor, free of any platform API,
// so that the picture operations can be tested and measured on any host.
#include <cstddef>
#include <cstdint>

namespace pixora {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool isEmpty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

// The part of `r` that lies inside a width x height image. A rectangle that
// misses the image entirely gives an empty rectangle at its clamped origin.
Rect clipToImage(const Rect& r, int width, int height);

// A view of 32-bit pixels (BGRX as in a Windows DIB section), rows top-down.
// `stride` counts pixels from one row to the next. The view does not own the
// memory.
struct ImageView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;

    std::uint32_t* row(int y) const { return pixels + stride * y; }
    std::uint32_t& at(int x, int y) const { return row(y)[x]; }
};

// Copies a w x h block from (sx, sy) of `src` to (dx, dy) of `dst` the way a
// SRCCOPY BitBlt between two memory bitmaps does, except that parts outside
// either image are left out instead of producing undefined pixels. `src` and
// `dst` may be the same image only when the blocks do not overlap.
void copyBlock(const ImageView& src, int sx, int sy, const ImageView& dst, int dx, int dy, int w, int h);

}  // namespace pixora
