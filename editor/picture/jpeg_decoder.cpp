#include "jpeg_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "exif_orientation.h"

namespace pixora::picture {

namespace {

// Rows decoded before they are placed: the band that is turned at once when
// stored rows become upright columns (32 rows = 128 bytes of each upright row).
constexpr int kBandRows = 32;
// A real progressive JPEG has about ten scans. A crafted one can have
// thousands of tiny ones, each a full pass over the picture's coefficients:
// it is refused rather than left to keep the program busy for minutes.
constexpr int kMaxScans = 500;
// Row buffers and tables libjpeg needs besides the coefficients.
constexpr std::uint64_t kDecoderOverhead = 8u << 20;

}  // namespace

// libjpeg's state, with the error manager it jumps back through. libjpeg
// reports a fatal error by calling error_exit, which must not return: it
// jumps back to the setjmp in the member function that called libjpeg. Only
// plain data lives in the frames in between, so no destructor is skipped.
struct JpegDecoder::Session {
    struct Errors {
        jpeg_error_mgr base;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };

    jpeg_decompress_struct cinfo{};
    Errors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    bool cmyk = false;
    // Stored rows on their way into the picture, when they cannot be decoded
    // in their upright place.
    std::vector<std::uint32_t> band;
    JSAMPROW rows[kBandRows] = {};
    // The rectangle being read by beginRegion/readRegion, in stored pixels,
    // and where its pixels start in each cropped row.
    int regionX = 0, regionY = 0, regionWidth = 0, regionHeight = 0;
    int regionOffset = 0;
    int regionRowsRead = 0;

    Session() {
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = [](j_common_ptr c) {
            auto* e = reinterpret_cast<Errors*>(c->err);
            (*c->err->format_message)(c, e->message);
            std::longjmp(e->jump, 1);
        };
        // Warnings are counted (num_warnings), not printed.
        errors.base.output_message = [](j_common_ptr) {};
        progress.progress_monitor = [](j_common_ptr c) {
            auto* d = reinterpret_cast<j_decompress_ptr>(c);
            if (d->input_scan_number <= kMaxScans) return;
            auto* e = reinterpret_cast<Errors*>(c->err);
            std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxScans);
            std::longjmp(e->jump, 1);
        };
    }
    ~Session() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

JpegDecoder::JpegDecoder(const std::uint8_t* data, std::size_t size, UseOrientation use)
    : session_(std::make_unique<Session>()), use_(use), data_(data), size_(size) {}

JpegDecoder::~JpegDecoder() = default;

bool JpegDecoder::readHeader() {
    if (headerRead_) return true;
    if (!data_ || size_ == 0) {
        error_ = "no bytes";
        return false;
    }
    if (size_ > ULONG_MAX) {
        error_ = "file too large";
        return false;
    }
    Session& s = *session_;
    if (setjmp(s.errors.jump)) {
        error_ = s.errors.message;
        return false;
    }
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, data_, static_cast<unsigned long>(size_));
    if (use_ == UseOrientation::FromExif) jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&s.cinfo, TRUE);

    for (jpeg_saved_marker_ptr m = s.cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        const Orientation found = ExifOrientation(m->data, m->data_length);
        // The first EXIF segment counts; an XMP segment is no EXIF one.
        if (found != Orientation::Upright || (m->data_length >= 4 && std::equal(m->data, m->data + 4, "Exif"))) {
            orientation_ = found;
            break;
        }
    }
    s.cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    report_.storedSize = Size{static_cast<int>(s.cinfo.image_width), static_cast<int>(s.cinfo.image_height)};
    headerRead_ = true;
    return true;
}

Size JpegDecoder::size() const { return UprightSize(report_.storedSize, orientation_); }

std::uint64_t JpegDecoder::pictureBytes() const {
    return std::uint64_t{static_cast<std::uint32_t>(report_.storedSize.width)} *
           static_cast<std::uint32_t>(report_.storedSize.height) * 4u;
}

std::uint64_t JpegDecoder::decoderMemory() const {
    if (!headerRead_) return 0;
    const jpeg_decompress_struct& c = session_->cinfo;
    std::uint64_t bytes = kDecoderOverhead + std::uint64_t{c.image_width} * 4u * kBandRows * 4u;
    // A JPEG of several scans is decoded from all its coefficients at once.
    if (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&c))) {
        for (int i = 0; i < c.num_components; ++i) {
            const jpeg_component_info& comp = c.comp_info[i];
            // Rounded up to whole MCU rows, as libjpeg allocates them.
            const std::uint64_t rows = comp.height_in_blocks + static_cast<unsigned>(comp.v_samp_factor);
            bytes += std::uint64_t{comp.width_in_blocks + static_cast<unsigned>(comp.h_samp_factor)} * rows *
                     sizeof(JBLOCK);
        }
    }
    return bytes;
}

namespace {

// Adobe's CMYK JPEGs, the kind that exist in practice, store the inks
// inverted (255 = no ink); red = C' x K' / 255, rounded, and so on.
void CmykToBgrx(std::uint32_t* row, int width) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(row);
    for (int x = 0; x < width; ++x, bytes += 4) {
        const unsigned c = bytes[0], m = bytes[1], y = bytes[2], k = bytes[3];
        const unsigned r = (2 * c * k + 255) / 510, g = (2 * m * k + 255) / 510, b = (2 * y * k + 255) / 510;
        bytes[0] = static_cast<std::uint8_t>(b);
        bytes[1] = static_cast<std::uint8_t>(g);
        bytes[2] = static_cast<std::uint8_t>(r);
        bytes[3] = 0xFF;
    }
}

}  // namespace

bool JpegDecoder::decodeInto(std::uint32_t* target, std::ptrdiff_t stride) {
    if (!headerRead_ || decoded_ || !target) return false;
    decoded_ = true;
    Session& s = *session_;
    const Size stored = report_.storedSize;
    const bool inPlace = !SwapsSides(orientation_);
    if (!inPlace) s.band.assign(static_cast<std::size_t>(stored.width) * kBandRows, 0);
    if (setjmp(s.errors.jump)) {
        error_ = s.errors.message;
        report_.warnings = s.errors.base.num_warnings;
        return false;
    }
    // libjpeg may take no more than was counted before the picture was
    // allowed: a progressive JPEG's coefficients otherwise grow unchecked.
    s.cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(decoderMemory(), LONG_MAX));
    jpeg_start_decompress(&s.cinfo);
    if (s.cinfo.output_width != static_cast<JDIMENSION>(stored.width) ||
        s.cinfo.output_height != static_cast<JDIMENSION>(stored.height) || s.cinfo.output_components != 4) {
        error_ = "unexpected output layout";
        return false;
    }
    const std::uint32_t* placed[kBandRows];
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int first = static_cast<int>(s.cinfo.output_scanline);
        const int wanted = std::min(kBandRows, stored.height - first);
        for (int i = 0; i < wanted; ++i) {
            std::uint32_t* row = inPlace ? target + stride * UprightRow(first + i, stored.height, orientation_)
                                         : s.band.data() + static_cast<std::size_t>(stored.width) * i;
            s.rows[i] = reinterpret_cast<JSAMPROW>(row);
        }
        // libjpeg hands out a row or two per call; the band is filled whole
        // before it is placed, so that turning writes each upright row in
        // runs of a band's width instead of a pixel or two at a time.
        int got = 0;
        while (got < wanted) {
            const int n = static_cast<int>(
                    jpeg_read_scanlines(&s.cinfo, s.rows + got, static_cast<JDIMENSION>(wanted - got)));
            if (n <= 0) {
                error_ = "no rows decoded";
                return false;
            }
            got += n;
        }
        for (int i = 0; i < got; ++i) {
            auto* row = reinterpret_cast<std::uint32_t*>(s.rows[i]);
            if (s.cmyk) CmykToBgrx(row, stored.width);
            placed[i] = row;
        }
        PlaceRows(placed, first, got, stored, orientation_, target, stride);
        report_.rowsDecoded = first + got;
    }
    jpeg_finish_decompress(&s.cinfo);
    report_.warnings = s.errors.base.num_warnings;
    return true;
}

}  // namespace pixora::picture

namespace pixora::picture {

namespace {

struct StoredRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The stored pixels that an upright rectangle shows: the bounding box of
// its corners taken back through the orientation.
StoredRect StoredRectOf(int x, int y, int width, int height, Size upright, Orientation orientation) {
    const Orientation back = Inverse(orientation);
    const Point a = UprightPosition(Point{x, y}, upright, back);
    const Point b = UprightPosition(Point{x + width - 1, y + height - 1}, upright, back);
    return StoredRect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1};
}

}  // namespace

bool JpegDecoder::decodeRegionInto(int x, int y, int width, int height, std::uint32_t* target,
                                   std::ptrdiff_t stride) {
    // Every stored row of the rectangle at once, whichever way they lie.
    return beginRegion(x, y, width, height) && readRegion(session_->regionHeight, target, stride);
}

bool JpegDecoder::regionReadsForward() const {
    return orientation_ == Orientation::Upright || orientation_ == Orientation::Mirrored;
}

bool JpegDecoder::beginRegion(int x, int y, int width, int height) {
    if (!headerRead_ || decoded_) return false;
    const Size upright = size();
    if (x < 0 || y < 0 || width < 0 || height < 0 || x > upright.width - width || y > upright.height - height)
        return false;
    decoded_ = true;
    Session& s = *session_;
    const StoredRect r = StoredRectOf(x, y, width, height, upright, orientation_);
    s.regionX = r.x;
    s.regionY = r.y;
    s.regionWidth = width == 0 || height == 0 ? 0 : r.width;
    s.regionHeight = width == 0 || height == 0 ? 0 : r.height;
    s.regionRowsRead = 0;
    if (s.regionWidth == 0) return true;
    const Size stored = report_.storedSize;
    if (setjmp(s.errors.jump)) {
        error_ = s.errors.message;
        report_.warnings = s.errors.base.num_warnings;
        return false;
    }
    s.cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(decoderMemory(), LONG_MAX));
    jpeg_start_decompress(&s.cinfo);
    if (s.cinfo.output_width != static_cast<JDIMENSION>(stored.width) ||
        s.cinfo.output_height != static_cast<JDIMENSION>(stored.height) || s.cinfo.output_components != 4) {
        error_ = "unexpected output layout";
        return false;
    }
    // One whole iMCU on either side: the smoothing of subsampled colour at
    // the crop's edges then lies in the margin, never in the rectangle.
    const int blockWidth = s.cinfo.max_h_samp_factor * s.cinfo.min_DCT_scaled_size;
    const int blockHeight = s.cinfo.max_v_samp_factor * s.cinfo.min_DCT_scaled_size;
    const int left = std::max(0, r.x - blockWidth);
    const int right = std::min(stored.width, r.x + r.width + blockWidth);
    JDIMENSION cropX = static_cast<JDIMENSION>(left), cropWidth = static_cast<JDIMENSION>(right - left);
    if (cropX != 0 || cropWidth != static_cast<JDIMENSION>(stored.width)) jpeg_crop_scanline(&s.cinfo, &cropX, &cropWidth);
    s.regionOffset = r.x - static_cast<int>(cropX);
    // Two iMCU rows above the rectangle are decoded and dropped: the rows
    // the vertical smoothing reads are then decoded, not skipped.
    const int top = std::max(0, (r.y - 2 * blockHeight) / blockHeight * blockHeight);
    if (top > 0) jpeg_skip_scanlines(&s.cinfo, static_cast<JDIMENSION>(top));
    if (s.cinfo.output_scanline != static_cast<JDIMENSION>(top)) {
        error_ = "skipping rows failed";
        return false;
    }
    s.band.assign(static_cast<std::size_t>(cropWidth) * kBandRows, 0);
    for (int i = 0; i < kBandRows; ++i)
        s.rows[i] = reinterpret_cast<JSAMPROW>(s.band.data() + static_cast<std::size_t>(cropWidth) * i);
    return true;
}

bool JpegDecoder::readRegion(int count, std::uint32_t* target, std::ptrdiff_t stride) {
    Session& s = *session_;
    if (!decoded_ || !target || count < 0 || count > s.regionHeight - s.regionRowsRead) return false;
    if (count != s.regionHeight && !regionReadsForward()) return false;
    if (count == 0 || s.regionWidth == 0) return true;
    if (setjmp(s.errors.jump)) {
        error_ = s.errors.message;
        report_.warnings = s.errors.base.num_warnings;
        return false;
    }
    const std::uint32_t* placed[kBandRows];
    // The rows of this read form a picture of their own, placed as a whole.
    const Size partSize{s.regionWidth, count};
    const int firstOfPart = s.regionY + s.regionRowsRead;
    const int end = firstOfPart + count;
    while (static_cast<int>(s.cinfo.output_scanline) < end) {
        const int first = static_cast<int>(s.cinfo.output_scanline);
        const int wanted = std::min(kBandRows, end - first);
        int got = 0;
        while (got < wanted) {
            const int n = static_cast<int>(jpeg_read_scanlines(&s.cinfo, s.rows + got, static_cast<JDIMENSION>(wanted - got)));
            if (n <= 0) {
                error_ = "no rows decoded";
                return false;
            }
            got += n;
        }
        int placedCount = 0;
        for (int i = 0; i < got; ++i) {
            if (first + i < firstOfPart) continue;
            auto* row = reinterpret_cast<std::uint32_t*>(s.rows[i]) + s.regionOffset;
            if (s.cmyk) CmykToBgrx(row, s.regionWidth);
            placed[placedCount++] = row;
        }
        if (placedCount > 0)
            PlaceRows(placed, std::max(first, firstOfPart) - firstOfPart, placedCount, partSize, orientation_, target, stride);
        report_.rowsDecoded = first + got;
    }
    s.regionRowsRead += count;
    // The rows below the rectangle are not needed; libjpeg is left without
    // finishing, which destroying the session allows.
    report_.warnings = s.errors.base.num_warnings;
    return true;
}

}  // namespace pixora::picture

namespace pixora::picture {

bool JpegDecoder::decodeAndDrop() {
    if (!headerRead_ || decoded_) return false;
    decoded_ = true;
    Session& s = *session_;
    const Size stored = report_.storedSize;
    std::vector<std::uint32_t> band;
    if (setjmp(s.errors.jump)) {
        error_ = s.errors.message;
        report_.warnings = s.errors.base.num_warnings;
        return false;
    }
    s.cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(decoderMemory(), LONG_MAX));
    jpeg_start_decompress(&s.cinfo);
    if (s.cinfo.output_components != 4) {
        error_ = "unexpected output layout";
        return false;
    }
    band.assign(static_cast<std::size_t>(s.cinfo.output_width) * kBandRows, 0);
    JSAMPROW rows[kBandRows];
    for (int i = 0; i < kBandRows; ++i)
        rows[i] = reinterpret_cast<JSAMPROW>(band.data() + static_cast<std::size_t>(s.cinfo.output_width) * i);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int n = static_cast<int>(jpeg_read_scanlines(&s.cinfo, rows, kBandRows));
        if (n <= 0) {
            error_ = "no rows decoded";
            return false;
        }
        report_.rowsDecoded += n;
    }
    jpeg_finish_decompress(&s.cinfo);
    report_.warnings = s.errors.base.num_warnings;
    return report_.rowsDecoded == stored.height;
}

}  // namespace pixora::picture
