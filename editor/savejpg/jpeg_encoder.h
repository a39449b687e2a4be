#pragma once
// JPEG encoding into memory with libjpeg-turbo, pulling pixel rows from a
// source band by band so that a large picture never needs a second full copy.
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

// Writes a baseline JFIF JPEG (APP0 first, 4:2:0 chroma, the defaults of
// cjpeg) of width x height pixels at `quality` (1..100) to `out`. Returns
// false when the source failed or libjpeg reported an error.
bool EncodeJpeg(RowSource& source, int width, int height, int quality, std::vector<std::uint8_t>& out);

}  // namespace pixora::savejpg
