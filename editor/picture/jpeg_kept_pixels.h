#pragma once
// The untouched pixels of a covered area kept as the JPEG bytes they came
// from: a rectangle of a JPEG is decoded again, bit for bit as it was shown,
// whenever Restore or a save needs it. A photo that is opened and covered
// then keeps nothing but its file's bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include "jpeg_decoder.h"
#include "pixora/kept_pixels.h"

namespace pixora::picture {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A JPEG in memory as the view shows it (`use` says whether its EXIF
// orientation is applied), able to give back any rectangle of itself.
class JpegPicture : public UntouchedPicture {
public:
    JpegPicture(SharedBytes bytes, UseOrientation use) : bytes_(std::move(bytes)), use_(use) {}
    std::unique_ptr<KeptPixels> keep(const Rect& area) const override;

private:
    SharedBytes bytes_;
    UseOrientation use_;
};

// `area` of the upright picture in `bytes`. readRows throws std::bad_alloc
// when the decode that succeeded before fails now: libjpeg found no memory.
std::unique_ptr<KeptPixels> KeepJpegArea(SharedBytes bytes, UseOrientation use, const Rect& area);

}  // namespace pixora::picture
