#include "jpeg_kept_pixels.h"

#include <new>
#include <stdexcept>

namespace pixora::picture {

namespace {

class JpegArea : public KeptPixels {
public:
    JpegArea(SharedBytes bytes, UseOrientation use, const Rect& area)
        : bytes_(std::move(bytes)), use_(use), area_(area) {}
    int width() const override { return area_.w; }
    int height() const override { return area_.h; }

    void readRows(int first, int count, const ImageView& target) const override {
        if (first < 0 || count < 0 || first > area_.h - count) throw std::out_of_range("rows outside the kept area");
        if (count == 0 || area_.w == 0) return;
        // Where the stored rows run the same way as the upright ones, one
        // decoder reads the area from top to bottom across calls; otherwise
        // (and for an earlier row) each call decodes afresh, libjpeg reading
        // forward only.
        if (streaming_ && first == nextRow_) {
            read(*streaming_, count, target);
            return;
        }
        streaming_.reset();
        auto decoder = std::make_unique<JpegDecoder>(bytes_->data(), bytes_->size(), use_);
        if (!decoder->readHeader()) throw std::bad_alloc();
        if (decoder->regionReadsForward()) {
            if (!decoder->beginRegion(area_.x, area_.y + first, area_.w, area_.h - first)) throw std::bad_alloc();
            streaming_ = std::move(decoder);
            nextRow_ = first;
            read(*streaming_, count, target);
            return;
        }
        if (!decoder->decodeRegionInto(area_.x, area_.y + first, area_.w, count, target.pixels, target.stride))
            throw std::bad_alloc();
    }

    bool readsForward() const override {
        JpegDecoder decoder(bytes_->data(), bytes_->size(), use_);
        return decoder.readHeader() && decoder.regionReadsForward();
    }

private:
    void read(JpegDecoder& decoder, int count, const ImageView& target) const {
        if (!decoder.readRegion(count, target.pixels, target.stride)) {
            streaming_.reset();
            throw std::bad_alloc();
        }
        nextRow_ += count;
        // The last rows read: the decoder's memory goes with it.
        if (nextRow_ == area_.h) streaming_.reset();
    }

    SharedBytes bytes_;
    UseOrientation use_;
    Rect area_;
    mutable std::unique_ptr<JpegDecoder> streaming_;
    mutable int nextRow_ = 0;
};

}  // namespace

std::unique_ptr<KeptPixels> JpegPicture::keep(const Rect& area) const { return KeepJpegArea(bytes_, use_, area); }

std::unique_ptr<KeptPixels> KeepJpegArea(SharedBytes bytes, UseOrientation use, const Rect& area) {
    return std::make_unique<JpegArea>(std::move(bytes), use, area);
}

}  // namespace pixora::picture
