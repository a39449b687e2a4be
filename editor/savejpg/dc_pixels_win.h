#pragma once
// The pixels of the bitmap selected into a device context, as rows for the
// JPEG encoder.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "jpeg_encoder.h"
#include "save_jpg.h"

namespace pixora::savejpg {

// A row source for the top-left width x height pixels of the bitmap in `dc`,
// which stays selected. While the source lives the DC is switched to plain
// device units (no origins, scaling or transform) so that exactly those
// pixels are read; its settings come back when the source is destroyed.
// Fails with kSaveJpgNoBitmap when the DC holds no bitmap or a smaller one,
// kSaveJpgOutOfMemory when the copy buffer cannot be made. The DC must not
// change while the source is used.
SaveJpgResult OpenDcRows(HDC dc, int width, int height, std::unique_ptr<RowSource>& source);

}  // namespace pixora::savejpg
