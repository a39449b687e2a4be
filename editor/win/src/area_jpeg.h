#pragma once
// The JPEG of a kept area, encoded in the program by the same encoder
// SaveJPG.dll writes files with, from the kept pixels a band at a time: no
// bitmap of the area is made, and the pixels the user hides never reach a
// file in the clear, not even a work file deleted at once (whose blocks
// could be read back, or stay behind after a crash).
#include <cstdint>
#include <optional>
#include <vector>

#include "pixora/kept_pixels.h"
#include "secret_bytes.h"

namespace pixora::win {

// The kept pixels as a JFIF JPEG at `quality` (1..100). Empty when there are
// none or the encoder fails (out of memory included).
std::optional<std::vector<std::uint8_t>> EncodeAreaJpeg(const KeptPixels& kept, int quality);

// The same for an area about to be locked: the JPEG is in a buffer that is
// wiped when let go, as is every smaller buffer used on the way.
std::optional<format::SecretBytes> EncodeSecretAreaJpeg(const KeptPixels& kept, int quality);

}  // namespace pixora::win
