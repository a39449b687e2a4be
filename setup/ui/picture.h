#pragma once
// Picture: one picture file loaded through the system's OLE picture loader
// (bitmap, JPEG, GIF, icon, metafile), or none.

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "support/com_ptr.h"

class Picture {
public:
  // Reads the whole file into memory and lets OleLoadPicture decode it.
  // S_OK on success; otherwise the failure, and no picture is held.
  HRESULT Load(const std::string& path);
  // Width and height in screen pixels; both 0 when no picture is held.
  SIZE SizeInPixels() const;
  // Draws the picture stretched into `rect`; E_UNEXPECTED without one.
  HRESULT Render(HDC dc, const RECT& rect) const;
  void Release() { picture_.Reset(); }
  bool IsLoaded() const { return static_cast<bool>(picture_); }

private:
  ComPtr<IPicture> picture_;
};
