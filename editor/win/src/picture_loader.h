#pragma once
// Turns the bytes of a picture file into a persistent image. JPEG files are
// decoded in the program with libjpeg-turbo, straight into the image's DIB
// section and turned upright by their EXIF orientation; bitmaps and the other
// kinds the system's OLE picture loader knows go through that loader.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <wincodec.h>

#include "dib_image.h"
#include "jpeg_decoder.h"
#include "orientation.h"

namespace pixora::win {

// The file could not be read as a picture (the loader's "unreadable picture"
// error).
class UnreadablePicture : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture's pixels would not fit in memory. Found from the picture's
// declared size before anything large is allocated.
class PictureTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture file's bytes as a picture. For a JPEG only the first image
// counts: bytes after its end-of-image marker are ignored. `use` says whether
// a JPEG's EXIF orientation is applied (a photo) or not (the parts of a
// stored-area file, whose rectangle refers to the pixels as stored).
DibImage loadPicture(const std::vector<std::uint8_t>& bytes,
                     picture::UseOrientation use = picture::UseOrientation::FromExif);
// The same for the file at `path`.
DibImage loadPicture(const std::wstring& path);

// A JPEG in memory, decoded as stored (no orientation), with what the decode
// found (warnings, rows, size) in `report` when given.
DibImage decodeJpeg(const std::uint8_t* data, std::size_t size, picture::UseOrientation use,
                    picture::DecodeReport* report = nullptr);

// The pixels of a Windows Imaging Component source (32-bit BGRA), turned by
// `orientation`: the last step of every picture kind WIC decodes. Throws
// PictureTooLarge when any buffer the decode needs does not fit (checked
// before anything is allocated), UnreadablePicture when the source fails.
DibImage decodeWicSource(IWICBitmapSource* source, picture::Orientation orientation);

// Whether `bytes` more can be allocated now in one piece: the process's
// free address space (its largest free run) and the system's commit both.
bool memoryAvailableFor(std::uint64_t bytes);

}  // namespace pixora::win
