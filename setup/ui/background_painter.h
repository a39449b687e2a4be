#pragma once
// BackgroundPainter: draws the setup background (plain or gradient, with a
// heading, a subheading and a footer) once per size into an off-screen
// bitmap, and copies that bitmap on every paint. Its settings come as plain
// values, filled by the main window from the configuration.

#include <windows.h>

#include <string>

#include "ui/gdi_handles.h"

struct BackgroundLine {
  std::string text;
  LOGFONTA font{};
  char alignment = 0;  // '1' centre, '2' right, anything else left
  bool shadow = false;
  COLORREF colour = 0;
};

struct BackgroundSettings {
  bool gradient = false;
  COLORREF colourFrom = 0;
  COLORREF colourTo = 0;
  BackgroundLine heading;
  BackgroundLine subheading;
  BackgroundLine footer;
};

class BackgroundPainter {
public:
  void SetSettings(BackgroundSettings settings) { settings_ = std::move(settings); }
  const BackgroundSettings& Settings() const { return settings_; }

  // Draws the whole background at width x height into a new bitmap
  // compatible with `windowDC`; the previous bitmap is deleted.
  void Render(HDC windowDC, int width, int height);
  // Copies the last rendering to (0, 0) of `paintDC`.
  void Blit(HDC paintDC) const;

  HBITMAP Bitmap() const { return bitmap_.Get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  void DrawLines(HDC dc, int width, int height) const;

  BackgroundSettings settings_;
  UniqueBitmap bitmap_;
  int width_ = 0;
  int height_ = 0;
};
