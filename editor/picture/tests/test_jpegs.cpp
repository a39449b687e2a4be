/*
 * Builds the test pictures, encodes them to JPEG in memory with libjpeg, and provides the helpers
 * that compare pictures and decode JPEGs back with JpegDecoder. MakeJpeg passes each row through
 * inputRow, sets sampling and scan layout from JpegOptions, and writes any XMP and EXIF segments
 * before the pixel rows. ExpectedColours predicts what a decode shows for each colour model.
 * StoredFor reverses an orientation through UprightPosition.
 */
#include "test_jpegs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

#include "jpeg_decoder.h"

namespace pixora::picture::testing {

// The top-left quarter is a flat dark blue block. Elsewhere red rises with x and green with y,
// starting at 40 and staying under 240, with truncating division: x = 52 of 53 gives red 40 +
// 10400 / 53 = 236.
Pixels AsymmetricPicture(int width, int height) {
    Pixels p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool corner = x < width / 4 && y < height / 4;
            const std::uint32_t r = corner ? 20 : 40 + x * 200 / width;
            const std::uint32_t g = corner ? 20 : 40 + y * 200 / height;
            const std::uint32_t b = corner ? 200 : 120;
            p.at(x, y) = r << 16 | g << 8 | b;
        }
    }
    return p;
}

Pixels StoredFor(const Pixels& upright, Orientation orientation) {
    const Size storedSize = UprightSize(Size{upright.width, upright.height}, orientation);  // the swap is symmetric
    Pixels stored{storedSize.width, storedSize.height, std::vector<std::uint32_t>(upright.bgrx.size())};
    // Walks the stored pixels and pulls each one from the upright place UprightPosition names, so
    // no inverse mapping is needed.
    for (int y = 0; y < stored.height; ++y) {
        for (int x = 0; x < stored.width; ++x) {
            const Point to = UprightPosition(Point{x, y}, storedSize, orientation);
            stored.at(x, y) = upright.at(to.x, to.y);
        }
    }
    return stored;
}

// Only the low three bytes are compared, so the fourth byte never counts. 1000 lies above any
// channel difference, which is at most 255. `rows` is clamped to the height.
int LargestDifferenceInRows(const Pixels& a, const Pixels& b, int rows) {
    if (a.width != b.width || a.height != b.height) return 1000;
    int largest = 0;
    for (int y = 0; y < std::min(rows, a.height); ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int shift : {0, 8, 16}) {
                const int d =
                        static_cast<int>((a.at(x, y) >> shift) & 0xFF) - static_cast<int>((b.at(x, y) >> shift) & 0xFF);
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    return largest;
}

int LargestDifference(const Pixels& a, const Pixels& b) { return LargestDifferenceInRows(a, b, a.height); }

namespace {

std::uint8_t channel(std::uint32_t c, int shift) { return static_cast<std::uint8_t>((c >> shift) & 0xFF); }
std::uint8_t mean(std::uint32_t c) {
    return static_cast<std::uint8_t>((channel(c, 16) + channel(c, 8) + channel(c, 0)) / 3);
}

// libjpeg's error manager comes first, so the err pointer libjpeg passes back can be cast to
// Errors to reach the jump buffer.
struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Big-endian writes the high byte first and little-endian the low byte first. append32 orders its
// two 16-bit halves the same way.
void append16(std::vector<std::uint8_t>& out, unsigned v, ExifOrder order) {
    if (order == ExifOrder::BigEndian)
        out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    else
        out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
}
void append32(std::vector<std::uint8_t>& out, std::uint32_t v, ExifOrder order) {
    if (order == ExifOrder::BigEndian) {
        append16(out, v >> 16, order);
        append16(out, v & 0xFFFF, order);
    } else {
        append16(out, v & 0xFFFF, order);
        append16(out, v >> 16, order);
    }
}

// Row r of the picture in the encoder's input layout.
std::vector<std::uint8_t> inputRow(const Pixels& p, int y, Colours colours) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < p.width; ++x) {
        const std::uint32_t c = p.at(x, y);
        switch (colours) {
            case Colours::Rgb: row.insert(row.end(), {channel(c, 16), channel(c, 8), channel(c, 0)}); break;
            case Colours::Grey: row.push_back(mean(c)); break;
            case Colours::Cmyk:
            case Colours::Ycck:
                // For width 53 the left half is x < 26 and holds the three channels with 255 as
                // the fourth value. The right half holds 255 three times and the mean fourth,
                // which ExpectedColours shows as grey.
                if (x < p.width / 2)
                    row.insert(row.end(), {channel(c, 16), channel(c, 8), channel(c, 0), 255});
                else
                    row.insert(row.end(), {255, 255, 255, mean(c)});
                break;
        }
    }
    return row;
}

// One DC scan covers all components at full precision. Then, for each pass, component and AC
// coefficient, there is a one-coefficient scan. Al falls 2, 1, 0 while Ah takes the previous Al
// (0, 2, 1), refining one bit per pass. Three components give 1 + 3 x 3 x 63 = 568 scans.
void writeManyScans(jpeg_compress_struct& cinfo, std::vector<jpeg_scan_info>& scans) {
    jpeg_scan_info dc{};
    dc.comps_in_scan = cinfo.num_components;
    for (int i = 0; i < cinfo.num_components; ++i) dc.component_index[i] = i;
    dc.Ss = dc.Se = 0;
    scans.push_back(dc);
    for (int pass = 0; pass < 3; ++pass) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            for (int k = 1; k <= 63; ++k) {
                jpeg_scan_info s{};
                s.comps_in_scan = 1;
                s.component_index[0] = c;
                s.Ss = s.Se = k;
                s.Ah = pass == 0 ? 0 : 3 - pass;
                s.Al = 2 - pass;
                scans.push_back(s);
            }
        }
    }
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
}

}  // namespace

std::vector<std::uint8_t> ExifSegment(int orientation, ExifOrder order) {
    std::vector<std::uint8_t> s = {'E', 'x', 'i', 'f', 0, 0};
    if (order == ExifOrder::BigEndian)
        s.insert(s.end(), {'M', 'M'});
    else
        s.insert(s.end(), {'I', 'I'});
    // Offsets count from the byte-order mark, after the six-byte prefix. The mark, the 42 and the
    // offset take 8 bytes.
    append16(s, 42, order);
    append32(s, 8, order);  // first directory right after the header
    append16(s, 2, order);  // two entries
    // Make, ASCII, 4 bytes inline: "Pxr\0".
    append16(s, 0x010F, order);
    append16(s, 2, order);
    append32(s, 4, order);
    s.insert(s.end(), {'P', 'x', 'r', 0});
    // Orientation, SHORT, one value, padded to four bytes.
    append16(s, 0x0112, order);
    append16(s, 3, order);
    append32(s, 1, order);
    append16(s, static_cast<unsigned>(orientation), order);
    append16(s, 0, order);
    append32(s, 0, order);  // no next directory
    return s;
}

std::vector<std::uint8_t> MakeJpeg(const Pixels& pixels, const JpegOptions& options) {
    jpeg_compress_struct cinfo{};
    Errors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg reads the scan table through cinfo.scan_info while it compresses, so the vector must
    // live until jpeg_finish_compress.
    std::vector<jpeg_scan_info> scans;
    cinfo.err = jpeg_std_error(&errors.base);
    // A lambda without captures converts to libjpeg's function pointer. It jumps back to the
    // setjmp below instead of taking libjpeg's default exit.
    errors.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Errors*>(c->err)->jump, 1); };
    // After the jump, any libjpeg error destroys the encoder and reaches the test as an exception.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        throw std::runtime_error("test JPEG could not be written");
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates and grows `buffer` itself. At the end its bytes are copied into the result
    // and it is released with std::free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(pixels.width);
    cinfo.image_height = static_cast<JDIMENSION>(pixels.height);
    switch (options.colours) {
        case Colours::Rgb:
            cinfo.input_components = 3;
            cinfo.in_color_space = JCS_RGB;
            break;
        case Colours::Grey:
            cinfo.input_components = 1;
            cinfo.in_color_space = JCS_GRAYSCALE;
            break;
        case Colours::Cmyk:
        case Colours::Ycck:
            cinfo.input_components = 4;
            cinfo.in_color_space = JCS_CMYK;
            break;
    }
    jpeg_set_defaults(&cinfo);
    if (options.colours == Colours::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    // Every component starts at 1 x 1, then component 0 (luma for RGB input) takes the across/down
    // factors. With 2 x 2, each chroma sample covers 2 x 2 luma samples. Greyscale has one
    // component and stays at 1 x 1.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    if (cinfo.num_components >= 3) {
        cinfo.comp_info[0].h_samp_factor = options.chromaAcross;
        cinfo.comp_info[0].v_samp_factor = options.chromaDown;
    }
    if (options.progressive) jpeg_simple_progression(&cinfo);
    // This is set after jpeg_simple_progression, so the long scan list replaces the simple one
    // when both options are on.
    if (options.manyScans) writeManyScans(cinfo, scans);
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first row, and writes
    // them in call order, so XMP comes before EXIF.
    if (options.xmpFirst) {
        static const char xmp[] = "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>";
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(xmp), sizeof xmp);
    }
    if (options.exifOrientation) {
        const std::vector<std::uint8_t> exif = ExifSegment(options.exifOrientation, options.exifOrder);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        std::vector<std::uint8_t> row = inputRow(pixels, static_cast<int>(cinfo.next_scanline), options.colours);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Pixels ExpectedColours(const Pixels& pixels, Colours colours) {
    Pixels out = pixels;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t g = mean(pixels.at(x, y));
            // A pixel turns grey where the encoder stored only the mean: all of Grey, and the
            // right half of CMYK and YCCK.
            const bool grey = colours == Colours::Grey ||
                              ((colours == Colours::Cmyk || colours == Colours::Ycck) && x >= out.width / 2);
            if (grey) out.at(x, y) = g << 16 | g << 8 | g;
        }
    }
    return out;
}

Pixels Decode(const std::vector<std::uint8_t>& jpeg, bool applyOrientation) {
    JpegDecoder decoder(jpeg.data(), jpeg.size(), applyOrientation ? UseOrientation::FromExif : UseOrientation::Ignore);
    if (!decoder.readHeader()) return {};
    const Size size = decoder.size();
    Pixels out{size.width, size.height, std::vector<std::uint32_t>(static_cast<std::size_t>(size.width) * size.height)};
    if (!decoder.decodeInto(out.bgrx.data(), size.width)) return {};
    // Clears the fourth byte so results compare equal to the 0x00RRGGBB pictures the tests build.
    for (auto& p : out.bgrx) p &= 0x00FFFFFF;
    return out;
}

}  // namespace pixora::picture::testing
