#pragma once
// Helpers of the window framework's tests: pixels of a bitmap or of the
// screen as COLORREF values, a generated BMP picture file, and a message pump
// that waits on a condition.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> values;
  COLORREF At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

Pixels ReadBitmap(HBITMAP bitmap, int width, int height);
Pixels ReadScreen(const RECT& rect);

// A 24-bit BMP file of width x height in `fill`, with a one-pixel frame in
// `frame`.
std::string BmpFile(int width, int height, COLORREF fill, COLORREF frame);

// Dispatches this thread's messages until `condition` holds or `timeoutMs`
// passes; the condition's last answer.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
