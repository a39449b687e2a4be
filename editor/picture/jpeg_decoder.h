#pragma once
// Decodes a JPEG held in memory with libjpeg-turbo straight into a 32-bit
// BGRX picture (the memory layout of a Windows DIB section), turned upright
// by its EXIF orientation when asked to. Baseline and progressive JPEGs,
// colour, greyscale and CMYK/YCCK are read; a damaged file is reported, never
// read past its end, and its decoding is bounded in time and memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "orientation.h"

namespace pixora::picture {

enum class UseOrientation { FromExif, Ignore };

// What a decode found, for callers that must know whether a picture came
// through whole and clean, not merely whether something could be shown.
struct DecodeReport {
    // libjpeg's warnings: corrupt data it skipped, a premature end of the
    // file (the missing part is then filled in), and the like.
    int warnings = 0;
    // Stored rows delivered, out of the stored height.
    int rowsDecoded = 0;
    // Size as stored in the file (before any turn).
    Size storedSize;
};

class JpegDecoder {
public:
    // Keeps a pointer to the bytes: they must outlive the decoder.
    JpegDecoder(const std::uint8_t* data, std::size_t size, UseOrientation use);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the markers up to the first scan. False when the bytes are no
    // JPEG libjpeg can read (error() says why); nothing large is allocated.
    bool readHeader();

    // After readHeader: the upright size, the orientation applied, and the
    // memory libjpeg itself will need while decoding (the whole picture's
    // coefficients for a progressive JPEG, small for a baseline one).
    Size size() const;
    Orientation orientation() const { return orientation_; }
    std::uint64_t decoderMemory() const;
    // The bytes of the decoded picture: size().width x size().height x 4.
    std::uint64_t pictureBytes() const;

    // Decodes into `target`, size() large, `stride` pixels from one row to
    // the next. Pixels are BGRX with X = 0xFF. False when libjpeg gave up
    // (error() says why); `target` may then hold part of the picture.
    // Decodes at most once.
    bool decodeInto(std::uint32_t* target, std::ptrdiff_t stride);

    // Decodes only the rectangle (x, y, width, height) of the upright
    // picture into `target` (width x height pixels, `stride` apart), with
    // pixels bit for bit those decodeInto gives there: libjpeg-turbo crops
    // and skips to a margin of whole sample blocks around the rectangle, so
    // that its smoothing of subsampled colour sees the same neighbours as a
    // whole decode. The rectangle must lie inside size(). Memory is that of
    // a few rows of the rectangle besides libjpeg's own. Decodes at most
    // once, like decodeInto.
    bool decodeRegionInto(int x, int y, int width, int height, std::uint32_t* target, std::ptrdiff_t stride);

    // The same in steps: beginRegion, then readRegion for the rectangle's
    // rows in order, `count` at a time into `target` (count rows, `stride`
    // apart). Reading in more than one step works only for orientations
    // that keep the stored rows in their order (regionReadsForward());
    // otherwise the first readRegion must take every row.
    bool beginRegion(int x, int y, int width, int height);
    bool readRegion(int count, std::uint32_t* target, std::ptrdiff_t stride);
    bool regionReadsForward() const;

    // Decodes every row and drops it, through one band of rows: what a
    // decode would find (report()) without the memory for the picture.
    bool decodeAndDrop();

    const DecodeReport& report() const { return report_; }
    const std::string& error() const { return error_; }

private:
    struct Session;
    std::unique_ptr<Session> session_;
    UseOrientation use_;
    const std::uint8_t* data_;
    std::size_t size_;
    Orientation orientation_ = Orientation::Upright;
    DecodeReport report_;
    std::string error_;
    bool headerRead_ = false;
    bool decoded_ = false;
};

}  // namespace pixora::picture
