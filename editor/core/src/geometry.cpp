#include "pixora/geometry.h"

#include <algorithm>
#include <cstring>

namespace pixora {

namespace {

// Work in 64 bits: x + w of two 32-bit values from a file trailer may overflow.
std::int64_t clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

Rect clipToImage(const Rect& r, int width, int height) {
    const std::int64_t left = clamp64(r.x, 0, width);
    const std::int64_t top = clamp64(r.y, 0, height);
    const std::int64_t right = clamp64(std::int64_t{r.x} + std::max(r.w, 0), 0, width);
    const std::int64_t bottom = clamp64(std::int64_t{r.y} + std::max(r.h, 0), 0, height);
    return Rect{static_cast<int>(left), static_cast<int>(top),
                static_cast<int>(std::max<std::int64_t>(right - left, 0)),
                static_cast<int>(std::max<std::int64_t>(bottom - top, 0))};
}

void copyBlock(const ImageView& src, int sx, int sy, const ImageView& dst, int dx, int dy, int w, int h) {
    if (w <= 0 || h <= 0 || !src.pixels || !dst.pixels) return;
    // Shrink the block until both its source and its target lie inside their
    // images; a shift of one side shifts the other by the same amount.
    std::int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;
    x0 = std::max({x0, -std::int64_t{sx}, -std::int64_t{dx}});
    y0 = std::max({y0, -std::int64_t{sy}, -std::int64_t{dy}});
    x1 = std::min({x1, std::int64_t{src.width} - sx, std::int64_t{dst.width} - dx});
    y1 = std::min({y1, std::int64_t{src.height} - sy, std::int64_t{dst.height} - dy});
    if (x1 <= x0 || y1 <= y0) return;
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint32_t* from = src.row(static_cast<int>(sy + y)) + sx + x0;
        std::uint32_t* to = dst.row(static_cast<int>(dy + y)) + dx + x0;
        std::memmove(to, from, bytes);
    }
}

}  // namespace pixora
