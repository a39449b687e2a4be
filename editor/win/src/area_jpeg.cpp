#include "area_jpeg.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "jpeg_encoder.h"

namespace pixora::win {

namespace {

// Rows straight from the image's memory: no copy of the pixels is made.
class ImageRows : public savejpg::RowSource {
public:
    explicit ImageRows(const ImageView& image) : image_(image) {}
    savejpg::PixelLayout layout() const override { return savejpg::PixelLayout::Bgrx32; }
    int Rows(int first, const std::uint8_t** rows, int maxRows) override {
        for (int i = 0; i < maxRows; ++i) rows[i] = reinterpret_cast<const std::uint8_t*>(image_.row(first + i));
        return maxRows;
    }

private:
    ImageView image_;
};

// Collects the JPEG in secret buffers. Growing moves the bytes into a larger
// buffer and wipes the smaller one, which a growing vector would leave in
// freed memory.
class SecretSink : public savejpg::ByteSink {
public:
    explicit SecretSink(std::size_t expected) : buffer_(expected) {}

    bool Write(const std::uint8_t* data, std::size_t size) override {
        try {
            if (size > buffer_.size() - used_) grow(used_ + size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::memcpy(buffer_.data() + used_, data, size);
        used_ += size;
        return true;
    }

    // The JPEG in a buffer of exactly its size.
    format::SecretBytes take() { return format::SecretBytes(buffer_.data(), used_); }

private:
    void grow(std::size_t needed) {
        format::SecretBytes larger(std::max(needed, buffer_.size() * 2));
        std::memcpy(larger.data(), buffer_.data(), used_);
        buffer_ = std::move(larger);  // the smaller buffer is wiped here
    }

    format::SecretBytes buffer_;
    std::size_t used_ = 0;
};

}  // namespace

std::optional<format::SecretBytes> EncodeAreaJpeg(const DibImage& image, int quality) {
    const ImageView pixels = image.pixels();
    if (!pixels.pixels || pixels.width < 1 || pixels.height < 1) return std::nullopt;
    if (pixels.width > savejpg::kMaxJpegDimension || pixels.height > savejpg::kMaxJpegDimension) return std::nullopt;
    try {
        ImageRows rows(pixels);
        // A photo's JPEG is rarely more than a byte per pixel; larger ones
        // grow the buffer a few times.
        constexpr std::uint64_t kMostAtFirst = 64u << 20;
        const std::uint64_t expected = std::min<std::uint64_t>(
                std::uint64_t(pixels.width) * std::uint64_t(pixels.height) + 4096, kMostAtFirst);
        SecretSink sink(static_cast<std::size_t>(expected));
        if (!savejpg::EncodeJpeg(rows, pixels.width, pixels.height, std::clamp(quality, 1, 100), sink))
            return std::nullopt;
        return sink.take();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace pixora::win
