// The one export of SaveJPG.dll. Each step reports its own result code, and
// nothing reaches the target file before the whole JPEG has been written to
// a temporary file beside it.
#include "save_jpg.h"

#include <algorithm>
#include <new>

#include "dc_pixels_win.h"
#include "file_output_win.h"
#include "jpeg_encoder.h"

namespace {

using namespace pixora::savejpg;

LONG SaveDc(HDC dc, LONG width, LONG height, LPCSTR path, BYTE quality) {
  if (!dc || !path || !*path || width < 1 || height < 1) return kSaveJpgBadArgument;
  if (width > kMaxJpegDimension || height > kMaxJpegDimension) return kSaveJpgBadArgument;

  std::unique_ptr<RowSource> rows;
  if (const SaveJpgResult opened = OpenDcRows(dc, width, height, rows); opened != kSaveJpgOk) return opened;

  const int clampedQuality = std::clamp(static_cast<int>(quality), 1, 100);
  // The JPEG goes into a temporary file as it is encoded, through one small
  // buffer: neither a copy of the pixels nor the whole JPEG is ever held.
  switch (PublishFile(path, [&](ByteSink& sink) { return EncodeJpeg(*rows, width, height, clampedQuality, sink); })) {
    case PublishResult::Written: return kSaveJpgOk;
    case PublishResult::ContentFailed: return kSaveJpgEncodeFailed;
    case PublishResult::WriteFailed: break;
  }
  return kSaveJpgWriteFailed;
}

}  // namespace

extern "C" LONG WINAPI DCSavetoJPEG(HDC dc, LONG width, LONG height, LPCSTR path, BYTE quality, DWORD /*reserved*/) {
  // No C++ exception may leave the DLL: callers may not even be C++.
  try {
    return SaveDc(dc, width, height, path, quality);
  } catch (const std::bad_alloc&) {
    return kSaveJpgOutOfMemory;
  } catch (...) {
    return kSaveJpgEncodeFailed;
  }
}
