#pragma once
// SaveJPG.dll: writes a JPEG file of the bitmap selected into a device
// context. One routine, exported undecorated with the standard call
// convention so that callers can import it by the name "DCSavetoJPEG".
#include <windows.h>

// Results of DCSavetoJPEG. On any failure the target file is left as it was:
// the JPEG is written to a temporary file beside it and moved over the
// target only when complete.
enum SaveJpgResult : LONG {
  kSaveJpgOk = 0,
  kSaveJpgBadArgument = 1,   // no DC, no path, or a side below 1 or above 65500 pixels
  kSaveJpgNoBitmap = 2,      // no bitmap in the DC, or smaller than the size asked for
  kSaveJpgReadFailed = 3,    // the pixels could not be read from the bitmap
  kSaveJpgEncodeFailed = 4,  // the JPEG encoder reported an error
  kSaveJpgWriteFailed = 5,   // the target could not be written or replaced
  kSaveJpgOutOfMemory = 6,   // no memory for the pixels or the JPEG
};

// dc: a memory DC with the picture's bitmap selected; width, height: the
// rectangle (0, 0)-(width, height) to save; path: the target file, ANSI;
// quality: JPEG quality 1..100 (values outside are clamped); reserved: pass 0.
extern "C" LONG WINAPI DCSavetoJPEG(HDC dc, LONG width, LONG height, LPCSTR path, BYTE quality, DWORD reserved);

using DCSavetoJPEGProc = LONG(WINAPI*)(HDC, LONG, LONG, LPCSTR, BYTE, DWORD);
