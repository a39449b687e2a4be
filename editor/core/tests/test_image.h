#pragma once
// A pixel buffer owned by a test, filled with a reproducible pattern in which
// neighbouring pixels differ, so that a pixel taken from the wrong place shows.
#include <cstdint>
#include <random>
#include <vector>

#include "pixora/geometry.h"

namespace pixora::test {

class TestImage {
public:
    TestImage(int width, int height, std::uint32_t seed = 1) : width_(width), height_(height) {
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::mt19937 gen(seed);
        for (auto& p : pixels_) p = gen() & 0x00FFFFFFu;
    }
    ImageView view() { return ImageView{pixels_.data(), width_, height_, width_}; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint32_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace pixora::test
