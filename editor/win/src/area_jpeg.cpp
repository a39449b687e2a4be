#include "area_jpeg.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "jpeg_encoder.h"

namespace pixora::win {

namespace {

// The kept area's rows for the JPEG encoder, decoded or inflated a band at
// a time: the area is never held whole. The band holds pixels the user may
// hide, and is wiped when let go.
class KeptRows : public savejpg::RowSource {
public:
    explicit KeptRows(const KeptPixels& kept) : kept_(kept) {
        // Small bands where the rows come in one pass; otherwise about 8 MB
        // of rows: few passes over a JPEG decoded again for each band.
        const std::size_t rowBytes = static_cast<std::size_t>(kept.width()) * 4;
        bandRows_ = kept.readsForward() ? 64 : static_cast<int>(std::clamp<std::size_t>((8u << 20) / rowBytes, 16, 4096));
        band_.resize(static_cast<std::size_t>(kept.width()) * static_cast<std::size_t>(bandRows_));
    }
    ~KeptRows() override { format::WipeMemory(band_.data(), band_.size() * sizeof band_[0]); }
    KeptRows(const KeptRows&) = delete;
    KeptRows& operator=(const KeptRows&) = delete;

    savejpg::PixelLayout layout() const override { return savejpg::PixelLayout::Bgrx32; }
    int Rows(int first, const std::uint8_t** rows, int maxRows) override {
        if (first < bandFirst_ || first >= bandFirst_ + bandCount_) {
            bandFirst_ = first;
            bandCount_ = std::min(bandRows_, kept_.height() - first);
            if (bandCount_ <= 0) return 0;
            try {
                kept_.readRows(first, bandCount_, ImageView{band_.data(), kept_.width(), bandCount_, kept_.width()});
            } catch (const std::exception&) {
                bandCount_ = 0;
                return 0;
            }
        }
        const int n = std::min(maxRows, bandFirst_ + bandCount_ - first);
        for (int i = 0; i < n; ++i)
            rows[i] = reinterpret_cast<const std::uint8_t*>(band_.data() +
                                                            static_cast<std::size_t>(first - bandFirst_ + i) * kept_.width());
        return n;
    }

private:
    const KeptPixels& kept_;
    int bandRows_ = 16;
    std::vector<std::uint32_t> band_;
    int bandFirst_ = 0;
    int bandCount_ = 0;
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

// A photo's JPEG is rarely more than a byte per pixel; larger ones grow
// their buffer a few times. What is left over usually holds the view JPEG
// and the trailer that the file adds around the area.
std::uint64_t expectedJpegBytes(const KeptPixels& kept) {
    constexpr std::uint64_t kMostAtFirst = 64u << 20;
    return std::min<std::uint64_t>(std::uint64_t(kept.width()) * std::uint64_t(kept.height()) + 4096, kMostAtFirst);
}

bool encodable(const KeptPixels& kept) {
    return kept.width() >= 1 && kept.height() >= 1 && kept.width() <= savejpg::kMaxJpegDimension &&
           kept.height() <= savejpg::kMaxJpegDimension;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeAreaJpeg(const KeptPixels& kept, int quality) {
    if (!encodable(kept)) return std::nullopt;
    try {
        KeptRows rows(kept);
        // Room for the whole JPEG from the start: a buffer that grows is
        // copied into a larger one each time, both held at once. Pages
        // reserved and never written take no memory. The file is then put
        // together in this buffer too (BuildOpenAreaFileInPlace).
        std::vector<std::uint8_t> jpeg;
        jpeg.reserve(static_cast<std::size_t>(expectedJpegBytes(kept)));
        if (!savejpg::EncodeJpeg(rows, kept.width(), kept.height(), std::clamp(quality, 1, 100), jpeg))
            return std::nullopt;
        return jpeg;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<format::SecretBytes> EncodeSecretAreaJpeg(const KeptPixels& kept, int quality) {
    if (!encodable(kept)) return std::nullopt;
    try {
        KeptRows rows(kept);
        SecretSink sink(static_cast<std::size_t>(expectedJpegBytes(kept)));
        if (!savejpg::EncodeJpeg(rows, kept.width(), kept.height(), std::clamp(quality, 1, 100), sink))
            return std::nullopt;
        return sink.take();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace pixora::win
