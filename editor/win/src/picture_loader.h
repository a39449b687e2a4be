#pragma once
// Loads a JPEG or Windows bitmap file (and the other kinds the system's OLE
// picture loader knows) into a persistent image. Paths are wide, so any
// Unicode file name opens.
#include <stdexcept>
#include <string>

#include "dib_image.h"

namespace pixora::win {

// The file could not be read as a picture (the loader's "unreadable picture"
// error). Other failures (memory) come as their own exceptions.
class UnreadablePicture : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// For a JPEG file only the first image counts: bytes after its end-of-image
// marker are ignored by the loader.
DibImage loadPicture(const std::wstring& path);

}  // namespace pixora::win
