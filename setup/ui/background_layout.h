#pragma once
// The arithmetic of the setup background, apart from GDI: which solid fills
// make up the plain or gradient background, and where each of the three
// text lines stands. The Win32 painter only carries these out, so the
// numbers can be checked natively.

#include <cstdint>
#include <vector>

namespace background {

// A colour as Windows keeps it: red in the lowest byte, then green, then blue.
using Colour = std::uint32_t;

constexpr Colour MakeColour(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int Red(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int Green(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// One solid rectangle; later fills paint over earlier ones.
struct Fill {
  int x;
  int y;
  int width;
  int height;
  Colour colour;
};

// The colour of a gradient band `distance` rows below the gradient's start,
// out of `span` rows: from - (from - to) * d^2 / span^2 per byte, truncating
// toward zero. Computed in 64 bits: the product no longer fits 32 bits once
// the span passes about 2900 rows, and the square of the span itself passes
// 32 bits at 46341 rows.
Colour BandColour(Colour from, Colour to, std::int64_t distance, std::int64_t span);

// The gradient over (x, y, w, h): its upper sixth plain `from`, then bands
// of span / 256 rows (at least one) getting faster towards `to`. The last
// band may reach past the rectangle; the bitmap clips it.
std::vector<Fill> Gradient(int x, int y, int width, int height, Colour from, Colour to);

// The whole background of a width x height client area: plain `from`, or
// the upper quarter plain and the gradient over the lower three quarters.
std::vector<Fill> Background(int width, int height, bool gradient, Colour from, Colour to);

enum class Line { Heading, Subheading, Footer };
enum class Align { Left, Centre, Right };

// Where a line's reference point lies and how the text hangs from it: left,
// centred or right of x; below y (top) or above it (bottom, the footer).
struct Placement {
  int x;
  int y;
  Align align;
  bool bottom;
};

// The alignment setting's first character: '1' centre, '2' right, anything
// else (including an empty value) left.
Align AlignmentOf(char first);

// `headingHeight` is the heading font's line height (height plus external
// leading); the subheading stands 20 pixels below it, whatever its own font.
Placement Place(Line line, Align align, int width, int height, int headingHeight);

}  // namespace background
