#pragma once
// JPEG encoding into memory with libjpeg-turbo, pulling pixel rows from a
// source band by band so that a large picture never needs a second full copy.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixora::savejpg {

// libjpeg's limit on either side of an image.
inline constexpr int kMaxJpegDimension = 65500;

enum class PixelLayout { Bgrx32, Bgr24 };

// Supplies rows top to bottom. Rows(first, rows, maxRows) points rows[0..n)
// at rows first..first+n-1 and returns n (1..maxRows), or 0 on failure. The
// pointers stay valid until the next call.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual PixelLayout layout() const = 0;
  virtual int Rows(int first, const std::uint8_t** rows, int maxRows) = 0;
};

// Takes the JPEG piece by piece as the encoder produces it. Write returns
// false to stop the encoder (and must not throw).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
};

// Writes a baseline JFIF JPEG (APP0 first, 4:2:0 chroma, the defaults of
// cjpeg) of width x height pixels at `quality` (1..100) to `sink`, in pieces
// of a small buffer: the whole JPEG never needs to be in memory. Returns
// false when the source or the sink failed or libjpeg reported an error.
bool EncodeJpeg(RowSource& source, int width, int height, int quality, ByteSink& sink);

// The same into memory: `out` holds the whole JPEG.
bool EncodeJpeg(RowSource& source, int width, int height, int quality, std::vector<std::uint8_t>& out);

}  // namespace pixora::savejpg
