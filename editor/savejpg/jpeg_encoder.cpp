#include "jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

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

void JumpOnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

struct MemoryOutput {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool Compress(RowSource& source, int width, int height, int quality, MemoryOutput& output) {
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
  jpeg_mem_dest(&cinfo, &output.buffer, &output.size);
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
    const int count = source.Rows(static_cast<int>(cinfo.next_scanline), band,
                                  wanted < kBandRows ? wanted : kBandRows);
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

}  // namespace

bool EncodeJpeg(RowSource& source, int width, int height, int quality, std::vector<std::uint8_t>& out) {
  MemoryOutput output;
  const bool ok = Compress(source, width, height, quality, output);
  if (ok) out.assign(output.buffer, output.buffer + output.size);
  std::free(output.buffer);  // jpeg_mem_dest allocates with malloc
  return ok;
}

}  // namespace pixora::savejpg
