#include "ui/background_layout.h"

namespace background {

namespace {

int BlendByte(int from, int to, std::int64_t distance, std::int64_t span) {
  // The difference is taken before the division, so the square law holds to
  // the last band; C++ division truncates toward zero like the 32-bit form.
  const std::int64_t change = (static_cast<std::int64_t>(from) - to) * distance * distance / (span * span);
  return static_cast<int>(from - change);
}

}  // namespace

Colour BandColour(Colour from, Colour to, std::int64_t distance, std::int64_t span) {
  if (span <= 0) return from;
  return MakeColour(BlendByte(Red(from), Red(to), distance, span), BlendByte(Green(from), Green(to), distance, span),
                    BlendByte(Blue(from), Blue(to), distance, span));
}

std::vector<Fill> Gradient(int x, int y, int width, int height, Colour from, Colour to) {
  const int span = static_cast<int>(static_cast<std::int64_t>(height) * 5 / 6);
  const int top = height - span;
  int step = span / 256;
  if (step < 1) step = 1;

  std::vector<Fill> fills;
  fills.reserve(static_cast<std::size_t>(span / step) + 2);
  fills.push_back({x, y, width, top, from});
  for (int distance = 0; distance < span; distance += step)
    fills.push_back({x, y + top + distance, width, step, BandColour(from, to, distance, span)});
  return fills;
}

std::vector<Fill> Background(int width, int height, bool gradient, Colour from, Colour to) {
  if (!gradient) return {{0, 0, width, height, from}};
  // 64 bits for the product: a client area this tall does not exist, but a
  // WM_SIZE carries up to 65535 and 65535 * 3 fits either way; kept uniform.
  const int lower = static_cast<int>(static_cast<std::int64_t>(height) * 3 / 4);
  const int upper = height - lower;
  std::vector<Fill> fills{{0, 0, width, upper, from}};
  const std::vector<Fill> gradientFills = Gradient(0, upper, width, lower, from, to);
  fills.insert(fills.end(), gradientFills.begin(), gradientFills.end());
  return fills;
}

Align AlignmentOf(char first) {
  if (first == '1') return Align::Centre;
  if (first == '2') return Align::Right;
  return Align::Left;
}

Placement Place(Line line, Align align, int width, int height, int headingHeight) {
  int x = 20;
  if (align == Align::Centre) x = width >> 1;
  if (align == Align::Right) x = width - 20;
  switch (line) {
    case Line::Heading: return {x, 10, align, false};
    case Line::Subheading: return {x, headingHeight + 20, align, false};
    case Line::Footer: break;
  }
  return {x, height - 10, align, true};
}

}  // namespace background
