/*
 * Turns GDI pixels into Pixels. Both ReadBitmap and ReadScreen copy their source into a top-down
 * 32-bit DIB section and convert it there. BmpFile builds a complete 24-bit BMP file in memory,
 * and PumpUntil dispatches this thread's messages while polling a condition. FromDibSection frees
 * each GDI object it creates; the bitmap passed to ReadBitmap stays the caller's.
 */
#include "ui_test_support.h"

#include <cstdint>

namespace {

Pixels FromDibSection(HDC source, int x, int y, int width, int height) {
  Pixels out;
  out.width = width;
  out.height = height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the section top-down, so pixel i is row i / width, column i % width,
  // the same order Pixels::At reads.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC memory = ::CreateCompatibleDC(source);
  HBITMAP section = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, section);
  ::BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
  ::GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  out.values.reserve(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const std::uint32_t v = p[i];  // 0x00RRGGBB in a DIB
    // Repacks the DIB's 0x00RRGGBB into COLORREF's 0x00BBGGRR order with RGB.
    out.values.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  }
  ::SelectObject(memory, old);
  ::DeleteObject(section);
  ::DeleteDC(memory);
  return out;
}

}  // namespace

Pixels ReadBitmap(HBITMAP bitmap, int width, int height) {
  HDC screen = ::GetDC(nullptr);
  HDC holder = ::CreateCompatibleDC(screen);
  // The bitmap is selected into a memory DC only to serve as the copy's source; it is deselected
  // again before the DC is deleted.
  HGDIOBJ old = ::SelectObject(holder, bitmap);
  Pixels out = FromDibSection(holder, 0, 0, width, height);
  ::SelectObject(holder, old);
  ::DeleteDC(holder);
  ::ReleaseDC(nullptr, screen);
  return out;
}

Pixels ReadScreen(const RECT& rect) {
  HDC screen = ::GetDC(nullptr);
  Pixels out = FromDibSection(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  ::ReleaseDC(nullptr, screen);
  return out;
}

std::string BmpFile(int width, int height, COLORREF fill, COLORREF frame) {
  // Each BMP row is padded to a multiple of 4 bytes: a width of 10 gives 30 bytes, stored in 32.
  const int stride = (width * 3 + 3) & ~3;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * height;
  // 54 bytes of headers: the 14-byte file header followed by the 40-byte BITMAPINFOHEADER.
  std::string bytes(54 + imageSize, '\0');
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  // File size, pixel data offset, info header size, width, a positive (bottom-up) height, 1 plane,
  // 24 bits per pixel, image size and resolution, all little-endian.
  put32(2, 54 + imageSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, imageSize);
  put32(38, 3780);  // 96 dots per inch
  put32(42, 3780);
  for (int row = 0; row < height; ++row) {
    for (int x = 0; x < width; ++x) {
      // The frame is the outermost row and column on each side, so the bottom-up row order does
      // not change the picture.
      const bool edge = x == 0 || row == 0 || x == width - 1 || row == height - 1;
      const COLORREF c = edge ? frame : fill;
      const std::size_t at = 54 + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x) * 3;
      // 24-bit BMP pixels are stored blue, green, red.
      bytes[at] = static_cast<char>(GetBValue(c));
      bytes[at + 1] = static_cast<char>(GetGValue(c));
      bytes[at + 2] = static_cast<char>(GetRValue(c));
    }
  }
  return bytes;
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // A quit message is taken off the queue and dropped here, not dispatched.
      if (message.message == WM_QUIT) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
    if (condition()) return true;
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap. At the
    // deadline the condition gets one last check, and its answer is returned.
    if (static_cast<int>(::GetTickCount() - start) > timeoutMs) return condition();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}
