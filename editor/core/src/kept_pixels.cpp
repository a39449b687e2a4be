#include "pixora/kept_pixels.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace pixora {

namespace {

// Fast deflate: photos gain little from the slower levels, and a mosaic
// over a whole picture should not keep the user waiting.
constexpr int kLevel = 1;
// Rows of the covered area read from its kept pixels at a time.
constexpr int kOverlayBandRows = 64;
// The compressed bytes are kept in pieces of this size: growing one buffer
// would copy it again and again and hold it twice while it moves.
constexpr std::size_t kOutputChunk = 1024 * 1024;
using Chunks = std::vector<std::vector<std::uint8_t>>;

// Clears memory about to be let go in a way the compiler may not leave out:
// kept pixels may be an area the user locked.
void wipe(void* data, std::size_t size) noexcept {
    if (!data || size == 0) return;
    std::memset(data, 0, size);
    // The compiler must assume the cleared memory is read here, so the
    // stores are no dead ones to drop.
    __asm__ __volatile__("" : : "r"(data) : "memory");
}

template <typename T>
void wipe(std::vector<T>& buffer) noexcept {
    wipe(buffer.data(), buffer.size() * sizeof(T));
}

// Each byte minus the same byte of the pixel on its left: photos and
// drawings turn into small numbers that deflate packs well.
void subtractLeft(const std::uint32_t* row, int width, std::uint8_t* out) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(row);
    const std::size_t n = static_cast<std::size_t>(width) * 4;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(bytes[i] - (i >= 4 ? bytes[i - 4] : 0));
}

void addLeft(std::uint32_t* row, int width) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(row);
    const std::size_t n = static_cast<std::size_t>(width) * 4;
    for (std::size_t i = 4; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] + bytes[i - 4]);
}

class Deflater {
public:
    Deflater() {
        if (deflateInit(&z_, kLevel) != Z_OK) throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void add(const std::uint8_t* data, std::size_t size, bool last, Chunks& out) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        for (;;) {
            if (out.empty() || out.back().size() == kOutputChunk) {
                out.emplace_back();
                out.back().reserve(kOutputChunk);
            }
            std::vector<std::uint8_t>& chunk = out.back();
            const std::size_t before = chunk.size();
            chunk.resize(kOutputChunk);
            z_.next_out = chunk.data() + before;
            z_.avail_out = static_cast<uInt>(kOutputChunk - before);
            const int result = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
            chunk.resize(kOutputChunk - z_.avail_out);
            if (result == Z_STREAM_END) return;
            if (result != Z_OK && result != Z_BUF_ERROR) throw std::runtime_error("deflate failed");
            if (!last && z_.avail_in == 0 && z_.avail_out != 0) return;
        }
    }

private:
    z_stream z_{};
};

class CompressedPixels : public KeptPixels {
public:
    CompressedPixels(int width, int height, Chunks bytes)
        : width_(width), height_(height), bytes_(std::move(bytes)) {}
    ~CompressedPixels() override {
        endInflate();
        for (auto& chunk : bytes_) wipe(chunk);
    }
    CompressedPixels(const CompressedPixels&) = delete;
    CompressedPixels& operator=(const CompressedPixels&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }

    void readRows(int first, int count, const ImageView& target) const override {
        if (first < 0 || count < 0 || first > height_ - count) throw std::out_of_range("rows outside the kept area");
        if (count == 0 || width_ == 0) return;
        // Inflating carries on from the last row read; an earlier row means
        // starting again from the top.
        if (!inflating_ || first < nextRow_) startInflate();
        std::vector<std::uint32_t> skipped;
        while (nextRow_ < first) {
            if (skipped.empty()) skipped.resize(static_cast<std::size_t>(width_));
            inflateRow(skipped.data());
        }
        for (int i = 0; i < count; ++i) inflateRow(target.row(i));
        wipe(skipped);
    }

private:
    void startInflate() const {
        endInflate();
        z_ = z_stream{};
        if (inflateInit(&z_) != Z_OK) throw std::bad_alloc();
        inflating_ = true;
        nextChunk_ = 0;
        nextRow_ = 0;
    }
    void endInflate() const {
        if (inflating_) inflateEnd(&z_);
        inflating_ = false;
    }
    void inflateRow(std::uint32_t* row) const {
        z_.next_out = reinterpret_cast<Bytef*>(row);
        z_.avail_out = static_cast<uInt>(width_) * 4u;
        while (z_.avail_out > 0) {
            if (z_.avail_in == 0 && nextChunk_ < bytes_.size()) {
                z_.next_in = const_cast<Bytef*>(bytes_[nextChunk_].data());
                z_.avail_in = static_cast<uInt>(bytes_[nextChunk_].size());
                ++nextChunk_;
            }
            const int result = inflate(&z_, Z_SYNC_FLUSH);
            if (result == Z_MEM_ERROR) throw std::bad_alloc();
            if (result != Z_OK && !(result == Z_STREAM_END && z_.avail_out == 0)) {
                endInflate();
                throw std::runtime_error("kept pixels do not inflate");
            }
        }
        addLeft(row, width_);
        ++nextRow_;
    }

    int width_;
    int height_;
    Chunks bytes_;
    mutable z_stream z_{};
    mutable std::size_t nextChunk_ = 0;
    mutable bool inflating_ = false;
    mutable int nextRow_ = 0;
};

// The view's rows of `area`, with the still covered part taken from the
// pixels kept for it, one band of those at a time.
class OverlaidRows {
public:
    OverlaidRows(const ImageView& view, const Rect& area, const KeptPixels* overlay, const Rect& overlayArea)
        : view_(view), area_(area), overlay_(overlay), covered_(overlayArea), row_(static_cast<std::size_t>(area.w)) {
        const bool meets = overlay && !covered_.isEmpty() && covered_.x < area.x + area.w && area.x < covered_.x + covered_.w &&
                           covered_.y < area.y + area.h && area.y < covered_.y + covered_.h;
        if (!meets) overlay_ = nullptr;
        if (overlay_) band_.resize(static_cast<std::size_t>(covered_.w) * kOverlayBandRows);
    }
    ~OverlaidRows() {
        wipe(row_);
        wipe(band_);
    }
    OverlaidRows(const OverlaidRows&) = delete;
    OverlaidRows& operator=(const OverlaidRows&) = delete;

    const std::uint32_t* row(int y) {
        const std::uint32_t* source = view_.row(y) + area_.x;
        if (!overlay_ || y < covered_.y || y >= covered_.y + covered_.h) return source;
        std::copy(source, source + area_.w, row_.begin());
        const int keptRow = y - covered_.y;
        if (keptRow < bandFirst_ || keptRow >= bandFirst_ + bandCount_) {
            bandFirst_ = keptRow;
            bandCount_ = std::min(kOverlayBandRows, covered_.h - keptRow);
            overlay_->readRows(bandFirst_, bandCount_, ImageView{band_.data(), covered_.w, bandCount_, covered_.w});
        }
        const std::uint32_t* kept = band_.data() + static_cast<std::size_t>(keptRow - bandFirst_) * covered_.w;
        const int from = std::max(area_.x, covered_.x), to = std::min(area_.x + area_.w, covered_.x + covered_.w);
        std::copy(kept + (from - covered_.x), kept + (to - covered_.x), row_.begin() + (from - area_.x));
        return row_.data();
    }

private:
    ImageView view_;
    Rect area_;
    const KeptPixels* overlay_;
    Rect covered_;
    std::vector<std::uint32_t> row_;
    std::vector<std::uint32_t> band_;
    int bandFirst_ = 0;
    int bandCount_ = 0;
};

}  // namespace

ImageView subView(const ImageView& view, int x, int y, int w, int h) {
    return ImageView{view.pixels + view.stride * y + x, w, h, view.stride};
}

std::unique_ptr<KeptPixels> CompressPixels(const ImageView& view, const Rect& area, const KeptPixels* overlay,
                                           const Rect& overlayArea) {
    Chunks bytes;
    if (!area.isEmpty()) {
        Deflater deflater;
        OverlaidRows rows(view, area, overlay, overlayArea);
        std::vector<std::uint8_t> filtered(static_cast<std::size_t>(area.w) * 4);
        for (int y = 0; y < area.h; ++y) {
            subtractLeft(rows.row(area.y + y), area.w, filtered.data());
            deflater.add(filtered.data(), filtered.size(), y == area.h - 1, bytes);
        }
        wipe(filtered);
        if (!bytes.empty()) {
            // The last piece in a buffer of its size; shrink_to_fit would
            // let the larger one go without wiping it.
            std::vector<std::uint8_t> last(bytes.back().begin(), bytes.back().end());
            wipe(bytes.back());
            bytes.back() = std::move(last);
        }
    }
    return std::make_unique<CompressedPixels>(std::max(area.w, 0), std::max(area.h, 0), std::move(bytes));
}

void KeptArea::keepNext(const ImageView& view, const Rect& area, const Rect& covered) {
    if (check_) check_(area.w, area.h);
    if (untouched_) {
        next_ = untouched_->keep(area);
        return;
    }
    next_ = CompressPixels(view, area, held_.get(), covered);
}

void KeptArea::putBack(const ImageView& view, int x, int y) const {
    if (!held_ || held_->width() == 0 || held_->height() == 0) return;
    held_->readRows(0, held_->height(), subView(view, x, y, held_->width(), held_->height()));
}

}  // namespace pixora
