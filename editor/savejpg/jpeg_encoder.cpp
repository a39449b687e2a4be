#include "jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace pixora::savejpg {
namespace {

constexpr int kBandRows = 64;

// libjpeg reports errors through error_exit, which must not return. It jumps
// back to Compress; only plain C data lives between the two points, so
// nothing with a destructor is skipped.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JumpOnError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

void IgnoreMessage(j_common_ptr) {}

// The encoder's output buffer; full buffers go to the sink. Large enough
// that a 24-megapixel picture needs only a few dozen writes, small enough to
// stay in cache.
constexpr std::size_t kOutputBufferBytes = 256 * 1024;

struct SinkDestination {
  jpeg_destination_mgr base;
  ByteSink* sink;
  JOCTET* buffer;
};

void StartOutput(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<SinkDestination*>(cinfo->dest);
  dest->base.next_output_byte = dest->buffer;
  dest->base.free_in_buffer = kOutputBufferBytes;
}

// libjpeg calls this with the whole buffer full (free_in_buffer is not to
// be trusted here).
boolean FlushFullBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<SinkDestination*>(cinfo->dest);
  if (!dest->sink->Write(dest->buffer, kOutputBufferBytes)) ERREXIT(cinfo, JERR_FILE_WRITE);
  StartOutput(cinfo);
  return TRUE;
}

void FlushRest(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<SinkDestination*>(cinfo->dest);
  const std::size_t used = kOutputBufferBytes - dest->base.free_in_buffer;
  if (used > 0 && !dest->sink->Write(dest->buffer, used)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

bool Compress(RowSource& source, int width, int height, int quality, SinkDestination& destination) {
  jpeg_compress_struct cinfo;
  ErrorManager errors;
  const std::uint8_t* band[kBandRows];
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnError;
  errors.base.output_message = IgnoreMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  destination.base.init_destination = StartOutput;
  destination.base.empty_output_buffer = FlushFullBuffer;
  destination.base.term_destination = FlushRest;
  cinfo.dest = &destination.base;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  const bool bgrx = source.layout() == PixelLayout::Bgrx32;
  cinfo.input_components = bgrx ? 4 : 3;
  cinfo.in_color_space = bgrx ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int wanted = static_cast<int>(cinfo.image_height - cinfo.next_scanline);
    const int count = source.Rows(static_cast<int>(cinfo.next_scanline), band, wanted < kBandRows ? wanted : kBandRows);
    if (count <= 0) {
      jpeg_destroy_compress(&cinfo);
      return false;
    }
    jpeg_write_scanlines(&cinfo, const_cast<JSAMPARRAY>(band), static_cast<JDIMENSION>(count));
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Collects the JPEG in a vector; running out of memory stops the encoder
// instead of unwinding through it.
class VectorSink : public ByteSink {
 public:
  explicit VectorSink(std::vector<std::uint8_t>& out) : out_(out) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    try {
      out_.insert(out_.end(), data, data + size);
      return true;
    } catch (...) {
      return false;
    }
  }
 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace

bool EncodeJpeg(RowSource& source, int width, int height, int quality, ByteSink& sink) {
  std::vector<JOCTET> buffer(kOutputBufferBytes);
  SinkDestination destination{};
  destination.sink = &sink;
  destination.buffer = buffer.data();
  return Compress(source, width, height, quality, destination);
}

bool EncodeJpeg(RowSource& source, int width, int height, int quality, std::vector<std::uint8_t>& out) {
  out.clear();
  VectorSink sink(out);
  return EncodeJpeg(source, width, height, quality, sink);
}

}  // namespace pixora::savejpg
