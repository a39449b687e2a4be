/*
 * Renders backgrounds with BackgroundPainter on the screen's device context and reads its bitmap
 * back as COLORREF values. Each test builds BackgroundSettings, hands them over with SetSettings,
 * then calls Render at one or more sizes. The checks cover the flat colour, the gradient rows
 * against background::BandColour, a bitmap replaced on a new size, and the placement of the
 * heading, its shadow, the subheading and the footer. The tests share the helpers Render, Extent
 * and LineHeight. They find where text landed by the bounding box of its colour, not by reading
 * the glyphs.
 */
#include "ui/background_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "ui/background_layout.h"
#include "ui_test_support.h"

namespace {

constexpr COLORREF kBackdrop = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Builds a bold font description. A negative height asks GDI for that character height. Copying at
// most LF_FACESIZE - 1 bytes into the value-initialised struct keeps the face name
// zero-terminated.
LOGFONTA Font(int height, const char* face = "Arial") {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = FW_BOLD;
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return font;
}

// Renders on the screen DC, releases the DC, checks that the painter reports the requested size,
// and copies the painter's bitmap out pixel by pixel.
Pixels Render(BackgroundPainter& painter, int width, int height) {
  HDC screen = ::GetDC(nullptr);
  painter.Render(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(painter.Width(), width);
  EXPECT_EQ(painter.Height(), height);
  return ReadBitmap(painter.Bitmap(), width, height);
}

// The smallest rectangle holding every pixel of `colour` in rows [top, bottom).
RECT Extent(const Pixels& pixels, COLORREF colour, int top, int bottom) {
  // Starts inverted so the first match sets every edge. Right and bottom hold the last matching
  // pixel (inclusive), and both stay -1 when no pixel matches, which the tests catch with
  // ASSERT_GE(..., 0).
  RECT r{pixels.width, pixels.height, -1, -1};
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < pixels.width; ++x)
      if (pixels.At(x, y) == colour) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

// The distance GDI advances per text line for this font: cell height plus external leading. The
// font is selected into the screen DC only while measuring, then deselected and deleted.
int LineHeight(const LOGFONTA& description) {
  HDC screen = ::GetDC(nullptr);
  HFONT font = ::CreateFontIndirectA(&description);
  HGDIOBJ old = ::SelectObject(screen, font);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(screen, &metrics);
  ::SelectObject(screen, old);
  ::DeleteObject(font);
  ::ReleaseDC(nullptr, screen);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

// With the gradient left unset, colourTo must have no effect and every pixel is colourFrom.
TEST(BackgroundPainter, PlainBackgroundIsTheFromColourEverywhere) {
  BackgroundPainter painter;
  BackgroundSettings settings;
  settings.colourFrom = 0x0000FF;  // red, as Windows reads the value
  settings.colourTo = 0xFF0000;
  painter.SetSettings(settings);
  const Pixels pixels = Render(painter, 64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(pixels.At(x, y), RGB(255, 0, 0)) << x << "," << y;
}

TEST(BackgroundPainter, GradientRowsFollowTheBands) {
  BackgroundPainter painter;
  BackgroundSettings settings;
  settings.gradient = true;
  settings.colourFrom = RGB(200, 40, 0);
  settings.colourTo = RGB(0, 240, 255);
  painter.SetSettings(settings);
  const Pixels pixels = Render(painter, 40, 1000);
  // The top 375 of the 1000 rows stay colourFrom; the samples include both sides of row 250 and
  // the last flat row, 374.
  for (int y : {0, 249, 250, 374}) EXPECT_EQ(pixels.At(5, y), settings.colourFrom) << y;
  for (int y = 375; y < 1000; ++y) {
    // Rounds the offset into the graded part down to even, so rows go in pairs: y = 375 and 376
    // both expect d = 0, and y = 377 expects d = 2, out of a span of 625.
    const int d = (y - 375) / 2 * 2;
    ASSERT_EQ(pixels.At(20, y), background::BandColour(settings.colourFrom, settings.colourTo, d, 625)) << y;
  }
  // The last row must differ from the start colour, so the gradient really changes over the span.
  EXPECT_NE(pixels.At(20, 999), settings.colourFrom);
}

TEST(BackgroundPainter, ANewSizeReplacesTheBitmap) {
  BackgroundPainter painter;
  painter.SetSettings(BackgroundSettings{});
  Render(painter, 30, 30);
  Render(painter, 50, 20);
  EXPECT_EQ(painter.Width(), 50);
  BITMAP info{};
  // Reads the bitmap's own dimensions, so a stale 30 x 30 bitmap fails even when Width() reports
  // 50.
  ASSERT_NE(::GetObjectA(painter.Bitmap(), sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 50);
  EXPECT_EQ(info.bmHeight, 20);
}

// One alignment case; a checked edge may lie up to 6 pixels inside its expected value.
struct HeadingCase {
  char alignment;
  int expectedLeft;   // -1 when not checked
  int expectedRight;  // -1 when not checked
};

// Lets gtest print the case as its alignment character in failure messages.
void PrintTo(const HeadingCase& c, std::ostream* out) { *out << "alignment '" << c.alignment << "'"; }

class BackgroundHeading : public testing::TestWithParam<HeadingCase> {};

TEST_P(BackgroundHeading, StandsByItsAlignmentWithItsShadow) {
  const int width = 600;
  BackgroundPainter painter;
  BackgroundSettings settings;
  settings.colourFrom = kBackdrop;
  // White 40-pixel "HHHH" on the dark blue backdrop; with this heading the test expects a pure
  // black copy as its shadow.
  settings.heading = {"HHHH", Font(-40), GetParam().alignment, true, kWhite};
  painter.SetSettings(settings);
  const Pixels pixels = Render(painter, width, 200);

  // Only the upper 100 rows are searched, so no other text could enter either box.
  const RECT text = Extent(pixels, kWhite, 0, 100);
  const RECT shadow = Extent(pixels, RGB(0, 0, 0), 0, 100);
  ASSERT_GE(text.right, 0) << "no heading drawn";
  // The black copy lies 3 pixels right and below; H has no side bearing
  // worth speaking of at this size, but allow the glyph cell a few pixels.
  EXPECT_EQ(shadow.right, text.right + 3);
  EXPECT_EQ(shadow.bottom, text.bottom + 3);
  // The heading's top must lie 10 to 20 pixels below the bitmap's top.
  EXPECT_GE(text.top, 10);
  EXPECT_LE(text.top, 20);
  if (GetParam().expectedRight >= 0) {
    EXPECT_LE(text.right, GetParam().expectedRight);
    EXPECT_GE(text.right, GetParam().expectedRight - 6);
  }
  if (GetParam().expectedLeft >= 0) {
    EXPECT_GE(text.left, GetParam().expectedLeft);
    EXPECT_LE(text.left, GetParam().expectedLeft + 6);
  }
  if (GetParam().alignment == '1') {
    // Centred: the midpoint of the text must be within 3 pixels of 300.
    EXPECT_NEAR((text.left + text.right) / 2, width / 2, 3);
  }
}

// '2' expects the right edge near 600 - 20 = 580, '0' the left edge near 20, and '1' is checked
// only by its centre.
INSTANTIATE_TEST_SUITE_P(Alignments, BackgroundHeading,
                         testing::Values(HeadingCase{'2', -1, 600 - 20}, HeadingCase{'0', 20, -1},
                                         HeadingCase{'1', -1, -1}));

// The footer text "gjpq" has descenders, so its lowest pixel is the bottom of the glyphs, not of
// the letters' baseline.
TEST(BackgroundPainter, SubheadingFollowsTheHeadingsLineAndFooterSitsAboveTheBottom) {
  const int height = 400;
  BackgroundPainter painter;
  BackgroundSettings settings;
  settings.colourFrom = kBackdrop;
  settings.heading = {"Heading", Font(-50), 0, false, kWhite};
  settings.subheading = {"HHH", Font(-12), '1', false, RGB(255, 255, 0)};
  settings.footer = {"gjpq", Font(-20), '2', false, RGB(0, 255, 0)};
  painter.SetSettings(settings);
  const Pixels pixels = Render(painter, 500, height);

  // The subheading's position is measured from the heading's line height, got the same way GDI
  // lays out lines.
  const int line = LineHeight(settings.heading.font);
  const RECT sub = Extent(pixels, RGB(255, 255, 0), 0, height);
  ASSERT_GE(sub.bottom, 0) << "no subheading drawn";
  // With a line of L pixels, the subheading's pixels must start at L + 20 or lower and end by L +
  // 36.
  EXPECT_GE(sub.top, line + 20);
  EXPECT_LE(sub.bottom, line + 20 + 16);

  const RECT footer = Extent(pixels, RGB(0, 255, 0), 0, height);
  ASSERT_GE(footer.bottom, 0) << "no footer drawn";
  // On a 400-row bitmap the footer's last pixel must be in rows 384 to 389, and its right edge at
  // or left of 480.
  EXPECT_LE(footer.bottom, height - 10 - 1);
  EXPECT_GE(footer.bottom, height - 10 - 6);
  EXPECT_LE(footer.right, 500 - 20);
}

}  // namespace
