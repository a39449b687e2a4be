#pragma once
// The JPEG of a kept area that is about to be locked, encoded in memory by
// the same encoder SaveJPG.dll writes files with: the pixels the user hides
// never reach a file in the clear, not even a work file deleted at once
// (whose blocks could be read back, or stay behind after a crash).
#include <optional>

#include "dib_image.h"
#include "secret_bytes.h"

namespace pixora::win {

// The whole image as a JFIF JPEG at `quality` (1..100), in a buffer that is
// wiped when let go, as is every smaller buffer used on the way. Empty when
// the image is empty or the encoder fails (out of memory included).
std::optional<format::SecretBytes> EncodeAreaJpeg(const DibImage& image, int quality);

}  // namespace pixora::win
