// Feeds arbitrary bytes to the JPEG decoder and to the orientation readers
// of other picture files, as Open and a drop do with any file. Pictures are
// decoded only up to a size a test machine can hold, as the program refuses
// larger ones before decoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exif_orientation.h"
#include "jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pixora::picture;
    ExifOrientation(data, size);
    FileOrientation(data, size);
    JpegDecoder decoder(data, size, UseOrientation::FromExif);
    if (!decoder.readHeader()) return 0;
    if (decoder.pictureBytes() > (64u << 20) || decoder.decoderMemory() > (256u << 20)) return 0;
    const Size shown = decoder.size();
    std::vector<std::uint32_t> target(static_cast<std::size_t>(shown.width) * shown.height);
    decoder.decodeInto(target.data(), shown.width);
    return 0;
}
