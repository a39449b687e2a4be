// Speed of the mosaic on a 24-megapixel picture (6000 x 4000, the whole
// picture selected) against a plain fill of the same bytes, which is the
// least any fill of that rectangle can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "pixora/geometry.h"
#include "pixora/mosaic.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

std::vector<std::uint32_t>& picture() {
    static std::vector<std::uint32_t> pixels = [] {
        std::vector<std::uint32_t> p(static_cast<std::size_t>(kWidth) * kHeight);
        std::mt19937 gen(42);
        for (auto& v : p) v = gen() & 0x00FFFFFFu;
        return p;
    }();
    return pixels;
}

pixora::ImageView view() { return pixora::ImageView{picture().data(), kWidth, kHeight, kWidth}; }

void Mosaic(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    const pixora::ImageView image = view();
    for (auto _ : state) {
        pixora::fillMosaic(image, pixora::Rect{0, 0, kWidth, kHeight}, block);
        benchmark::DoNotOptimize(image.pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(Mosaic)->Arg(2)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

void PlainFill(benchmark::State& state) {
    const pixora::ImageView image = view();
    std::uint32_t colour = 0x00336699u;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) std::fill_n(image.row(y), kWidth, colour);
        ++colour;
        benchmark::DoNotOptimize(image.pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(PlainFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
